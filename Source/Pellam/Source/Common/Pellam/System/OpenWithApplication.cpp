#include "Pellam/System/OpenWithApplication.h"

#include "Pellam/System/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Pellam::System
{
    namespace
    {
        constexpr const char* s_DefaultOpener = "xdg-open";

        std::mutex& OpenerMutex()
        {
            static std::mutex mutex;
            return mutex;
        }

        std::string& OpenerStorage()
        {
            static std::string program = s_DefaultOpener;
            return program;
        }

        std::string GetOpenerProgram()
        {
            const std::lock_guard<std::mutex> lock(OpenerMutex());
            return OpenerStorage();
        }

        bool StartsWithNoCase(std::string_view text, std::string_view prefix)
        {
            if (text.size() < prefix.size())
                return false;
            for (std::size_t i = 0; i < prefix.size(); ++i)
            {
                char c = text[i];
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
                if (c != prefix[i])
                    return false;
            }
            return true;
        }

        bool IsWebOrFileAddress(std::string_view text)
        {
            if (!StartsWithNoCase(text, "http://") && !StartsWithNoCase(text, "https://") &&
                !StartsWithNoCase(text, "file://"))
                return false;
            for (const char c : text)
            {
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    return false;
            }
            return true;
        }

        // The folder holding an existing path, as an absolute path; empty when it cannot be told.
        std::string ContainingFolder(const char* path)
        {
            char* resolved = realpath(path, nullptr);
            if (resolved == nullptr)
                return std::string();
            std::string folder(resolved);
            std::free(resolved);
            const std::size_t slash = folder.rfind('/');
            folder.resize(slash == 0 ? 1 : slash);
            return folder;
        }

        // Starts program (looked up in PATH when it holds no "/") with the arguments, waits for it and reaps it.
        bool Run(const std::string& program, const std::vector<std::string>& arguments)
        {
            std::vector<char*> argv;
            argv.reserve(arguments.size() + 2);
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);

            pid_t child = 0;
            if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
                return false;
            int status = 0;
            while (waitpid(child, &status, 0) < 0)
            {
                if (errno != EINTR)
                    return false;
            }
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        // The program's file: as given when it holds a "/", else the first executable of that name in PATH.
        std::string FindProgram(const std::string& program)
        {
            if (program.find('/') != std::string::npos)
                return access(program.c_str(), X_OK) == 0 ? program : std::string();
            const char* path = std::getenv("PATH");
            std::string_view folders(path != nullptr ? path : "/usr/bin:/bin");
            while (!folders.empty())
            {
                const std::size_t colon = folders.find(':');
                const std::string_view folder = folders.substr(0, colon);
                const std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + program;
                if (access(candidate.c_str(), X_OK) == 0)
                    return candidate;
                if (colon == std::string_view::npos)
                    break;
                folders.remove_prefix(colon + 1);
            }
            return std::string();
        }

        // Starts program with the arguments as the child of a short-lived child, which the caller reaps at once:
        // the program is adopted by the system and never waited for here. Between the forks only async-signal-safe
        // calls run, everything else being prepared before.
        bool Start(const std::string& program, const std::vector<std::string>& arguments)
        {
            const std::string file = FindProgram(program);
            if (file.empty())
                return false;
            std::vector<char*> argv;
            argv.reserve(arguments.size() + 2);
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);

            const pid_t middle = fork();
            if (middle < 0)
                return false;
            if (middle == 0)
            {
                const pid_t child = fork();
                if (child == 0)
                {
                    execve(file.c_str(), argv.data(), environ);
                    _exit(127);
                }
                _exit(child < 0 ? 1 : 0);
            }
            int status = 0;
            while (waitpid(middle, &status, 0) < 0)
            {
                if (errno != EINTR)
                    return false;
            }
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }

        // What OpenWithApplication and StartWithApplication share: which program gets which arguments.
        template <class Launch> bool Open(const char* path, const char* application, Launch&& launch)
        {
            const bool hasPath = path != nullptr && *path != '\0';
            const bool hasApplication = application != nullptr && *application != '\0';
            if (hasPath && !IsOpenableTarget(path))
                return false;

            if (hasApplication && std::strcmp(application, "Finder") == 0 && hasPath)
            {
                // The file browser shows the folder that holds the item.
                const std::string folder = ContainingFolder(path);
                if (folder.empty())
                    return false;
                return launch(GetOpenerProgram(), std::vector<std::string>{folder});
            }
            if (hasApplication)
            {
                if (*application == '-')
                    return false;
                std::vector<std::string> arguments;
                if (hasPath)
                    arguments.emplace_back(path);
                return launch(std::string(application), arguments);
            }
            if (!hasPath)
                return false;
            return launch(GetOpenerProgram(), std::vector<std::string>{path});
        }
    } // namespace

    bool IsOpenableTarget(const char* path)
    {
        if (path == nullptr || *path == '\0' || *path == '-')
            return false;
        return IsWebOrFileAddress(path) || FileExists(path);
    }

    bool OpenWithApplication(const char* path, const char* application)
    {
        return Open(path, application, &Run);
    }

    bool StartWithApplication(const char* path, const char* application)
    {
        return Open(path, application, &Start);
    }

    void SetOpenerProgram(const char* program)
    {
        const std::lock_guard<std::mutex> lock(OpenerMutex());
        OpenerStorage() = program != nullptr && *program != '\0' ? program : s_DefaultOpener;
    }
} // namespace Pellam::System
