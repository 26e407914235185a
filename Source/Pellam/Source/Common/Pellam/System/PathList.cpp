#include "Pellam/System/PathList.h"

#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"

#include <memory>

namespace Pellam::System
{
    using Pellam::Core::CCharString;

    namespace PathListDetail
    {
        // The root search shared by FindFile and FindFolder: search (root, name, found) for the preferred root,
        // then for the others in order.
        template <class Search>
        int FindInRoots(const std::vector<CCharString>& roots, CCharString& text, int preferredIndex, Search search)
        {
            const std::unique_ptr<char[]> name(GetFileName(text));
            if (name == nullptr || name[0] == '\0')
                return -1;
            const int count = static_cast<int>(roots.size());
            const bool hasPreferred = preferredIndex >= 0 && preferredIndex < count;
            const auto tryRoot = [&](int index) {
                char* found = nullptr;
                if (!search(roots[static_cast<std::size_t>(index)].GetCString(), name.get(), found))
                {
                    delete[] found;
                    return false;
                }
                text.Adopt(found);
                return true;
            };
            if (hasPreferred && tryRoot(preferredIndex))
                return preferredIndex;
            for (int index = 0; index < count; ++index)
                if ((!hasPreferred || index != preferredIndex) && tryRoot(index))
                    return index;
            return -1;
        }
    } // namespace PathListDetail

    void PathList::Parse(PathList& list, const char* text, char separator)
    {
        if (text == nullptr)
            return;
        const char* start = text;
        for (;;)
        {
            const char* end = start;
            while (*end != '\0' && *end != separator)
                ++end;
            CCharString root;
            root.Append(start, static_cast<int>(end - start), false);
            NormalizePath(root);
            if (root.GetLength() > 0)
                list.m_Roots.push_back(root);
            if (*end == '\0')
                break;
            start = end + 1;
        }
    }

    int PathList::GetCount(const PathList& list)
    {
        return static_cast<int>(list.m_Roots.size());
    }

    bool PathList::IsEmpty(const PathList& list)
    {
        return list.m_Roots.empty();
    }

    const char* PathList::GetAt(const PathList& list, int index)
    {
        if (list.m_Roots.empty())
            return nullptr;
        if (index < 0 || static_cast<std::size_t>(index) >= list.m_Roots.size())
            index = 0;
        return list.m_Roots[static_cast<std::size_t>(index)].GetCString();
    }

    int PathList::ResolveRelative(const PathList& list, CCharString& path, bool mustExist, int preferredIndex)
    {
        if (IsAbsolutePath(path))
            return -1;
        const int count = static_cast<int>(list.m_Roots.size());
        const bool hasPreferred = preferredIndex >= 0 && preferredIndex < count;
        CCharString candidate;
        const auto accepts = [&](int index) {
            candidate = path;
            MakeAbsolutePath(candidate, list.m_Roots[static_cast<std::size_t>(index)].GetCString());
            return !mustExist || FileExists(candidate.GetCString());
        };

        if (hasPreferred && accepts(preferredIndex))
        {
            path = candidate;
            return preferredIndex;
        }
        for (int index = 0; index < count; ++index)
        {
            if ((!hasPreferred || index != preferredIndex) && accepts(index))
            {
                path = candidate;
                return index;
            }
        }
        return -1;
    }

    int PathList::FindRoot(const PathList& list, CCharString& path)
    {
        NormalizePath(path);
        CCharString relative;
        for (std::size_t index = 0; index < list.m_Roots.size(); ++index)
        {
            relative = path;
            if (MakeRelativePath(relative, list.m_Roots[index].GetCString()))
            {
                path = relative;
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    int PathList::FindFile(const PathList& list, CCharString& text, int preferredIndex, IFindFileCheck* check)
    {
        return PathListDetail::FindInRoots(list.m_Roots, text, preferredIndex,
                                           [check](const char* root, const char* name, char*& found) {
                                               return System::FindFile(root, name, found, check);
                                           });
    }

    int PathList::FindFolder(const PathList& list, CCharString& text, int preferredIndex, bool recursive,
                             IFindFileCheck* check)
    {
        return PathListDetail::FindInRoots(list.m_Roots, text, preferredIndex,
                                           [check, recursive](const char* root, const char* name, char*& found) {
                                               return System::FindFolder(root, name, found, recursive, check);
                                           });
    }
} // namespace Pellam::System
