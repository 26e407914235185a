/*
 * Lets the user pick a folder and stores it in a model string. Connect finds the string, and
 * Execute uses it twice: its value, resolved against the root folders, sets where the chooser
 * starts, and the accepted folder replaces it.
 */
#include "Pellam/AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"

#include "Pellam/AppEngine/GUIActions/GUIActionAttributes.h"
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSX/CFolderSelectDialog.h"
#include "Pellam/System/PathUtils.h"

#include <memory>

namespace Pellam::AppEngine::GUIActions
{
    CLaunchFolderSelectDialogAction::CLaunchFolderSelectDialogAction(
        const Containers::IConstNamedAttributes& attributes)
        : m_StringId(Attributes::Text(attributes, "file_path_string_id"))
    {
        Attributes::ReadRoots(attributes, "root_path", m_RootFolders);
    }

    bool CLaunchFolderSelectDialogAction::Connect(const IAppModelConnect& model)
    {
        // Having no identifier is a valid setup, not a failure; m_String then stays null.
        if (Attributes::IsEmpty(m_StringId))
            return true;
        m_String =
            GetModelObject<DataModel::ICaptureString>(model, m_StringId.GetCString(), m_MessageLog, "writable string");
        return m_String != nullptr;
    }

    void CLaunchFolderSelectDialogAction::Disconnect()
    {
        m_String = nullptr;
    }

    void CLaunchFolderSelectDialogAction::Execute()
    {
        // The chooser is shown even without a string; it then has no starting folder and the
        // choice is dropped.
        GUI::Dialogs::CFolderSelectDialog dialog;
        if (m_String != nullptr)
        {
            Core::CCharString folder(m_String->GetValue());
            System::NormalizePath(folder);
            System::PathList::ResolveRelative(m_RootFolders, folder, true, -1);
            dialog.SetInitialDirectory(folder.GetCString());
        }
        char* chosen = nullptr;
        const bool success = dialog.Run(nullptr, &chosen);
        // Owns the returned buffer before the early return below, so a cancelled run frees it too.
        const std::unique_ptr<char[]> held(chosen);
        if (!success || chosen == nullptr || m_String == nullptr)
            return;
        Core::CCharString text(chosen);
        // Called for its effect on text, which it cuts down to the part below the matching root;
        // the index is not needed.
        System::PathList::FindRoot(m_RootFolders, text);
        m_String->SetValue(text.GetCString());
    }

    ICustomAction*
    CLaunchFolderSelectDialogActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
    {
        return new CLaunchFolderSelectDialogAction(attributes);
    }
} // namespace Pellam::AppEngine::GUIActions
