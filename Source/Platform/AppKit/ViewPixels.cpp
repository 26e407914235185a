/*
 * Copies a finished picture straight into the backing store of a view's window. The caller asks
 * for the view's size in pixels, renders at that size and hands the result over. The copy is cut
 * to the overlap of the view's visible part, the store and the picture, all worked out in window
 * pixels that count up from the bottom. Rows are flipped and colours premultiplied on the way,
 * since the store runs top-down and holds weighted colours.
 */
#include "Platform/AppKit/ViewPixels.h"

#include "Platform/AppKit/AppKitPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        // Clamped at zero before the cast, as a negative value would turn into a huge unsigned
        // size.
        std::size_t ToPixels(CGFloat points, CGFloat scale)
        {
            return static_cast<std::size_t>(std::max(Detail::RoundToInt(static_cast<double>(points) * scale), 0));
        }

        // The colour channel weighted by alpha, rounded to the nearest.
        std::uint8_t Premultiply(std::uint8_t channel, std::uint8_t alpha)
        {
            // Adding 127 before the division rounds to the nearest: channel 200 at alpha 128 gives
            // 25727 / 255 = 100. Alpha 255 returns the channel unchanged and alpha 0 gives 0.
            return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
        }
    } // namespace

    void GetViewPixelSize(const NSView* view, std::size_t* width, std::size_t* height)
    {
        *width = 0;
        *height = 0;
        if (view == nullptr)
            return;
        const NSWindow* window = Detail::StateOf(view).m_Window;
        const CGFloat scale = window != nullptr ? Detail::GetWindowScale(window) : 1;
        const NSRect bounds = view->bounds();
        *width = ToPixels(bounds.size.width, scale);
        *height = ToPixels(bounds.size.height, scale);
    }

    bool StoreViewPixels(const NSView* view, const void* pixels, std::size_t width, std::size_t height,
                         std::size_t bytesPerRow)
    {
        // Padding at the end of a row is allowed, but a stride shorter than four bytes per pixel
        // would make rows overlap.
        if (view == nullptr || pixels == nullptr || width == 0 || height == 0 || bytesPerRow < width * 4)
            return false;
        NSWindow* window = Detail::StateOf(view).m_Window;
        if (window == nullptr)
            return false;
        const Detail::CWindowState& state = Detail::StateOf(window);
        CoreGraphics::CGContextRef store = state.m_BackingStore;
        if (store == nullptr)
            return false;
        const NSRect visible = Detail::GetVisibleRectInWindow(view);
        if (Detail::IsEmptyRect(visible))
            return false;
        const CGFloat scale = state.m_BackingScale;
        // The view's bottom-left corner in window coordinates, whichever way it counts.
        const NSRect placed = Detail::GetViewTransform(view).Apply(view->bounds());
        const long originX = Detail::RoundToInt(static_cast<double>(placed.origin.x) * scale);
        const long originY = Detail::RoundToInt(static_cast<double>(placed.origin.y) * scale);
        // Window pixels (x right, y up from the window's bottom) that may change: the visible part, the store's size.
        const long storeWidth = static_cast<long>(state.m_BackingWidth);
        const long storeHeight = static_cast<long>(state.m_BackingHeight);
        // Both edges are rounded, rather than one edge and a width, so rectangles that share an
        // edge in points also share it in pixels.
        const long left = std::max(0L, static_cast<long>(Detail::RoundToInt(visible.origin.x * scale)));
        const long bottom = std::max(0L, static_cast<long>(Detail::RoundToInt(visible.origin.y * scale)));
        const long right = std::min(
            storeWidth, static_cast<long>(Detail::RoundToInt((visible.origin.x + visible.size.width) * scale)));
        const long top = std::min(
            storeHeight, static_cast<long>(Detail::RoundToInt((visible.origin.y + visible.size.height) * scale)));
        // ... and the picture's.
        const long x0 = std::max(left, originX);
        const long x1 = std::min(right, originX + static_cast<long>(width));
        const long y0 = std::max(bottom, originY);
        const long y1 = std::min(top, originY + static_cast<long>(height));
        if (x0 >= x1 || y0 >= y1)
            return false;
        auto* target = static_cast<std::uint8_t*>(CoreGraphics::CGBitmapContextGetData(store));
        const std::size_t targetStride = CoreGraphics::CGBitmapContextGetBytesPerRow(store);
        const auto* source = static_cast<const std::uint8_t*>(pixels);
        for (long y = y0; y < y1; ++y)
        {
            // The store's rows run top-down.
            const std::uint8_t* in = source + static_cast<std::size_t>(y - originY) * bytesPerRow +
                                     static_cast<std::size_t>(x0 - originX) * 4;
            // With a store 600 rows high, window row 0 lands in store row 599 and window row 599
            // in store row 0.
            std::uint8_t* out = target + static_cast<std::size_t>(storeHeight - 1 - y) * targetStride +
                                static_cast<std::size_t>(x0) * 4;
            for (long x = x0; x < x1; ++x, in += 4, out += 4)
            {
                // The channel order is the same on both sides; alpha is copied as it is.
                const std::uint8_t alpha = in[3];
                out[0] = Premultiply(in[0], alpha);
                out[1] = Premultiply(in[1], alpha);
                out[2] = Premultiply(in[2], alpha);
                out[3] = alpha;
            }
        }
        return true;
    }
} // namespace Pellam::Platform::AppKit
