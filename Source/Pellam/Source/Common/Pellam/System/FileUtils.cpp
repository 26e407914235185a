/*
 * Tests, creates, copies, deletes and searches for files and folders, reporting failure by a false
 * result rather than by an error code. The recursive jobs walk a folder with CDirectoryWalker,
 * skip the two dot entries and join each name to its folder. Copying follows links and therefore
 * carries a set of folder identities through the recursion to end loops; deleting looks at the
 * links themselves and does not enter them. Copying and deleting go on past a failed entry and
 * report it at the end, while a search stops at its first match.
 */
#include "Pellam/System/FileUtils.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/CDirectoryWalker.h"
#include "Pellam/System/IFindFileCheck.h"
#include "Pellam/System/PathUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellam::System
{
    using Pellam::Core::CCharString;

    namespace
    {
        using FileId = std::pair<dev_t, ino_t>;

        // Device and inode together identify a file whatever path or link leads to it, which
        // comparing path strings would not.
        FileId IdOf(const struct stat& status)
        {
            return FileId(status.st_dev, status.st_ino);
        }

        // Entering these two entries would make a walk recurse into the same folder or climb out
        // of it into the parent.
        bool IsDots(const char* name)
        {
            return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
        }

        CCharString Join(const char* folder, const char* name)
        {
            CCharString path(folder);
            AppendPathComponent(path, name);
            return path;
        }

        // Owns one descriptor and closes it at the end of the scope; a negative one, from a failed
        // open, is held but not closed.
        class CFileDescriptor
        {
        public:
            explicit CFileDescriptor(int descriptor) : m_Descriptor(descriptor) {}
            ~CFileDescriptor() { Close(); }
            CFileDescriptor(const CFileDescriptor&) = delete;
            CFileDescriptor& operator=(const CFileDescriptor&) = delete;

            int Get() const { return m_Descriptor; }
            bool Close()
            {
                // The member is cleared first, so the destructor cannot close the same number
                // again after it may have been given to another file. The result matters for
                // written files, because some file systems report a failed write only at close.
                const int descriptor = m_Descriptor;
                m_Descriptor = -1;
                return descriptor < 0 || close(descriptor) == 0;
            }

        private:
            int m_Descriptor;
        };

        bool WriteAll(int descriptor, const char* data, std::size_t size)
        {
            while (size > 0)
            {
                const ssize_t written = write(descriptor, data, size);
                if (written < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                // write may take less than it was given: if 40960 of 65536 bytes go out, the next
                // round starts 40960 bytes further on with 24576 left.
                data += written;
                size -= static_cast<std::size_t>(written);
            }
            return true;
        }

        bool CopyContent(int input, int output)
        {
            char buffer[65536];
            for (;;)
            {
                // A file of 150000 bytes typically comes in as 65536, 65536 and 18928 bytes; the
                // read after that returns 0, which is the end of the file.
                const ssize_t count = read(input, buffer, sizeof(buffer));
                if (count < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                if (count == 0)
                    return true;
                if (!WriteAll(output, buffer, static_cast<std::size_t>(count)))
                    return false;
            }
        }

        // A new, hidden file beside target, named after it, opened for writing; -1 when none can be made.
        int CreateSiblingFile(const std::string& target, std::string& path)
        {
            static std::atomic<unsigned> counter{0};
            // For "/a/b/song.txt" the folder is "/a/b/" and the new file is named like
            // "/a/b/.song.txt.1234-0.part". Staying in the target's folder matters because rename
            // cannot move a file to another file system. A target without a slash gives an empty
            // folder and so a relative path.
            const std::size_t slash = target.rfind('/');
            const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
            const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                path = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".part";
                // O_EXCL makes open fail when the name is taken, so a file of another process or
                // an old leftover is not overwritten. The process id and the shared counter make
                // such a clash rare.
                const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                // Another name helps only against a name already taken; other errors, such as a
                // missing folder, are returned at once.
                if (descriptor >= 0 || errno != EEXIST)
                    return descriptor;
            }
            return -1;
        }

        // Where a copy to destination lands: a link is written through, as an existing file would be.
        std::string ResolveDestination(const char* destination)
        {
            struct stat status = {};
            if (lstat(destination, &status) == 0 && S_ISLNK(status.st_mode))
            {
                // realpath fails for a link whose target is missing. The link's own path is then
                // returned, and the rename in CopyFile replaces the link itself.
                if (char* resolved = realpath(destination, nullptr))
                {
                    std::string target(resolved);
                    std::free(resolved);
                    return target;
                }
            }
            return destination;
        }

        // Gives the absolute path with its links resolved, or an empty string when that fails, for
        // example because the path does not exist.
        std::string CanonicalPath(const char* path)
        {
            char* resolved = realpath(path, nullptr);
            if (resolved == nullptr)
                return std::string();
            std::string canonical(resolved);
            std::free(resolved);
            return canonical;
        }

        bool IsSameOrInside(const std::string& path, const std::string& folder)
        {
            if (path.compare(0, folder.size(), folder) != 0)
                return false;
            // A matching prefix is not enough: "/a/bc" begins with "/a/b" but goes on with 'c', so
            // it lies outside, while "/a/b/c" goes on with '/'. The root already ends in '/' and
            // needs no further separator. folder must not be empty, which CopyFolder checks first.
            return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
        }

        // Creates destination when needed; false when it is not a folder, or one already met.
        bool PrepareFolder(const char* destination, std::set<FileId>& visited, struct stat& status)
        {
            // The result is ignored because mkdir also fails for a folder that already exists; the
            // stat below decides.
            mkdir(destination, 0700);
            if (stat(destination, &status) != 0 || !S_ISDIR(status.st_mode))
                return false;
            // Destinations go into the same set as sources, so a link in the source that leads
            // into a folder already written is not copied in turn.
            return visited.insert(IdOf(status)).second;
        }

        // source was checked to be a folder not met before; destination was prepared.
        bool CopyTree(const char* source, const char* destination, std::set<FileId>& visited)
        {
            bool copied = true;
            CDirectoryWalker walker(source);
            for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
            {
                const char* name = walker.GetValue();
                if (IsDots(name))
                    continue;
                const CCharString from = Join(source, name);
                const CCharString to = Join(destination, name);
                struct stat status = {};
                // stat follows links, so a link to a folder is copied as a folder and a link to a
                // file as the file's content. A broken link ends up in CopyFile, which cannot open
                // it and makes the result false.
                if (stat(from.GetCString(), &status) == 0 && S_ISDIR(status.st_mode))
                {
                    // A folder met before is reached again through a link: copying it would never end.
                    struct stat target = {};
                    // The order counts: the source is recorded before its destination is created,
                    // so a folder met again leaves no empty copy behind. A second link to the same
                    // folder is skipped too, even where it forms no loop, and makes the result
                    // false.
                    if (!visited.insert(IdOf(status)).second || !PrepareFolder(to.GetCString(), visited, target) ||
                        !CopyTree(from.GetCString(), to.GetCString(), visited))
                        copied = false;
                }
                else if (!CopyFile(from.GetCString(), to.GetCString()))
                {
                    copied = false;
                }
            }
            return copied;
        }

        // Works from the leaves up, because a folder can be removed only once it is empty.
        bool DeleteTree(const CCharString& path)
        {
            bool deleted = true;
            CDirectoryWalker walker(path.GetCString());
            for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
            {
                const char* name = walker.GetValue();
                if (IsDots(name))
                    continue;
                const CCharString entry = Join(path.GetCString(), name);
                struct stat status = {};
                // lstat sees a link to a folder as a link, so the link is removed and the folder
                // it points to keeps its content.
                const bool isFolder = lstat(entry.GetCString(), &status) == 0 && S_ISDIR(status.st_mode);
                if (isFolder ? !DeleteTree(entry) : std::remove(entry.GetCString()) != 0)
                    deleted = false;
            }
            // The removal is tried even after a failed entry, and the failure still shows in the
            // result.
            return std::remove(path.GetCString()) == 0 && deleted;
        }

        // A check object replaces the comparison by name, so name may be null then. With neither,
        // nothing matches.
        bool Matches(IFindFileCheck* check, const char* folder, const char* entry, const char* name)
        {
            if (check != nullptr)
                return check->Check(folder, entry);
            return name != nullptr && std::strcmp(entry, name) == 0;
        }

        // Goes depth first in the walker's order: a subfolder is searched as soon as it is met,
        // before the files listed after it. foundPath is written only on success.
        bool FindFileIn(const char* folder, const char* name, char*& foundPath, IFindFileCheck* check)
        {
            CDirectoryWalker walker(folder);
            for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
            {
                const char* entry = walker.GetValue();
                if (walker.IsDirectory())
                {
                    if (!IsDots(entry) && FindFileIn(Join(folder, entry).GetCString(), name, foundPath, check))
                        return true;
                }
                else if (Matches(check, folder, entry, name))
                {
                    foundPath = Join(folder, entry).Duplicate();
                    return true;
                }
            }
            return false;
        }

        // Only packages can match; plain folders are just searched. A matching package ends the
        // search before its inside is looked at, and searchInsidePackages decides whether the
        // others are entered.
        bool FindFolderIn(const char* folder, const char* name, char*& foundPath, bool searchInsidePackages,
                          IFindFileCheck* check)
        {
            CDirectoryWalker walker(folder);
            for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
            {
                const char* entry = walker.GetValue();
                if (!walker.IsDirectory() || IsDots(entry))
                    continue;
                const CCharString full = Join(folder, entry);
                bool searchInside = true;
                if (IsPackage(full.GetCString()))
                {
                    if (Matches(check, folder, entry, name))
                    {
                        foundPath = full.Duplicate();
                        return true;
                    }
                    searchInside = searchInsidePackages;
                }
                if (searchInside && FindFolderIn(full.GetCString(), name, foundPath, searchInsidePackages, check))
                    return true;
            }
            return false;
        }
    } // namespace

    // True for folders as well as files. access follows links, so a link with a missing target
    // counts as absent.
    bool FileExists(const char* path)
    {
        return path != nullptr && access(path, F_OK) == 0;
    }

    bool IsFolder(const char* path)
    {
        struct stat status = {};
        return path != nullptr && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
    }

    // A package is a folder whose name has an extension and which holds a folder "Contents".
    // "Foo.app" passes the name test; ".hidden", where the dot comes first, and "Foo.", where
    // nothing follows it, do not.
    bool IsPackage(const char* path)
    {
        if (!IsFolder(path))
            return false;
        CCharString folder(path);
        RemoveTrailingSlashes(folder);
        char* name = GetFileName(folder);
        if (name == nullptr)
            return false;
        const char* dot = std::strrchr(name, '.');
        const bool hasExtension = dot != nullptr && dot != name && dot[1] != '\0';
        // dot points into name, so the extension is judged before the name is freed.
        delete[] name;
        return hasExtension && IsFolder(Join(folder.GetCString(), "Contents").GetCString());
    }

    bool CreateFolder(const char* path)
    {
        // EEXIST counts as success, so two threads or processes creating the same folder at once
        // both get true.
        return path != nullptr && (mkdir(path, 0700) == 0 || errno == EEXIST);
    }

    bool CreateFolderRecursively(const char* path)
    {
        if (path == nullptr)
            return false;
        if (FileExists(path))
            return true;
        CCharString folder(path);
        NormalizePath(folder);
        EnsureTrailingSlash(folder);
        // These paths have no parent to fall back on, so the recursion ends here.
        if (folder.GetLength() == 0 || folder == "./" || folder == "../" || folder == "/")
            return false;
        // The folder itself is tried first and the parent only when that fails. For "/a/b/c" with
        // just "/a" present, the first try fails, the call for the parent creates "/a/b", and the
        // last line creates "c".
        if (CreateFolder(path))
            return true;
        GoToParentFolder(folder);
        if (!CreateFolderRecursively(folder.GetCString()))
            return false;
        return CreateFolder(path);
    }

    bool CopyFile(const char* source, const char* destination)
    {
        if (source == nullptr || destination == nullptr || *destination == '\0')
            return false;
        // The checks below ask the open descriptor, not the path, so they describe the very file
        // that is read even if the path changes meanwhile.
        CFileDescriptor input(open(source, O_RDONLY | O_CLOEXEC));
        struct stat sourceStatus = {};
        if (input.Get() < 0 || fstat(input.Get(), &sourceStatus) != 0 || S_ISDIR(sourceStatus.st_mode))
            return false;

        const std::string target = ResolveDestination(destination);
        struct stat targetStatus = {};
        const bool replaces = stat(target.c_str(), &targetStatus) == 0;
        // The identity test catches a copy onto itself through a link or another spelling of the
        // path. Folders, devices and other special files are refused, since the rename would try
        // to put a plain file in their place.
        if (replaces && (IdOf(targetStatus) == IdOf(sourceStatus) || !S_ISREG(targetStatus.st_mode)))
            return false;

        // The copy is written beside the destination and renamed over it whole, so that a failed copy leaves the
        // old file (or nothing) rather than a cut one.
        std::string partPath;
        CFileDescriptor output(CreateSiblingFile(target, partPath));
        if (output.Get() < 0)
            return false;
        // A replaced file passes its permissions on: a mode of 0100644 masked with 07777 gives
        // 0644, without the file type bits. A new file keeps the mode it was created with, not the
        // source's. Close comes last and counts, so a write error reported there prevents the
        // rename.
        const bool written = CopyContent(input.Get(), output.Get()) &&
                             (!replaces || fchmod(output.Get(), targetStatus.st_mode & 07777) == 0) && output.Close();
        if (!written || rename(partPath.c_str(), target.c_str()) != 0)
        {
            unlink(partPath.c_str());
            return false;
        }
        return true;
    }

    bool CopyFolder(const char* source, const char* destination)
    {
        if (!IsFolder(source) || destination == nullptr)
            return false;
        // Created before the paths are compared, because realpath needs the folder to exist.
        // created remembers whether a refusal has to remove it again, so a folder that was there
        // before is left alone.
        const bool created = mkdir(destination, 0700) == 0;
        if (!IsFolder(destination))
            return false;

        const std::string sourceFolder = CanonicalPath(source);
        const std::string destinationFolder = CanonicalPath(destination);
        // A destination inside the source would itself be found by the walk and copied into
        // itself: "/a/b" to "/a/b/c" is refused, to "/a/bc" is not.
        if (sourceFolder.empty() || destinationFolder.empty() || IsSameOrInside(destinationFolder, sourceFolder))
        {
            if (created)
                rmdir(destination);
            return false;
        }

        std::set<FileId> visited;
        struct stat status = {};
        if (stat(source, &status) != 0)
            return false;
        // The source is recorded at the start, so a link further down that leads back to it is not
        // followed.
        visited.insert(IdOf(status));
        struct stat target = {};
        if (!PrepareFolder(destination, visited, target))
            return false;
        // An existing destination is merged into: files of the same name are replaced and its
        // other entries stay.
        return CopyTree(source, destination, visited);
    }

    bool DeleteFile(const char* path)
    {
        return path != nullptr && std::remove(path) == 0;
    }

    // remove fails on a folder that still has entries, so this deletes empty folders only;
    // DeleteFolderRecursively clears the content first.
    bool DeleteFolder(const char* path)
    {
        return path != nullptr && std::remove(path) == 0;
    }

    bool DeleteFolderRecursively(const char* path)
    {
        if (path == nullptr)
            return false;
        // Without its trailing "/", a link to a folder is seen as the link, not as the folder it points to; "/"
        // itself becomes the empty path and is refused.
        CCharString folder(path);
        RemoveTrailingSlashes(folder);
        struct stat status = {};
        if (lstat(folder.GetCString(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        return DeleteTree(folder);
    }

    bool FindFile(const char* rootPath, const char* name, char*& foundPath, IFindFileCheck* check)
    {
        // Cleared first, so the caller gets null rather than an old pointer when nothing is found
        // or rootPath is null.
        foundPath = nullptr;
        return rootPath != nullptr && FindFileIn(rootPath, name, foundPath, check);
    }

    bool FindFolder(const char* rootPath, const char* name, char*& foundPath, bool searchInsidePackages,
                    IFindFileCheck* check)
    {
        foundPath = nullptr;
        // The root itself is not tested, so a root that is a matching package is not reported; the
        // search covers what lies below it.
        return rootPath != nullptr && FindFolderIn(rootPath, name, foundPath, searchInsidePackages, check);
    }
} // namespace Pellam::System
