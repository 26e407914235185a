/*
 * Works out the standard folders from the environment, the user's password entry and the XDG
 * user-dirs file. An optional root, set by SetStandardFoldersRoot, moves them all beneath one
 * folder, and while it is set the environment variables are not consulted. Nothing is cached apart
 * from the root, so each call computes its answer afresh. An empty string means that a folder
 * could not be determined. Nothing here checks that a folder exists or creates it.
 */
#include "Platform/Foundation/SearchPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Pellam::Platform::Foundation
{
    namespace
    {
        struct CFoldersRoot
        {
            std::mutex m_Lock;
            std::string m_Path;
        };

        // Never destroyed: the static destructors of any module of the process may still ask for a folder.
        CFoldersRoot& FoldersRoot()
        {
            static auto* root = new CFoldersRoot;
            return *root;
        }

        // Returns a copy, so callers build their paths without holding the lock.
        std::string GetRoot()
        {
            CFoldersRoot& root = FoldersRoot();
            const std::lock_guard<std::mutex> lock(root.m_Lock);
            return root.m_Path;
        }

        bool IsAbsolute(const char* path)
        {
            return path != nullptr && path[0] == '/';
        }

        // Keeps a lone "/", since removing it would leave an empty path: "/srv/data//" becomes
        // "/srv/data" and "/" stays as it is.
        std::string WithoutTrailingSlashes(std::string path)
        {
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            return path;
        }

        // An empty folder gives an empty result, so an unknown home does not turn into "Documents"
        // at the top of the file system.
        std::string Join(const std::string& folder, std::string_view name)
        {
            if (folder.empty())
                return std::string();
            std::string path = folder;
            if (path.back() != '/')
                path += '/';
            path += name;
            return path;
        }

        std::string HomeFromPasswordDatabase()
        {
            long size = sysconf(_SC_GETPW_R_SIZE_MAX);
            // sysconf may return -1 when there is no fixed limit, and even a positive value is
            // only a suggested size, hence the retry below.
            std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
            for (;;)
            {
                passwd entry{};
                passwd* result = nullptr;
                const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result);
                // Doubles the buffer while the entry does not fit. Starting from 16384 it reaches
                // 1 MiB after six rounds, and if that is still too small the error ends the search
                // with an empty result.
                if (error == ERANGE && buffer.size() < (1u << 20))
                {
                    buffer.resize(buffer.size() * 2);
                    continue;
                }
                if (error != 0 || result == nullptr || !IsAbsolute(result->pw_dir))
                    return std::string();
                // pw_dir points into the local buffer, so the text has to be copied into a string
                // before returning.
                return WithoutTrailingSlashes(result->pw_dir);
            }
        }

        // A root comes first, then an absolute HOME, then the password database. A relative HOME
        // counts as unset.
        std::string Home(const std::string& root)
        {
            if (!root.empty())
                return root + "/home";
            const char* home = std::getenv("HOME");
            if (IsAbsolute(home))
                return WithoutTrailingSlashes(home);
            return HomeFromPasswordDatabase();
        }

        std::string ConfigHome(const std::string& root)
        {
            // XDG_CONFIG_HOME is read only without a root; otherwise the user's real configuration
            // would leak into the relocated folders.
            if (root.empty())
            {
                const char* config = std::getenv("XDG_CONFIG_HOME");
                if (IsAbsolute(config))
                    return WithoutTrailingSlashes(config);
            }
            return Join(Home(root), ".config");
        }

        // One value of user-dirs.dirs: a quoted text, "$HOME/..." or absolute; empty when it is neither.
        std::string ParseUserDirValue(std::string_view value, const std::string& home)
        {
            std::string text;
            if (!value.empty() && value.front() == '"')
            {
                bool closed = false;
                for (std::size_t i = 1; i < value.size(); ++i)
                {
                    char c = value[i];
                    // A backslash makes the next character literal, so an escaped quote does not
                    // end the value. Text after the closing quote is ignored, and a value that
                    // never closes is rejected.
                    if (c == '\\' && i + 1 < value.size())
                        c = value[++i];
                    else if (c == '"')
                    {
                        closed = true;
                        break;
                    }
                    text += c;
                }
                if (!closed)
                    return std::string();
            }
            else
            {
                // An unquoted value ends at the first blank or carriage return, which also handles
                // files with CRLF line ends.
                text = value.substr(0, value.find_first_of(" \t\r"));
            }

            constexpr std::string_view homeVariable = "$HOME";
            // The variable must be the whole text or be followed by a slash. With home
            // "/home/user", "$HOME/Docs" gives "/home/user/Docs", while "$HOMEPAGE/Docs" is not
            // expanded and, not being absolute, ends up empty.
            if (text.compare(0, homeVariable.size(), homeVariable) == 0 &&
                (text.size() == homeVariable.size() || text[homeVariable.size()] == '/'))
            {
                if (home.empty())
                    return std::string();
                return WithoutTrailingSlashes(home + text.substr(homeVariable.size()));
            }
            if (IsAbsolute(text.c_str()))
                return WithoutTrailingSlashes(text);
            return std::string();
        }

        std::string DocumentsFromUserDirs(const std::string& configHome, const std::string& home)
        {
            if (configHome.empty())
                return std::string();
            std::FILE* file = std::fopen(Join(configHome, "user-dirs.dirs").c_str(), "rb");
            if (file == nullptr)
                return std::string();

            // The file is a handful of lines; anything far larger is not one.
            constexpr std::size_t maximumSize = 1 << 16;
            std::string content;
            char chunk[4096];
            std::size_t read;
            while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && content.size() < maximumSize)
                content.append(chunk, read);
            std::fclose(file);

            constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
            std::string found;
            std::size_t start = 0;
            while (start < content.size())
            {
                std::size_t end = content.find('\n', start);
                if (end == std::string::npos)
                    end = content.size();
                std::string_view line(content.data() + start, end - start);
                start = end + 1;

                const std::size_t first = line.find_first_not_of(" \t");
                if (first == std::string_view::npos)
                    continue;
                line.remove_prefix(first);
                // The key must come first after any indentation, so lines commented out with # do
                // not match.
                if (line.compare(0, key.size(), key) != 0)
                    continue;
                // As in the shell that sources the file, the last assignment wins.
                std::string value = ParseUserDirValue(line.substr(key.size()), home);
                // A later assignment that cannot be parsed leaves the earlier valid one in place.
                if (!value.empty())
                    found = std::move(value);
            }
            return found;
        }
    } // namespace

    std::string GetHomeDirectory()
    {
        return Home(GetRoot());
    }

    std::string GetUserDocumentsDirectory()
    {
        // One copy of the root serves both lookups, so a concurrent SetStandardFoldersRoot cannot
        // mix the home of one root with the configuration of another.
        const std::string root = GetRoot();
        const std::string home = Home(root);
        std::string documents = DocumentsFromUserDirs(ConfigHome(root), home);
        if (!documents.empty())
            return documents;
        return Join(home, "Documents");
    }

    std::string GetUserLibraryDirectory()
    {
        return ConfigHome(GetRoot());
    }

    std::string GetLocalApplicationSupportDirectory()
    {
        // Plain concatenation is enough: an empty root gives "/etc/xdg", and a root of "/sandbox"
        // gives "/sandbox/etc/xdg".
        return GetRoot() + "/etc/xdg";
    }

    std::string GetLocalApplicationsDirectory()
    {
        return GetRoot() + "/opt";
    }

    std::string GetTemporaryDirectory()
    {
        const std::string root = GetRoot();
        if (!root.empty())
            return root + "/tmp";
        const char* folder = std::getenv("TMPDIR");
        // A relative TMPDIR is ignored, since its meaning would change with the working directory.
        if (IsAbsolute(folder))
            return folder;
        return "/tmp";
    }

    // Affects lookups that start afterwards; paths already handed out do not change. The text is
    // trimmed before the lock is taken, which then covers only the assignment.
    void SetStandardFoldersRoot(const char* root)
    {
        std::string path = root != nullptr ? root : "";
        // Without trailing slashes root + "/home" stays a clean path; "/" alone therefore means no root at all.
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        CFoldersRoot& folders = FoldersRoot();
        const std::lock_guard<std::mutex> lock(folders.m_Lock);
        folders.m_Path = std::move(path);
    }
} // namespace Pellam::Platform::Foundation
