#pragma once

// A fresh folder under the system's temporary folder for tests that touch files, removed with all it holds when
// the test ends, and small helpers to fill it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace PellamTests
{
    class CTestFolder
    {
    public:
        CTestFolder()
        {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/pellam-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr)
                m_Path = pattern;
        }
        ~CTestFolder()
        {
            if (!m_Path.empty())
            {
                std::error_code error;
                std::filesystem::remove_all(m_Path, error);
            }
        }
        CTestFolder(const CTestFolder&) = delete;
        CTestFolder& operator=(const CTestFolder&) = delete;

        const std::string& Path() const { return m_Path; }
        std::string operator/(const std::string& relative) const { return m_Path + "/" + relative; }

    private:
        std::string m_Path;
    };

    inline void WriteFile(const std::string& path, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << content;
        ASSERT_TRUE(file.good()) << path;
    }

    inline std::string ReadFile(const std::string& path)
    {
        // In large reads: character by character, a bundle of a sanitizer build took over a minute.
        std::ifstream file(path, std::ios::binary);
        std::string bytes;
        std::vector<char> buffer(1 << 16);
        while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || file.gcount() > 0)
            bytes.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
        return bytes;
    }

    inline void MakeFolder(const std::string& path)
    {
        std::filesystem::create_directories(path);
    }

    // Open descriptors of the process, to show that a walk closed what it opened.
    inline int CountOpenDescriptors()
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            (void)entry;
            ++count;
        }
        return count;
    }
} // namespace PellamTests
