#pragma once

#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/IObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <cstring>

namespace Pellam::Runtime
{
    namespace Detail
    {
        // An identifier not yet assigned matches nothing, not even another unassigned one.
        inline bool IsSameTypeID(const char* requested, const char* own)
        {
            return requested != nullptr && own != nullptr && std::strcmp(requested, own) == 0;
        }
    } // namespace Detail

    // Makes new Class objects seen as Interface. Stateless: one shared instance per pair.
    template <class Class, class Interface> class TObjectFactory : public virtual IObjectFactory
    {
    public:
        static TObjectFactory& GetInstance()
        {
            static TObjectFactory instance;
            return instance;
        }

        ~TObjectFactory() override = default;

        void* CreateObject(const char* classID, const char* interfaceID) override
        {
            if (!Detail::IsSameTypeID(classID, TTypeInfo<Class>::GetInstance().GetTypeID()) ||
                !Detail::IsSameTypeID(interfaceID, TTypeInfo<Interface>::GetInstance().GetTypeID()))
                return nullptr;
            Interface* object = new Class();
            return static_cast<void*>(object);
        }

        // Deletes an object this factory made, given the interface it was made as; false, deleting nothing,
        // for any other interface.
        virtual bool DeleteObject(const char* interfaceID, void* object)
        {
            if (!Detail::IsSameTypeID(interfaceID, TTypeInfo<Interface>::GetInstance().GetTypeID()))
                return false;
            delete static_cast<Interface*>(object);
            return true;
        }
    };

    // Registers TObjectFactory of Class, Interface while the bundle loads. A unit makes a pair creatable with an
    // explicit instantiation at global scope:
    //     template class Pellam::Runtime::TStaticFactory<CMyClass, IMyInterface>;
    // The type records of both must be declared where the unit can see them.
    template <class Class, class Interface> class TStaticFactory
    {
    public:
        static bool registered;
    };

    template <class Class, class Interface>
    bool TStaticFactory<Class, Interface>::registered = RegisterObjectFactory(
        TTypeInfo<Class>::GetInstance().GetTypeID(), TTypeInfo<Interface>::GetInstance().GetTypeID(),
        &TObjectFactory<Class, Interface>::GetInstance());

    // The scalar factories registered by the runtime itself.
    extern template class TStaticFactory<float, float>;
    extern template class TStaticFactory<double, double>;
    extern template class TStaticFactory<char, char>;
} // namespace Pellam::Runtime
