#include "Platform/CoreFoundation/CFDictionary.h"

namespace Pellam::Platform::CoreFoundation
{
    CDictionary::~CDictionary()
    {
        for (auto& [key, value] : m_Entries)
        {
            CFRelease(key);
            CFRelease(value);
        }
    }

    CFTypeRef CDictionary::Find(const std::string& key) const
    {
        const auto found = m_TextKeys.find(key);
        return found != m_TextKeys.end() ? m_Entries[found->second].second : nullptr;
    }

    std::size_t CDictionary::IndexOf(CFTypeRef key) const
    {
        if (CFGetTypeID(key) == kCFStringTypeID)
        {
            const auto found = m_TextKeys.find(static_cast<CFStringRef>(key)->GetUTF8());
            return found != m_TextKeys.end() ? found->second : m_Entries.size();
        }
        for (std::size_t i = 0; i < m_Entries.size(); ++i)
            if (CFEqual(m_Entries[i].first, key))
                return i;
        return m_Entries.size();
    }

    void CDictionary::Set(CFTypeRef key, CFTypeRef value)
    {
        const std::size_t index = IndexOf(key);
        if (index < m_Entries.size())
        {
            CFRetain(value);
            CFRelease(m_Entries[index].second);
            m_Entries[index].second = value;
            return;
        }
        m_Entries.reserve(m_Entries.size() + 1);
        if (CFGetTypeID(key) == kCFStringTypeID)
            m_TextKeys.emplace(static_cast<CFStringRef>(key)->GetUTF8(), m_Entries.size());
        m_Entries.emplace_back(CFRetain(key), CFRetain(value));
    }

    bool CDictionary::IsEqualTo(const CTypeObject& other) const
    {
        const auto& dictionary = static_cast<const CDictionary&>(other);
        if (dictionary.m_Entries.size() != m_Entries.size())
            return false;
        for (const auto& [key, value] : m_Entries)
        {
            const std::size_t index = dictionary.IndexOf(key);
            if (index >= dictionary.m_Entries.size() || !CFEqual(value, dictionary.m_Entries[index].second))
                return false;
        }
        return true;
    }

    CFDictionaryRef CFDictionaryCreate(const CFTypeRef* keys, const CFTypeRef* values, CFIndex count)
    {
        if (count < 0 || (count > 0 && (keys == nullptr || values == nullptr)))
            return nullptr;
        auto* dictionary = new CDictionary;
        for (CFIndex i = 0; i < count; ++i)
            CFDictionarySetValue(dictionary, keys[i], values[i]);
        return dictionary;
    }

    CFMutableDictionaryRef CFDictionaryCreateMutable()
    {
        return new CDictionary;
    }

    void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value)
    {
        if (dictionary != nullptr && key != nullptr && value != nullptr)
            dictionary->Set(key, value);
    }

    void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key)
    {
        if (dictionary == nullptr || key == nullptr)
            return;
        const std::size_t index = dictionary->IndexOf(key);
        if (index >= dictionary->m_Entries.size())
            return;
        const auto entry = dictionary->m_Entries[index];
        dictionary->m_Entries.erase(dictionary->m_Entries.begin() + static_cast<std::ptrdiff_t>(index));
        dictionary->m_TextKeys.clear();
        for (std::size_t i = 0; i < dictionary->m_Entries.size(); ++i)
            if (CFGetTypeID(dictionary->m_Entries[i].first) == kCFStringTypeID)
                dictionary->m_TextKeys.emplace(static_cast<CFStringRef>(dictionary->m_Entries[i].first)->GetUTF8(), i);
        CFRelease(entry.first);
        CFRelease(entry.second);
    }

    CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key)
    {
        if (dictionary == nullptr || key == nullptr)
            return nullptr;
        const std::size_t index = dictionary->IndexOf(key);
        return index < dictionary->GetEntries().size() ? dictionary->GetEntries()[index].second : nullptr;
    }

    CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
    {
        return dictionary != nullptr ? static_cast<CFIndex>(dictionary->GetEntries().size()) : 0;
    }

    void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, CFTypeRef* keys, CFTypeRef* values)
    {
        if (dictionary == nullptr)
            return;
        std::size_t i = 0;
        for (const auto& [key, value] : dictionary->GetEntries())
        {
            if (keys != nullptr)
                keys[i] = key;
            if (values != nullptr)
                values[i] = value;
            ++i;
        }
    }

    CFTypeID CFDictionaryGetTypeID()
    {
        return kCFDictionaryTypeID;
    }
} // namespace Pellam::Platform::CoreFoundation
