/*
 * Checks by tables how X11 keysyms, modifier states, buttons, pixels and cursor names turn into
 * the toolkit's flags, event types, points and shapes. A table row holds an input with its
 * expected result, and a loop passes the input through a conversion function and compares the
 * fields. The geometry rows turn on one fact: the toolkit counts points upwards from the bottom
 * left, X counts pixels downwards from the top left. The last test is of another kind: it makes
 * toolkit windows and reads their stacking order as window numbers, front to back.
 */
#include "AppKit/AppKitFixture.h"
#include "Platform/AppKit/NSCursor.h"
#include "Platform/X11/X11Mapping.h"

#include <X11/X.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

// How the display presenter reads the display server's input and geometry, as tables: no display needed.
namespace DisplayMappingTest
{
    using namespace AppKitFixture;
    namespace X11 = Pellam::Platform::X11;
    using AppKit::NSMakeRect;

    // The characters follow the keysym, which already has Shift in it, not the state: XK_a with
    // Mod4Mask and ShiftMask still gives "a". Control does change the text, turning "a" into
    // character 1, while the text ignoring modifiers stays "a". Arrows, F keys, Insert, Delete,
    // Home, End and the page keys add the function flag; BackSpace, Tab, Return and Escape do not.
    TEST(DisplayMapping, KeysymsAndStatesGiveCharactersAndFlags)
    {
        struct CCase
        {
            unsigned long m_Keysym;
            // The keysym of the same key without Shift, the source of the text ignoring modifiers.
            // The row with XK_exclam and XK_1 therefore expects "!" as characters and "1" when
            // modifiers are ignored.
            unsigned long m_Unshifted;
            unsigned m_State;
            const char* m_Characters;
            const char* m_Ignoring;
            unsigned long m_Flags;
        };
        constexpr unsigned long kShift = AppKit::NSEventModifierFlagShift;
        constexpr unsigned long kFunction = AppKit::NSEventModifierFlagFunction;
        // Texts outside ASCII are written as their UTF-8 bytes, so the one character of XK_eacute
        // is expected as two bytes.
        const CCase cases[] = {
            {XK_a, XK_a, 0, "a", "a", 0},
            {XK_A, XK_a, ShiftMask, "A", "a", kShift},
            {XK_a, XK_a, ControlMask, "\x01", "a", AppKit::NSEventModifierFlagControl},
            {XK_a, XK_a, Mod1Mask, "a", "a", AppKit::NSEventModifierFlagOption},
            {XK_a, XK_a, Mod4Mask | ShiftMask, "a", "a", AppKit::NSEventModifierFlagCommand | kShift},
            {XK_exclam, XK_1, ShiftMask, "!", "1", kShift},
            {XK_eacute, XK_eacute, 0, "\xC3\xA9", "\xC3\xA9", 0},
            {0x010020AC, 0x010020AC, 0, "\xE2\x82\xAC", "\xE2\x82\xAC", 0},
            {XK_Up, XK_Up, 0, "\xEF\x9C\x80", "\xEF\x9C\x80", kFunction},
            {XK_Down, XK_Down, 0, "\xEF\x9C\x81", "\xEF\x9C\x81", kFunction},
            {XK_Left, XK_Left, ShiftMask, "\xEF\x9C\x82", "\xEF\x9C\x82", kFunction | kShift},
            {XK_Right, XK_Right, 0, "\xEF\x9C\x83", "\xEF\x9C\x83", kFunction},
            {XK_F1, XK_F1, 0, "\xEF\x9C\x84", "\xEF\x9C\x84", kFunction},
            {XK_F12, XK_F12, 0, "\xEF\x9C\x8F", "\xEF\x9C\x8F", kFunction},
            {XK_Insert, XK_Insert, 0, "\xEF\x9C\xA7", "\xEF\x9C\xA7", kFunction},
            {XK_Delete, XK_Delete, 0, "\xEF\x9C\xA8", "\xEF\x9C\xA8", kFunction},
            {XK_Home, XK_Home, 0, "\xEF\x9C\xA9", "\xEF\x9C\xA9", kFunction},
            {XK_End, XK_End, 0, "\xEF\x9C\xAB", "\xEF\x9C\xAB", kFunction},
            {XK_Prior, XK_Prior, 0, "\xEF\x9C\xAC", "\xEF\x9C\xAC", kFunction},
            {XK_Next, XK_Next, 0, "\xEF\x9C\xAD", "\xEF\x9C\xAD", kFunction},
            {XK_BackSpace, XK_BackSpace, 0, "\x7F", "\x7F", 0},
            {XK_Tab, XK_Tab, 0, "\t", "\t", 0},
            {XK_Return, XK_Return, 0, "\r", "\r", 0},
            {XK_KP_Enter, XK_KP_Enter, 0, "\x03", "\x03", 0},
            {XK_Escape, XK_Escape, 0, "\x1B", "\x1B", 0},
            {XK_space, XK_space, 0, " ", " ", 0},
            // No character: empty texts.
            {XK_Caps_Lock, XK_Caps_Lock, 0, "", "", 0},
        };
        for (const CCase& c : cases)
        {
            // The trace prints the keysym as a decimal number: a failure in the rows of XK_a shows
            // 97.
            SCOPED_TRACE(c.m_Keysym);
            const X11::CKeyText text = X11::TranslateKey(c.m_Keysym, c.m_Unshifted, c.m_State);
            EXPECT_EQ(text.m_Characters, c.m_Characters);
            EXPECT_EQ(text.m_CharactersIgnoringModifiers, c.m_Ignoring);
            // Compared for equality, not bit by bit, so a flag too many fails just like a missing
            // one.
            EXPECT_EQ(text.m_Flags, c.m_Flags);
        }
    }

    // A modifier can be read from its own key or from the state of another event, and both ways
    // must agree: XK_Super_L gives Command here, as Mod4Mask does in the key table. Left and right
    // Shift share one flag. Keys that give no flag, Caps Lock among them, yield 0.
    TEST(DisplayMapping, ModifierKeysGiveTheirFlags)
    {
        const std::pair<unsigned long, unsigned long> keys[] = {
            {XK_Shift_L, AppKit::NSEventModifierFlagShift},
            {XK_Shift_R, AppKit::NSEventModifierFlagShift},
            {XK_Control_L, AppKit::NSEventModifierFlagControl},
            {XK_Alt_L, AppKit::NSEventModifierFlagOption},
            {XK_Meta_R, AppKit::NSEventModifierFlagOption},
            {XK_Super_L, AppKit::NSEventModifierFlagCommand},
            {XK_a, 0},
            {XK_Caps_Lock, 0},
        };
        for (const auto& [keysym, flag] : keys)
            EXPECT_EQ(X11::ModifierFlagOfKey(keysym), flag) << keysym;
        // Lock and the other modifiers are no flags of the toolkit.
        EXPECT_EQ(X11::ModifierFlagsOfState(LockMask | Mod2Mask | Mod3Mask | Mod5Mask), 0u);
    }

    // X has one button event for clicks and wheel alike, so the number decides. Buttons 4 to 7 are
    // wheel steps: 4 and 5 give a vertical delta of 1 and -1, 6 and 7 the same horizontally. The
    // others are mouse buttons with a press and a release.
    TEST(DisplayMapping, ButtonsGiveEventTypes)
    {
        struct CCase
        {
            unsigned m_Button;
            bool m_Press;
            X11::EButtonAction m_Action;
            AppKit::NSEventType m_Type;
            // The toolkit's number, which differs from X's: 1 becomes 0, the right button 3
            // becomes 1, 2 stays 2, and 8 becomes 3.
            long m_Number;
            float m_DeltaX;
            float m_DeltaY;
        };
        using A = X11::EButtonAction;
        const CCase cases[] = {
            {1, true, A::kPress, AppKit::NSEventTypeLeftMouseDown, 0, 0, 0},
            {1, false, A::kRelease, AppKit::NSEventTypeLeftMouseUp, 0, 0, 0},
            {3, true, A::kPress, AppKit::NSEventTypeRightMouseDown, 1, 0, 0},
            {3, false, A::kRelease, AppKit::NSEventTypeRightMouseUp, 1, 0, 0},
            {2, true, A::kPress, AppKit::NSEventTypeOtherMouseDown, 2, 0, 0},
            {2, false, A::kRelease, AppKit::NSEventTypeOtherMouseUp, 2, 0, 0},
            {8, true, A::kPress, AppKit::NSEventTypeOtherMouseDown, 3, 0, 0},
            {4, true, A::kScroll, AppKit::NSEventTypeScrollWheel, 0, 0, 1},
            {5, true, A::kScroll, AppKit::NSEventTypeScrollWheel, 0, 0, -1},
            {6, true, A::kScroll, AppKit::NSEventTypeScrollWheel, 0, 1, 0},
            {7, true, A::kScroll, AppKit::NSEventTypeScrollWheel, 0, -1, 0},
            // A wheel's release is no event.
            {4, false, A::kNone, AppKit::NSEventTypeMouseMoved, 0, 0, 0},
            {0, true, A::kNone, AppKit::NSEventTypeMouseMoved, 0, 0, 0},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.m_Button << (c.m_Press ? " press" : " release"));
            const X11::CButtonEvent event = X11::TranslateButton(c.m_Button, c.m_Press);
            EXPECT_EQ(event.m_Action, c.m_Action);
            // With no action the other fields carry no meaning, so the type and zeros in those
            // rows are fillers and are not compared.
            if (c.m_Action == A::kNone)
                continue;
            EXPECT_EQ(event.m_Type, c.m_Type);
            EXPECT_EQ(event.m_ButtonNumber, c.m_Number);
            EXPECT_EQ(event.m_DeltaX, c.m_DeltaX);
            EXPECT_EQ(event.m_DeltaY, c.m_DeltaY);
        }
        // Motion takes its type from the buttons held in the state. Shift alone is no drag, and
        // with buttons 1 and 3 both held the left one wins.
        const std::pair<unsigned, AppKit::NSEventType> motions[] = {
            {0, AppKit::NSEventTypeMouseMoved},
            {ShiftMask, AppKit::NSEventTypeMouseMoved},
            {Button1Mask, AppKit::NSEventTypeLeftMouseDragged},
            {Button3Mask, AppKit::NSEventTypeRightMouseDragged},
            {Button2Mask, AppKit::NSEventTypeOtherMouseDragged},
            {Button1Mask | Button3Mask, AppKit::NSEventTypeLeftMouseDragged},
        };
        for (const auto& [state, type] : motions)
            EXPECT_EQ(X11::TranslateMotion(state).m_Type, type) << state;
    }

    // A frame's top edge becomes the pixel row, so y in X is the root height minus the scaled top.
    // At scale 2 the frame (0, 0, 200, 100) has its top at 100 points, 200 pixels, and 1024 - 200
    // = 824. Nothing is clamped to the screen: a frame at y 1000 gives 1024 - 1100 = -76.
    TEST(DisplayMapping, FramesAndPointsAtTheScreensEdgesAtScalesOneAndTwo)
    {
        struct CCase
        {
            float m_Scale;
            NSRect m_Frame;
            X11::CXRect m_Pixels;
        };
        // A root of 1280 by 1024 pixels: 1280 by 1024 points at scale 1, 640 by 512 at scale 2.
        constexpr int kRootHeight = 1024;
        // At scale 2 the same window covers twice the pixels, so its place at the top is y 412:
        // 412 + 100 is 512 points, the full height of the root.
        const CCase cases[] = {
            // Bottom left, top left, top right, bottom right corners of the screen.
            {1, NSMakeRect(0, 0, 200, 100), {0, 924, 200, 100}},
            {1, NSMakeRect(0, 924, 200, 100), {0, 0, 200, 100}},
            {1, NSMakeRect(1080, 924, 200, 100), {1080, 0, 200, 100}},
            {1, NSMakeRect(1080, 0, 200, 100), {1080, 924, 200, 100}},
            {2, NSMakeRect(0, 0, 200, 100), {0, 824, 400, 200}},
            {2, NSMakeRect(0, 412, 200, 100), {0, 0, 400, 200}},
            {2, NSMakeRect(440, 412, 200, 100), {880, 0, 400, 200}},
            {2, NSMakeRect(440, 0, 200, 100), {880, 824, 400, 200}},
            // Partly off the screen.
            {1, NSMakeRect(-50, 1000, 200, 100), {-50, -76, 200, 100}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "scale " << c.m_Scale << " at " << c.m_Frame.origin.x << ", " << c.m_Frame.origin.y);
            const X11::CXRect pixels = X11::FrameToX(c.m_Frame, kRootHeight, c.m_Scale);
            EXPECT_EQ(pixels.m_X, c.m_Pixels.m_X);
            EXPECT_EQ(pixels.m_Y, c.m_Pixels.m_Y);
            EXPECT_EQ(pixels.m_Width, c.m_Pixels.m_Width);
            EXPECT_EQ(pixels.m_Height, c.m_Pixels.m_Height);
            // The way back must return the very frame that went in, without tolerance. That holds
            // because the rows use whole points, which survive the scaling exactly.
            const NSRect back = X11::FrameFromX(pixels, kRootHeight, c.m_Scale);
            EXPECT_EQ(back.origin.x, c.m_Frame.origin.x);
            EXPECT_EQ(back.origin.y, c.m_Frame.origin.y);
            EXPECT_EQ(back.size.width, c.m_Frame.size.width);
            EXPECT_EQ(back.size.height, c.m_Frame.size.height);
            // The corner pixels of the window are points inside its frame (half open), whatever the scale.
            const int corners[][2] = {{pixels.m_X, pixels.m_Y},
                                      {pixels.m_X + pixels.m_Width - 1, pixels.m_Y},
                                      {pixels.m_X, pixels.m_Y + pixels.m_Height - 1},
                                      {pixels.m_X + pixels.m_Width - 1, pixels.m_Y + pixels.m_Height - 1}};
            // The far corners subtract 1 because a window of 200 pixels starting at 0 ends with
            // pixel 199; pixel 200 already belongs to what lies beside it.
            for (const auto& corner : corners)
            {
                // A pixel stands for its lower left corner, so y is (height - 1 - row) / scale.
                // Row 824 at scale 2 gives (1023 - 824) / 2 = 99.5, still below the frame's top of
                // 100. Without the 1 it would give 100 and the top row of the window would fall
                // outside its own frame.
                const NSPoint point = X11::PointFromX(corner[0], corner[1], kRootHeight, c.m_Scale);
                EXPECT_TRUE(point.x >= c.m_Frame.origin.x && point.x < c.m_Frame.origin.x + c.m_Frame.size.width &&
                            point.y >= c.m_Frame.origin.y && point.y < c.m_Frame.origin.y + c.m_Frame.size.height)
                    << corner[0] << ", " << corner[1] << " -> " << point.x << ", " << point.y;
            }
        }
        // The pixels of the top-left and bottom-right points of the screen.
        EXPECT_EQ(X11::PointFromX(0, 0, kRootHeight, 1).y, 1023);
        // At scale 2 a pixel is half a point wide, hence 1279 / 2 = 639.5 and no rounding to a
        // whole point.
        EXPECT_EQ(X11::PointFromX(1279, 1023, kRootHeight, 2).x, 639.5f);
        EXPECT_EQ(X11::PointFromX(1279, 1023, kRootHeight, 2).y, 0);
    }

    // Rectangles are in points of the window, counted from its bottom left, and the result is in
    // pixels from the top left of the store. Fractions grow outwards so that a touched pixel is
    // never left out: x from 10.5 to 11.5 becomes 10 to 12, two pixels wide. The result is then
    // cut to the store.
    TEST(DisplayMapping, DrawnRectanglesBecomeWholePixelsOfTheStore)
    {
        struct CCase
        {
            float m_Scale;
            NSRect m_Rect;
            X11::CXRect m_Pixels;
        };
        // A store of a window of 200 by 100 points.
        const CCase cases[] = {
            {1, NSMakeRect(0, 0, 200, 100), {0, 0, 200, 100}},  {1, NSMakeRect(10, 0, 20, 10), {10, 90, 20, 10}},
            {1, NSMakeRect(10.5f, 0.5f, 1, 1), {10, 98, 2, 2}}, {2, NSMakeRect(10, 0, 20, 10), {20, 180, 40, 20}},
            {2, NSMakeRect(-10, 95, 500, 50), {0, 0, 400, 10}}, {1, NSMakeRect(300, 300, 10, 10), {200, 0, 0, 0}},
        };
        // The row at (-10, 95) runs over three edges at scale 2: x from -20 to 980 is cut to 0 to
        // 400, and y from -90 to 10 is cut to 0 to 10. The row at (300, 300) lies wholly outside
        // and ends with width and height 0, its x held at the store's edge of 200.
        for (const CCase& c : cases)
        {
            // The store's size is in pixels, 200 by 100 at scale 1 and 400 by 200 at scale 2.
            const int width = static_cast<int>(200 * c.m_Scale);
            const int height = static_cast<int>(100 * c.m_Scale);
            const X11::CXRect pixels = X11::WindowRectToPixels(c.m_Rect, width, height, c.m_Scale);
            EXPECT_EQ(pixels.m_X, c.m_Pixels.m_X);
            EXPECT_EQ(pixels.m_Y, c.m_Pixels.m_Y);
            EXPECT_EQ(pixels.m_Width, c.m_Pixels.m_Width);
            EXPECT_EQ(pixels.m_Height, c.m_Pixels.m_Height);
        }
    }

    // A name that is not known falls back to the arrow's shape, as the last row shows, so a caller
    // gets a usable shape for it.
    TEST(DisplayMapping, CursorNamesGiveFontCursors)
    {
        const std::pair<const char*, unsigned> cursors[] = {
            {"arrow", XC_left_ptr},
            {"pointingHand", XC_hand2},
            {"crosshair", XC_crosshair},
            {"IBeam", XC_xterm},
            {"resizeLeftRight", XC_sb_h_double_arrow},
            {"resizeUpDown", XC_sb_v_double_arrow},
            {"resizeUp", XC_sb_up_arrow},
            {"openHand", XC_fleur},
            {"operationNotAllowed", XC_X_cursor},
            {"no such cursor", XC_left_ptr},
        };
        for (const auto& [name, shape] : cursors)
            EXPECT_EQ(X11::CursorShapeOfName(name), shape) << name;
        // Every cursor the toolkit has maps to a shape of its own kind, from its own name.
        EXPECT_EQ(X11::CursorShapeOfName(AppKit::NSCursor::IBeamCursor()->GetName()), XC_xterm);
        // Taking the name from the cursor object ties both sides together: a name changed in the
        // toolkit but not in the mapping would fail here, while the literal names above would
        // still pass.
        EXPECT_EQ(X11::CursorShapeOfName(AppKit::NSCursor::resizeUpCursor()->GetName()), XC_sb_up_arrow);
    }

    // Stacking depends on live windows, so these tests run on the toolkit fixture and not as plain
    // tables.
    class DisplayStacking : public CAppKitTest
    {};

    // The order is built from three rules, strongest first: a higher level is in front, a child is
    // directly over its parent's group, and otherwise the window ordered front last wins.
    TEST_F(DisplayStacking, FollowsLevelsOrderingAndChildWindows)
    {
        CWindowPtr back = MakeWindow(NSMakeRect(0, 0, 100, 100));
        CWindowPtr floating = MakeWindow(NSMakeRect(0, 0, 100, 100));
        // Raised before the next window is made, so the later window, though ordered in after it,
        // must still come out behind it.
        floating->setLevel(AppKit::NSFloatingWindowLevel);
        CWindowPtr front = MakeWindow(NSMakeRect(0, 0, 100, 100));
        CWindowPtr child = MakeWindow(NSMakeRect(0, 0, 50, 50), AppKit::NSWindowStyleMaskBorderless);
        CWindowPtr grandchild = MakeWindow(NSMakeRect(0, 0, 20, 20), AppKit::NSWindowStyleMaskBorderless);
        // The last argument keeps this window from being ordered in. It appears in none of the
        // expected lists, which shows that windows not on screen are left out.
        CWindowPtr hidden = MakeWindow(NSMakeRect(0, 0, 100, 100), AppKit::NSWindowStyleMaskTitled, false);
        // The child was made after the front window and was over it until now; as a child it moves
        // down to its parent, so the front window is expected over it.
        back->addChildWindow(child.get(), AppKit::NSWindowAbove);
        child->addChildWindow(grandchild.get(), AppKit::NSWindowAbove);
        const auto number = [](const CWindowPtr& window) { return window->windowNumber(); };

        // The floating window over the normal ones; a child over its parent, whatever was ordered since.
        EXPECT_EQ(X11::StackingOrder(), (std::vector<long>{number(floating), number(front), number(grandchild),
                                                           number(child), number(back)}));
        // Brings the whole family of three over the front window, but not over the floating one,
        // whose level is higher.
        back->orderFront(nullptr);
        EXPECT_EQ(X11::StackingOrder(), (std::vector<long>{number(floating), number(grandchild), number(child),
                                                           number(back), number(front)}));
        // Ordered out with its parent; back with it.
        back->orderOut(nullptr);
        // Ordering out the parent alone takes the child and the grandchild with it.
        EXPECT_EQ(X11::StackingOrder(), (std::vector<long>{number(floating), number(front)}));
        floating->setLevel(AppKit::NSNormalWindowLevel);
        // With both on the normal level the floating window has lost its advantage, and the order
        // of the calls decides again.
        front->orderFront(nullptr);
        EXPECT_EQ(X11::StackingOrder(), (std::vector<long>{number(front), number(floating)}));
    }
} // namespace DisplayMappingTest
