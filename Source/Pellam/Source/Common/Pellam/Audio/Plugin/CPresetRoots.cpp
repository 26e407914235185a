#include "Pellam/Audio/Plugin/CPresetRoots.h"

#include "Pellam/Audio/Plugin/IAudioPluginDataPath.h"
#include "Pellam/System/PathUtils.h"

namespace Pellam::Audio::Plugin
{
    CPresetRoots::CPresetRoots(const IAudioPluginDataPath& paths)
    {
        Add(paths.GetFactoryPresetsPath(), 0);
        Add(paths.GetUserPresetsPath(), 1);
    }

    void CPresetRoots::Add(const char* folder, int root)
    {
        // The list drops empty roots; counting them here keeps the numbers of the others.
        Core::CCharString normalized(folder);
        System::NormalizePath(normalized);
        if (normalized.GetLength() == 0)
            return;
        // A NUL separator keeps the whole text one root, whatever characters the folder's name holds.
        System::PathList::Parse(m_List, normalized.GetCString(), '\0');
        m_Roots[m_Count++] = root;
    }

    int CPresetRoots::FindRoot(Core::CCharString& path) const
    {
        const int entry = System::PathList::FindRoot(m_List, path);
        return entry >= 0 && entry < m_Count ? m_Roots[entry] : -1;
    }

    int CPresetRoots::ResolveRelative(Core::CCharString& path, bool mustExist, int preferredRoot) const
    {
        int preferredEntry = -1;
        for (int entry = 0; entry < m_Count; ++entry)
            if (m_Roots[entry] == preferredRoot)
                preferredEntry = entry;
        const int entry = System::PathList::ResolveRelative(m_List, path, mustExist, preferredEntry);
        return entry >= 0 && entry < m_Count ? m_Roots[entry] : -1;
    }
} // namespace Pellam::Audio::Plugin
