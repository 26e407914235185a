#pragma once

#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/CoreUtilities/Folder.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/GUI/OSX/CMenu.h"
#include "Pellam/GUI/OSX/CPopupMenu.h"

#include <memory>

namespace Pellam::Audio::Plugin
{
    // One skin of the skin lists: the text the menu shows and the skin file's full path.
    struct SkinFile
    {
        Core::CCharString name;
        Core::CCharString path;
    };

    using CSkinFolder = Containers::Folder<SkinFile, SkinFile>;

    // The name a skin list shows for a file or folder: its name without the extension, a first ASCII letter
    // upper-cased ("dark.xml" shows "Dark"; any other first byte, a UTF-8 one included, stays as it is).
    Core::CCharString MakeSkinDisplayName(const Core::CCharString& path);

    // Fills folder from the directory path, in name order (extensions aside): every entry whose extension is ".xml"
    // exactly is a skin (a directory so named too). With withSubFolders, each directory one level down is scanned
    // without its own sub-folders: one skin becomes one entry named after the directory, several a sub-folder,
    // none nothing. Links are never entered as folders. entriesLeft is the number of directory entries the scan
    // may still read, sub-folders included; the scan stops when it runs out. Returns the number of skins found,
    // those of kept sub-folders included. A missing or unreadable folder adds nothing.
    int ScanSkinFolder(CSkinFolder& folder, const char* path, bool withSubFolders, int& entriesLeft);

    // The main pop-up menu of one opening: the presets sub-menu, the skin choice with the installed skins, undo and
    // redo, the two settings dialogs, the manual, the maker's page, the legal information and the about box. Built
    // whole by the constructor (the skin folders are scanned then), shown by Popup; the local actions, menus and
    // skin lists go with it. GUI thread.
    class CAudioPluginSkinGUI::CMainMenu
    {
    public:
        // The manufacturer text of the products whose menus offer "Check for Updates".
        static constexpr const char* kMakerName = "Quenmar Audio";

        explicit CMainMenu(CAudioPluginSkinGUI& gui);
        CMainMenu(const CMainMenu&) = delete;
        CMainMenu& operator=(const CMainMenu&) = delete;
        ~CMainMenu();

        // Shows the menu at the mouse position taken when it was built, over the skin; the chosen entry runs its
        // action before this returns.
        void Popup();
        GUI::CPopupMenu& GetPopup() { return *m_Popup; }

    private:
        void AddPresets();
        void AddSkinChoice();
        void AddCommands();
        // The folder's entries (sub-menus first) appended to menu; returns the number of skin entries added.
        int AddSkinFolderToMenu(GUI::IMenu& menu, CSkinFolder& folder);

        CAudioPluginSkinGUI& m_GUI;
        // Declared before the menus that borrow them, so that they outlive the menus.
        std::unique_ptr<CAction> m_LoadSkinAction;
        std::unique_ptr<CAction> m_SaveAsGlobalSkinAction;
        std::unique_ptr<CAction> m_UseGlobalSkinAction;
        std::unique_ptr<DataModel::Objects::CAction> m_PresetSettingsAction;
        std::unique_ptr<CAction> m_GlobalSettingsAction;
        // The skin entries' commands borrow the paths held here.
        CSkinFolder m_FactorySkins;
        CSkinFolder m_UserSkins;
        std::unique_ptr<GUI::CMenu> m_PresetsMenu;
        std::unique_ptr<GUI::CMenu> m_SkinMenu;
        std::unique_ptr<GUI::CPopupMenu> m_Popup;
        Core::C2DPoint m_Position;
    };
} // namespace Pellam::Audio::Plugin
