#pragma once

#include "Platform/PlatformAPI.h"

#include <cstddef>

// Pixels made outside the display cycle (an off-screen renderer's finished frame) shown in a view, as a surface laid
// over the view's part of its window would show them. Interface thread only.
namespace Pellam::Platform::AppKit
{
    class NSView;

    // The view's bounds in pixels of its window's backing scale (1 outside a window), rounded to whole pixels;
    // 0 by 0 for nil.
    PELLAM_PLATFORM_API void GetViewPixelSize(const NSView* view, std::size_t* width, std::size_t* height);

    // Stores a picture into the visible part of the view in its window's backing store, replacing what the display
    // cycle drew there. The picture's rows run bottom-up (row 0 is the view's bottom edge, whichever way the view
    // counts), four bytes per pixel in the order blue, green, red, alpha, alpha not premultiplied; its bottom-left
    // corner lies at the view's. What lies outside the view, its ancestors or the picture is left alone. False when
    // nothing could be stored: nil, no picture, a view outside a window, hidden, or a window not yet drawn.
    PELLAM_PLATFORM_API bool StoreViewPixels(const NSView* view, const void* pixels, std::size_t width,
                                             std::size_t height, std::size_t bytesPerRow);
} // namespace Pellam::Platform::AppKit
