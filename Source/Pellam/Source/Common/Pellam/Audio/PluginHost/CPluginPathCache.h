#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace Pellam::Audio::PluginHost
{
    // Where bundles that moved were found: looked-for path to found path, the least recently used first out, under
    // a lock of its own. Each plug-in format keeps one for the process.
    class CPluginPathCache
    {
    public:
        static constexpr std::size_t kMaxSize = 64;

        // A hit becomes the most recently used.
        bool Find(const std::string& key, std::string& value)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto found = m_index.find(key);
            if (found == m_index.end())
                return false;
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            value = found->second->second;
            return true;
        }

        void Insert(const std::string& key, const std::string& value)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto found = m_index.find(key);
            if (found != m_index.end())
            {
                found->second->second = value;
                m_entries.splice(m_entries.begin(), m_entries, found->second);
                return;
            }
            m_entries.emplace_front(key, value);
            m_index[key] = m_entries.begin();
            while (m_entries.size() > kMaxSize)
            {
                m_index.erase(m_entries.back().first);
                m_entries.pop_back();
            }
        }

        void Clear()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_index.clear();
            m_entries.clear();
        }

    private:
        using CEntries = std::list<std::pair<std::string, std::string>>;
        std::mutex m_mutex;
        CEntries m_entries;
        std::unordered_map<std::string, CEntries::iterator> m_index;
    };
} // namespace Pellam::Audio::PluginHost
