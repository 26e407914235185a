#include "Pellam/Graphics/CairoSurfaces.h"
#include "Pellam/Graphics/Fonts.h"
#include "Support/ForeignLeaks.h"

#include <cairo.h>

// This program releases cairo's static caches as it exits, so that the leak checker sees only what the tests leak.
// The font configuration, which cairo's text and the default font load once per process, leaks a little of what it
// parses: both are loaded here, before any test, with that ignored.
namespace SkinsProgramSetup
{
    bool Prepare()
    {
        Pellam::Graphics::ResetCairoAtExit();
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
    }

    const bool s_Prepared = Prepare();
} // namespace SkinsProgramSetup
