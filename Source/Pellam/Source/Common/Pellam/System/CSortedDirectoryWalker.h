#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CCharString.h"

#include <cstddef>
#include <vector>

namespace Pellam::System
{
    // The entries of one folder sorted by name, from a snapshot taken at each MoveToFirst ("." and ".." included).
    // Sort mode 1 compares names without their extensions first, so "Preset.preset" comes before
    // "Preset 2.preset"; any other mode compares whole names byte by byte. Equal names keep the listing order.
    class CSortedDirectoryWalker : public Pellam::Containers::IConstValueIterator<const char*>
    {
    public:
        CSortedDirectoryWalker(const char* folderPath, int sortMode);
        // Copies the folder and the sort mode only; the copy is at its end.
        CSortedDirectoryWalker(const CSortedDirectoryWalker& other);
        CSortedDirectoryWalker& operator=(const CSortedDirectoryWalker&) = delete;
        ~CSortedDirectoryWalker() override;

        bool IsAtEnd() const override;
        void MoveToEnd() override;
        void MoveToFirst() override;
        void MoveToNext() override;
        // The current entry's name; null at the end.
        const char* GetValue() const override;
        // Whether the current entry was listed as a folder (links are not).
        bool IsDirectory() const;

    private:
        struct CEntry
        {
            Pellam::Core::CCharString m_Name;
            bool m_IsDirectory = false;
        };

        std::vector<CEntry> m_Entries;
        std::size_t m_Position = 0;
        Pellam::Core::CCharString m_FolderPath;
        int m_SortMode;
    };
} // namespace Pellam::System
