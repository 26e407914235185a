#pragma once

#include "Platform/AppKit/NSEvent.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

#include <string>
#include <vector>

// How the display server's input and geometry read in the toolkit's terms: plain functions of numbers, so that they
// are checked without a display. Keysyms, states and buttons are the X protocol's numbers.
namespace Pellam::Platform::X11
{
    using AppKit::CGFloat;
    using AppKit::NSEventType;
    using AppKit::NSPoint;
    using AppKit::NSRect;

    // The modifier keys of an X state mask: Shift, Control, Mod1 (Option), Mod4 (Command).
    PELLAM_PLATFORM_API unsigned long ModifierFlagsOfState(unsigned state);

    // The flag a modifier key stands for (0 for other keys).
    PELLAM_PLATFORM_API unsigned long ModifierFlagOfKey(unsigned long keysym);

    struct CKeyText
    {
        // UTF-8; empty for a key without a character.
        std::string m_Characters;
        std::string m_CharactersIgnoringModifiers;
        unsigned long m_Flags = 0;
    };
    // The texts of a key press: keysym as the state makes it (Shift+a gives A), unshifted as the key's first
    // keysym; function keys give the toolkit's codes (0xF700...), Control with a letter its control character.
    PELLAM_PLATFORM_API CKeyText TranslateKey(unsigned long keysym, unsigned long unshifted, unsigned state);

    enum class EButtonAction
    {
        kNone,
        kPress,
        kRelease,
        kScroll,
    };
    struct CButtonEvent
    {
        EButtonAction m_Action = EButtonAction::kNone;
        NSEventType m_Type = AppKit::NSEventTypeMouseMoved;
        // 0 left, 1 right, 2 and more the others.
        long m_ButtonNumber = 0;
        CGFloat m_DeltaX = 0;
        CGFloat m_DeltaY = 0;
    };
    // An X button press or release: 1, 3, 2 (8, 9...) are the left, right and other buttons; 4/5 and 6/7 scroll by
    // a line up/down and left/right on their press.
    PELLAM_PLATFORM_API CButtonEvent TranslateButton(unsigned button, bool press);
    // A motion with the state's buttons held: dragged by the first held of left, right, other; else moved.
    PELLAM_PLATFORM_API CButtonEvent TranslateMotion(unsigned state);

    // Pixel rectangles of the root window (y down).
    struct CXRect
    {
        int m_X = 0;
        int m_Y = 0;
        int m_Width = 0;
        int m_Height = 0;
    };
    // A window frame (points, y up from the bottom of the root) as pixels of the root of that height, and back.
    // Sizes round up, as the backing stores do; at least one pixel.
    PELLAM_PLATFORM_API CXRect FrameToX(const NSRect& frame, int rootHeight, CGFloat scale);
    PELLAM_PLATFORM_API NSRect FrameFromX(const CXRect& rect, int rootHeight, CGFloat scale);
    // A pixel of the root to the screen point inside it.
    PELLAM_PLATFORM_API NSPoint PointFromX(int x, int y, int rootHeight, CGFloat scale);
    // The pixels of a rectangle of a window (points, y up from its bottom) in its backing store of that height
    // (y down), grown outwards to whole pixels and cut to the store.
    PELLAM_PLATFORM_API CXRect WindowRectToPixels(const NSRect& rect, int storeWidth, int storeHeight, CGFloat scale);

    // The font cursor (XC_ shape) of a cursor's name; the arrow's for names without their own.
    PELLAM_PLATFORM_API unsigned CursorShapeOfName(const std::string& name);

    // The window numbers of the visible windows from the top of the stacking order down: by level, then ordering,
    // each child above its parent.
    PELLAM_PLATFORM_API std::vector<long> StackingOrder();
} // namespace Pellam::Platform::X11
