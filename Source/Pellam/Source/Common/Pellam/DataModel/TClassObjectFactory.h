#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::DataModel::Objects
{
    // A named-objects factory of one item: asked for its own name and Interface's identifier, it makes a new
    // Class. Metadata sets hold such factories to offer loaders and similar helpers under fixed names.
    template <class Interface, class Class>
    class TClassObjectFactory : public virtual Runtime::IClonableNamedObjectsFactory
    {
    public:
        explicit TClassObjectFactory(const char* name) : m_name(name) {}
        TClassObjectFactory(const TClassObjectFactory&) = default;
        TClassObjectFactory& operator=(const TClassObjectFactory&) = default;
        ~TClassObjectFactory() override = default;

        // The new object seen as Interface, owned by the caller; null for any other name or identifier.
        void* CreateObject(const char* name, const char* interfaceID, void*) const override
        {
            if (name == nullptr || !IsInterface(interfaceID) || !(m_name == name))
                return nullptr;
            Interface* object = new Class();
            return static_cast<void*>(object);
        }

        bool DeleteObject(void* object, const char* interfaceID) const override
        {
            if (!IsInterface(interfaceID))
                return false;
            delete static_cast<Interface*>(object);
            return true;
        }

        // The factory lists no names.
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }

        IClonableNamedObjectsFactory* Clone() const override { return new TClassObjectFactory(*this); }

    private:
        static bool IsInterface(const char* interfaceID)
        {
            return Runtime::Detail::IsSameTypeID(interfaceID, Runtime::TTypeInfo<Interface>::GetInstance().GetTypeID());
        }

        Core::CCharString m_name;
    };
} // namespace Pellam::DataModel::Objects
