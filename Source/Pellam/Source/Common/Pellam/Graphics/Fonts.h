#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Graphics/CFontDescription.h"
#include "Pellam/Graphics/IFont.h"
#include "Pellam/System/CCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>

// Fonts of the process: the manager that shares native fonts by description, the default font, font files that skins
// bring along, and the conversions between descriptions and native fonts.
namespace Pellam::Graphics
{
    // 32-bit FNV-1a over the family name's bytes.
    std::uint32_t HashFontDescription(const IFontDescription& description);
    // Same family bytes, same size once both are in points, same weight, both italic or neither. Quality, underline
    // and the style flag do not count.
    bool FontDescriptionsMatch(const IFontDescription& a, const IFontDescription& b);
    // A new native font for the caller, null when the family name cannot be read as UTF-8. A family nobody has gives
    // the platform's substitute; bold (700 exactly) and italic take the family's own face when it has one, else the
    // plain face stays.
    Platform::CoreText::CTFontRef CreateNativeFont(const IFontDescription& description);
    // Through the setters: not underlined, style flag off, quality 2, the family (UTF-8), the point size rounded in
    // points, italic and bold (700, else 400) from the font's traits.
    void FillDescriptionFromNativeFont(Platform::CoreText::CTFontRef font, IFontDescription& description);
    // The point size; 0 for null. The context does not change it.
    double GetNativeFontSize(Platform::CoreText::CTFontRef font, CGContextRef context);

    // Native fonts shared by description, from any thread.
    class CFontManager
    {
    public:
        CFontManager() = default;
        CFontManager(const CFontManager&) = delete;
        CFontManager& operator=(const CFontManager&) = delete;
        // Fonts still held go with it.
        virtual ~CFontManager();

        // Valid until the matching ReleaseNativeFont; null when none can be made.
        virtual Platform::CoreText::CTFontRef AcquireNativeFont(const IFontDescription& description);
        // One reference back; the last one releases the native font.
        virtual void ReleaseNativeFont(const IFontDescription& description);

        // Entries held, for tests.
        std::size_t GetEntryCount();

    private:
        struct CRecord
        {
            bool m_Owned = true;
            // Notified each time a reference is added.
            Core::CEventProvider m_ChangedEvent;
            Platform::CoreText::CTFontRef m_Font = nullptr;
            std::atomic<std::int32_t> m_Count{1};
        };
        struct CHash
        {
            std::size_t operator()(const CFontDescription& description) const
            {
                return HashFontDescription(description);
            }
        };
        struct CMatch
        {
            bool operator()(const CFontDescription& a, const CFontDescription& b) const
            {
                return FontDescriptionsMatch(a, b);
            }
        };

        System::CCriticalSection m_Lock;
        std::unordered_map<CFontDescription, CRecord*, CHash, CMatch> m_Cache;
    };

    // The process's font manager, made on first use.
    CFontManager& GetFontManager();
    // The process's default font: the system interface font, shared through the manager.
    IFont& GetDefaultFont();
    const IFontDescription& GetDefaultFontDescription();
    // The system interface font, made once; each call retains it once more for the caller.
    Platform::CoreText::CTFontRef GetSystemUIFont();
    // Makes the faces of a font file available to the process; false when the path is no font file. Files are counted:
    // each registration needs its unregistration.
    bool RegisterFontFile(const char* path);
    void UnregisterFontFile(const char* path);
} // namespace Pellam::Graphics
