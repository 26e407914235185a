#pragma once

#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGFont.h"

#include <cairo.h>

// cairo's calls for drawing through a graphics context, which the distribution's cairo is built without: ours, over
// image surfaces. A surface made here is an image surface (type 0) with its context attached, never of cairo's
// Quartz types.
namespace Pellam::Platform::CairoQuartz
{
    // A surface of width x height in the context's current user space. For a transformation that only scales
    // (positively) and translates, an image surface over the context's pixels, cut to the part the clip's bounds
    // and the size leave, whose device scale and offset carry the transformation; the context's transformation is
    // then the translation to that part's corner, so that its user space is the surface's device space, as for a
    // surface drawing through the context. Grey and RGB 555 contexts are drawn in 32-bit pixels converted back
    // whenever the context synchronises (restoring its graphics state, CGContextFlush, reading its data, making an
    // image) and as the surface goes. For any other transformation, pixels of the surface's own, composited
    // through the transformation and clip it was made with at those moments. The surface keeps a reference to the
    // context. A null context, or one that cannot be drawn into, gives a surface in error.
    PELLAM_PLATFORM_API cairo_surface_t* cairo_quartz_surface_create_for_cg_context(CoreGraphics::CGContextRef context,
                                                                                    unsigned int width,
                                                                                    unsigned int height);
    // The context of a surface made above; null for any other surface.
    PELLAM_PLATFORM_API CoreGraphics::CGContextRef cairo_quartz_surface_get_cg_context(cairo_surface_t* surface);
    // Image surfaces need no wrapping here: another reference to the same surface. Anything else gives a surface
    // in error.
    PELLAM_PLATFORM_API cairo_surface_t* cairo_quartz_image_surface_create(cairo_surface_t* imageSurface);
    // The graphics font's cairo face, referenced for the caller; null for null.
    PELLAM_PLATFORM_API cairo_font_face_t* cairo_quartz_font_face_create_for_cgfont(CoreGraphics::CGFontRef font);
} // namespace Pellam::Platform::CairoQuartz
