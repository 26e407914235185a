#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

#include <string>
#include <vector>

namespace Pellam::AppEngine::GUIActions
{
    // "OpenUrl": hands a web address, or a file under the action's root folders, to the system's opener. The
    // opener is started and not waited for. An application is started only when it is "Finder" (the file browser
    // shows the item) or one the host allowed; skins, scripts and saved state cannot name any other program.
    // Refusals go to the loading log seen at the link step. Interface thread only.
    class COpenURLAction : public CBaseCustomAction
    {
    public:
        explicit COpenURLAction(const Containers::IConstNamedAttributes& attributes);
        void Execute() override;
        // Always true.
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

        // The host's list of applications that skins may name besides "Finder"; empty by default.
        static void SetAllowedApplications(const std::vector<std::string>& applications);

    private:
        Core::CCharString m_URL;
        Core::CCharString m_Application;
        Core::CCharString m_URLStringId;
        Core::CCharString m_ApplicationStringId;
        Core::CCharString m_RootIndexParamId;
        System::PathList m_RootFolders;
        const DataModel::IConstCaptureString* m_URLString = nullptr;
        const DataModel::IConstCaptureString* m_ApplicationString = nullptr;
        const DataModel::IConstCaptureParam* m_RootIndexParam = nullptr;
        Core::IMessageLog* m_RunLog = nullptr;
    };

    // "OpenDirectory": shows a folder under the action's root folders in the system's file browser; a file shows
    // the folder that holds it. Interface thread only.
    class COpenDirectoryAction : public CBaseCustomAction
    {
    public:
        explicit COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes);
        void Execute() override;
        // Always true.
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        Core::CCharString m_URL;
        Core::CCharString m_URLStringId;
        System::PathList m_RootFolders;
        const DataModel::IConstCaptureString* m_URLString = nullptr;
        Core::IMessageLog* m_RunLog = nullptr;
    };

    // "DisplayMessageBox": a modal box with up to four buttons; the answer goes to a parameter and the pressed
    // button's action runs once the box is gone. Interface thread only.
    class CShowMessageBoxAction : public CBaseCustomAction
    {
    public:
        static constexpr int kMaxButtons = 4;

        explicit CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes);
        void Execute() override;
        // True when every action of a counted button and the result parameter were found.
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        Core::CCharString m_ButtonTexts[kMaxButtons];
        Core::CCharString m_ButtonActionIds[kMaxButtons];
        int m_ButtonCount = 0;
        int m_CloseButton = -1;
        int m_Style = 1;
        int m_Timeout = -1;
        Core::CCharString m_ResultParamId;
        DataModel::Objects::IConstAction* m_ButtonActions[kMaxButtons] = {};
        DataModel::ICaptureParam* m_ResultParam = nullptr;
        Core::CCharString m_Title;
        Core::CCharString m_Message;
    };

    template <class Action> class TOpenActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
        {
            return new Action(attributes);
        }
    };

    using COpenURLActionFactory = TOpenActionFactory<COpenURLAction>;
    using COpenDirectoryActionFactory = TOpenActionFactory<COpenDirectoryAction>;
    using CShowMessageBoxActionFactory = TOpenActionFactory<CShowMessageBoxAction>;
} // namespace Pellam::AppEngine::GUIActions
