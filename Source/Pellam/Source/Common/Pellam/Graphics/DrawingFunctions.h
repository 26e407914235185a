#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/CColor.h"

#include <cstdint>

// The drawing steps that every drawer performs the same way, over a draw surface; and text measurement.
namespace Pellam::Graphics
{
    class IBitmap;
    class IDrawSurface;
    class IFont;
    struct CTextLayout;

    // A text's measurement: x and width from the ink and the advance, y and height from the font's ascent and
    // descent (the same for every text of a font).
    struct CTextExtents
    {
        double m_X = 0;
        double m_Y = 0;
        double m_Width = 0;
        double m_Height = 0;
    };

    // The surface's state saved for a scope and restored when it ends, however it ends.
    class CSavedDrawState
    {
    public:
        explicit CSavedDrawState(IDrawSurface& surface);
        ~CSavedDrawState();
        CSavedDrawState(const CSavedDrawState&) = delete;
        CSavedDrawState& operator=(const CSavedDrawState&) = delete;

    private:
        IDrawSurface& m_Surface;
    };

    // An opaque source for an opacity of 1 or more (or NaN), else one with the opacity as alpha.
    void SetSourceColor(IDrawSurface& surface, const Core::CColor& color, double opacity);
    // A drawer's style, applied right after its colour: nothing to do.
    void ApplyStyleHook(IDrawSurface& surface, const void* style);
    // The bitmap's part of size at source drawn with its top-left corner at destination. The rectangle stays the
    // surface's path.
    void DrawBitmapPart(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DPoint& source,
                        const Core::C2DPoint& destination, const Core::C2DSize& size);
    // The same with an opacity 0 to 255.
    void DrawBitmapPart(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DPoint& source,
                        const Core::C2DPoint& destination, const Core::C2DSize& size, int opacity);
    // The source rectangle scaled onto the destination rectangle, the edges padded; a source without width or height
    // draws nothing. filter in cairo's numbering.
    void DrawBitmapScaled(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DRectangle& source,
                          const Core::C2DRectangle& destination, int filter, double opacity);
    // The rectangle stays the surface's path.
    void ClipToRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle);
    bool IsClipEmpty(IDrawSurface& surface);
    // A one-pixel-aligned line in the current source, width and style: both ends on pixel centres (a horizontal line
    // starts on the pixel's left edge). The line stays the surface's path.
    void DrawLine(IDrawSurface& surface, const Core::C2DPoint& from, const Core::C2DPoint& to);
    // Clears the path, adds the rectangle and fills it; the rectangle stays the path.
    void FillRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle);
    // One line of text in the rectangle, aligned and rotated as the layout says, without wrapping or clipping.
    // extents, when given, are the text's measurement in the surface's font; otherwise it is measured there. The
    // surface's state is left as it was. An angle that is not finite counts as 0.
    void DrawTextInRectangle(IDrawSurface& surface, const char* text, const Core::C2DRectangle& rectangle,
                             const CTextLayout& layout, const CTextExtents* extents);

    // Measured with the font (or the surface's own) in line-box mode, on the surface or, without one, on a small
    // surface of its own; the surface's state is left as it was.
    CTextExtents MeasureText(const char* text, const IFont* font, IDrawSurface* surface);
    // The box of a measurement: width and height plus 3, rounded half away from zero.
    Core::C2DSize GetTextBoxSize(const CTextExtents& extents);
    Core::C2DSize GetTextBoxSize(const char* text, const IFont* font, IDrawSurface* surface);
    // The bounding box of that box rotated by the layout's angle.
    Core::C2DSize GetTextBoxSize(const CTextExtents& extents, const CTextLayout& layout);
    Core::C2DSize GetTextBoxSize(const char* text, const CTextLayout& layout, const IFont* font, IDrawSurface* surface);

    // The surface that drawing scripts draw on: one pointer for the drawing (main) thread, not owned, null until
    // set. Returns the surface that was current before, to be made current again when the script is done.
    IDrawSurface* SetCurrentDrawSurface(IDrawSurface* surface);
    IDrawSurface* GetCurrentDrawSurface();
    // Changes with every SetCurrentDrawSurface, putting a previous surface back included: whoever borrowed the
    // current surface can tell that the call it borrowed it for has ended, even when the same surface comes back.
    std::uint64_t GetCurrentDrawSurfaceSerial();
} // namespace Pellam::Graphics
