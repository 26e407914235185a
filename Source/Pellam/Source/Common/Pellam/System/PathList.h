#pragma once

#include "Pellam/Core/CCharString.h"

#include <vector>

namespace Pellam::System
{
    class IFindFileCheck;

    // An ordered list of root folders against which relative paths are resolved; each root is normalised and
    // not empty. A root index is a position in the list; -1 means none. The operations are called as
    // PathList::Parse (list, ...).
    class PathList
    {
    public:
        // Splits text at every separator and appends the pieces that are not empty once normalised. The list is
        // not cleared first.
        static void Parse(PathList& list, const char* text, char separator);
        static bool IsEmpty(const PathList& list);
        static int GetCount(const PathList& list);
        // The root at index; the first root for an index out of range (-1 included); null for an empty list.
        static const char* GetAt(const PathList& list, int index);
        // Makes a relative path absolute against the preferred root, else against the first other root that
        // accepts it (with mustExist, one under which it exists) and returns that root's index. An absolute path,
        // or a path no root accepts, is left as it is and gives -1. An empty path becomes a root with a "/".
        static int ResolveRelative(const PathList& list, Pellam::Core::CCharString& path, bool mustExist,
                                   int preferredIndex);
        // The index of the first root that path lies inside, path being made relative to it; -1, and path only
        // normalised, when it lies inside none.
        static int FindRoot(const PathList& list, Pellam::Core::CCharString& path);

        // Looks, recursively, for the file named by the last non-empty component of text: in the preferred root
        // first, then in the others in list order. On success text becomes the full path found and the root's
        // index is returned; otherwise -1 with text unchanged (also for a text without a name). A preferred
        // index outside the list only means no root is tried first. check, when given, replaces the name test.
        static int FindFile(const PathList& list, Pellam::Core::CCharString& text, int preferredIndex,
                            IFindFileCheck* check);
        // The same for a folder (a bundle), searched with System::FindFolder in every root alike.
        static int FindFolder(const PathList& list, Pellam::Core::CCharString& text, int preferredIndex, bool recursive,
                              IFindFileCheck* check);

    private:
        std::vector<Pellam::Core::CCharString> m_Roots;
    };
} // namespace Pellam::System
