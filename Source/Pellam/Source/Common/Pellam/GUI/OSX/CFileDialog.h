#pragma once

#include "Pellam/Core/CCharString.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    class IWindow;
}

namespace Pellam::GUI::Dialogs
{
    // Asks the user for one file with the system's modal file panel: set the title, start folder, proposed file,
    // allowed types and options, then Run, which answers the chosen path in UTF-8. The panel is modal for the whole
    // application. Interface thread only.
    class CFileDialog
    {
    public:
        CFileDialog(const CFileDialog&) = delete;
        CFileDialog& operator=(const CFileDialog&) = delete;
        virtual ~CFileDialog();

        // Null shows no title.
        void SetTitle(const char* title);
        // Stored normalised ("\" becomes "/", no trailing "/"); null clears it.
        void SetInitialDirectory(const char* path);
        // A file name or a whole path, which then names the folder too; stored as SetInitialDirectory does.
        void SetDefaultFileName(const char* path);
        // patterns: ';'-separated ("*.fxp;*.fxb"), added to the types of earlier calls. A field "*", "*.*" or empty
        // (a leading or trailing ';') allows every type, those of earlier fields and calls too, and ends the list.
        // The description is not shown on this platform.
        void SetFileTypes(const char* description, const char* patterns);
        // An open panel answers existing files only: nothing to set.
        void SetFileMustExist(bool mustExist);
        // True (the default): bundles are entered as folders; false: a bundle is chosen as one file.
        void SetTreatBundlesAsFolders(bool treat);

        // Runs the panel (the parent is not used): true with a new[] path for the caller to delete[], or false with
        // a null path when the user cancelled.
        bool Run(IWindow* parent, char** path);

    protected:
        CFileDialog();

        // Runs the panel modally; whether the user confirmed.
        virtual bool RunPanel() = 0;
        // Where the panel starts: a proposed whole path names the folder, whatever the initial folder; otherwise
        // the initial folder and the proposed name.
        void GetStart(Core::CCharString& folder, Core::CCharString& file) const;

        Platform::ObjC::id m_Panel = nullptr;
        // Extensions without their dot; null allows every type.
        Platform::ObjC::id m_AllowedTypes = nullptr;
        Core::CCharString m_InitialDirectory;
        Core::CCharString m_DefaultFileName;
        // Added after a '.' to a chosen file name that has none.
        Core::CCharString m_DefaultExtension;
        bool m_TreatBundlesAsFolders = true;
    };

    // An open panel: an existing file of the allowed types.
    class CFileOpenDialog : public CFileDialog
    {
    public:
        CFileOpenDialog();
        ~CFileOpenDialog() override;

    protected:
        bool RunPanel() override;
    };

    // A save panel: a path to write.
    class CFileSaveDialog : public CFileDialog
    {
    public:
        CFileSaveDialog();
        ~CFileSaveDialog() override;

        // Without the '.'; null or empty adds none.
        void SetDefaultExtension(const char* extension);

    protected:
        bool RunPanel() override;
    };
} // namespace Pellam::GUI::Dialogs
