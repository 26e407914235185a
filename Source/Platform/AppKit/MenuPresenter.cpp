#include "Platform/AppKit/NSMenu.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <cairo.h>

#include <cmath>

namespace Pellam::Platform::AppKit::Testing
{
    namespace
    {
        constexpr double kWidth = 160;
        constexpr double kRowHeight = 20;
        constexpr double kSeparatorHeight = 10;
        constexpr double kTextLeft = 22;
        constexpr double kTextBaseline = 14;
        constexpr double kFontSize = 13;
        constexpr double kMarkSize = 6;

        double RowHeight(const NSMenuItem* item)
        {
            return item->isSeparatorItem() != ObjC::NO ? kSeparatorHeight : kRowHeight;
        }

        void SetGrey(cairo_t* cairo, double grey)
        {
            cairo_set_source_rgb(cairo, grey, grey, grey);
        }
    } // namespace

    cairo_surface_t* ComposeMenu(const NSMenu* menu, CGFloat scale)
    {
        if (menu == nullptr)
            return nullptr;
        const double factor = scale == 2 ? 2.0 : 1.0;
        double height = 2;
        for (long index = 0; index < menu->numberOfItems(); ++index)
            height += RowHeight(menu->itemAtIndex(index));
        cairo_surface_t* picture =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(kWidth * factor)),
                                       static_cast<int>(std::ceil(height * factor)));
        cairo_t* cairo = cairo_create(picture);
        cairo_scale(cairo, factor, factor);
        SetGrey(cairo, 0.5);
        cairo_paint(cairo);
        SetGrey(cairo, 1);
        cairo_rectangle(cairo, 1, 1, kWidth - 2, height - 2);
        cairo_fill(cairo);
        cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo, kFontSize);
        double top = 1;
        for (long index = 0; index < menu->numberOfItems(); ++index)
        {
            const NSMenuItem* item = menu->itemAtIndex(index);
            if (item->isSeparatorItem() != ObjC::NO)
            {
                SetGrey(cairo, 0.8);
                cairo_rectangle(cairo, 6, top + kSeparatorHeight / 2 - 0.5, kWidth - 12, 1);
                cairo_fill(cairo);
                top += kSeparatorHeight;
                continue;
            }
            SetGrey(cairo, menu->IsItemEnabled(item) ? 0.1 : 0.65);
            if (item->state() != NSControlStateValueOff)
            {
                cairo_rectangle(cairo, 8, top + (kRowHeight - kMarkSize) / 2, kMarkSize,
                                item->state() == NSControlStateValueOn ? kMarkSize : 2);
                cairo_fill(cairo);
            }
            if (item->hasSubmenu() != ObjC::NO)
            {
                const double middle = top + kRowHeight / 2;
                cairo_move_to(cairo, kWidth - 14, middle - 4);
                cairo_line_to(cairo, kWidth - 8, middle);
                cairo_line_to(cairo, kWidth - 14, middle + 4);
                cairo_close_path(cairo);
                cairo_fill(cairo);
            }
            cairo_move_to(cairo, kTextLeft, top + kTextBaseline);
            cairo_show_text(cairo, item->title()->UTF8String());
            top += kRowHeight;
        }
        cairo_destroy(cairo);
        cairo_surface_flush(picture);
        return picture;
    }
} // namespace Pellam::Platform::AppKit::Testing
