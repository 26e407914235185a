#pragma once

#include "Platform/CoreGraphics/CGBase.h"

struct _cairo_font_face;

namespace Pellam::Platform::CoreGraphics
{
    // Made and kept by the platform library; seen outside it only through references and the functions below.
    class PELLAM_PLATFORM_API CGFont : public CoreFoundation::CTypeObject
    {
    protected:
        CGFont() = default;
        ~CGFont() override;
    };
    using CGFontRef = CGFont*;

    // A graphics font over a cairo font face, which it keeps a reference to. The font services make them from their
    // fonts; null for a null face.
    PELLAM_PLATFORM_API CGFontRef CGFontCreateWithCairoFontFace(_cairo_font_face* face);
    // The face, not referenced for the caller; null for null.
    PELLAM_PLATFORM_API _cairo_font_face* CGFontGetCairoFontFace(CGFontRef font);
    PELLAM_PLATFORM_API void CGFontRelease(CGFontRef font);
} // namespace Pellam::Platform::CoreGraphics
