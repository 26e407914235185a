#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace PluginHarness
{
    // Whether two paths name one file: the same device and inode when both exist, else the same place once their
    // folders are resolved.
    bool IsSameFile(const std::string& a, const std::string& b);

    // Whether a file can be written at path: its folder exists and is writable, and path is no folder. error says
    // why not.
    bool CanWriteFile(const std::string& path, std::string& error);

    // Whether path can be read as a file (not a folder).
    bool CanReadFile(const std::string& path, std::string& error);

    // A file written beside its destination under a temporary name and renamed over it only when complete, so that
    // an interrupted or failed write leaves whatever was at the destination as it was.
    class CTemporaryFile
    {
    public:
        explicit CTemporaryFile(std::string destination) : m_Destination(std::move(destination)) {}
        CTemporaryFile(const CTemporaryFile&) = delete;
        CTemporaryFile& operator=(const CTemporaryFile&) = delete;
        // Removes the temporary file unless it was committed.
        ~CTemporaryFile();

        // Creates the temporary file; it stays open until Commit or destruction.
        bool Open(std::string& error);
        // Appends size bytes.
        bool Write(const void* data, std::size_t size, std::string& error);
        // Closes the temporary file and renames it over the destination.
        bool Commit(std::string& error);

    private:
        std::string m_Destination;
        std::string m_Path;
        int m_Descriptor = -1;
        bool m_Committed = false;
    };

    // The whole of bytes into path, through a temporary file.
    bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);
} // namespace PluginHarness
