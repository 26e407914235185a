#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

namespace Pellam::AppEngine::GUIActions
{
    // "DisplayFolderSelectDialog": a folder chooser that starts in the folder a model string names and writes the
    // chosen folder back, relative to the first root folder that holds it. Interface thread only.
    class CLaunchFolderSelectDialogAction : public CBaseCustomAction
    {
    public:
        explicit CLaunchFolderSelectDialogAction(const Containers::IConstNamedAttributes& attributes);
        CLaunchFolderSelectDialogAction(const CLaunchFolderSelectDialogAction&) = delete;
        CLaunchFolderSelectDialogAction& operator=(const CLaunchFolderSelectDialogAction&) = delete;
        ~CLaunchFolderSelectDialogAction() override = default;

        void Execute() override;
        // True without a string id, else whether the writable string was found.
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        System::PathList m_RootFolders;
        Core::CCharString m_StringId;
        DataModel::ICaptureString* m_String = nullptr;
    };

    class CLaunchFolderSelectDialogActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
    };
} // namespace Pellam::AppEngine::GUIActions
