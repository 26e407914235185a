#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/CoreUtilities/Folder.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Serialization/CXMLPresetFile.h"

#include <vector>

// The plug-in's preset lists: per tree of ".preset" files (factory, user), a flat list that previous/next and
// program changes walk, and a folder tree for the menus whose items are indexes into that list.
namespace Pellam::Audio::Plugin
{
    class CAudioPluginInternalsBase;

    using CPresetFiles = CoreUtilities::TDynamicCollection<CXMLPresetFile, IPreset, Containers::IVector<IPreset>>;
    using CPresetFolder = Containers::Folder<int, int>;

    // Appends to presets every ".preset" file below folderPath (the extension compared exactly) and builds
    // folder's sub-folders and items to match; returns the number of presets found. Within a folder the
    // sub-folders come first, each with everything below it, in name order (file extensions aside, a shorter
    // name first), then the folder's own files, so that each folder's presets are contiguous in the list. A
    // folder's items are positions in presets; each preset's own index is its position plus indexOffset. With
    // folderBoundaries, the global index at which each sub-folder's presets begin is appended (also for an empty
    // sub-folder), then that of the first loose file. A folder that is missing or unreadable adds nothing.
    // Links are not followed as folders.
    int ScanPresetFolder(const char* folderPath, CPresetFolder& folder, CPresetFiles& presets,
                         CAudioPluginInternalsBase* manager, int indexOffset, std::vector<int>* folderBoundaries);
} // namespace Pellam::Audio::Plugin
