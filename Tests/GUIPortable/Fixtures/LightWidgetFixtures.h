/*
 * Gives tests a light widget tree they can drive by hand and then question. A test builds light
 * widgets over a graphics that records draws and opacity requests, puts the root into a host, and
 * feeds hand-made events to the host's mouse and keyboard targets. What arrives is appended as
 * text to a log the test owns, which several widgets may share, so the order across widgets can be
 * compared. The objects hold references and raw pointers to each other, so logs, event providers
 * and root widgets must outlive whatever was built on them.
 */
#pragma once

#include "FakeSystemSide.h"
#include "TestObjects.h"

#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CLightWidgetInputManager.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <memory>
#include <string>
#include <vector>

// Light widgets over a graphics that counts what it is asked, a host in a fake window with the host's input manager
// and targets, and event records: what the tests of the light widgets share.
namespace LightWidgetFixtures
{
    using namespace Pellam;
    using namespace Pellam::Tests;
    using Core::C2DPoint;
    using Core::C2DRectangle;
    using Core::C2DSize;
    using Core::C2DVector;

    // Fills its area with one colour (with the opacity it took) and counts its draws; hits everywhere inside its
    // area unless told otherwise.
    class CCountingGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        explicit CCountingGraphics(const C2DSize& size, Core::CColor color = Core::CColor(200, 40, 40)) : m_Color(color)
        {
            m_Size = size;
        }

        void Draw(Graphics::IDrawSurface& surface) const override
        {
            ++m_Draws;
            Graphics::SetSourceColor(surface, m_Color, m_Opacity);
            Graphics::FillRectangle(surface, C2DRectangle(C2DPoint(), m_Size));
        }
        bool HitTest(const C2DPoint& point) const override
        {
            // The right and bottom edges lie outside: with a size of 20 by 10, (19, 9) hits while
            // (20, 9) and (19, 10) miss. An empty size never hits.
            return m_Hits && point.x >= 0 && point.x < m_Size.width && point.y >= 0 && point.y < m_Size.height;
        }
        bool SetOpacity(double opacity) override
        {
            // The request is recorded before it can be refused, so a test sees attempts that
            // failed too. After a refusal m_Opacity keeps its former value and Draw goes on using
            // it.
            m_OpacitiesAsked.push_back(opacity);
            if (!m_TakesOpacity)
                return false;
            m_Opacity = opacity;
            return true;
        }
        bool IsTransparent() const override { return m_Transparent; }

        // Stands in for a change in the graphics: it raises the redraw event with the given area
        // but draws nothing itself, so m_Draws moves only if a listener draws.
        void Redraw(const C2DRectangle& area) { m_RedrawEvent.Notify(area); }

        Core::CColor m_Color;
        bool m_Hits = true;
        bool m_TakesOpacity = true;
        bool m_Transparent = false;
        double m_Opacity = 1.0;
        mutable int m_Draws = 0;
        std::vector<double> m_OpacitiesAsked;
    };

    // Every call it gets, as "<name> <operation>", into a shared log, answered with true.
    class CLoggingMouse : public GUI::IMouseTarget
    {
    public:
        CLoggingMouse(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}

        bool OnLeftButtonDown(const GUI::IMouseEvent& e) override { return Note("LeftButtonDown", &e); }
        bool OnLeftButtonUp(const GUI::IMouseEvent& e) override { return Note("LeftButtonUp", &e); }
        bool OnLeftClick(const GUI::IMouseEvent& e) override { return Note("LeftClick", &e); }
        bool OnLeftDoubleClick(const GUI::IMouseEvent& e) override { return Note("LeftDoubleClick", &e); }
        bool OnRightButtonDown(const GUI::IMouseEvent& e) override { return Note("RightButtonDown", &e); }
        bool OnRightButtonUp(const GUI::IMouseEvent& e) override { return Note("RightButtonUp", &e); }
        bool OnRightClick(const GUI::IMouseEvent& e) override { return Note("RightClick", &e); }
        bool OnRightDoubleClick(const GUI::IMouseEvent& e) override { return Note("RightDoubleClick", &e); }
        bool OnMouseEnter(const GUI::IMouseEvent& e) override { return Note("MouseEnter", &e); }
        bool OnMouseMove(const GUI::IMouseEvent& e) override { return Note("MouseMove", &e); }
        bool OnMouseHover(const GUI::IMouseEvent& e) override { return Note("MouseHover", &e); }
        bool OnMouseLeave(const GUI::IEvent&) override { return Note("MouseLeave", nullptr); }
        bool OnMouseDrag(const GUI::IMouseEvent& e) override { return Note("MouseDrag", &e); }
        bool OnMouseWheel(const GUI::IMouseWheelEvent&) override { return Note("MouseWheel", nullptr); }

        // The position of the last positioned event.
        C2DPoint m_LastPosition;

    private:
        // Leave and wheel pass null because their events are not asked for a position;
        // m_LastPosition then keeps that of an earlier event. With the name "a", a move to (5, 7)
        // appends "a MouseMove" and stores (5, 7), and a following leave appends "a MouseLeave"
        // and leaves (5, 7) in place.
        bool Note(const char* operation, const GUI::IMouseEvent* event)
        {
            if (event != nullptr)
                m_LastPosition = event->GetPosition();
            m_Log.push_back(m_Name + " " + operation);
            return true;
        }

        std::string m_Name;
        std::vector<std::string>& m_Log;
    };

    // Writes entries in the same form as the mouse target, so both can share one log and keep
    // their relative order. WantsKey is logged as well, so being asked about a key leaves an entry
    // of its own.
    class CLoggingKeyboard : public GUI::IKeyboardTarget
    {
    public:
        CLoggingKeyboard(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}

        bool OnKeyDown(const GUI::IKeyEvent&) override { return Note("KeyDown"); }
        bool OnKeyUp(const GUI::IKeyEvent&) override { return Note("KeyUp"); }
        bool OnKeyChar(const GUI::IKeyEvent&) override { return Note("KeyChar"); }
        bool WantsKey(const GUI::IKeyEvent&) override { return Note("WantsKey"); }
        bool OnFocusGained(const GUI::IEvent&) override { return Note("FocusGained"); }
        bool OnFocusLost(const GUI::IEvent&) override { return Note("FocusLost"); }

    private:
        bool Note(const char* operation)
        {
            m_Log.push_back(m_Name + " " + operation);
            return true;
        }

        std::string m_Name;
        std::vector<std::string>& m_Log;
    };

    // A light widget over a counting graphics; with a log, its mouse and keyboard controls write into it.
    class CTestLightWidget : public GUI::CLightWidget
    {
    public:
        explicit CTestLightWidget(const C2DSize& size, std::vector<std::string>* log = nullptr, std::string name = "")
            : m_Graphics(size), m_Name(name)
        {
            // The graphics is a member of this class, so it does not exist yet while the base
            // constructor runs; connecting has to wait for this body.
            ConnectGraphics();
            if (log != nullptr)
            {
                m_Mouse = std::make_unique<CLoggingMouse>(name, *log);
                m_Keyboard = std::make_unique<CLoggingKeyboard>(name, *log);
                // The handlers get plain pointers; the unique_ptr members keep ownership. Without
                // a log both members stay null and the handlers' next targets are left alone.
                GetMouseHandler().SetNextTarget(m_Mouse.get());
                GetKeyboardHandler().SetNextTarget(m_Keyboard.get());
            }
        }
        ~CTestLightWidget() override
        {
            // Must happen here, while m_Graphics still exists: members are destroyed right after
            // this body.
            DisconnectGraphics();
            if (m_Deleted != nullptr)
                ++*m_Deleted;
        }

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        CCountingGraphics m_Graphics;
        std::string m_Name;
        std::unique_ptr<CLoggingMouse> m_Mouse;
        std::unique_ptr<CLoggingKeyboard> m_Keyboard;
        // Counted up by the destructor when set.
        int* m_Deleted = nullptr;
    };

    // The host's manager, writing down the registrations it is told and keeping their counts.
    class CRecordingManager : public GUI::CLightWidgetInputManager
    {
    public:
        using GUI::CLightWidgetInputManager::CLightWidgetInputManager;

        // Does not call the base version. m_Sources is a running balance: two adds and one removal
        // leave 1, and a removal without an add gives -1.
        void RegisterDragSource(bool add) override
        {
            m_Calls.push_back(add ? "source +" : "source -");
            m_Sources += add ? 1 : -1;
        }
        void RegisterDropType(const char* type, bool add) override
        {
            m_Calls.push_back(std::string(type) + (add ? " +" : " -"));
        }

        std::vector<std::string> m_Calls;
        int m_Sources = 0;
    };

    // A native widget in a shown fake window hosting one tree, with the host's input manager and targets, as the
    // light-widget adapter holds them.
    struct CHost
    {
        explicit CHost(GUI::ILightWidget& root, const C2DSize& size = C2DSize(200, 100)) : m_Root(root)
        {
            m_Window = FakeSystemSide::MakeWindow(C2DRectangle(100, 50, 400, 322));
            m_View = FakeSystemSide::MakeView(C2DRectangle(C2DPoint(10, 20), size), m_Window->m_Content);
            // The widget gets its native handle before the tree hears of its host, so whatever the
            // tree does on SetHost finds a bound widget.
            m_Widget.Attach(m_View);
            root.SetHost(&m_Widget, &m_Manager);
        }
        ~CHost()
        {
            // The root was given pointers to m_Widget and m_Manager, which die with this struct,
            // so it is detached first. A root whose host widget is no longer this one is left as
            // it is.
            if (m_Root.GetHostWidget() == &m_Widget)
                m_Root.SetParent(nullptr, 1, nullptr);
        }

        // Declaration order matters: m_Manager takes the address of m_Widget, and both targets
        // take m_Manager, so each must come after what it is built from. Destruction runs the
        // other way round.
        GUI::ILightWidget& m_Root;
        FakeSystemSide::CFakeWindow* m_Window = nullptr;
        FakeSystemSide::CFakeView* m_View = nullptr;
        Tests::TestObjects::CTestWidget m_Widget;
        CRecordingManager m_Manager{&m_Widget};
        GUI::CLightWidgetHostMouseTarget m_Mouse{&m_Root, m_Manager};
        GUI::CLightWidgetHostKeyboardTarget m_Keyboard{m_Manager};
    };

    struct CMouse : GUI::IMouseEvent
    {
        CMouse(int x, int y, int buttons = 0) : m_Position(x, y), m_Buttons(buttons) {}

        GUI::Private::CDummyEvent m_Native;
        C2DPoint m_Position;
        int m_Buttons;

        GUI::INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        C2DPoint GetPosition() const override { return m_Position; }
        bool IsModifierKeyDown(int) const override { return false; }
        bool IsButtonDown(int button) const override
        {
            // Bit n of m_Buttons stands for button n: 5 (binary 101) means buttons 0 and 2 are
            // down and 1 is up. Numbers outside 0 to 2 answer false before the shift, which would
            // be undefined for a negative count.
            return button >= 0 && button < 3 && (m_Buttons >> button & 1) != 0;
        }
        bool IsAnyButtonDown() const override { return m_Buttons != 0; }
    };

    struct CWheel : GUI::IMouseWheelEvent
    {
        GUI::Private::CDummyEvent m_Native;
        GUI::INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        int GetDelta() const override { return 1; }
        bool IsModifierKeyDown(int) const override { return false; }
    };

    struct CKey : GUI::IKeyEvent
    {
        GUI::Private::CDummyEvent m_Native;
        GUI::INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        int GetKeyCode() const override { return GUI::kKeyCharacter; }
        signed char GetCharacter() const override { return 'a'; }
        bool IsModifierKeyDown(int) const override { return false; }
        bool IsKeyDown() const override { return true; }
        int GetRepeatCount() const override { return 0; }
    };

    // Counts the notifications of events for its lifetime.
    class CEventCounter
    {
    public:
        // m_Command is initialised before this body runs, so the event never gets an unfinished
        // listener. The event must outlive the counter, whose destructor still uses it.
        explicit CEventCounter(Core::IEventProvider& event) : m_Event(event) { m_Event.AddListener(m_Command); }
        ~CEventCounter() { m_Event.RemoveListener(m_Command); }
        // m_Command carries a pointer to this object; a copied one would go on counting for the
        // original.
        CEventCounter(const CEventCounter&) = delete;
        CEventCounter& operator=(const CEventCounter&) = delete;

        int m_Count = 0;

    private:
        void Count() { ++m_Count; }

        Core::IEventProvider& m_Event;
        Core::TCommand<CEventCounter> m_Command{this, &CEventCounter::Count};
    };

    // Every rectangle an argument event gives, for its lifetime.
    class CRectangleLog
    {
    public:
        explicit CRectangleLog(Core::TIArgEventProvider<const C2DRectangle&>& event) : m_Event(event)
        {
            m_Event.AddListener(m_Command);
        }
        ~CRectangleLog() { m_Event.RemoveListener(m_Command); }
        CRectangleLog(const CRectangleLog&) = delete;
        CRectangleLog& operator=(const CRectangleLog&) = delete;

        std::vector<C2DRectangle> m_Rectangles;

    private:
        // The event hands over a reference, so a copy is stored and stays valid after the
        // notification. Repeated and empty rectangles are kept, one entry per notification.
        void Note(const C2DRectangle& rectangle) { m_Rectangles.push_back(rectangle); }

        Core::TIArgEventProvider<const C2DRectangle&>& m_Event;
        Core::TArgCommand<CRectangleLog, const C2DRectangle&> m_Command{this, &CRectangleLog::Note};
    };
} // namespace LightWidgetFixtures
