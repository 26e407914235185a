#include "Pellam/Graphics/CairoSurfaces.h"
#include "Pellam/Graphics/Fonts.h"
#include "Support/ForeignLeaks.h"

#include <cairo.h>

// The slot's windows draw text: this program releases cairo's static caches as it exits, and loads the font
// configuration (which leaks a little of what it parses, once per process) before any test, with that ignored.
namespace SlotInterfaceProgramSetup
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
} // namespace SlotInterfaceProgramSetup
