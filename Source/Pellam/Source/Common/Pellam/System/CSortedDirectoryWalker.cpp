#include "Pellam/System/CSortedDirectoryWalker.h"

#include "Pellam/System/CDirectoryWalker.h"

#include <cstring>

namespace Pellam::System
{
    namespace
    {
        int LastDot(const char* name)
        {
            const char* dot = std::strrchr(name, '.');
            return dot != nullptr ? static_cast<int>(dot - name) : -1;
        }

        bool ComesBefore(const char* a, const char* b, int sortMode)
        {
            if (sortMode != 1)
                return std::strcmp(a, b) < 0;
            const int dotA = LastDot(a);
            const int dotB = LastDot(b);
            if (dotA < 0 || dotB < 0)
                return std::strcmp(a, b) < 0;
            const int compared = std::strncmp(a, b, static_cast<std::size_t>(dotA < dotB ? dotA : dotB));
            return compared < 0 || (compared == 0 && dotA < dotB);
        }

        // A plain stable merge: the order of mode 1 is not a strict weak ordering across names with and without
        // an extension, which the standard sorts may not be given, while a merge stays well defined with it.
        template <class T, class Less>
        void MergeSort(std::vector<T>& items, std::vector<T>& scratch, std::size_t first, std::size_t last,
                       const Less& less)
        {
            if (last - first < 2)
                return;
            const std::size_t middle = first + (last - first) / 2;
            MergeSort(items, scratch, first, middle, less);
            MergeSort(items, scratch, middle, last, less);
            std::size_t left = first;
            std::size_t right = middle;
            std::size_t out = first;
            while (left < middle && right < last)
                scratch[out++] = less(items[right], items[left]) ? items[right++] : items[left++];
            while (left < middle)
                scratch[out++] = items[left++];
            while (right < last)
                scratch[out++] = items[right++];
            for (std::size_t i = first; i < last; ++i)
                items[i] = scratch[i];
        }
    } // namespace

    CSortedDirectoryWalker::CSortedDirectoryWalker(const char* folderPath, int sortMode)
        : m_FolderPath(folderPath), m_SortMode(sortMode)
    {}

    CSortedDirectoryWalker::CSortedDirectoryWalker(const CSortedDirectoryWalker& other)
        : Pellam::Containers::IConstValueIterator<const char*>(), m_FolderPath(other.m_FolderPath),
          m_SortMode(other.m_SortMode)
    {}

    CSortedDirectoryWalker::~CSortedDirectoryWalker() = default;

    bool CSortedDirectoryWalker::IsAtEnd() const
    {
        return m_Position >= m_Entries.size();
    }

    void CSortedDirectoryWalker::MoveToEnd()
    {
        m_Position = m_Entries.size();
    }

    void CSortedDirectoryWalker::MoveToFirst()
    {
        m_Entries.clear();
        m_Position = 0;

        // Indexes into the listing are sorted, so that the merge copies integers rather than strings.
        std::vector<CEntry> listed;
        CDirectoryWalker walker(m_FolderPath.GetCString());
        for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
        {
            listed.emplace_back();
            listed.back().m_Name = walker.GetValue();
            listed.back().m_IsDirectory = walker.IsDirectory();
        }

        std::vector<std::size_t> order(listed.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::vector<std::size_t> scratch(order.size());
        const int sortMode = m_SortMode;
        MergeSort(order, scratch, 0, order.size(), [&listed, sortMode](std::size_t a, std::size_t b) {
            return ComesBefore(listed[a].m_Name.GetCString(), listed[b].m_Name.GetCString(), sortMode);
        });

        m_Entries.reserve(listed.size());
        for (const std::size_t index : order)
            m_Entries.push_back(listed[index]);
    }

    void CSortedDirectoryWalker::MoveToNext()
    {
        if (m_Position < m_Entries.size())
            ++m_Position;
    }

    const char* CSortedDirectoryWalker::GetValue() const
    {
        return m_Position < m_Entries.size() ? m_Entries[m_Position].m_Name.GetCString() : nullptr;
    }

    bool CSortedDirectoryWalker::IsDirectory() const
    {
        return m_Position < m_Entries.size() && m_Entries[m_Position].m_IsDirectory;
    }
} // namespace Pellam::System
