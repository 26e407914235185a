/*
 * Runs events through the mouse, keyboard and widget targets and checks where they end up and what
 * answer comes back. Stub events with simple answers go in at the front of a chain; recording
 * targets at its end note the slot names, and a counting window procedure shows what was handed to
 * the system. The mouse slots sit in one table that two tests walk, so chained, lone and native
 * targets are all asked the same things. The remaining tests cover the creation and destruction
 * chain, the arithmetic of a translated mouse event and the null answers of the dummy event.
 */
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/GUI/CNativeTargets.h"
#include "Pellam/GUI/CTranslatedMouseEvent.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace EventTargetsTest
{
    using namespace Pellam;
    using namespace Pellam::GUI;

    // A mouse event whose state the test sets directly in the fields. Modifiers and buttons are
    // bit masks, with the key or button constant as the bit number.
    struct CMouse : IMouseEvent
    {
        Private::CDummyEvent m_Native;
        Core::C2DPoint m_Position;
        int m_Modifiers = 0;
        int m_Buttons = 0;

        INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        Core::C2DPoint GetPosition() const override { return m_Position; }
        // The shift binds tighter than the bitwise and, so this reads bit number key: with
        // m_Modifiers 4, key 2 gives 4 >> 2 & 1 = 1. The range check comes first because shifting
        // by a negative count is undefined; keys outside 0 to 3 count as up.
        bool IsModifierKeyDown(int key) const override { return key >= 0 && key < 4 && (m_Modifiers >> key & 1) != 0; }
        bool IsButtonDown(int button) const override
        {
            return button >= 0 && button < 3 && (m_Buttons >> button & 1) != 0;
        }
        // Looks at the whole mask, so unlike IsButtonDown it has no range limit.
        bool IsAnyButtonDown() const override { return m_Buttons != 0; }
    };

    struct CWheel : IMouseWheelEvent
    {
        Private::CDummyEvent m_Native;
        INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        int GetDelta() const override { return 2; }
        bool IsModifierKeyDown(int) const override { return false; }
    };

    // One fixed key press of the character a, with no modifiers and no repeat.
    struct CKey : IKeyEvent
    {
        Private::CDummyEvent m_Native;
        INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        int GetKeyCode() const override { return kKeyCharacter; }
        signed char GetCharacter() const override { return 'a'; }
        bool IsModifierKeyDown(int) const override { return false; }
        bool IsKeyDown() const override { return true; }
        int GetRepeatCount() const override { return 0; }
    };

    // Records the slot names it receives and answers true, so that forwarding shows in both.
    struct CRecordingMouse : IMouseTarget
    {
        std::vector<std::string> m_Calls;
        // Answering true matters as much as the record: a target with nothing behind it is
        // expected to answer false, so a true at the front of the chain shows that the answer
        // travelled back from here.
        bool Note(const char* name)
        {
            m_Calls.emplace_back(name);
            return true;
        }
        bool OnLeftButtonDown(const IMouseEvent&) override { return Note("LeftButtonDown"); }
        bool OnLeftButtonUp(const IMouseEvent&) override { return Note("LeftButtonUp"); }
        bool OnLeftClick(const IMouseEvent&) override { return Note("LeftClick"); }
        bool OnLeftDoubleClick(const IMouseEvent&) override { return Note("LeftDoubleClick"); }
        bool OnRightButtonDown(const IMouseEvent&) override { return Note("RightButtonDown"); }
        bool OnRightButtonUp(const IMouseEvent&) override { return Note("RightButtonUp"); }
        bool OnRightClick(const IMouseEvent&) override { return Note("RightClick"); }
        bool OnRightDoubleClick(const IMouseEvent&) override { return Note("RightDoubleClick"); }
        bool OnMouseEnter(const IMouseEvent&) override { return Note("MouseEnter"); }
        bool OnMouseMove(const IMouseEvent&) override { return Note("MouseMove"); }
        bool OnMouseHover(const IMouseEvent&) override { return Note("MouseHover"); }
        bool OnMouseLeave(const IEvent&) override { return Note("MouseLeave"); }
        bool OnMouseDrag(const IMouseEvent&) override { return Note("MouseDrag"); }
        bool OnMouseWheel(const IMouseWheelEvent&) override { return Note("MouseWheel"); }
    };

    struct CRecordingKeyboard : IKeyboardTarget
    {
        std::vector<std::string> m_Calls;
        bool Note(const char* name)
        {
            m_Calls.emplace_back(name);
            return true;
        }
        bool OnKeyDown(const IKeyEvent&) override { return Note("KeyDown"); }
        bool OnKeyUp(const IKeyEvent&) override { return Note("KeyUp"); }
        bool OnKeyChar(const IKeyEvent&) override { return Note("KeyChar"); }
        bool WantsKey(const IKeyEvent&) override { return Note("WantsKey"); }
        bool OnFocusGained(const IEvent&) override { return Note("FocusGained"); }
        bool OnFocusLost(const IEvent&) override { return Note("FocusLost"); }
    };

    struct CCountingWindowProc : IWindowProc
    {
        int m_Calls = 0;
        void DefaultWindowProc(INativeEvent&) override { ++m_Calls; }
    };

    // One row of the slot table. m_Name must equal the string CRecordingMouse notes for that slot,
    // since the test compares the two. Wrapping the call in a function of the target alone lets
    // slots with different event parameters share one row type.
    struct CMouseSlot
    {
        const char* m_Name;
        std::function<bool(IMouseTarget&)> m_Call;
        // Whether the native default target hands it to the system.
        bool m_NativeDefault;
    };

    // The rows refer to the caller's events and do not copy them, so mouse and wheel must outlive
    // the returned vector. A new slot needs a row here to be covered by both mouse tests.
    std::vector<CMouseSlot> MouseSlots(const CMouse& mouse, const CWheel& wheel)
    {
        // A lambda that captures this reference refers to the caller's object and not to the local
        // name, so the rows stay usable after the function returns.
        const IMouseEvent& m = mouse;
        const IMouseWheelEvent& w = wheel;
        return {
            {"LeftButtonDown", [&m](IMouseTarget& t) { return t.OnLeftButtonDown(m); }, true},
            {"LeftButtonUp", [&m](IMouseTarget& t) { return t.OnLeftButtonUp(m); }, true},
            {"LeftClick", [&m](IMouseTarget& t) { return t.OnLeftClick(m); }, true},
            {"LeftDoubleClick", [&m](IMouseTarget& t) { return t.OnLeftDoubleClick(m); }, true},
            {"RightButtonDown", [&m](IMouseTarget& t) { return t.OnRightButtonDown(m); }, true},
            {"RightButtonUp", [&m](IMouseTarget& t) { return t.OnRightButtonUp(m); }, true},
            {"RightClick", [&m](IMouseTarget& t) { return t.OnRightClick(m); }, false},
            {"RightDoubleClick", [&m](IMouseTarget& t) { return t.OnRightDoubleClick(m); }, true},
            {"MouseEnter", [&m](IMouseTarget& t) { return t.OnMouseEnter(m); }, false},
            {"MouseMove", [&m](IMouseTarget& t) { return t.OnMouseMove(m); }, false},
            {"MouseHover", [&m](IMouseTarget& t) { return t.OnMouseHover(m); }, true},
            {"MouseLeave", [&m](IMouseTarget& t) { return t.OnMouseLeave(m); }, false},
            {"MouseDrag", [&m](IMouseTarget& t) { return t.OnMouseDrag(m); }, true},
            {"MouseWheel", [&w](IMouseTarget& t) { return t.OnMouseWheel(w); }, true},
        };
    }

    TEST(EventTargetsTest, MouseTargetForwardsEverySlotAndAnswersFalseAlone)
    {
        const CMouse mouse;
        const CWheel wheel;
        for (const CMouseSlot& slot : MouseSlots(mouse, wheel))
        {
            // All slots share the same expectations, so a failure message would not tell which
            // slot it belongs to without this name.
            SCOPED_TRACE(slot.m_Name);
            // A new recorder for each slot keeps earlier calls out of the comparison below.
            CRecordingMouse next;
            CMouseTarget chained(&next);
            EXPECT_TRUE(slot.m_Call(chained));
            // Comparing the whole list, and not just looking for the name, also catches a slot
            // that is forwarded twice or lands in a second slot.
            EXPECT_EQ(next.m_Calls, std::vector<std::string>{slot.m_Name});

            CMouseTarget alone;
            EXPECT_FALSE(slot.m_Call(alone));
        }
    }

    // The native target answers false in every slot, whether or not it passed the event on, so the
    // window procedure's counter is what tells the two cases apart. LeftClick, for example, must
    // raise it to 1 while RightClick must leave it at 0.
    TEST(EventTargetsTest, NativeMouseTargetHandsTheDocumentedSlotsToTheSystem)
    {
        const CMouse mouse;
        const CWheel wheel;
        for (const CMouseSlot& slot : MouseSlots(mouse, wheel))
        {
            SCOPED_TRACE(slot.m_Name);
            CCountingWindowProc windowProc;
            CNativeMouseTarget target(windowProc);
            EXPECT_FALSE(slot.m_Call(target));
            EXPECT_EQ(windowProc.m_Calls, slot.m_NativeDefault ? 1 : 0);
        }
    }

    // Puts each keyboard slot through three setups: chained to a recorder, alone, and native with
    // a counter. WantsKey is the one row expected not to reach the window procedure.
    TEST(EventTargetsTest, KeyboardTargetsForwardOrFallBack)
    {
        const CKey key;
        // The focus slots take a plain IEvent, so the dummy event serves them without a key event.
        const Private::CDummyEvent plain;
        struct CKeySlot
        {
            const char* m_Name;
            std::function<bool(IKeyboardTarget&)> m_Call;
            bool m_NativeDefault;
        };
        const std::vector<CKeySlot> slots = {
            {"KeyDown", [&key](IKeyboardTarget& t) { return t.OnKeyDown(key); }, true},
            {"KeyUp", [&key](IKeyboardTarget& t) { return t.OnKeyUp(key); }, true},
            {"KeyChar", [&key](IKeyboardTarget& t) { return t.OnKeyChar(key); }, true},
            {"WantsKey", [&key](IKeyboardTarget& t) { return t.WantsKey(key); }, false},
            {"FocusGained", [&plain](IKeyboardTarget& t) { return t.OnFocusGained(plain); }, true},
            {"FocusLost", [&plain](IKeyboardTarget& t) { return t.OnFocusLost(plain); }, true},
        };
        for (const CKeySlot& slot : slots)
        {
            SCOPED_TRACE(slot.m_Name);
            CRecordingKeyboard next;
            CKeyboardTarget chained(&next);
            EXPECT_TRUE(slot.m_Call(chained));
            EXPECT_EQ(next.m_Calls, std::vector<std::string>{slot.m_Name});

            CKeyboardTarget alone;
            EXPECT_FALSE(slot.m_Call(alone));

            // Counts from zero for each slot, so the expected value is exactly 1 or 0.
            CCountingWindowProc windowProc;
            CNativeKeyboardTarget native(windowProc);
            EXPECT_FALSE(slot.m_Call(native));
            EXPECT_EQ(windowProc.m_Calls, slot.m_NativeDefault ? 1 : 0);
        }
    }

    TEST(EventTargetsTest, EventsTargetChainsToTheNativeHandler)
    {
        // Overrides only OnDestroy. OnCreate stays inherited, so the creation check below
        // exercises the base class's own forwarding.
        struct CRefusing : CWidgetEventsTarget
        {
            using CWidgetEventsTarget::CWidgetEventsTarget;
            int m_Destroys = 0;
            void OnDestroy(const IEvent& event) override
            {
                ++m_Destroys;
                // The base call carries the event on to the next target; without it the chain
                // would end at this override.
                CWidgetEventsTarget::OnDestroy(event);
            }
        };
        struct CCreate : IWindowCreateEvent
        {
            Private::CDummyEvent m_Native;
            INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
            Core::C2DRectangle GetRect() const override { return {}; }
        };
        // Declared from the end of the chain to its front. Locals are destroyed in reverse, so no
        // object outlives the one it was given.
        CCountingWindowProc windowProc;
        CNativeWidgetEventsHandler handler(windowProc);
        CRefusing target(&handler);
        const CCreate create;
        // The target has no answer of its own here; the true comes from the native handler behind
        // it.
        EXPECT_TRUE(target.OnCreate(create));
        target.OnDestroy(create);
        EXPECT_EQ(target.m_Destroys, 1);
        EXPECT_EQ(windowProc.m_Calls, 0);
        // Creation and destruction left the counter at 0, so this explicit call alone accounts for
        // the 1 that follows.
        handler.CallDefault(create);
        EXPECT_EQ(windowProc.m_Calls, 1);

        // A creation refused further down the chain is refused by the whole chain.
        struct CNo : CWidgetEventsTarget
        {
            bool OnCreate(const IWindowCreateEvent&) override { return false; }
        } refusing;
        // This target is a plain one, and the earlier chain answered true, so a false here must
        // have come from the target behind it.
        CWidgetEventsTarget front(&refusing);
        EXPECT_FALSE(front.OnCreate(create));
    }

    TEST(EventTargetsTest, TranslatedMouseEventMovesOnlyThePosition)
    {
        CMouse mouse;
        mouse.m_Position = Core::C2DPoint(15, 25);
        mouse.m_Modifiers = 1 << kModifierShift;
        mouse.m_Buttons = 1 << kRightButton;
        // The vector is added to the position: 15 - 10 = 5 and 25 - 20 = 5. Everything else is
        // asked of the wrapped event.
        const Private::CTranslatedMouseEvent translated(Core::C2DVector(-10, -20), mouse);
        EXPECT_EQ(translated.GetPosition(), Core::C2DPoint(5, 5));
        EXPECT_TRUE(translated.IsModifierKeyDown(kModifierShift));
        EXPECT_FALSE(translated.IsModifierKeyDown(kModifierAlt));
        // Key 7 lies outside the range CMouse accepts, so its check answers false.
        EXPECT_FALSE(translated.IsModifierKeyDown(7));
        EXPECT_TRUE(translated.IsButtonDown(kRightButton));
        EXPECT_FALSE(translated.IsButtonDown(kLeftButton));
        EXPECT_TRUE(translated.IsAnyButtonDown());
        // Compares addresses, because the translated event must hand out the same native event and
        // not a copy.
        EXPECT_EQ(&translated.GetNativeEvent(), &mouse.GetNativeEvent());

        // Offsets at the ends of the int range wrap instead of overflowing.
        mouse.m_Position = Core::C2DPoint(2147483647, -2147483647 - 1);
        // x is 2147483647 + 1, which wraps to -2147483648, and y is -2147483648 - 1, which wraps
        // to 2147483647. The minimum is spelled as -2147483647 - 1 because 2147483648 does not fit
        // in an int before the minus sign is applied.
        const Private::CTranslatedMouseEvent extreme(Core::C2DVector(1, -1), mouse);
        EXPECT_EQ(extreme.GetPosition(), Core::C2DPoint(-2147483647 - 1, 2147483647));
    }

    TEST(EventTargetsTest, DummyEventIsItsOwnInertNativeEvent)
    {
        Private::CDummyEvent event;
        INativeEvent& native = event.GetNativeEvent();
        // The cast gives the address of the INativeEvent part of the object, which need not equal
        // the address of the object itself when a class has several bases.
        EXPECT_EQ(&native, static_cast<INativeEvent*>(&event));
        // These two calls have no result to check; the test asks that they return normally when
        // given null.
        native.CallSuper(nullptr);
        native.SendTo(nullptr);
        EXPECT_EQ(native.GetReceiver(), nullptr);
        EXPECT_EQ(native.GetSelector(), nullptr);
        EXPECT_EQ(native.GetNSEvent(), nullptr);
        EXPECT_EQ(native.GetArguments(), nullptr);
    }
} // namespace EventTargetsTest
