#pragma once

#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

// Pixels of hosted editors as the presenter composes their host window: colours at points of the window's content
// (top left origin, y down), at the screen's scale.
namespace EditorPixels
{
    namespace AppKit = Pellam::Platform::AppKit;

    struct CSurfaceRelease
    {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using CPicture = std::unique_ptr<cairo_surface_t, CSurfaceRelease>;

    inline CPicture Compose(AppKit::NSWindow* window)
    {
        return CPicture(AppKit::Testing::ComposeWindow(window));
    }

    // 0xRRGGBB of the composed window at a content point; the title bar, when there is one, is above the content.
    inline std::uint32_t ColorAt(cairo_surface_t* picture, AppKit::NSWindow* window, int x, int y, int scale)
    {
        const AppKit::NSRect frame = window->frame();
        const AppKit::NSRect content = window->contentView()->frame();
        const int titleBar = static_cast<int>(frame.size.height - content.size.height);
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        const int px = x * scale;
        const int py = (y + titleBar) * scale;
        if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(picture) ||
            py >= cairo_image_surface_get_height(picture))
            return 0xFFFFFFFFu;
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(py) * stride);
        return row[px] & 0xFFFFFFu;
    }
} // namespace EditorPixels
