/*
 * Keeps clipboard contents in a map from type name to bytes, behind the system clipboard
 * interface. SetData and GetData copy the bytes in and out, so neither callers nor returned
 * buffers share storage with the map. Two counters tell actions apart: clearing raises the change
 * count, storing raises m_Writes.
 */
#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/IConstBuffer.h"
#include "Pellam/System/IClipboard.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Pellam::Testing
{
    // A clipboard in memory that counts its writes, for sources, targets and clipboard objects tested without a
    // pasteboard.
    class CMemoryClipboard : public System::IClipboard
    {
    public:
        bool Clear() override
        {
            m_Items.clear();
            ++m_ChangeCount;
            return true;
        }

        bool SetData(const void* data, int size, const char* type) override
        {
            // Null data is accepted only with size 0, which stores an empty entry: HasType then
            // answers true and GetData returns a buffer of size 0 with a null pointer. A refused
            // call changes nothing; a second write to a type replaces its bytes and still counts.
            if (type == nullptr || size < 0 || (data == nullptr && size > 0))
                return false;
            ++m_Writes;
            m_Items[type] = std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
            return true;
        }

        bool HasType(const char* type) const override { return type != nullptr && m_Items.count(type) != 0; }
        int GetChangeCount() const override { return m_ChangeCount; }

        Core::IConstBuffer* GetData(const char* type) const override
        {
            // Each hit allocates a new buffer that this class keeps no pointer to; an unknown or
            // null type gives null.
            const auto found = type != nullptr ? m_Items.find(type) : m_Items.end();
            return found != m_Items.end() ? new CBuffer(found->second) : nullptr;
        }

        Containers::IConstValueIterator<const char*>* CreateTypesIterator() const override
        {
            std::vector<std::string> names;
            for (const auto& item : m_Items)
                names.push_back(item.first);
            return new CNames(std::move(names));
        }

        std::map<std::string, std::string> m_Items;
        int m_Writes = 0;

    private:
        class CBuffer : public Core::IConstBuffer
        {
        public:
            explicit CBuffer(std::string bytes) : m_Bytes(std::move(bytes)) {}
            const void* GetData() const override { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
            int GetSize() const override { return static_cast<int>(m_Bytes.size()); }

        private:
            std::string m_Bytes;
        };

        class CNames : public Containers::IConstValueIterator<const char*>
        {
        public:
            // Starts at the end, so MoveToFirst has to be called before GetValue, which otherwise
            // returns null. m_Index is computed from m_Names, so m_Names must stay declared first.
            explicit CNames(std::vector<std::string> names) : m_Names(std::move(names)), m_Index(m_Names.size()) {}
            bool IsAtEnd() const override { return m_Index >= m_Names.size(); }
            void MoveToEnd() override { m_Index = m_Names.size(); }
            void MoveToFirst() override { m_Index = 0; }
            void MoveToNext() override
            {
                if (!IsAtEnd())
                    ++m_Index;
            }
            const char* GetValue() const override { return IsAtEnd() ? nullptr : m_Names[m_Index].c_str(); }

        private:
            std::vector<std::string> m_Names;
            std::size_t m_Index;
        };

        int m_ChangeCount = 0;
    };
} // namespace Pellam::Testing
