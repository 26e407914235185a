#pragma once

// The plug-in keeps its settings in the user's folders: a benchmark program gives it a home of its own, under /tmp,
// removed when the program ends.

#include "Platform/Foundation/SearchPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace BenchmarkHome
{
    class CTemporaryHome
    {
    public:
        explicit CTemporaryHome(const char* prefix)
        {
            std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr)
                return;
            m_Folder = pattern;
            Pellam::Platform::Foundation::SetStandardFoldersRoot(m_Folder.c_str());
        }
        ~CTemporaryHome()
        {
            std::error_code error;
            if (!m_Folder.empty())
                std::filesystem::remove_all(m_Folder, error);
        }
        CTemporaryHome(const CTemporaryHome&) = delete;
        CTemporaryHome& operator=(const CTemporaryHome&) = delete;

    private:
        std::string m_Folder;
    };

    // Made on the first call, for the rest of the program.
    inline void UseTemporaryHome(const char* prefix)
    {
        static const CTemporaryHome home(prefix);
    }
} // namespace BenchmarkHome
