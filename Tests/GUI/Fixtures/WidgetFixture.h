/*
 * Gives widget tests a real native window and a widget whose input can be watched. A test derives
 * from CWidgetTest, puts a CTestWidget into the content view with Make, and calls Record to swap
 * the recording targets in for the inherited ones. Both targets write to the widget's single
 * CCallLog, so mouse and keyboard calls stand in one list in the order they came, until Take or
 * TakeInput empties it. The graphics is lent by the test, which can change its public fields
 * between events and read back how often it was drawn.
 */
#pragma once

#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/OSX/CWidget.h"
#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/I2DGraphics.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// What the widget tests share: a plain native widget whose targets record what reaches them, a graphics painting a
// colour and letting the mouse through on its left part, and a window on the virtual clock.
namespace WidgetFixture
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;
    namespace Graphics = Pellam::Graphics;
    using Core::C2DPoint;
    using Core::C2DRectangle;
    using Core::C2DSize;

    // Painted in a colour over its whole size; the points left of m_PassLeftOf (its own coordinates) are not its
    // own, so the mouse goes through them.
    class CTestGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        // The path is cleared before the rectangle is added, so that no leftover shape is filled
        // with it, and again afterwards, so that none is left for the next drawing. The two
        // opacities multiply: m_Alpha 0.5 under m_Opacity 0.5 paints at 0.25.
        void Draw(Graphics::IDrawSurface& surface) const override
        {
            ++m_Draws;
            surface.GetSource().SetRGBA(m_Red, m_Green, m_Blue, m_Alpha * m_Opacity);
            surface.GetPath().Clear();
            surface.GetPath().Rectangle(0, 0, m_Size.width, m_Size.height);
            surface.FillPath();
            surface.GetPath().Clear();
        }
        // Only the left limit is tested. With m_PassLeftOf at 50, x = 49 goes through and x = 50
        // hits; at the default 0, every point from x = 0 rightwards hits.
        bool HitTest(const C2DPoint& point) const override { return point.x >= m_PassLeftOf; }
        bool SetOpacity(double opacity) override
        {
            m_Opacity = opacity;
            return true;
        }
        C2DSize GetSize() const override { return m_Size; }
        Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
        // Stores the size without raising m_SizeChanged; a test that needs the notification has to
        // raise it itself.
        void SetSize(const C2DSize& size) override { m_Size = size; }
        Core::TIArgEventProvider<const C2DRectangle&>& GetRedrawEvent() override { return m_Redraw; }
        bool IsTransparent() const override { return m_Transparent; }

        C2DSize m_Size;
        double m_Red = 1, m_Green = 0, m_Blue = 0, m_Alpha = 1;
        double m_Opacity = 1;
        bool m_Transparent = false;
        int m_PassLeftOf = 0;
        // Mutable because Draw is const yet has to count its calls.
        mutable int m_Draws = 0;
        Core::CEventProvider m_SizeChanged;
        Core::TArgEventProvider<const C2DRectangle&> m_Redraw;
    };

    // The calls a target got, by name; a hook runs after each.
    struct CCallLog
    {
        std::vector<std::string> m_Calls;
        std::function<void(const std::string&)> m_Hook;

        // The call is stored before the hook runs, so the hook finds it at the end of m_Calls. The
        // hook gets the caller's string and not the stored element, so it may empty the log with
        // Take while it runs.
        void Add(const std::string& call)
        {
            m_Calls.push_back(call);
            if (m_Hook)
                m_Hook(call);
        }
        // Leaves the log empty, so each check sees only the calls since the one before.
        std::vector<std::string> Take() { return std::exchange(m_Calls, {}); }
        // Without the focus changes.
        std::vector<std::string> TakeInput()
        {
            // This empties the whole log, so the focus calls filtered out below are gone for a
            // later Take as well.
            std::vector<std::string> calls = Take();
            // A search backwards from position 0 can match only at the start, which makes this a
            // prefix test: "focus gained" and "focus lost" go, "key down 36" stays.
            calls.erase(std::remove_if(calls.begin(), calls.end(),
                                       [](const std::string& call) { return call.rfind("focus", 0) == 0; }),
                        calls.end());
            return calls;
        }
    };

    // Every handler answers true after writing its name to the log. The log is held by reference
    // and must outlive the target.
    class CRecordingMouseTarget : public virtual GUI::IMouseTarget
    {
    public:
        explicit CRecordingMouseTarget(CCallLog& log) : m_Log(log) {}

        bool OnLeftButtonDown(const GUI::IMouseEvent& e) override { return Add("down", e); }
        bool OnLeftButtonUp(const GUI::IMouseEvent& e) override { return Add("up", e); }
        bool OnLeftClick(const GUI::IMouseEvent& e) override { return Add("click", e); }
        bool OnLeftDoubleClick(const GUI::IMouseEvent& e) override { return Add("double click", e); }
        bool OnRightButtonDown(const GUI::IMouseEvent& e) override { return Add("right down", e); }
        bool OnRightButtonUp(const GUI::IMouseEvent& e) override { return Add("right up", e); }
        bool OnRightClick(const GUI::IMouseEvent& e) override { return Add("right click", e); }
        bool OnRightDoubleClick(const GUI::IMouseEvent& e) override { return Add("right double click", e); }
        bool OnMouseEnter(const GUI::IMouseEvent& e) override { return Add("enter", e); }
        bool OnMouseMove(const GUI::IMouseEvent& e) override { return Add("move", e); }
        bool OnMouseHover(const GUI::IMouseEvent& e) override { return Add("hover", e); }
        // A leave event carries no position or buttons here, so m_Position, m_Left and m_Right
        // keep the values of the event before it.
        bool OnMouseLeave(const GUI::IEvent&) override
        {
            m_Log.Add("leave");
            return true;
        }
        bool OnMouseDrag(const GUI::IMouseEvent& e) override { return Add("drag", e); }
        // Logs the delta with the name and, unlike the handlers that go through Add, leaves the
        // stored position and buttons alone.
        bool OnMouseWheel(const GUI::IMouseWheelEvent& e) override
        {
            m_Log.Add("wheel " + std::to_string(e.GetDelta()));
            return true;
        }

        // The last event's position and buttons.
        C2DPoint m_Position;
        bool m_Left = false;
        bool m_Right = false;

    private:
        // Position and buttons are stored before the call is logged, so a hook run by the log
        // already reads the values of this event.
        bool Add(const char* name, const GUI::IMouseEvent& event)
        {
            m_Position = event.GetPosition();
            m_Left = event.IsButtonDown(GUI::kLeftButton);
            m_Right = event.IsButtonDown(GUI::kRightButton);
            m_Log.Add(name);
            return true;
        }

        CCallLog& m_Log;
    };

    class CRecordingKeyboardTarget : public virtual GUI::IKeyboardTarget
    {
    public:
        explicit CRecordingKeyboardTarget(CCallLog& log) : m_Log(log) {}

        bool OnKeyDown(const GUI::IKeyEvent& e) override { return Add("key down", e); }
        bool OnKeyUp(const GUI::IKeyEvent& e) override { return Add("key up", e); }
        bool OnKeyChar(const GUI::IKeyEvent& e) override { return Add("key char", e); }
        // Answers from m_Wants and is not logged, so being asked leaves no trace among the
        // recorded calls.
        bool WantsKey(const GUI::IKeyEvent&) override { return m_Wants; }
        bool OnFocusGained(const GUI::IEvent&) override
        {
            m_Log.Add("focus gained");
            return true;
        }
        bool OnFocusLost(const GUI::IEvent&) override
        {
            m_Log.Add("focus lost");
            return true;
        }

        // A test sets this to false to have the widget turn keys down.
        bool m_Wants = true;

    private:
        // The key code becomes part of the entry: code 36 on a press is logged as "key down 36".
        bool Add(const char* name, const GUI::IKeyEvent& event)
        {
            m_Log.Add(std::string(name) + " " + std::to_string(event.GetKeyCode()));
            return true;
        }

        CCallLog& m_Log;
    };

    // A plain native widget; with recording targets once Record is called, with a graphics once one is given.
    class CTestWidget : public GUI::CWidget
    {
    public:
        bool CreateNative(GUI::IWidget& parent) override { return CreateNativeView(parent); }

        // The choice is made at each call, so Record takes effect at the next lookup, even on a
        // widget that already has its native view.
        GUI::IMouseTarget& GetMouseTarget() override
        {
            return m_Recording ? static_cast<GUI::IMouseTarget&>(m_Mouse) : CWidget::GetMouseTarget();
        }
        GUI::IKeyboardTarget& GetKeyboardTarget() override
        {
            return m_Recording ? static_cast<GUI::IKeyboardTarget&>(m_Keyboard) : CWidget::GetKeyboardTarget();
        }
        Graphics::I2DGraphics* GetGraphics() const override { return m_Graphics; }
        // The rectangle is kept first, and the base class runs even when m_AcceptCreate is false.
        // A refusal therefore comes after the normal creation work and not in place of it.
        bool NotifyCreate(const GUI::IWindowCreateEvent& event) override
        {
            m_CreateRect = event.GetRect();
            return CWidget::NotifyCreate(event) && m_AcceptCreate;
        }

        void Record() { m_Recording = true; }

        // Must stay declared before the two targets: they bind to it as they are built, and
        // members are destroyed in reverse order, so the log outlives them.
        CCallLog m_Log;
        CRecordingMouseTarget m_Mouse{m_Log};
        CRecordingKeyboardTarget m_Keyboard{m_Log};
        // Borrowed and not deleted here; null means the widget has no graphics.
        CTestGraphics* m_Graphics = nullptr;
        bool m_AcceptCreate = true;
        C2DRectangle m_CreateRect;

    private:
        bool m_Recording = false;
    };

    // Counts the notifications of an event provider.
    class CCounter
    {
    public:
        // Listens from construction to destruction, so the provider must outlive the counter.
        // m_Command is already built when this body runs, because member initialisers come first.
        // It points back at this object, which is why copying is ruled out.
        explicit CCounter(Core::IEventProvider& provider) : m_Provider(provider) { m_Provider.AddListener(m_Command); }
        ~CCounter() { m_Provider.RemoveListener(m_Command); }
        CCounter(const CCounter&) = delete;
        CCounter& operator=(const CCounter&) = delete;

        int m_Count = 0;

    private:
        void Count() { ++m_Count; }

        Core::IEventProvider& m_Provider;
        Core::TCommand<CCounter> m_Command{this, &CCounter::Count};
    };

    // A window of 300 x 200 content points at (100, 200) on the screen, key and in front; the widgets go into its
    // content view. Everything runs on the virtual clock; runtime faults fail the test.
    class CWidgetTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Testing::Reset();
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 3);
            // Without this, closing the window would also release it, and the release in TearDown
            // would be one too many.
            m_Window->setReleasedWhenClosed(ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
        }
        // The faults are read last, so that those raised while closing, releasing or resetting
        // fail the test too.
        void TearDown() override
        {
            m_Window->close();
            m_Window->release();
            Testing::Reset();
            EXPECT_TRUE(m_Faults.Take().empty());
        }

        AppKit::NSView* Content() const { return m_Window->contentView(); }
        AppKit::NSView* ViewOf(const GUI::IWidget& widget) const
        {
            return static_cast<AppKit::NSView*>(widget.GetNativeHandle());
        }

        // Makes the widget in the content view at a top-left rectangle.
        void Make(CTestWidget& widget, const C2DRectangle& rect)
        {
            // Position and size are set before the view is made, so that creation already finds
            // the final rectangle.
            widget.SetPosition(rect.origin);
            widget.SetSize(rect.size);
            // A failed assertion returns from Make only; the calling test goes on.
            ASSERT_TRUE(widget.CreateNativeView(Content()));
        }

        // Narrows to float, the type of the coordinates in NSPoint.
        AppKit::NSPoint At(double x, double y) const
        {
            return AppKit::NSPoint{static_cast<float>(x), static_cast<float>(y)};
        }

        // The order of these members matters: the clock is built first and destroyed last, so it
        // is still there when the pool drains. The pool lives as long as the fixture, so objects
        // autoreleased in a test stay until after TearDown.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        PellamTest::CRuntimeFaultCapture m_Faults;
        AppKit::NSWindow* m_Window = nullptr;
    };
} // namespace WidgetFixture
