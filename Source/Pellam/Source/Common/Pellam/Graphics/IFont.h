#pragma once

#include "Pellam/Graphics/NativeTypes.h"

#include <cstdint>

namespace Pellam::Graphics
{
    // A font described independently of the platform. Each setter notifies the description's change event only when
    // it changes a value (the family compared as text; size and mode together).
    class IFontDescription
    {
    public:
        // UTF-8.
        virtual void SetFamilyName(const char* name) = 0;
        // Never null.
        virtual const char* GetFamilyName() const = 0;
        // mode 1: points; 0: pixels at 96 per inch (ceil(size x 0.75) points). A size of 0 lets the platform choose.
        virtual void SetSize(std::int32_t size, std::int32_t mode) = 0;
        virtual std::int32_t GetSize() const = 0;
        virtual std::int32_t GetSizeMode() const = 0;
        // 0 default, 1 anti-aliased, 2 sub-pixel, 3 not anti-aliased.
        virtual void SetQuality(std::int32_t quality) = 0;
        virtual std::int32_t GetQuality() const = 0;
        // 400 normal, 700 bold.
        virtual void SetWeight(std::int32_t weight) = 0;
        virtual std::int32_t GetWeight() const = 0;
        virtual void SetItalic(bool italic) = 0;
        virtual bool IsItalic() const = 0;
        virtual void SetUnderline(bool underline) = 0;
        virtual bool IsUnderline() const = 0;
        virtual void SetStyleFlag(bool flag) = 0;
        virtual bool GetStyleFlag() const = 0;
        virtual ~IFontDescription() = default;
    };

    // A description with the native font it stands for.
    class IFont
    {
    public:
        virtual IFontDescription& GetDescription() = 0;
        virtual const IFontDescription& GetDescription() const = 0;
        // The native font's point size; the context does not change it.
        virtual double GetNativeSize(CGContextRef context) const = 0;
        // A new font of the same class and description, owned by the caller.
        virtual IFont* Clone() const = 0;
        // Not retained for the caller; made (or fetched) first when the description changed since the last call.
        virtual Platform::CoreText::CTFontRef GetNativeFont() = 0;
        virtual Platform::CoreText::CTFontRef GetNativeFont() const = 0;
        virtual ~IFont() = default;
        virtual void CopyFrom(const IFont& other) = 0;
    };
} // namespace Pellam::Graphics
