#pragma once

#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Runtime/IObjectFactory.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Runtime
{
    // The process-wide registry of object factories, keyed by the text classID + "-" + interfaceID. It is filled
    // by static initialisers while the bundle loads and only read afterwards, so it has no lock.
    class CObjectsFactory : public virtual IObjectFactory
    {
    public:
        // Created on first use, so a registration from any unit's static initialiser finds it constructed.
        static CObjectsFactory& GetInstance();

        CObjectsFactory();
        CObjectsFactory(const CObjectsFactory&) = delete;
        CObjectsFactory& operator=(const CObjectsFactory&) = delete;
        // Frees the keys; the factories belong to whoever registered them.
        ~CObjectsFactory() override;

        // False, storing nothing, when the pair is taken (the first factory stays), or for a null argument.
        bool RegisterFactory(const char* classID, const char* interfaceID, IObjectFactory* factory);
        bool IsRegistered(const char* classID, const char* interfaceID) const;
        IObjectFactory* GetFactory(const char* classID, const char* interfaceID) const;
        // Does not delete the factory.
        void UnregisterFactory(const char* classID, const char* interfaceID);

        void* CreateObject(const char* classID, const char* interfaceID) override;

    private:
        using CFactoryMap =
            boost::unordered_map<char*, IObjectFactory*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

        std::unique_ptr<CFactoryMap> m_Factories;
    };

    // The entry points; all act on CObjectsFactory::GetInstance().
    bool RegisterObjectFactory(const char* classID, const char* interfaceID, IObjectFactory* factory);
    // The new object seen as the requested interface, owned by the caller; null for an unregistered pair.
    void* CreateObject(const char* classID, const char* interfaceID);
    bool IsObjectFactoryRegistered(const char* classID, const char* interfaceID);
    IObjectFactory* GetObjectFactory(const char* classID, const char* interfaceID);
    void UnregisterObjectFactory(const char* classID, const char* interfaceID);
    // The unload step of whoever registered factory under the pair: removes the entry only while it still holds
    // this factory (a pair taken by another registrant stays), deletes the factory and nulls the pointer. Nothing
    // for a null pointer, so a second call does nothing.
    void UnregisterOwnObjectFactory(const char* classID, const char* interfaceID, IObjectFactory*& factory);
} // namespace Pellam::Runtime
