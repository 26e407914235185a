#pragma once

#include "Pellam/Core/CCharString.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    class IWindow;
}

namespace Pellam::GUI::Dialogs
{
    // Lets the user pick one folder with the system's open panel, modal for the whole application. Interface thread
    // only.
    class CFolderSelectDialog
    {
    public:
        CFolderSelectDialog();
        CFolderSelectDialog(const CFolderSelectDialog&) = delete;
        CFolderSelectDialog& operator=(const CFolderSelectDialog&) = delete;
        virtual ~CFolderSelectDialog();

        // Null shows no title.
        void SetTitle(const char* title);
        // Stored normalised ("\" becomes "/", no trailing "/"); null or empty lets the panel choose where to start.
        void SetInitialDirectory(const char* path);
        // The parent is not used. True with a new[] folder path for the caller to delete[]; false, leaving outPath
        // alone, when the user cancelled.
        bool Run(IWindow* parent, char** outPath);

    private:
        Platform::ObjC::id m_Panel;
        Core::CCharString m_InitialDirectory;
    };
} // namespace Pellam::GUI::Dialogs
