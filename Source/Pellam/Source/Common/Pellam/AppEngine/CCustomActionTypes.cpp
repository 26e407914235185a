/*
 * Takes ACTION elements from type name to connected action. A factory is looked up by type in two
 * registries; the pre-parse pass uses it for a trial connection that marks the needed identifiers,
 * and the full pass uses it again to build the action that stays. That action connects later, when
 * the host runs the queued CCustomActionConnect, because the objects it asks for may not exist yet
 * while elements are still being parsed. The pre-parse pass must come first, since the full pass
 * drops actions whose id is not exposed.
 */
#include "Pellam/AppEngine/CCustomActionTypes.h"

#include "Pellam/AppEngine/CAppModelConnect.h"
#include "Pellam/AppEngine/CCustomActionConnect.h"
#include "Pellam/AppEngine/CCustomActionWrapper.h"
#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/AppEngine/ICustomActionHost.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/System/IMessageLog.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstring>

namespace Pellam::AppEngine
{
    namespace
    {
        // The type named by an element, "" when it names none.
        const char* ActionElementType(const Containers::IConstNamedAttributes& attributes)
        {
            // Never returning null lets the callers use strcmp and build messages without a check;
            // "" matches no registered type and so ends up reported as unknown.
            const char* type = attributes.GetValue("type");
            return type != nullptr ? type : "";
        }

        bool IsActionElementKept(const Containers::IConstNamedAttributes& attributes, const char* flag)
        {
            return Containers::IsAttributeTrue(attributes, flag);
        }
    } // namespace

    CCustomActionTypes::CCustomActionTypes(ICustomActionHost& host)
        : m_Host(&host), m_CustomRegistry(std::make_unique<CRegistry>()),
          m_BuiltInRegistry(std::make_unique<CRegistry>())
    {}

    CCustomActionTypes::~CCustomActionTypes() = default;

    bool CCustomActionTypes::RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned)
    {
        return Register(*m_CustomRegistry, type, factory, owned);
    }

    bool CCustomActionTypes::RegisterBuiltInActionFactory(const char* type, ICustomActionFactory* factory, bool owned)
    {
        return Register(*m_BuiltInRegistry, type, factory, owned);
    }

    bool CCustomActionTypes::Register(CRegistry& registry, const char* type, ICustomActionFactory* factory, bool owned)
    {
        if (factory == nullptr)
            return false;
        // This comes before the checks below, so a borrowed factory has its log changed even when
        // the registration is then refused.
        factory->SetMessageLog(m_Host->GetLoadingLog());
        if (type != nullptr)
        {
            // The very factory registered again must not be deleted under its first entry.
            const auto found = registry.find(Core::CCharString(type));
            // This refusal leaves the factory alive even if passed as owned, because the existing
            // entry still uses it.
            if (found != registry.end() && found->second->GetFactory() == factory)
                return false;
        }
        // The entry is built before the type is checked so that it already holds an owned factory,
        // which is then deleted on every refusal below.
        auto entry = std::make_unique<CCustomActionFactoryEntry>(type, factory, owned, *m_Host);
        // No element can name an empty type.
        if (type == nullptr || type[0] == '\0')
            return false;
        // A refused entry goes with its owned factory when it leaves this scope.
        return registry.emplace(Core::CCharString(type), std::move(entry)).second;
    }

    bool CCustomActionTypes::UnregisterCustomActionFactory(const char* type)
    {
        // Erasing the entry also destroys its owned factory, so entry pointers obtained from
        // FindActionType must not be used afterwards.
        return type != nullptr && m_CustomRegistry->erase(Core::CCharString(type)) != 0;
    }

    bool CCustomActionTypes::UnregisterBuiltInActionFactory(const char* type)
    {
        return type != nullptr && m_BuiltInRegistry->erase(Core::CCharString(type)) != 0;
    }

    const CCustomActionFactoryEntry* CCustomActionTypes::FindActionType(const char* type) const
    {
        if (type == nullptr)
            return nullptr;
        const Core::CCharString key(type);
        // The order matters: a custom factory registered under a built-in name replaces the
        // built-in one until it is unregistered.
        for (const CRegistry* registry : {m_CustomRegistry.get(), m_BuiltInRegistry.get()})
        {
            const auto found = registry->find(key);
            if (found != registry->end())
                return found->second.get();
        }
        return nullptr;
    }

    const CCustomActionFactoryEntry* CCustomActionTypes::FindOrReport(const char* type) const
    {
        const CCustomActionFactoryEntry* entry = FindActionType(type);
        Core::IMessageLog* log = m_Host->GetLoadingLog();
        if (entry == nullptr && log != nullptr)
        {
            Core::CCharString text(type);
            text.Append(": unkown action type", false);
            log->LogMessage(0, text.GetCString(), 0);
        }
        return entry;
    }

    bool CCustomActionTypes::PreParseActionElement(const Containers::IConstNamedAttributes& attributes)
    {
        const char* type = ActionElementType(attributes);
        bool result = true;
        // A script action skips the factory steps and counts as a success; only its id is handled
        // below.
        if (std::strcmp(type, s_ScriptActionType) != 0)
        {
            const CCustomActionFactoryEntry* entry = FindOrReport(type);
            result = entry != nullptr && PreConnectCustomAction(*entry, attributes);
        }
        // Reached even when the type is unknown or no action was created, so the id is marked
        // whatever the result.
        const char* id = attributes.GetValue("id");
        if (id != nullptr &&
            (IsActionElementKept(attributes, "persistent") || IsActionElementKept(attributes, "exposed")))
            m_Host->Expose(id);
        return result;
    }

    bool CCustomActionTypes::ParseActionElement(const Containers::IConstNamedAttributes& attributes)
    {
        const char* type = ActionElementType(attributes);
        bool result = true;
        if (std::strcmp(type, s_ScriptActionType) != 0)
        {
            const CCustomActionFactoryEntry* entry = FindOrReport(type);
            result = entry != nullptr && CreateCustomAction(*entry, attributes);
        }
        // As in the pre-parse pass, a failure does not stop this: for an unregistered type "Foo"
        // with id "a" and persistent set, the error is logged, "a" is still listed, and false is
        // returned.
        const char* id = attributes.GetValue("id");
        if (!Core::StringUtils::IsEmpty(id))
        {
            if (IsActionElementKept(attributes, "persistent"))
                m_Host->AddPersistentObject(id);
            if (IsActionElementKept(attributes, "exposed"))
                m_Host->AddExposedObject(id);
        }
        return result;
    }

    bool CCustomActionTypes::PreConnectCustomAction(const CCustomActionFactoryEntry& entry,
                                                    const Containers::IConstNamedAttributes& attributes)
    {
        ICustomAction* action = entry.GetFactory()->CreateAction(attributes);
        if (action == nullptr)
            return false;
        // Every lookup in this pass finds nothing, so any complaint about missing objects would be
        // noise; the link step connects with the loading log instead.
        Core::IMessageLog* previous = action->SetMessageLog(nullptr);
        // The model is a temporary that is gone once Connect returns, so an action must not hold
        // on to it. The result is ignored, as failing to find objects is expected here.
        action->Connect(CPreProAppModel(entry.GetHost()));
        action->Disconnect();
        action->SetMessageLog(previous);
        delete action;
        return true;
    }

    bool CCustomActionTypes::CreateCustomAction(const CCustomActionFactoryEntry& entry,
                                                const Containers::IConstNamedAttributes& attributes)
    {
        ICustomAction* action = entry.GetFactory()->CreateAction(attributes);
        if (action == nullptr)
            return false;
        // From here the wrapper owns the action, so each early return below deletes both.
        auto wrapper = std::make_unique<CCustomActionWrapper>(action);
        ICustomActionHost& host = entry.GetHost();
        const char* id = attributes.GetValue("id");
        if (Core::StringUtils::IsEmpty(id))
        {
            if (Core::IMessageLog* log = host.GetLoadingLog())
            {
                Core::CCharString text("Cannot create action of type ");
                text.Append(entry.GetType(), false);
                text.Append(": id field is empty.", false);
                log->LogMessage(0, text.GetCString(), 0);
            }
            return false;
        }
        // Nothing refers to this id and nothing exposes it, so the new action is dropped. That is
        // an ordinary outcome and not an error, hence true.
        if (!host.IsExposed(id))
            return true;
        // The command merely borrows the action, so the wrapper that owns it has to stay alive
        // until the link commands have run.
        host.AddLinkCommand(new CCustomActionConnect(host, *action));
        host.ExposeEnabled(*wrapper, attributes, nullptr);
        host.ReadObjectInfoAttributes(wrapper->GetWritableInfo(), attributes, nullptr);
        // The wrapper is released last, after its enabled state and info have been read through
        // the local pointer.
        host.AddAction(id, wrapper.release(), true);
        return true;
    }
} // namespace Pellam::AppEngine

bool CCustomActionConnect::Execute()
{
    // The loading log is lent for the connection only; the action gets its former log back whether
    // or not Connect succeeds.
    Pellam::Core::IMessageLog* previous = m_Action->SetMessageLog(m_Host->GetLoadingLog());
    const bool result = m_Action->Connect(Pellam::AppEngine::CLinkAppModel(*m_Host));
    m_Action->SetMessageLog(previous);
    return result;
}
