#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    // The names of the colour spaces colours convert between.
    PELLAM_PLATFORM_API extern NSString* const NSCalibratedRGBColorSpace;
    PELLAM_PLATFORM_API extern NSString* const NSDeviceRGBColorSpace;

    // An RGB colour with alpha, calibrated or device; components lie in 0..1 (NaN reads 0). The calibrated and
    // device spaces are the same here, so conversions between them keep the components.
    class PELLAM_PLATFORM_API NSColor final : public NSObject
    {
    public:
        static Class ClassObject();

        // Autoreleased.
        static NSColor* colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
        static NSColor* colorWithDeviceRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

        // The system's colours, kept for the life of the process. The window background is a pattern: it has no
        // RGB form and is read by painting it (setFill, NSRectFill).
        static NSColor* textColor();
        static NSColor* textBackgroundColor();
        static NSColor* windowBackgroundColor();
        static NSColor* controlBackgroundColor();

        // Makes the colour the current graphics context's fill colour (nothing outside drawing).
        void setFill() const;

        // Sent, so that a run-time subclass may answer otherwise. The colour in the named space, autoreleased; nil
        // for a space it has no form in.
        NSColor* colorUsingColorSpaceName(const NSString* name) const;
        NSString* colorSpaceName() const;
        CGFloat redComponent() const;
        CGFloat greenComponent() const;
        CGFloat blueComponent() const;
        CGFloat alphaComponent() const;

    private:
        friend struct CColorAccess;

        NSColor() = default;
        ~NSColor() override;

        bool m_Calibrated = true;
        // A pattern: no RGB form; painted in its components.
        bool m_Pattern = false;
        CGFloat m_Red = 0;
        CGFloat m_Green = 0;
        CGFloat m_Blue = 0;
        CGFloat m_Alpha = 1;
    };
} // namespace Pellam::Platform::AppKit
