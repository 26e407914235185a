#pragma once

#include "Pellam/Core/CCharString.h"

// Text rules of paths. The separator is "/"; a path is absolute when its first character is "/". Paths compare
// byte for byte, letter case included, as the file systems here do. Results returned as char* are new[] texts
// that the caller frees with delete[].
namespace Pellam::System
{
    // Backslashes become "/", trailing "/" go, "." and empty components go, and "x/.." pairs cancel; leading ".."
    // of a relative path stay, as does "/.." at the top.
    void NormalizePath(Pellam::Core::CCharString& path);
    void ToForwardSlashes(Pellam::Core::CCharString& path);
    bool IsAbsolutePath(const Pellam::Core::CCharString& path);
    // An empty path stays empty.
    void EnsureTrailingSlash(Pellam::Core::CCharString& path);
    // Down to the empty text: "/" becomes "".
    void RemoveTrailingSlashes(Pellam::Core::CCharString& path);
    // An empty path becomes name.
    void AppendPathComponent(Pellam::Core::CCharString& path, const char* name);

    // Up to and including the last "/"; the empty text (not null) when there is none.
    char* GetFolderPath(const Pellam::Core::CCharString& path);
    // The last non-empty component; null for an empty path or one made only of "/".
    char* GetFileName(const Pellam::Core::CCharString& path);
    // GetFileName cut before its last "."; null when GetFileName is.
    char* GetFileNameWithoutExtension(const Pellam::Core::CCharString& path);
    // From the last "." of the whole path, dot included; the empty text when there is none.
    char* GetFileExtension(const Pellam::Core::CCharString& path);
    // The whole path cut before its last "."; null when that leaves nothing.
    char* GetPathWithoutExtension(const Pellam::Core::CCharString& path);
    // Nothing when the path holds no ".".
    void InsertBeforeExtension(Pellam::Core::CCharString& path, const char* text);

    // Normalises, then goes up one folder: "/a/b" gives "/a", "/" stays, "" gives "..", "name" gives "name/.."
    // (the current folder) and ".." gives "../..".
    void GoToParentFolder(Pellam::Core::CCharString& path);
    // Normalises path; a relative one is put after basePath (normalised, with a trailing "/") and true is
    // returned. Leading ".." of the relative part are kept.
    bool MakeAbsolutePath(Pellam::Core::CCharString& path, const char* basePath);
    // Normalises path; when it lies inside the folder basePath (not the folder itself), it becomes relative to it
    // and true is returned.
    bool MakeRelativePath(Pellam::Core::CCharString& path, const char* basePath);
} // namespace Pellam::System
