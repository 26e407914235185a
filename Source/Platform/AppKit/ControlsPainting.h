#pragma once

// Inside the platform library only: how the plain controls (scroll views, tab views, text fields, tooltips) paint
// themselves, with cairo over the view's graphics port and the origin at the view's top left.
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreText/CTFont.h"
#include "Platform/Foundation/NSGeometry.h"

#include <cairo.h>

#include <string>

namespace Pellam::Platform::AppKit
{
    class NSView;
}

namespace Pellam::Platform::AppKit::Detail
{
    // The interface font of the plain controls.
    inline constexpr char kControlFontFamily[] = "DejaVu Sans";
    inline constexpr double kControlFontSize = 13;

    // cairo over the current graphics port for the view's bounds, y downwards from the bounds' top left, for the
    // life of the scope; null (Get) when no port is current.
    class CTopLeftCairo
    {
    public:
        explicit CTopLeftCairo(const NSView* view);
        ~CTopLeftCairo();
        CTopLeftCairo(const CTopLeftCairo&) = delete;
        CTopLeftCairo& operator=(const CTopLeftCairo&) = delete;

        cairo_t* Get() const { return m_Cairo; }

    private:
        CoreGraphics::CGContextRef m_Context = nullptr;
        cairo_surface_t* m_Surface = nullptr;
        cairo_t* m_Cairo = nullptr;
    };

    void SetGrey(cairo_t* cairo, double grey);
    // A rectangle with a one-point border of borderGrey around a fill of fillGrey.
    void FillFramedRect(cairo_t* cairo, double x, double y, double width, double height, double fillGrey,
                        double borderGrey);
    // The control font at a size; a new reference for the caller.
    CoreText::CTFontRef CreateControlFont(double size = kControlFontSize);
    // Selects the font (the control font for null) on cairo.
    void SelectFont(cairo_t* cairo, CoreText::CTFontRef font);
    // The advance of the text in the font (the control font for null).
    double MeasureText(const std::string& text, CoreText::CTFontRef font = nullptr);
    // One line of a control's title over the view's bounds, in the font (the control font for null) and grey, from
    // left, or centred in the view's width for a negative left, on a baseline centring it in the view's height;
    // what lies outside the clip rectangle (view coordinates, y downwards) is cut.
    void DrawTitleLine(const NSView* view, CoreText::CTFontRef font, const std::string& title, NSRect clip, double left,
                       double grey);
} // namespace Pellam::Platform::AppKit::Detail
