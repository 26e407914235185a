#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

namespace Pellam::GUI::Dialogs
{
    class CFileDialog;
}

namespace Pellam::AppEngine::GUIActions
{
    // Runs a file panel from a skin: proposes a file and a folder from model values, then writes the user's choice
    // back (the path relative to the root folder that holds it, that root's index, the bare name, and whether the
    // user accepted). Each run is one gesture for the values it writes. Interface thread only.
    class CLaunchFileDialogAction : public CBaseCustomAction
    {
    public:
        CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes);
        CLaunchFileDialogAction(const CLaunchFileDialogAction&) = delete;
        CLaunchFileDialogAction& operator=(const CLaunchFileDialogAction&) = delete;
        ~CLaunchFileDialogAction() override = default;

        // True when every identifier given resolved.
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

        // The attributes after "file_path_string_id" and "file_types", read by the factory.
        void ReadAttributes(const Containers::IConstNamedAttributes& attributes);

    protected:
        // Proposes, runs the panel and writes the choice.
        void RunDialog(GUI::Dialogs::CFileDialog& dialog);

        const char* GetFileTypes() const { return m_FileTypes.GetCString(); }

        bool m_BrowseBundles = true;
        Core::CCharString m_Title;
        System::PathList m_RootFolders;
        Core::CCharString m_DefaultFolder;
        Core::CCharString m_FileNameStringId;
        Core::CCharString m_ResultParamId;
        Core::CCharString m_RootIndexParamId;
        DataModel::ICaptureString* m_FilePathString = nullptr;
        DataModel::ICaptureString* m_FileNameString = nullptr;
        DataModel::ICaptureParam* m_ResultParam = nullptr;
        DataModel::ICaptureParam* m_RootIndexParam = nullptr;
        Core::CCharString m_FilePathStringId;
        Core::CCharString m_FileTypes;
        bool m_Open = false;

    private:
        int GetRootIndex() const;
        // Step by step what the panel is given before it runs.
        void Propose(GUI::Dialogs::CFileDialog& dialog, int rootIndex, const Core::CCharString& proposedName);
        void WriteChoice(const char* chosen);
    };

    // "DisplayFileOpenDialog": an open panel for an existing file.
    class CLaunchFileOpenDialogAction : public CLaunchFileDialogAction
    {
    public:
        using CLaunchFileDialogAction::CLaunchFileDialogAction;
        void Execute() override;
    };

    // "DisplayFileSaveDialog": a save panel that adds the first of the file types to a name typed without one.
    class CLaunchFileSaveDialogAction : public CLaunchFileDialogAction
    {
    public:
        using CLaunchFileDialogAction::CLaunchFileDialogAction;
        void Execute() override;
        // Takes the default extension from the file types first.
        bool Connect(const IAppModelConnect& model) override;

        const char* GetDefaultExtension() const { return m_DefaultExtension.GetCString(); }

    private:
        Core::CCharString m_DefaultExtension;
    };

    class CLaunchFileDialogActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;

    protected:
        virtual CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                            const char* filePathStringId, const char* fileTypes) = 0;
    };

    class CLaunchFileOpenDialogActionFactory : public CLaunchFileDialogActionFactory
    {
    protected:
        CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                    const char* filePathStringId, const char* fileTypes) override;
    };

    class CLaunchFileSaveDialogActionFactory : public CLaunchFileDialogActionFactory
    {
    protected:
        CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                    const char* filePathStringId, const char* fileTypes) override;
    };
} // namespace Pellam::AppEngine::GUIActions
