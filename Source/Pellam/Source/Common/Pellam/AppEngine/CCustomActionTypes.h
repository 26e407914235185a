#pragma once

#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Core/TOwnership.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::AppEngine
{
    class ICustomActionHost;

    // One registered action type: its name, its factory (deleted with the entry when owned) and the skin model
    // factory that registered it.
    class CCustomActionFactoryEntry
    {
    public:
        CCustomActionFactoryEntry(const char* type, ICustomActionFactory* factory, bool owned, ICustomActionHost& host)
            : m_Type(type), m_Factory(factory, owned ? 1 : 0), m_Host(&host)
        {}
        CCustomActionFactoryEntry(const CCustomActionFactoryEntry&) = delete;
        CCustomActionFactoryEntry& operator=(const CCustomActionFactoryEntry&) = delete;

        const char* GetType() const { return m_Type.GetCString(); }
        ICustomActionFactory* GetFactory() const { return m_Factory.Get(); }
        ICustomActionHost& GetHost() const { return *m_Host; }

    private:
        Core::CCharString m_Type;
        Core::TOwnership<ICustomActionFactory> m_Factory;
        ICustomActionHost* m_Host;
    };

    // The action types of one skin model factory and the steps that ACTION elements of those types take through a
    // skin load: the custom registry (filled by whoever loads the skin) is asked before the built-in one (filled
    // by the model factory and the UI pass), and in each the first registration of a type wins. The "Script" type
    // belongs to the skin model, which builds script actions itself: these steps leave it alone. Interface thread
    // only.
    class CCustomActionTypes
    {
    public:
        explicit CCustomActionTypes(ICustomActionHost& host);
        CCustomActionTypes(const CCustomActionTypes&) = delete;
        CCustomActionTypes& operator=(const CCustomActionTypes&) = delete;
        ~CCustomActionTypes();

        // The factory's log becomes the loading log. False, with an owned factory deleted, when the type is
        // registered already, or when the type or the factory is null.
        bool RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned);
        bool RegisterBuiltInActionFactory(const char* type, ICustomActionFactory* factory, bool owned);
        // Deletes an owned factory; false when the type is not in the custom registry.
        bool UnregisterCustomActionFactory(const char* type);
        bool UnregisterBuiltInActionFactory(const char* type);
        // The custom registry's entry, else the built-in one's; null when neither has the type.
        const CCustomActionFactoryEntry* FindActionType(const char* type) const;

        // The pre-parse pass at the start of an ACTION element: a throw-away action connects with logging off,
        // so that every identifier it asks for is marked as used; "persistent" or "exposed" marks the id.
        bool PreParseActionElement(const Containers::IConstNamedAttributes& attributes);
        // The full pass: the action is created, wrapped, registered under its id and queued for the link step;
        // then "persistent" and "exposed" add the id to the model's lists.
        bool ParseActionElement(const Containers::IConstNamedAttributes& attributes);

        bool PreConnectCustomAction(const CCustomActionFactoryEntry& entry,
                                    const Containers::IConstNamedAttributes& attributes);
        bool CreateCustomAction(const CCustomActionFactoryEntry& entry,
                                const Containers::IConstNamedAttributes& attributes);

        static constexpr const char* s_ScriptActionType = "Script";

    private:
        using CRegistry = boost::unordered_map<Core::CCharString, std::unique_ptr<CCustomActionFactoryEntry>,
                                               CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>;

        bool Register(CRegistry& registry, const char* type, ICustomActionFactory* factory, bool owned);
        // Null, after logging "<type>: unkown action type", when neither registry has the type.
        const CCustomActionFactoryEntry* FindOrReport(const char* type) const;

        ICustomActionHost* m_Host;
        std::unique_ptr<CRegistry> m_CustomRegistry;
        std::unique_ptr<CRegistry> m_BuiltInRegistry;
    };
} // namespace Pellam::AppEngine
