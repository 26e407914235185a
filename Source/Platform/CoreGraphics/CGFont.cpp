/*
 * Wraps a cairo font face in a CFontFace that travels as a CGFontRef; the getter lends the face
 * back, and a null reference or face yields null.
 */
#include "Platform/CoreGraphics/CGPrivate.h"

namespace Pellam::Platform::CoreGraphics
{
    CGFont::~CGFont() = default;

    CGFontRef CGFontCreateWithCairoFontFace(cairo_font_face_t* face)
    {
        return face != nullptr ? new CFontFace(face) : nullptr;
    }

    cairo_font_face_t* CGFontGetCairoFontFace(CGFontRef font)
    {
        return font != nullptr ? Impl(font)->GetFace() : nullptr;
    }

    void CGFontRelease(CGFontRef font)
    {
        CoreFoundation::CFRelease(font);
    }
} // namespace Pellam::Platform::CoreGraphics
