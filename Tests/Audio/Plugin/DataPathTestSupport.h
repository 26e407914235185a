#pragma once

// A temporary folder standing in for the top of the file system, so that the user's and the machine's standard
// folders lie inside it and no test touches the real home folder; and small helpers for the paths the plug-in
// folder routines hand over.

#include "System/FileTestSupport.h"

#include "Platform/Foundation/SearchPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <sys/stat.h>

namespace PellamTests
{
    class CTemporaryStandardFolders : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE(m_Root.Path().empty());
            Pellam::Platform::Foundation::SetStandardFoldersRoot(m_Root.Path().c_str());
        }
        void TearDown() override { Pellam::Platform::Foundation::SetStandardFoldersRoot(nullptr); }

        std::string Root() const { return m_Root.Path(); }
        std::string Home() const { return m_Root / "home"; }
        std::string Preferences() const { return Home() + "/.config/Preferences"; }
        std::string Documents() const { return Home() + "/Documents"; }
        std::string CommonPreferences() const { return Root() + "/etc/xdg/Preferences"; }

        // Every file and folder below the root, relative to it.
        std::set<std::string> Tree() const
        {
            std::set<std::string> entries;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Root.Path()))
                entries.insert(std::filesystem::relative(entry.path(), m_Root.Path()).string());
            return entries;
        }

        CTestFolder m_Root;
    };

    // Takes over a new[] text handed over by a folder routine; "(null)" when none was.
    inline std::string Take(char* text)
    {
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? std::string(text) : std::string("(null)");
    }

    inline bool IsOwnerOnlyFolder(const std::string& path)
    {
        struct stat status
        {};
        return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & 0777) == 0700;
    }

    // The test program is both the host and the module that holds the plug-in's code.
    inline std::filesystem::path ExecutablePath()
    {
        return std::filesystem::read_symlink("/proc/self/exe");
    }

    inline std::string ExecutableTitle()
    {
        return ExecutablePath().stem().string();
    }

    inline std::string ExecutableDataFolder()
    {
        return ExecutablePath().parent_path().string() + "/" + ExecutableTitle() + " data";
    }
} // namespace PellamTests
