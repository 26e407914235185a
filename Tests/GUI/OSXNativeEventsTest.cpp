#include "Pellam/GUI/OSX/COSXNativeEvent.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/ObjC/Runtime.h"

#include <gtest/gtest.h>

namespace OSXNativeEventsTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace GUI = Pellam::GUI;
    namespace Private = Pellam::GUI::Private;
    using AppKit::NSEvent;

    NSEvent* Key(const char* characters, unsigned long flags = 0, AppKit::NSEventType type = AppKit::NSEventTypeKeyDown)
    {
        return NSEvent::keyEvent(type, flags, characters, characters, ObjC::NO, 0, 0);
    }

    TEST(OSXNativeEvents, KeyCodesAndCharacters)
    {
        const GUI::OSXGUIUtils::CAutoreleasePool pool;
        struct CCase
        {
            const char* m_Name;
            const char* m_Characters;
            unsigned long m_Flags;
            int m_Code;
            int m_Character;
        };
        const CCase cases[] = {
            {"Escape", "\x1b", 0, GUI::kKeyEscape, 27},
            {"fn+Delete", "\xef\x9c\xa8", AppKit::NSEventModifierFlagFunction, GUI::kKeyDelete, 0x28},
            {"Backspace", "\x7f", 0, GUI::kKeyBackspace, 127},
            {"F5", "\xef\x9c\x88", 0, GUI::kKeyCharacter, 8},
            {"Home", "\xef\x9c\xa9", 0, GUI::kKeyCharacter, 0x29},
            {"dead key", "", 0, GUI::kKeyOther, -1},
            {"a", "a", 0, GUI::kKeyCharacter, 97},
            {"two units", "ab", 0, GUI::kKeyOther, -1},
            {"e acute", "\xc3\xa9", 0, GUI::kKeyCharacter, -23},
            {"Return", "\r", 0, GUI::kKeyReturn, 13},
            {"Menu", "\xef\x9c\xb5", 0, GUI::kKeyAlt, 0x35},
            {"F16 region", "\xef\x9c\xb6", 0, GUI::kKeyOther, 0x36},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            const Private::COSXNativeNSEvent native(nullptr, ObjC::sel_registerName("keyDown:"),
                                                    Key(test.m_Characters, test.m_Flags));
            const Private::COSXKeyEvent event(native);
            EXPECT_EQ(event.GetKeyCode(), test.m_Code);
            EXPECT_EQ(event.GetCharacter(), static_cast<signed char>(test.m_Character));
            EXPECT_EQ(event.GetRepeatCount(), 1);
            EXPECT_TRUE(event.IsKeyDown());
        }
        const Private::COSXNativeNSEvent flags(nullptr, ObjC::sel_registerName("flagsChanged:"),
                                               Key("",
                                                   AppKit::NSEventModifierFlagOption | AppKit::NSEventModifierFlagShift,
                                                   AppKit::NSEventTypeFlagsChanged));
        EXPECT_EQ(Private::COSXKeyEvent(flags).GetKeyCode(), GUI::kKeyAlt);
        EXPECT_TRUE(Private::COSXModifierKeyEvent(flags, GUI::kKeyShift).IsKeyDown());
        const Private::COSXNativeNSEvent command(nullptr, nullptr, Key("q", AppKit::NSEventModifierFlagCommand));
        const Private::COSXKeyEvent commandKey(command);
        EXPECT_TRUE(commandKey.IsModifierKeyDown(GUI::kModifierCommand));
        EXPECT_FALSE(commandKey.IsModifierKeyDown(4));
        EXPECT_FALSE(commandKey.IsModifierKeyDown(GUI::kModifierShift));
    }

    TEST(OSXNativeEvents, MouseButtonsWheelAndPosition)
    {
        const GUI::OSXGUIUtils::CAutoreleasePool pool;
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, 200, 100), 0);
        AppKit::NSView* view = AppKit::NSView::Create(AppKit::NSMakeRect(15, 25, 50, 40));
        window->contentView()->addSubview(view);
        view->release();
        NSEvent* press = NSEvent::mouseEvent(AppKit::NSEventTypeLeftMouseDown, AppKit::NSPoint{20, 60}, 0,
                                             window->windowNumber(), 1);
        const Private::COSXNativeNSEvent native(view, ObjC::sel_registerName("mouseDown:"), press);
        const Private::COSXMouseEvent middle(native, false, true, false);
        EXPECT_TRUE(middle.IsAnyButtonDown());
        EXPECT_TRUE(middle.IsButtonDown(GUI::kMiddleButton));
        EXPECT_FALSE(middle.IsButtonDown(GUI::kRightButton));
        EXPECT_FALSE(middle.IsButtonDown(7));
        // (20, 60) in the window is (5, 35) in the view counting upwards: row 39 - 35 = 4 from its top.
        EXPECT_EQ(middle.GetPosition(), Pellam::Core::C2DPoint(5, 4));
        // Without an NSEvent: no buttons, position (0, 0).
        const Private::COSXNativeNSEvent empty(view, ObjC::sel_registerName("mouseDown:"), view);
        EXPECT_FALSE(Private::COSXMouseEvent(empty, true, true, true).IsAnyButtonDown());
        EXPECT_EQ(Private::COSXMouseEvent(empty, true, false, false).GetPosition(), Pellam::Core::C2DPoint());
        for (const auto& [delta, steps] : {std::pair{2.7f, 2}, std::pair{-0.4f, 0}, std::pair{-3.9f, -3}})
        {
            const Private::COSXNativeNSEvent wheel(view, ObjC::sel_registerName("scrollWheel:"),
                                                   NSEvent::scrollWheelEvent(AppKit::NSPoint{}, 0, 0, delta, 0));
            EXPECT_EQ(Private::COSXMouseWheelEvent(wheel).GetDelta(), steps) << delta;
        }
        window->close();
    }

    TEST(OSXNativeEvents, CallSuperRunsTheGivenClassAndKeepsTheResult)
    {
        const GUI::OSXGUIUtils::CAutoreleasePool pool;
        static const ObjC::Class accepting = [] {
            ObjC::Class made =
                ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), "OSXNativeEventsAccepting", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("acceptsFirstResponder"),
                +[](ObjC::id, ObjC::SEL) -> ObjC::BOOL { return ObjC::YES; });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        AppKit::NSView* view = AppKit::NSView::Create(AppKit::NSRect{}, accepting);
        Private::COSXNativeBoolReturnEvent query(view, ObjC::sel_registerName("acceptsFirstResponder"));
        query.CallSuper(accepting);
        EXPECT_EQ(query.GetResult(), 1);
        query.CallSuper(AppKit::NSView::ClassObject());
        EXPECT_EQ(query.GetResult(), 0);
        // A class that does not answer the selector, or none: the result stays.
        query.SetResult(5);
        query.CallSuper(AppKit::NSObject::ClassObject());
        query.CallSuper(nullptr);
        EXPECT_EQ(query.GetResult(), 5);
        query.SendTo(view);
        EXPECT_EQ(query.GetResult(), 1);
        Private::COSXNativeHitTestEvent hit(view, ObjC::sel_registerName("hitTest:"), AppKit::NSPoint{1, 1});
        hit.CallSuper(AppKit::NSObject::ClassObject());
        EXPECT_EQ(hit.GetResult(), nullptr);
        view->release();
    }
} // namespace OSXNativeEventsTest
