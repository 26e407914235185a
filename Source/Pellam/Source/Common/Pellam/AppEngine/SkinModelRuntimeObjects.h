#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/TIConnect.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"

namespace Pellam::Core
{
    class IEventProvider;
}

namespace Pellam::DataModel
{
    class IObjectsGroup;
}

namespace Pellam::AppEngine
{
    // Keeps a group filled with the model's objects whose ids match a wildcard pattern, each under the alias that
    // the pattern's matches make of the alias template ("eq*_gain" with "gain*": eq2_gain joins as gain2), also
    // for objects added to or removed from the model later. The dictionary and the group are borrowed.
    class CGroupModelListener : public virtual Core::IDisconnect
    {
    public:
        using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

        // An empty alias template keeps every member's own name.
        CGroupModelListener(Runtime::IConstDynamicObjectsDictionary* dictionary, DataModel::IObjectsGroup* group,
                            const char* pattern, const char* aliasTemplate);
        CGroupModelListener(const CGroupModelListener&) = delete;
        CGroupModelListener& operator=(const CGroupModelListener&) = delete;
        ~CGroupModelListener() override;

        void Disconnect() override;
        // Adds the matches present now, then follows the dictionary. False without a dictionary.
        bool Connect();

        void OnEntryAdded(Entry& entry);
        void OnEntryRemoved(Entry& entry);

    private:
        bool Matches(const Entry& entry) const;
        Core::CCharString AliasOf(const char* name) const;

        Core::TArgCommand<CGroupModelListener, Entry&> m_onAdded;
        Core::TArgCommand<CGroupModelListener, Entry&> m_onRemoved;
        Runtime::IConstDynamicObjectsDictionary* m_dictionary;
        DataModel::IObjectsGroup* m_group;
        Core::CCharString m_pattern;
        Core::CCharString m_aliasTemplate;
        bool m_listening = false;
    };

    // The "OpenUrl" function action: opens the current text of its string with the system's default
    // application. The string is borrowed.
    class COpenUrlFunctionWrapperCommand : public virtual Core::ICommand,
                                           public virtual Core::IDisconnect,
                                           public virtual Core::TIConnect<DataModel::IConstCaptureString>
    {
    public:
        COpenUrlFunctionWrapperCommand() = default;
        COpenUrlFunctionWrapperCommand(const COpenUrlFunctionWrapperCommand&) = delete;
        COpenUrlFunctionWrapperCommand& operator=(const COpenUrlFunctionWrapperCommand&) = delete;
        ~COpenUrlFunctionWrapperCommand() override = default;

        // Nothing without a string; the opener's answer is not reported.
        void Execute() override;
        void Connect(DataModel::IConstCaptureString* url) override { m_url = url; }
        // The by-reference form of the deferred connection.
        void ConnectUrl(DataModel::IConstCaptureString& url) { m_url = &url; }
        void Disconnect() override { m_url = nullptr; }

    private:
        DataModel::IConstCaptureString* m_url = nullptr;
    };

    // Runs a command on every notification of an event until disconnected. Neither is owned.
    class CEventConnector : public virtual Core::IDisconnect
    {
    public:
        CEventConnector(Core::IEventProvider* event, Core::ICommand* command);
        CEventConnector(const CEventConnector&) = delete;
        CEventConnector& operator=(const CEventConnector&) = delete;
        ~CEventConnector() override;

        void Disconnect() override;

    private:
        Core::IEventProvider* m_event;
        Core::ICommand* m_command;
    };
} // namespace Pellam::AppEngine
