#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/PathList.h"

namespace Pellam::Audio::Plugin
{
    class IAudioPluginDataPath;

    // The two folders under which preset paths are stored relative: root 0 is the factory presets folder, root 1
    // the user presets folder. A folder that is not set takes no part, and the others keep their numbers.
    class CPresetRoots
    {
    public:
        explicit CPresetRoots(const IAudioPluginDataPath& paths);

        // The root path lies under, path then relative to it; -1, path only normalised, when under neither.
        int FindRoot(Core::CCharString& path) const;
        // A relative path made absolute against the preferred root first, then the other; the root used, or -1
        // with path unchanged (an absolute path among them).
        int ResolveRelative(Core::CCharString& path, bool mustExist, int preferredRoot) const;

    private:
        void Add(const char* folder, int root);

        System::PathList m_List;
        // The root number of each entry of the list.
        int m_Roots[2] = {-1, -1};
        int m_Count = 0;
    };
} // namespace Pellam::Audio::Plugin
