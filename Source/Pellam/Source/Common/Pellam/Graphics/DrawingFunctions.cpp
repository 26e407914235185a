#include "Pellam/Graphics/DrawingFunctions.h"

#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CTextLayout.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Pellam/Graphics/IntegerConversions.h"

#include <cmath>
#include <memory>

namespace Pellam::Graphics
{
    namespace
    {
        constexpr int kExtendNone = 0;
        constexpr int kExtendPad = 3;
        constexpr int kFilterBilinear = 4;
        constexpr int kLineBoxMode = 1;
        // Padding around a measured text, in pixels, so that antialiased edges stay inside the box.
        constexpr double kTextBoxPadding = 3;

        IDrawSurface* g_CurrentDrawSurface = nullptr;

        void DrawPart(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DPoint& source,
                      const Core::C2DPoint& destination, const Core::C2DSize& size, const double* alpha)
        {
            surface.SaveState();
            surface.GetTransform().Translate(destination.x, destination.y);
            surface.GetSource().SetBitmap(bitmap, source.x, source.y, kExtendNone, kFilterBilinear);
            IDrawPath& path = surface.GetPath();
            path.Clear();
            path.Rectangle(0, 0, size.width, size.height);
            surface.ClipWithPath();
            if (alpha != nullptr)
                surface.PaintWithAlpha(*alpha);
            else
                surface.Paint();
            surface.RestoreState();
        }
    } // namespace

    void SetSourceColor(IDrawSurface& surface, const Core::CColor& color, double opacity)
    {
        // Single precision, as the colour bytes always were converted.
        const float scale = 1.0f / 255.0f;
        const double r = static_cast<float>(color.r) * scale;
        const double g = static_cast<float>(color.g) * scale;
        const double b = static_cast<float>(color.b) * scale;
        if (opacity < 1)
            surface.GetSource().SetRGBA(r, g, b, opacity);
        else
            surface.GetSource().SetRGB(r, g, b);
    }

    void ApplyStyleHook(IDrawSurface& surface, const void* style)
    {
        (void)surface;
        (void)style;
    }

    void DrawBitmapPart(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DPoint& source,
                        const Core::C2DPoint& destination, const Core::C2DSize& size)
    {
        DrawPart(surface, bitmap, source, destination, size, nullptr);
    }

    void DrawBitmapPart(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DPoint& source,
                        const Core::C2DPoint& destination, const Core::C2DSize& size, int opacity)
    {
        const double alpha = opacity * 0.00392156862745098;
        DrawPart(surface, bitmap, source, destination, size, &alpha);
    }

    void DrawBitmapScaled(IDrawSurface& surface, IBitmap& bitmap, const Core::C2DRectangle& source,
                          const Core::C2DRectangle& destination, int filter, double opacity)
    {
        if (source.size.width == 0 || source.size.height == 0)
            return;
        surface.SaveState();
        IDrawTransform& transform = surface.GetTransform();
        transform.Translate(destination.origin.x, destination.origin.y);
        transform.Scale(static_cast<double>(destination.size.width) / source.size.width,
                        static_cast<double>(destination.size.height) / source.size.height);
        surface.GetSource().SetBitmap(bitmap, source.origin.x, source.origin.y, kExtendPad, filter);
        IDrawPath& path = surface.GetPath();
        path.Clear();
        path.Rectangle(0, 0, source.size.width, source.size.height);
        surface.ClipWithPath();
        if (opacity != 1)
            surface.PaintWithAlpha(opacity);
        else
            surface.Paint();
        surface.RestoreState();
    }

    void ClipToRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle)
    {
        IDrawPath& path = surface.GetPath();
        path.Clear();
        path.Rectangle(rectangle.origin.x, rectangle.origin.y, rectangle.size.width, rectangle.size.height);
        surface.ClipWithPath();
    }

    bool IsClipEmpty(IDrawSurface& surface)
    {
        double x, y, width, height;
        surface.GetClipping().GetClipExtents(x, y, width, height);
        return width == 0 || height == 0;
    }

    void FillRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle)
    {
        IDrawPath& path = surface.GetPath();
        path.Clear();
        path.Rectangle(rectangle.origin.x, rectangle.origin.y, rectangle.size.width, rectangle.size.height);
        surface.FillPath();
    }

    CTextExtents MeasureText(const char* text, const IFont* font, IDrawSurface* surface)
    {
        std::unique_ptr<CDIBBitmap> bitmap;
        std::unique_ptr<IDrawSurface> own;
        if (surface == nullptr)
        {
            bitmap = std::make_unique<CDIBBitmap>(Core::C2DSize(2, 2), 32);
            own.reset(bitmap->CreateDrawSurface());
            if (own == nullptr)
                return CTextExtents();
            surface = own.get();
        }
        CTextExtents extents;
        surface->SaveState();
        IDrawFont& fontPart = surface->GetFont();
        if (font != nullptr)
            fontPart.SetFont(font);
        fontPart.GetTextExtents(text, kLineBoxMode, extents.m_X, extents.m_Y, extents.m_Width, extents.m_Height);
        surface->RestoreState();
        return extents;
    }

    Core::C2DSize GetTextBoxSize(const CTextExtents& extents)
    {
        return Core::C2DSize(RoundToInt(extents.m_Width + kTextBoxPadding),
                             RoundToInt(extents.m_Height + kTextBoxPadding));
    }

    Core::C2DSize GetTextBoxSize(const char* text, const IFont* font, IDrawSurface* surface)
    {
        return GetTextBoxSize(MeasureText(text, font, surface));
    }

    Core::C2DSize GetTextBoxSize(const CTextExtents& extents, const CTextLayout& layout)
    {
        const Core::C2DSize box = GetTextBoxSize(extents);
        if (layout.m_Angle == 0 || std::isnan(layout.m_Angle))
            return box;
        // Single precision, as the rotated boxes always were computed.
        const auto radians = static_cast<float>(layout.m_Angle * 0.017453292519943295);
        const float c = std::fabs(std::cos(radians));
        const float s = std::fabs(std::sin(radians));
        return Core::C2DSize(TruncateToInt(c * box.width + 0.5 + s * box.height),
                             TruncateToInt(c * box.height + 0.5 + s * box.width));
    }

    Core::C2DSize GetTextBoxSize(const char* text, const CTextLayout& layout, const IFont* font, IDrawSurface* surface)
    {
        return GetTextBoxSize(MeasureText(text, font, surface), layout);
    }

    IDrawSurface* SetCurrentDrawSurface(IDrawSurface* surface)
    {
        IDrawSurface* previous = g_CurrentDrawSurface;
        g_CurrentDrawSurface = surface;
        return previous;
    }

    IDrawSurface* GetCurrentDrawSurface()
    {
        return g_CurrentDrawSurface;
    }
} // namespace Pellam::Graphics
