#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/System/PathList.h"

#include <set>
#include <vector>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::GUI
{
    class CMenuBase;
    class IMenu;
} // namespace Pellam::GUI

namespace Pellam::AppEngine
{
    // Fills a menu with the files of a list of folders: a sub-menu per sub-folder, recursively, and an item per file
    // whose extension is one of the file types. Choosing a file selects its entry, which writes the entry's path,
    // name, index and root index into the values bound to the builder; a change of the bound path or index from
    // outside selects the matching entry, and the selected entry's item carries a check mark. Interface thread only.
    //
    // Folders are scanned on the interface thread, so the scan stops at a depth and a number of items (16 folders
    // deep and 10,000 items unless set otherwise): a folder tree that large belongs in a dialog, not a menu.
    class CDirectoryMenuBuilder : public Core::IDisconnect
    {
    public:
        static constexpr int kDefaultMaxDepth = 16;
        static constexpr int kDefaultMaxItems = 10000;

        // The menu is not owned unless SetMenuOwned says so.
        explicit CDirectoryMenuBuilder(GUI::CMenuBase* menu);
        CDirectoryMenuBuilder(const CDirectoryMenuBuilder&) = delete;
        CDirectoryMenuBuilder& operator=(const CDirectoryMenuBuilder&) = delete;
        // The bound values are left alone, and so is the menu unless the builder owns it.
        ~CDirectoryMenuBuilder() override;

        // Reads "directories", "file_types" and "root_path" (';' lists), once, on a new builder. With a base
        // folder, relative folders and roots lie under it; without one, relative folders are left out, so that
        // what a menu lists never depends on the process's working folder.
        void Configure(const Containers::IConstNamedAttributes& attributes, const char* baseFolder = nullptr);

        // A menu made for the builder before its final place exists (a sub-menu waiting to be added to its parent
        // menu) stays the builder's until ReleaseMenu hands it on; the builder keeps filling it either way.
        void SetMenuOwned(bool owned) { m_MenuOwned = owned; }
        // The menu, no longer owned; null when the builder did not own it.
        GUI::CMenuBase* ReleaseMenu();
        // The key under which builders of equal configurations are shared.
        static Core::CCharString GetConfigurationKey(const Containers::IConstNamedAttributes& attributes);

        // Scans the folders again into the menu and selects the entry of the current path.
        void Rebuild();

        // None for null; not owned.
        void SetFilePathString(DataModel::ICaptureString* value);
        void SetFileNameString(DataModel::ICaptureString* value);
        void SetSelectionIndexParam(DataModel::ICaptureParam* param);
        void SetRootIndexParam(DataModel::ICaptureParam* param);

        // Writes the entry's values into the bound values and moves the check mark to its item. An index out of
        // range writes nothing and leaves no entry selected.
        void Select(int index);
        // The check-mark half of Select alone.
        void SetCheckedIndex(int index);
        // The first entry of that path under the root (or any root when rootIndex is -1 or none matches); -1.
        int FindEntry(const char* path, int rootIndex) const;
        // Unbinds the values; entries and menu stay.
        void Disconnect() override;

        // Whether the selected entry's item shows a check mark (on by default).
        void SetCheckSelected(bool check) { m_CheckSelected = check; }
        // How deep below a configured folder folders are entered, and how many items (files and sub-folders) a
        // scan adds at most.
        void SetScanLimits(int maxDepth, int maxItems);

        int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
        int GetSelectedIndex() const { return m_SelectedIndex; }
        // Null out of range.
        const char* GetEntryPath(int index) const;
        const char* GetEntryName(int index) const;
        int GetEntryRootIndex(int index) const;

    private:
        struct CEntry
        {
            Core::CCharString m_Path;
            Core::CCharString m_Name;
            int m_ItemIndex = -1;
            GUI::IMenu* m_Menu = nullptr;
            int m_RootIndex = -1;
        };

        void ScanFolder(const Core::CCharString& folder, GUI::IMenu& menu, int depth);
        bool IsValidIndex(int index) const { return index >= 0 && index < GetEntryCount(); }
        int GetPreferredRoot() const;
        void OnIndexChanged();
        void OnPathChanged();

        std::vector<Core::CCharString> m_Folders;
        std::set<Core::CCharString> m_FileTypes;
        System::PathList m_Roots;
        GUI::CMenuBase* m_Menu;
        bool m_MenuOwned = false;
        bool m_CheckSelected = true;
        Core::TCommand<CDirectoryMenuBuilder> m_IndexListener;
        Core::TCommand<CDirectoryMenuBuilder> m_PathListener;
        std::vector<CEntry> m_Entries;
        DataModel::ICaptureString* m_FilePathString = nullptr;
        DataModel::ICaptureString* m_FileNameString = nullptr;
        DataModel::ICaptureParam* m_SelectionIndexParam = nullptr;
        DataModel::ICaptureParam* m_RootIndexParam = nullptr;
        int m_SelectedIndex = -1;
        // While Select writes the bound path: its change comes from here.
        bool m_WritingPath = false;
        int m_MaxDepth = kDefaultMaxDepth;
        int m_MaxItems = kDefaultMaxItems;
        int m_ScannedItems = 0;
    };
} // namespace Pellam::AppEngine
