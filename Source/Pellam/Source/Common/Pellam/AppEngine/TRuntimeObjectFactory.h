#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Runtime
{
    // A named-objects factory of one entry that makes its objects through the process-wide registry: asked for its
    // name and Interface, it creates the registered class of its class id. Metadata sets hold such entries to
    // name, say, the loader of a file type chosen by a skin.
    template <class Interface, class Created = Interface>
    class TRuntimeObjectFactory : public virtual IClonableNamedObjectsFactory
    {
    public:
        TRuntimeObjectFactory(const char* name, const char* classId) : m_name(name), m_classId(classId) {}
        TRuntimeObjectFactory(const TRuntimeObjectFactory&) = default;
        TRuntimeObjectFactory& operator=(const TRuntimeObjectFactory&) = default;
        ~TRuntimeObjectFactory() override = default;

        // The new object seen as Interface, owned by the caller; null for any other name or interface, or when
        // the class is not registered.
        void* CreateObject(const char* name, const char* interfaceID, void*) const override
        {
            if (name == nullptr || !IsInterface(interfaceID) || !(m_name == name))
                return nullptr;
            return Runtime::CreateObject(m_classId.GetCString(), TTypeInfo<Interface>::GetInstance().GetTypeID());
        }

        bool DeleteObject(void* object, const char* interfaceID) const override
        {
            if (!IsInterface(interfaceID))
                return false;
            delete static_cast<Interface*>(object);
            return true;
        }

        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
        IClonableNamedObjectsFactory* Clone() const override { return new TRuntimeObjectFactory(*this); }

        const char* GetClassId() const { return m_classId.GetCString(); }

    private:
        static bool IsInterface(const char* interfaceID)
        {
            return Detail::IsSameTypeID(interfaceID, TTypeInfo<Interface>::GetInstance().GetTypeID());
        }

        Core::CCharString m_name;
        Core::CCharString m_classId;
    };
} // namespace Pellam::Runtime
