/*
 * Lets plain controls draw greys and single lines of text with cairo, placed from the view's top
 * left. A CTopLeftCairo saves the current port's graphics state, moves its origin and wraps it for
 * cairo; its destructor flushes and restores, so the port has its former state again once the
 * scope ends. DrawTitleLine opens one of these itself, while the other drawing helpers take a
 * cairo context from the caller. MeasureText and DrawTitleLine both go through SelectFont, so a
 * width measured ahead belongs to the font drawn later.
 */
#include "Platform/AppKit/ControlsPainting.h"

#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/CairoQuartz/CairoQuartz.h"

#include <algorithm>
#include <cmath>

namespace Pellam::Platform::AppKit::Detail
{
    CTopLeftCairo::CTopLeftCairo(const NSView* view)
    {
        NSGraphicsContext* current = NSGraphicsContext::currentContext();
        m_Context = current != nullptr ? current->graphicsPort() : nullptr;
        if (m_Context == nullptr)
            return;
        const NSRect bounds = view->bounds();
        CoreGraphics::CGContextSaveGState(m_Context);
        // User space grows upwards unless the view is flipped: cairo wants it downwards.
        if (CoreGraphics::CGContextGetCTM(m_Context).d < 0)
        {
            // Moves the origin to the top edge, then mirrors y: with bounds from 0 to 100, cairo's
            // y of 10 lands on the port's 90.
            CoreGraphics::CGContextTranslateCTM(m_Context, 0, bounds.origin.y + bounds.size.height);
            CoreGraphics::CGContextScaleCTM(m_Context, 1, -1);
            CoreGraphics::CGContextTranslateCTM(m_Context, bounds.origin.x, 0);
        }
        else
            CoreGraphics::CGContextTranslateCTM(m_Context, bounds.origin.x, bounds.origin.y);
        m_Surface = CairoQuartz::cairo_quartz_surface_create_for_cg_context(
            m_Context, static_cast<unsigned>(std::ceil(bounds.size.width)),
            static_cast<unsigned>(std::ceil(bounds.size.height)));
        // A failed surface is an error object, not null, so it stays in m_Surface for the
        // destructor to release, and Get gives null.
        if (cairo_surface_status(m_Surface) != CAIRO_STATUS_SUCCESS)
            return;
        m_Cairo = cairo_create(m_Surface);
    }

    CTopLeftCairo::~CTopLeftCairo()
    {
        if (m_Cairo != nullptr)
            cairo_destroy(m_Cairo);
        // Flushed and destroyed before the state is restored below, as the surface draws through
        // the transform set in the constructor.
        if (m_Surface != nullptr)
        {
            cairo_surface_flush(m_Surface);
            cairo_surface_destroy(m_Surface);
        }
        if (m_Context != nullptr)
            CoreGraphics::CGContextRestoreGState(m_Context);
    }

    void SetGrey(cairo_t* cairo, double grey)
    {
        cairo_set_source_rgb(cairo, grey, grey, grey);
    }

    void FillFramedRect(cairo_t* cairo, double x, double y, double width, double height, double fillGrey,
                        double borderGrey)
    {
        SetGrey(cairo, borderGrey);
        cairo_rectangle(cairo, x, y, width, height);
        cairo_fill(cairo);
        // Nothing is left inside a frame this small: a width of 1 would give the fill a width of
        // -1, which cairo draws to the left.
        if (width <= 2 || height <= 2)
            return;
        SetGrey(cairo, fillGrey);
        cairo_rectangle(cairo, x + 1, y + 1, width - 2, height - 2);
        cairo_fill(cairo);
    }

    CoreText::CTFontRef CreateControlFont(double size)
    {
        CoreFoundation::CFStringRef name =
            CoreFoundation::CFStringCreateWithCString(kControlFontFamily, CoreFoundation::kCFStringEncodingUTF8);
        CoreText::CTFontRef font = CoreText::CTFontCreateWithName(name, static_cast<CoreText::CGFloat>(size), nullptr);
        CoreFoundation::CFRelease(name);
        return font;
    }

    void SelectFont(cairo_t* cairo, CoreText::CTFontRef font)
    {
        // Non-null just when the caller passed no font, so the release at the end leaves a
        // caller's font alone.
        CoreText::CTFontRef made = font == nullptr ? CreateControlFont() : nullptr;
        CoreText::CTFontRef used = font != nullptr ? font : made;
        if (cairo_font_face_t* face = CoreText::CreateCairoFontFace(used))
        {
            cairo_set_font_face(cairo, face);
            cairo_font_face_destroy(face);
        }
        cairo_set_font_size(cairo, CoreText::CTFontGetSize(used));
        if (made != nullptr)
            CoreFoundation::CFRelease(made);
    }

    double MeasureText(const std::string& text, CoreText::CTFontRef font)
    {
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cairo = cairo_create(scratch);
        SelectFont(cairo, font);
        cairo_text_extents_t extents{};
        cairo_text_extents(cairo, text.c_str(), &extents);
        cairo_destroy(cairo);
        cairo_surface_destroy(scratch);
        return extents.x_advance;
    }

    void DrawTitleLine(const NSView* view, CoreText::CTFontRef font, const std::string& title, NSRect clip, double left,
                       double grey)
    {
        if (title.empty())
            return;
        const CTopLeftCairo painter(view);
        cairo_t* cairo = painter.Get();
        if (cairo == nullptr)
            return;
        const NSSize size = view->bounds().size;
        cairo_rectangle(cairo, clip.origin.x, clip.origin.y, std::max<double>(clip.size.width, 0),
                        std::max<double>(clip.size.height, 0));
        cairo_clip(cairo);
        SelectFont(cairo, font);
        cairo_font_extents_t metrics{};
        cairo_font_extents(cairo, &metrics);
        if (left < 0)
        {
            cairo_text_extents_t extents{};
            cairo_text_extents(cairo, title.c_str(), &extents);
            // A title wider than the view starts at 0, so that its beginning shows and its end
            // runs off.
            left = std::max((size.width - extents.x_advance) / 2, 0.0);
        }
        SetGrey(cairo, grey);
        // With a height of 20, an ascent of 12 and a descent of 4 the baseline is at 14, leaving 2
        // above and 2 below.
        cairo_move_to(cairo, left, (size.height + metrics.ascent - metrics.descent) / 2);
        cairo_show_text(cairo, title.c_str());
    }
} // namespace Pellam::Platform::AppKit::Detail
