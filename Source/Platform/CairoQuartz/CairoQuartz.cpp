/*
 * Forwards cairo's Quartz-style calls to the graphics context and font objects behind the opaque
 * references, which do the drawing work.
 */
#include "Platform/CairoQuartz/CairoQuartz.h"

#include "Platform/CoreGraphics/CGPrivate.h"

namespace Pellam::Platform::CairoQuartz
{
    cairo_surface_t* cairo_quartz_surface_create_for_cg_context(CoreGraphics::CGContextRef context, unsigned int width,
                                                                unsigned int height)
    {
        if (context == nullptr)
            return CoreGraphics::CreateErrorSurface();
        return CoreGraphics::Impl(context)->CreateCairoSurface(width, height);
    }

    CoreGraphics::CGContextRef cairo_quartz_surface_get_cg_context(cairo_surface_t* surface)
    {
        return CoreGraphics::CContext::GetSurfaceContext(surface);
    }

    cairo_surface_t* cairo_quartz_image_surface_create(cairo_surface_t* imageSurface)
    {
        // Null goes first because cairo_surface_get_type reads through the pointer. The status
        // test is needed too: cairo's own error surfaces also report the image type.
        if (imageSurface == nullptr || cairo_surface_get_type(imageSurface) != CAIRO_SURFACE_TYPE_IMAGE ||
            cairo_surface_status(imageSurface) != CAIRO_STATUS_SUCCESS)
            return CoreGraphics::CreateErrorSurface();
        return cairo_surface_reference(imageSurface);
    }

    cairo_font_face_t* cairo_quartz_font_face_create_for_cgfont(CoreGraphics::CGFontRef font)
    {
        // The extra reference belongs to the caller, so the face outlives a release of the font.
        return font != nullptr ? cairo_font_face_reference(CoreGraphics::Impl(font)->GetFace()) : nullptr;
    }
} // namespace Pellam::Platform::CairoQuartz
