#include "Platform/X11/X11Mapping.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/UTF8.h"

#include <X11/X.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

namespace Pellam::Platform::X11
{
    namespace
    {
        // The keys without a character of their own, and the control keys the toolkit gives a code to.
        struct CSpecialKey
        {
            unsigned long m_Keysym;
            char32_t m_Code;
        };
        constexpr CSpecialKey kSpecialKeys[] = {
            {XK_Up, 0xF700},      {XK_Down, 0xF701},    {XK_Left, 0xF702},        {XK_Right, 0xF703},
            {XK_KP_Up, 0xF700},   {XK_KP_Down, 0xF701}, {XK_KP_Left, 0xF702},     {XK_KP_Right, 0xF703},
            {XK_Insert, 0xF727},  {XK_Delete, 0xF728},  {XK_Home, 0xF729},        {XK_End, 0xF72B},
            {XK_Prior, 0xF72C},   {XK_Next, 0xF72D},    {XK_KP_Insert, 0xF727},   {XK_KP_Delete, 0xF728},
            {XK_KP_Home, 0xF729}, {XK_KP_End, 0xF72B},  {XK_KP_Prior, 0xF72C},    {XK_KP_Next, 0xF72D},
            {XK_Menu, 0xF735},    {XK_Help, 0xF746},    {XK_Mode_switch, 0xF747}, {XK_BackSpace, 0x7F},
            {XK_Tab, 9},          {XK_ISO_Left_Tab, 9}, {XK_Return, 13},          {XK_KP_Enter, 3},
            {XK_Escape, 27},      {XK_KP_Space, 32},    {XK_KP_Tab, 9},
        };
        constexpr char32_t kF1 = 0xF704;

        // The character of a keysym; 0 for none.
        char32_t CharacterOf(unsigned long keysym)
        {
            for (const CSpecialKey& key : kSpecialKeys)
                if (key.m_Keysym == keysym)
                    return key.m_Code;
            if (keysym >= XK_F1 && keysym <= XK_F35)
                return kF1 + static_cast<char32_t>(keysym - XK_F1);
            if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
                return U'0' + static_cast<char32_t>(keysym - XK_KP_0);
            if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
                return static_cast<char32_t>(keysym);
            // Keysyms that name a Unicode character directly.
            if ((keysym & 0xFF000000ul) == 0x01000000ul)
            {
                const unsigned long code = keysym & 0x00FFFFFFul;
                if (code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                    return static_cast<char32_t>(code);
            }
            return 0;
        }

        std::string ToUTF8(char32_t code)
        {
            std::string text;
            if (code == 0)
                return text;
            Pellam::Platform::AppendUTF8(text, code);
            return text;
        }

        int Floor(double value)
        {
            return AppKit::Detail::RoundToInt(std::floor(value));
        }
        int Ceil(double value)
        {
            return AppKit::Detail::RoundToInt(std::ceil(value));
        }

        CGFloat SaneScale(CGFloat scale)
        {
            return scale == 2 ? 2 : 1;
        }
    } // namespace

    unsigned long ModifierFlagsOfState(unsigned state)
    {
        unsigned long flags = 0;
        if ((state & ShiftMask) != 0)
            flags |= AppKit::NSEventModifierFlagShift;
        if ((state & ControlMask) != 0)
            flags |= AppKit::NSEventModifierFlagControl;
        if ((state & Mod1Mask) != 0)
            flags |= AppKit::NSEventModifierFlagOption;
        if ((state & Mod4Mask) != 0)
            flags |= AppKit::NSEventModifierFlagCommand;
        return flags;
    }

    unsigned long ModifierFlagOfKey(unsigned long keysym)
    {
        switch (keysym)
        {
        case XK_Shift_L:
        case XK_Shift_R:
            return AppKit::NSEventModifierFlagShift;
        case XK_Control_L:
        case XK_Control_R:
            return AppKit::NSEventModifierFlagControl;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
            return AppKit::NSEventModifierFlagOption;
        case XK_Super_L:
        case XK_Super_R:
            return AppKit::NSEventModifierFlagCommand;
        default:
            return 0;
        }
    }

    CKeyText TranslateKey(unsigned long keysym, unsigned long unshifted, unsigned state)
    {
        CKeyText text;
        text.m_Flags = ModifierFlagsOfState(state);
        char32_t character = CharacterOf(keysym);
        const char32_t plain = CharacterOf(unshifted != 0 ? unshifted : keysym);
        // Control with a letter gives its control character, as a terminal's keyboard does.
        if ((state & ControlMask) != 0)
        {
            const char32_t letter = character | 0x20;
            if (letter >= U'a' && letter <= U'z')
                character = letter - U'a' + 1;
        }
        if (character >= 0xF700 && character <= 0xF8FF)
            text.m_Flags |= AppKit::NSEventModifierFlagFunction;
        text.m_Characters = ToUTF8(character);
        text.m_CharactersIgnoringModifiers = ToUTF8(plain);
        return text;
    }

    CButtonEvent TranslateButton(unsigned button, bool press)
    {
        CButtonEvent event;
        if (button >= 4 && button <= 7)
        {
            if (!press)
                return event;
            event.m_Action = EButtonAction::kScroll;
            event.m_Type = AppKit::NSEventTypeScrollWheel;
            if (button <= 5)
                event.m_DeltaY = button == 4 ? 1 : -1;
            else
                event.m_DeltaX = button == 6 ? 1 : -1;
            return event;
        }
        if (button == 0)
            return event;
        event.m_Action = press ? EButtonAction::kPress : EButtonAction::kRelease;
        if (button == 1)
        {
            event.m_ButtonNumber = 0;
            event.m_Type = press ? AppKit::NSEventTypeLeftMouseDown : AppKit::NSEventTypeLeftMouseUp;
        }
        else if (button == 3)
        {
            event.m_ButtonNumber = 1;
            event.m_Type = press ? AppKit::NSEventTypeRightMouseDown : AppKit::NSEventTypeRightMouseUp;
        }
        else
        {
            // Button 2 is the third; 8, 9... follow it.
            event.m_ButtonNumber = button == 2 ? 2 : static_cast<long>(button) - 5;
            event.m_Type = press ? AppKit::NSEventTypeOtherMouseDown : AppKit::NSEventTypeOtherMouseUp;
        }
        return event;
    }

    CButtonEvent TranslateMotion(unsigned state)
    {
        CButtonEvent event;
        event.m_Action = EButtonAction::kNone;
        if ((state & Button1Mask) != 0)
            event.m_Type = AppKit::NSEventTypeLeftMouseDragged;
        else if ((state & Button3Mask) != 0)
        {
            event.m_Type = AppKit::NSEventTypeRightMouseDragged;
            event.m_ButtonNumber = 1;
        }
        else if ((state & Button2Mask) != 0)
        {
            event.m_Type = AppKit::NSEventTypeOtherMouseDragged;
            event.m_ButtonNumber = 2;
        }
        else
            event.m_Type = AppKit::NSEventTypeMouseMoved;
        return event;
    }

    CXRect FrameToX(const NSRect& frame, int rootHeight, CGFloat scale)
    {
        scale = SaneScale(scale);
        const NSRect sane = AppKit::Detail::SaneRect(frame);
        CXRect rect;
        rect.m_X = AppKit::Detail::RoundToInt(static_cast<double>(sane.origin.x) * scale);
        rect.m_Width = std::max(Ceil(static_cast<double>(sane.size.width) * scale), 1);
        rect.m_Height = std::max(Ceil(static_cast<double>(sane.size.height) * scale), 1);
        const int top = AppKit::Detail::RoundToInt(static_cast<double>(sane.origin.y + sane.size.height) * scale);
        rect.m_Y = rootHeight - top;
        return rect;
    }

    NSRect FrameFromX(const CXRect& rect, int rootHeight, CGFloat scale)
    {
        scale = SaneScale(scale);
        const double bottom = static_cast<double>(rootHeight) - rect.m_Y - rect.m_Height;
        return AppKit::NSMakeRect(static_cast<CGFloat>(rect.m_X / scale), static_cast<CGFloat>(bottom / scale),
                                  static_cast<CGFloat>(rect.m_Width / scale),
                                  static_cast<CGFloat>(rect.m_Height / scale));
    }

    NSPoint PointFromX(int x, int y, int rootHeight, CGFloat scale)
    {
        scale = SaneScale(scale);
        return NSPoint{static_cast<CGFloat>(x / scale), static_cast<CGFloat>((rootHeight - 1.0 - y) / scale)};
    }

    CXRect WindowRectToPixels(const NSRect& rect, int storeWidth, int storeHeight, CGFloat scale)
    {
        scale = SaneScale(scale);
        const NSRect sane = AppKit::Detail::SaneRect(rect);
        const int left = std::clamp(Floor(sane.origin.x * scale), 0, storeWidth);
        const int right = std::clamp(Ceil((sane.origin.x + sane.size.width) * scale), 0, storeWidth);
        const int top = std::clamp(storeHeight - Ceil((sane.origin.y + sane.size.height) * scale), 0, storeHeight);
        const int bottom = std::clamp(storeHeight - Floor(sane.origin.y * scale), 0, storeHeight);
        return CXRect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    }

    unsigned CursorShapeOfName(const std::string& name)
    {
        struct CShape
        {
            const char* m_Name;
            unsigned m_Shape;
        };
        static constexpr CShape kShapes[] = {
            {"arrow", XC_left_ptr},
            {"pointingHand", XC_hand2},
            {"crosshair", XC_crosshair},
            {"IBeam", XC_xterm},
            {"resizeLeftRight", XC_sb_h_double_arrow},
            {"resizeLeft", XC_sb_h_double_arrow},
            {"resizeRight", XC_sb_h_double_arrow},
            {"resizeUpDown", XC_sb_v_double_arrow},
            {"resizeDown", XC_sb_v_double_arrow},
            {"resizeUp", XC_sb_up_arrow},
            {"openHand", XC_fleur},
            {"closedHand", XC_fleur},
            {"operationNotAllowed", XC_X_cursor},
        };
        for (const CShape& shape : kShapes)
            if (name == shape.m_Name)
                return shape.m_Shape;
        return XC_left_ptr;
    }

    std::vector<long> StackingOrder()
    {
        std::vector<long> numbers;
        for (const AppKit::NSWindow* window : AppKit::Detail::GetOrderedWindows())
            numbers.push_back(AppKit::Detail::StateOf(window).m_Number);
        return numbers;
    }
} // namespace Pellam::Platform::X11
