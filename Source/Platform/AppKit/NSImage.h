#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

#include <vector>

namespace Pellam::Platform::AppKit
{
    // Compositing operations of drawAtPoint:fromRect:operation:fraction:.
    enum : unsigned long
    {
        NSCompositingOperationCopy = 1,
        NSCompositingOperationSourceOver = 2,
    };

    // Pixels a view can be cached into (NSView's bitmapImageRepForCachingDisplayInRect:): 32-bit premultiplied, at a
    // scale of pixels per point, with a drawing context whose user space is in points from the bottom left.
    class PELLAM_PLATFORM_API NSBitmapImageRep final : public NSObject
    {
    public:
        static Class ClassObject();

        // One reference for the caller; nil for an empty size or one too large.
        static NSBitmapImageRep* Create(NSSize size, CGFloat scale);

        // In points.
        NSSize size() const { return m_Size; }
        std::size_t pixelsWide() const;
        std::size_t pixelsHigh() const;
        CGFloat GetScale() const { return m_Scale; }
        // Not retained for the caller.
        CoreGraphics::CGContextRef GetContext() const { return m_Context; }

    private:
        friend struct CImageAccess;

        NSBitmapImageRep() = default;
        ~NSBitmapImageRep() override;

        NSSize m_Size{};
        CGFloat m_Scale = 1;
        CoreGraphics::CGContextRef m_Context = nullptr;
    };

    // An image made of bitmap representations; it draws its first one.
    class PELLAM_PLATFORM_API NSImage final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and init: empty, one reference for the caller.
        static NSImage* Create();

        // Retained.
        void addRepresentation(NSBitmapImageRep* representation);
        // The size of the first representation; zero without one.
        NSSize size() const;
        // The representations in the order added, autoreleased.
        NSArray* representations() const;
        // Into the current graphics context with its lower-left corner at point: the part fromRect of the image
        // (NSZeroRect: all of it), the operation copy or source over, with fraction (0..1) of its opacity.
        void drawAtPoint(NSPoint point, NSRect fromRect, unsigned long operation, CGFloat fraction) const;

    private:
        friend struct CImageAccess;

        NSImage() = default;
        ~NSImage() override;

        std::vector<NSBitmapImageRep*> m_Representations;
    };
} // namespace Pellam::Platform::AppKit
