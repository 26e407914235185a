#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFString.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pellam::Platform::CoreFoundation
{
    class CDictionary;
    using CFDictionaryRef = const CDictionary*;
    using CFMutableDictionaryRef = CDictionary*;

    // Dictionaries hold a reference on each key and value, and keep the order in which keys were first set.
    PELLAM_PLATFORM_API CFDictionaryRef CFDictionaryCreate(const CFTypeRef* keys, const CFTypeRef* values,
                                                           CFIndex count);
    PELLAM_PLATFORM_API CFMutableDictionaryRef CFDictionaryCreateMutable();
    // Replaces the value of an equal key; null keys or values are not stored.
    PELLAM_PLATFORM_API void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
    PELLAM_PLATFORM_API void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key);
    // Not retained for the caller; null when absent.
    PELLAM_PLATFORM_API CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key);
    PELLAM_PLATFORM_API CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
    // Fills keys and values (either may be null) with CFDictionaryGetCount entries, in order.
    PELLAM_PLATFORM_API void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, CFTypeRef* keys,
                                                          CFTypeRef* values);
    PELLAM_PLATFORM_API CFTypeID CFDictionaryGetTypeID();

    class PELLAM_PLATFORM_API CDictionary final : public CTypeObject
    {
    public:
        const std::vector<std::pair<CFTypeRef, CFTypeRef>>& GetEntries() const { return m_Entries; }
        // The value under a text key; null when absent.
        CFTypeRef Find(const std::string& key) const;

    private:
        friend CFDictionaryRef CFDictionaryCreate(const CFTypeRef* keys, const CFTypeRef* values, CFIndex count);
        friend CFMutableDictionaryRef CFDictionaryCreateMutable();
        friend void CFDictionarySetValue(CFMutableDictionaryRef dictionary, CFTypeRef key, CFTypeRef value);
        friend void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, CFTypeRef key);
        friend CFTypeRef CFDictionaryGetValue(CFDictionaryRef dictionary, CFTypeRef key);

        CDictionary() = default;
        ~CDictionary() override;
        CFTypeID GetTypeID() const override { return kCFDictionaryTypeID; }
        bool IsEqualTo(const CTypeObject& other) const override;
        std::size_t IndexOf(CFTypeRef key) const;
        void Set(CFTypeRef key, CFTypeRef value);

        std::vector<std::pair<CFTypeRef, CFTypeRef>> m_Entries;
        // Entries of text keys by their text, so that large dictionaries stay fast to build and search.
        std::unordered_map<std::string, std::size_t> m_TextKeys;
    };
} // namespace Pellam::Platform::CoreFoundation
