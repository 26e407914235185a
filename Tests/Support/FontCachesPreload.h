#pragma once

// For programs that show skins now and then: the font configuration, which cairo's text and the default font load
// once per process, leaks a little of what it parses. PreloadFontCaches loads both, once, with that ignored.

#include "Support/ForeignLeaks.h"

#include "Pellam/Graphics/Fonts.h"

#include <cairo.h>

namespace FontCachesPreload
{
    inline void PreloadFontCaches()
    {
        static const bool loaded = [] {
            const ForeignLeaks::CForeignLeaksIgnored ignored;
            (void)ignored;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            cairo_t* cairo = cairo_create(surface);
            cairo_text_extents_t extents;
            cairo_text_extents(cairo, "a", &extents);
            cairo_destroy(cairo);
            cairo_surface_destroy(surface);
            (void)Pellam::Graphics::GetDefaultFont();
            return true;
        }();
        (void)loaded;
    }
} // namespace FontCachesPreload
