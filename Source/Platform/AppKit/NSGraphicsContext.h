#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    class NSColor;

    // A drawing destination over a CoreGraphics context: the current one (per process: drawing happens on the
    // interface thread) is where NSRectFill and NSColor's setFill draw. During drawRect: it is the window's backing
    // store, in the view's coordinates.
    class PELLAM_PLATFORM_API NSGraphicsContext final : public NSObject
    {
    public:
        static Class ClassObject();

        // Not retained for the caller; nil outside drawing.
        static NSGraphicsContext* currentContext();
        // Retained while current; nil clears.
        static void setCurrentContext(NSGraphicsContext* context);
        // Autoreleased; nil for a null port.
        static NSGraphicsContext* graphicsContextWithGraphicsPort(CoreGraphics::CGContextRef port, BOOL flipped);
        // Save and restore the current context's graphics state.
        static void saveGraphicsState();
        static void restoreGraphicsState();

        CoreGraphics::CGContextRef graphicsPort() const { return m_Port; }
        BOOL isFlipped() const { return m_Flipped ? ObjC::YES : ObjC::NO; }

    private:
        friend struct CGraphicsContextAccess;

        NSGraphicsContext() = default;
        ~NSGraphicsContext() override;

        CoreGraphics::CGContextRef m_Port = nullptr;
        bool m_Flipped = false;
    };

    // Fills the rectangle with the current context's fill colour (NSColor's setFill); nothing outside drawing.
    PELLAM_PLATFORM_API void NSRectFill(NSRect rect);
    // Sets the colour as the current context's fill colour.
    PELLAM_PLATFORM_API void NSColorSetFill(const NSColor* color);
} // namespace Pellam::Platform::AppKit
