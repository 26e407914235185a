/*
 * Walks a preset directory tree depth first and fills one flat preset list and a matching folder
 * tree together. Each level goes over its sorted listing twice, first recursing into sub-folders
 * and then adding its own files, so list order is visit order. All levels append to the same list,
 * while only the outermost call can record folder boundaries.
 */
#include "Pellam/Audio/Plugin/PresetFolders.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/CSortedDirectoryWalker.h"
#include "Pellam/System/PathUtils.h"

#include <cstring>

namespace Pellam::Audio::Plugin
{
    namespace PresetFoldersDetail
    {
        // Names compared without their extensions, the shorter first: "Pad" before "Pad 2".
        constexpr int kStemSortMode = 1;

        bool IsDots(const char* name)
        {
            return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
        }

        bool HasPresetExtension(const char* name)
        {
            // Only the text from the last dot counts: "a.b.preset" passes, "a.preset.bak" and
            // "a.PRESET" do not.
            const char* dot = std::strrchr(name, '.');
            return dot != nullptr && std::strcmp(dot, ".preset") == 0;
        }

        Core::CCharString Join(const char* folder, const char* name)
        {
            Core::CCharString path(folder);
            System::AppendPathComponent(path, name);
            return path;
        }
    } // namespace PresetFoldersDetail

    int ScanPresetFolder(const char* folderPath, CPresetFolder& folder, CPresetFiles& presets,
                         CAudioPluginInternalsBase* manager, int indexOffset, std::vector<int>* folderBoundaries)
    {
        namespace Detail = PresetFoldersDetail;
        if (folderPath == nullptr)
            return 0;
        int found = 0;
        System::CSortedDirectoryWalker walker(folderPath, Detail::kStemSortMode);

        for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
        {
            const char* name = walker.GetValue();
            // Following "." would recurse into the same folder without end, and ".." would leave
            // the tree.
            if (!walker.IsDirectory() || Detail::IsDots(name))
                continue;
            CPresetFolder& subFolder = folder.AddSubFolder(name);
            // The offset is passed on unchanged because positions come from the shared list, which
            // already counts earlier presets.
            const int count = ScanPresetFolder(Detail::Join(folderPath, name).GetCString(), subFolder, presets, manager,
                                               indexOffset, nullptr);
            // found does not include this sub-folder yet, so the value is its start. With offset
            // 10 and sub-folders of 3 and 2 presets, 10 and 13 are added, then 15 for the first
            // loose file. As found starts at 0, these equal the presets' own indexes when the list
            // was empty at the outermost call.
            if (folderBoundaries != nullptr)
                folderBoundaries->push_back(found + indexOffset);
            found += count;
        }

        bool firstFile = true;
        for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
        {
            const char* name = walker.GetValue();
            if (walker.IsDirectory() || !Detail::HasPresetExtension(name))
                continue;
            if (folderBoundaries != nullptr && firstFile)
                folderBoundaries->push_back(found + indexOffset);
            firstFile = false;
            const int position = presets.m_Elements.GetCount();
            // The list grows before the reference to its new last element is taken, as growing may
            // move the elements.
            presets.m_Elements.SetCount(position + 1, false);
            CXMLPresetFile& preset = presets.m_Elements[position];
            preset.SetInternals(manager);
            preset.SetFile(position + indexOffset, Detail::Join(folderPath, name).GetCString());
            folder.AddItem(position);
            ++found;
        }
        return found;
    }
} // namespace Pellam::Audio::Plugin
