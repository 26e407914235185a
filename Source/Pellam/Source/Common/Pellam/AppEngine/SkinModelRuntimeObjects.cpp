/*
 * Keeps a group in step with the dictionary objects whose names match a wildcard pattern, opens a
 * URL as a command, and ties a command to an event until disconnected. The group listener does
 * nothing until Connect is called; it then sends existing entries and later additions through the
 * same handler. Both connecting classes detach in their destructors.
 */
#include "Pellam/AppEngine/SkinModelRuntimeObjects.h"

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IDynamicObjectsDictionary.h"
#include "Pellam/System/OpenWithApplication.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellam::AppEngine
{
    // Nothing is registered here. A null or empty alias template falls back to m_pattern, which
    // therefore has to be declared ahead of m_aliasTemplate in the class, since members are
    // initialised in declaration order.
    CGroupModelListener::CGroupModelListener(Runtime::IConstDynamicObjectsDictionary* dictionary,
                                             DataModel::IObjectsGroup* group, const char* pattern,
                                             const char* aliasTemplate)
        : m_onAdded(this, &CGroupModelListener::OnEntryAdded), m_onRemoved(this, &CGroupModelListener::OnEntryRemoved),
          m_dictionary(dictionary), m_group(group), m_pattern(pattern != nullptr ? pattern : ""),
          m_aliasTemplate(aliasTemplate != nullptr && aliasTemplate[0] != '\0' ? aliasTemplate : m_pattern.GetCString())
    {}

    CGroupModelListener::~CGroupModelListener()
    {
        Disconnect();
    }

    // Can be called repeatedly, as the pointers are cleared the first time. After that Connect
    // returns false, and objects already added stay in the group.
    void CGroupModelListener::Disconnect()
    {
        if (m_listening && m_dictionary != nullptr)
        {
            m_dictionary->GetObjectAddedEvent().RemoveListener(m_onAdded);
            m_dictionary->GetObjectRemovedEvent().RemoveListener(m_onRemoved);
        }
        m_listening = false;
        m_dictionary = nullptr;
        m_group = nullptr;
    }

    bool CGroupModelListener::Connect()
    {
        if (m_dictionary == nullptr)
            return false;
        // The names first: adding to the group must not walk a dictionary that a listener might change.
        std::vector<std::string> names;
        {
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator(
                m_dictionary->CreateNamesIterator());
            if (iterator != nullptr)
                for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
                    names.emplace_back(iterator->GetValue() != nullptr ? iterator->GetValue() : "");
        }
        for (const std::string& name : names)
        {
            // The object is looked up only now, after the names were collected; if the lookup
            // gives null, Matches rejects the entry.
            Entry entry{name.c_str(), m_dictionary->GetObject(name.c_str())};
            OnEntryAdded(entry);
        }
        // Guards against registering twice: a second Connect goes through the existing entries
        // again but adds no further listeners.
        if (!m_listening)
        {
            m_dictionary->GetObjectAddedEvent().AddListener(m_onAdded);
            m_dictionary->GetObjectRemovedEvent().AddListener(m_onRemoved);
            m_listening = true;
        }
        return true;
    }

    // The group test comes first and makes every entry fail once Disconnect has cleared m_group,
    // so both handlers can use m_group freely after a match.
    bool CGroupModelListener::Matches(const Entry& entry) const
    {
        return m_group != nullptr && entry.object != nullptr && entry.name != nullptr &&
               Core::StringUtils::MatchWildcard(entry.name, m_pattern.GetCString(), true, '\0');
    }

    Core::CCharString CGroupModelListener::AliasOf(const char* name) const
    {
        return Core::StringUtils::TranslateWildcardMatch(name, m_pattern, m_aliasTemplate, '*', false);
    }

    void CGroupModelListener::OnEntryAdded(Entry& entry)
    {
        if (!Matches(entry))
            return;
        // The group refuses itself and any group it is part of.
        m_group->AddObject(AliasOf(entry.name).GetCString(), entry.object);
    }

    void CGroupModelListener::OnEntryRemoved(Entry& entry)
    {
        if (!Matches(entry))
            return;
        const Core::CCharString alias = AliasOf(entry.name);
        // Different names can translate to the same alias, for instance when the template has no
        // wildcard. Comparing the object keeps the removal of one entry from dropping another
        // object held under that alias.
        if (m_group->GetObjects().GetObject(alias.GetCString()) == entry.object)
            m_group->RemoveObject(alias.GetCString());
    }

    void COpenUrlFunctionWrapperCommand::Execute()
    {
        if (m_url == nullptr)
            return;
        // The URL is read on each execution, so the command uses the value current at that moment;
        // null or empty opens nothing.
        const char* value = m_url->GetValue();
        if (value != nullptr && value[0] != '\0')
            System::OpenWithApplication(value, nullptr);
    }

    CEventConnector::CEventConnector(Core::IEventProvider* event, Core::ICommand* command)
        : m_event(event), m_command(command)
    {
        if (m_event != nullptr && m_command != nullptr)
            m_event->AddListener(m_command);
    }

    CEventConnector::~CEventConnector()
    {
        Disconnect();
    }

    // Undoes the registration made in the constructor, under the same condition that both pointers
    // are set. Clearing them makes the destructor's later call do nothing.
    void CEventConnector::Disconnect()
    {
        if (m_event != nullptr && m_command != nullptr)
            m_event->RemoveListener(*m_command);
        m_event = nullptr;
        m_command = nullptr;
    }
} // namespace Pellam::AppEngine
