#pragma once

namespace Pellam::System
{
    class IFindFileCheck;

    // Tests and operations on files and folders. None throws; each reports failure as false. Null paths fail.

    // A file or folder exists at path.
    bool FileExists(const char* path);
    // path is a folder, or a link to one.
    bool IsFolder(const char* path);
    // A folder shown to the user as one item: a bundle, that is a folder whose name has an extension and which
    // holds a "Contents" folder ("Name.vst3/Contents/...").
    bool IsPackage(const char* path);
    // Owner-only permissions; true also when something exists at path already.
    bool CreateFolder(const char* path);
    // Creates the missing parents too; true when anything exists at path already.
    bool CreateFolderRecursively(const char* path);
    // Copies every byte into a new destination file, which replaces an existing one only once the whole copy is
    // written (a link at destination keeps pointing to the file it names). False, with nothing changed, when source
    // and destination are the same file, however they are spelled.
    bool CopyFile(const char* source, const char* destination);
    // Copies a folder tree, following links, but never into a folder met before (a link cycle) and never into a
    // destination that lies inside source. Goes on after a failed entry and then answers false.
    bool CopyFolder(const char* source, const char* destination);
    bool DeleteFile(const char* path);
    // An empty folder only.
    bool DeleteFolder(const char* path);
    // Deletes a folder tree. Links are removed, never followed, and path itself must be a real folder, not a
    // link to one. Goes on after a failed removal and then answers false.
    bool DeleteFolderRecursively(const char* path);
    // The first file (any entry but a folder) below rootPath, depth first in listing order, that check accepts,
    // or without check whose name is name exactly. foundPath is set to a new[] path, or null.
    bool FindFile(const char* rootPath, const char* name, char*& foundPath, IFindFileCheck* check);
    // The first package below rootPath that check accepts, or without check whose name is name exactly; plain
    // folders are searched inside, packages only when searchInsidePackages is true.
    bool FindFolder(const char* rootPath, const char* name, char*& foundPath, bool searchInsidePackages,
                    IFindFileCheck* check);
} // namespace Pellam::System
