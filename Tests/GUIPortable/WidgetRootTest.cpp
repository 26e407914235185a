/*
 * Runs a widget root against a fake system side, made of windows and views whose fields can be
 * read directly and a log of the native calls made. A widget starts without a view and keeps its
 * state itself; after Attach, position, size, visibility and the enabled state go through to the
 * view, and the tests compare the widget's answers with the view's fields. An empty call log shows
 * that a setter stopped early, and counters hooked to events show how often listeners were told.
 * The fake side is shared by all the tests, so it is reset before and after each one.
 */
#include "Fixtures/FakeSystemSide.h"
#include "Fixtures/TestObjects.h"

#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace WidgetRootTest
{
    using namespace Pellam;
    using namespace Pellam::Tests;
    using Core::C2DPoint;
    using Core::C2DRectangle;
    using Core::C2DSize;
    using Core::C2DVector;

    struct CCounter
    {
        int m_Count = 0;
        void Count() { ++m_Count; }
    };

    class WidgetRootTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            FakeSystemSide::Reset();
            m_Window = FakeSystemSide::MakeWindow(C2DRectangle(100, 50, 400, 322));
            m_View = FakeSystemSide::MakeView(C2DRectangle(30, 40, 50, 60), m_Window->m_Content);
        }
        // This runs before the fixture's members are destroyed, so an attached m_Widget is
        // destroyed only after the fake side has been reset.
        void TearDown() override { FakeSystemSide::Reset(); }

        // Counts the notifications of an event for the test's lifetime.
        CCounter& Count(Core::IEventProvider& event)
        {
            // Counter and command are allocated separately because the event and the command hold
            // their addresses; these must stay valid when the vectors grow on a later call.
            m_Counters.push_back(std::make_unique<CCounter>());
            m_Commands.push_back(std::make_unique<Core::TCommand<CCounter>>(m_Counters.back().get(), &CCounter::Count));
            event.AddListener(*m_Commands.back());
            return *m_Counters.back();
        }

        FakeSystemSide::CFakeWindow* m_Window = nullptr;
        FakeSystemSide::CFakeView* m_View = nullptr;
        std::vector<std::unique_ptr<CCounter>> m_Counters;
        std::vector<std::unique_ptr<Core::TCommand<CCounter>>> m_Commands;
        // Declared last: destroyed first, while the counters live.
        TestObjects::CTestWidget m_Widget;
    };

    TEST_F(WidgetRootTest, SettersGivenTheHeldValueDoNothing)
    {
        // Each case pairs an event with one call that repeats the starting value and one that
        // changes it. The repeating calls rely on a new widget being enabled, shown and at opacity
        // 1.
        struct CCase
        {
            const char* m_Name;
            std::function<Core::IEventProvider&(GUI::CWidgetRoot&)> m_Event;
            std::function<void(GUI::CWidgetRoot&)> m_SameValue;
            std::function<void(GUI::CWidgetRoot&)> m_NewValue;
        };
        const CCase cases[] = {
            {"enabled", [](GUI::CWidgetRoot& w) -> Core::IEventProvider& { return w.GetEnabledChangedEvent(); },
             [](GUI::CWidgetRoot& w) { w.SetEnabled(true); }, [](GUI::CWidgetRoot& w) { w.SetEnabled(false); }},
            {"shown", [](GUI::CWidgetRoot& w) -> Core::IEventProvider& { return w.GetVisibilityChangedEvent(); },
             [](GUI::CWidgetRoot& w) { w.Show(true); }, [](GUI::CWidgetRoot& w) { w.Show(false); }},
            {"opacity", [](GUI::CWidgetRoot& w) -> Core::IEventProvider& { return w.GetOpacityChangedEvent(); },
             [](GUI::CWidgetRoot& w) { w.SetOpacity(1.0f); }, [](GUI::CWidgetRoot& w) { w.SetOpacity(0.5f); }},
        };
        // Both states are tried, since an uncreated widget has only its own cached values and a
        // created one also has a view to consult.
        for (bool created : {false, true})
            for (const CCase& c : cases)
            {
                SCOPED_TRACE(std::string(c.m_Name) + (created ? " created" : " cached"));
                // The reset also empties the call log, so the check below sees this case alone.
                // The window is then made anew and the pointer from before the reset is not used
                // again.
                FakeSystemSide::Reset();
                m_Window = FakeSystemSide::MakeWindow(C2DRectangle(0, 0, 100, 122));
                TestObjects::CTestWidget widget;
                if (created)
                    widget.Attach(FakeSystemSide::MakeView(C2DRectangle(1, 2, 3, 4), m_Window->m_Content));
                CCounter counter;
                Core::TCommand<CCounter> command(&counter, &CCounter::Count);
                c.m_Event(widget).AddListener(command);
                c.m_SameValue(widget);
                EXPECT_EQ(counter.m_Count, 0);
                // This holds in the created case too, so neither attaching nor the repeated value
                // may add a native call.
                EXPECT_TRUE(FakeSystemSide::Calls().empty());
                c.m_NewValue(widget);
                // The second call meets the value that the first one has just stored, so the count
                // stays at 1.
                c.m_NewValue(widget);
                EXPECT_EQ(counter.m_Count, 1);
                c.m_Event(widget).RemoveListener(command);
            }
    }

    TEST_F(WidgetRootTest, CachedGeometryComesBackUnchangedBeforeCreation)
    {
        m_Widget.SetPosition(C2DPoint(7, 9));
        m_Widget.SetSize(C2DSize(20, 30));
        // A move is relative to the cached position: (7, 9) plus (1, -1) gives (8, 8).
        m_Widget.Move(C2DVector(1, -1));
        EXPECT_EQ(m_Widget.GetPosition(), C2DPoint(8, 8));
        EXPECT_EQ(m_Widget.GetSize(), C2DSize(20, 30));
        EXPECT_EQ(m_Widget.GetClientRect(), C2DRectangle(0, 0, 20, 30));
        EXPECT_FALSE(m_Widget.IsCreated());
        // Without a view the widget is not shown, even though its own visible flag starts out
        // true.
        EXPECT_FALSE(m_Widget.IsShown());
        EXPECT_EQ(m_Widget.GetOwningNativeWindow(), nullptr);
        EXPECT_TRUE(FakeSystemSide::Calls().empty());
    }

    TEST_F(WidgetRootTest, LightParentOffsetsTheNativeFrame)
    {
        TestObjects::CTestWidget lightParent;
        lightParent.SetPosition(C2DPoint(10, 20));
        m_Widget.SetLightParent(&lightParent);
        m_Widget.Attach(m_View);
        m_Widget.SetPosition(C2DPoint(5, 5));
        // The light parent has no view of its own here, so its position is added to the native
        // frame: (10, 20) plus (5, 5) gives (15, 25). The widget itself goes on answering in its
        // parent's coordinates.
        EXPECT_EQ(m_View->m_Frame.origin, C2DPoint(15, 25));
        EXPECT_EQ(m_Widget.GetPosition(), C2DPoint(5, 5));
        EXPECT_EQ(m_Widget.GetAbsolutePosition(), C2DPoint(15, 25));
        // Moving the light parent leaves the view where it is: the position relative to it follows.
        lightParent.SetPosition(C2DPoint(12, 20));
        // Worked out from the frame and not from a stored value: the view is still at (15, 25),
        // and less (12, 20) that leaves (3, 5).
        EXPECT_EQ(m_Widget.GetPosition(), C2DPoint(3, 5));
    }

    TEST_F(WidgetRootTest, GeometryGoesThroughTheView)
    {
        m_Widget.Attach(m_View);
        EXPECT_EQ(m_Widget.GetPosition(), C2DPoint(30, 40));
        EXPECT_EQ(m_Widget.GetSize(), C2DSize(50, 60));

        // These three calls ask for the geometry the view already has, so none of them may reach
        // the system side.
        m_Widget.SetPosition(C2DPoint(30, 40));
        m_Widget.Move(C2DVector());
        m_Widget.SetSize(C2DSize(50, 60));
        EXPECT_TRUE(FakeSystemSide::Calls().empty());

        m_Widget.Move(C2DVector(-5, 5));
        m_Widget.SetSize(C2DSize(70, 10));
        // The move is added to the old origin, (30, 40) plus (-5, 5), and the new size replaces
        // the old one without shifting that origin.
        EXPECT_EQ(m_View->m_Frame, C2DRectangle(25, 45, 70, 10));
        EXPECT_EQ(m_Widget.GetClientSize(), C2DSize(70, 10));
        // The view's origin (25, 45) is added to the window's (100, 50), with 22 more between the
        // top of the window and its content, which gives (125, 117).
        EXPECT_EQ(m_Widget.GetScreenPosition(), C2DPoint(125, 50 + 22 + 45));
        EXPECT_EQ(m_Widget.GetOwningNativeWindow(), FakeSystemSide::Handle(m_Window));
    }

    TEST_F(WidgetRootTest, ContentViewStaysAtTheOriginAndOutOfZOrder)
    {
        FakeSystemSide::CFakeView* sibling = FakeSystemSide::MakeView(C2DRectangle(0, 0, 5, 5), m_Window->m_Content);
        m_Widget.Attach(m_Window->m_Content);
        // For the view that fills the window, the position and both order requests are dropped
        // without effect. No widget lies above it, so it has no parent either.
        m_Widget.SetPosition(C2DPoint(3, 3));
        m_Widget.BringToFront();
        m_Widget.SendToBack();
        EXPECT_EQ(m_Widget.GetPosition(), C2DPoint());
        EXPECT_EQ(m_Widget.GetParent(), nullptr);

        TestObjects::CTestWidget child;
        child.Attach(m_View);
        child.BringToFront();
        // Subviews are listed from back to front, so the last entry is the frontmost view.
        EXPECT_EQ(m_Window->m_Content->m_Subviews.back(), m_View);
        child.SendToBack();
        EXPECT_EQ(m_Window->m_Content->m_Subviews.front(), m_View);
        TestObjects::CTestWidget other;
        other.Attach(sibling);
        // The child was just sent to the back, so this has to lift it past the only other view and
        // make it the last entry again.
        child.MoveAbove(other);
        EXPECT_EQ(m_Window->m_Content->m_Subviews.back(), m_View);
        // No parent was ever set on the child. The answer comes from the views: its view lies in
        // the content view, and m_Widget is attached to that one.
        EXPECT_EQ(child.GetParent(), &m_Widget);
    }

    TEST_F(WidgetRootTest, OpacityIsClampedAndNaNChangesNothing)
    {
        struct CCase
        {
            float m_Given;
            float m_Stored;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // The NaN row expects 1.0 because that is the opacity a new widget has, not because NaN is
        // clamped to it.
        const CCase cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}, {1e30f, 1.0f}, {-1e30f, 0.0f}, {nan, 1.0f}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Given);
            TestObjects::CTestWidget widget;
            widget.Attach(FakeSystemSide::MakeView(C2DRectangle(0, 0, 8, 4), m_Window->m_Content));
            widget.SetOpacity(c.m_Given);
            EXPECT_EQ(widget.GetOpacity(), c.m_Stored);
            // A change repaints the whole widget.
            EXPECT_EQ(widget.m_Invalidated.size(), c.m_Stored != 1.0f ? 1u : 0u);
            // Rows that end at the starting opacity, such as 1.5 clamped to 1.0, are no change and
            // leave this list empty.
            if (!widget.m_Invalidated.empty())
            {
                EXPECT_EQ(widget.m_Invalidated.front(), C2DRectangle(0, 0, 8, 4));
            }
        }
    }

    TEST_F(WidgetRootTest, VisibilityAndEnabledReachTheView)
    {
        m_Widget.Attach(m_View);
        m_Widget.Show(false);
        EXPECT_TRUE(m_View->m_Hidden);
        EXPECT_FALSE(m_Widget.IsVisible());
        EXPECT_FALSE(m_Widget.IsShown());
        m_Widget.Show(true);
        // A hidden ancestor hides the widget without changing its own flag.
        m_Window->m_Content->m_Hidden = true;
        // IsVisible reports the widget's own flag, while IsShown also needs the views above it to
        // be unhidden.
        EXPECT_TRUE(m_Widget.IsVisible());
        EXPECT_FALSE(m_Widget.IsShown());

        m_Widget.SetEnabled(false);
        EXPECT_FALSE(m_View->m_Enabled);
        // From here on the view ignores the enabled setting. The widget then reports true while
        // the view stays at false, which shows that the widget answers from its own flag.
        m_View->m_AnswersSetEnabled = false;
        m_Widget.SetEnabled(true);
        EXPECT_TRUE(m_Widget.IsEnabled());
        EXPECT_FALSE(m_View->m_Enabled);
    }

    TEST_F(WidgetRootTest, FocusMakesTheViewFirstResponderOfTheKeyWindow)
    {
        CCounter& focus = Count(m_Widget.GetFocusChangedEvent());
        // With no view yet the request has nothing to act on, and the widget does not claim a
        // focus it lacks.
        m_Widget.SetFocus(true);
        EXPECT_FALSE(m_Widget.HasFocus());
        m_Widget.Attach(m_View);
        // The earlier request was not saved up for Attach: the widget has no focus to give up, so
        // no unfocus call is made.
        m_Widget.SetFocus(false);
        EXPECT_EQ(FakeSystemSide::CountCalls("UnfocusView"), 0);
        m_Widget.SetFocus(true);
        EXPECT_TRUE(m_Widget.HasFocus());
        // Taking the focus also makes the widget's window the key window.
        EXPECT_EQ(FakeSystemSide::KeyWindow(), m_Window);
        m_Widget.SetFocus(false);
        EXPECT_FALSE(m_Widget.HasFocus());
        EXPECT_EQ(m_Window->m_FirstResponder, nullptr);
        // The system side reports focus changes; the root raises nothing itself.
        EXPECT_EQ(focus.m_Count, 0);
    }

    TEST_F(WidgetRootTest, SettingTheHeldCursorAgainKeepsItUsable)
    {
        std::unique_ptr<GUI::ICursor> beam(GUI::CreateSystemCursor(12));
        ASSERT_NE(beam, nullptr);
        m_Widget.SetCursor(beam.get());
        // The widget holds a cursor of its own by now, so the caller's may go at once.
        beam.reset();
        const GUI::ICursor* held = m_Widget.GetCursor();
        ASSERT_NE(held, nullptr);
        const Platform::ObjC::id native = held->GetNativeCursor();
        // The argument is the very object the widget holds. Were the old cursor released before
        // the new one is taken from it, this call would read freed memory.
        m_Widget.SetCursor(m_Widget.GetCursor());
        ASSERT_NE(m_Widget.GetCursor(), nullptr);
        // The native cursor is compared, not the wrapper, and held is not read again: the widget
        // is free to replace the wrapper object during the call.
        EXPECT_EQ(m_Widget.GetCursor()->GetNativeCursor(), native);
        m_Widget.SetCursor(nullptr);
        EXPECT_EQ(m_Widget.GetCursor(), nullptr);
    }

    TEST_F(WidgetRootTest, ParentsHitTestsAndDestruction)
    {
        FakeSystemSide::CFakeView* otherView =
            FakeSystemSide::MakeView(C2DRectangle(200, 0, 100, 100), m_Window->m_Content);
        TestObjects::CTestWidget other;
        other.Attach(otherView);
        m_Widget.Attach(m_View);
        // Points are in the widget's own coordinates. For a size of 50 x 60 the last point inside
        // is (49, 59), and x = 50 is already outside.
        EXPECT_TRUE(m_Widget.HitTest(C2DPoint(49, 59)));
        EXPECT_FALSE(m_Widget.HitTest(C2DPoint(50, 10)));
        // Lying within the bounds is not enough: the view can refuse the hit, and the widget must
        // then report a miss.
        m_View->m_Hits = false;
        EXPECT_FALSE(m_Widget.HitTest(C2DPoint(1, 1)));

        m_Widget.SetParent(other);
        EXPECT_EQ(m_View->m_Superview, otherView);
        EXPECT_EQ(m_Widget.GetParent(), &other);
        // The widget already has this parent, so the repeated call is skipped and the count below
        // stays at 1.
        m_Widget.SetParent(other);
        EXPECT_EQ(FakeSystemSide::CountCalls("SetViewParent"), 1);

        CCounter& destroyed = Count(m_Widget.GetDestroyedEvent());
        m_Widget.DestroySystemObject();
        EXPECT_FALSE(m_Widget.IsCreated());
        EXPECT_EQ(m_View->m_Superview, nullptr);
        // The system side raises it as the view goes.
        EXPECT_EQ(destroyed.m_Count, 0);
        // The view is gone by now, so destroying again must not remove it from its superview a
        // second time.
        m_Widget.DestroySystemObject();
        EXPECT_EQ(FakeSystemSide::CountCalls("RemoveViewFromSuperview"), 1);
    }

    TEST_F(WidgetRootTest, DeletedEventSeesAWholeWidget)
    {
        struct CWatcher
        {
            TestObjects::CTestWidget* m_Widget = nullptr;
            bool m_SawCursor = false;
            void Deleted()
            {
                // The listener reads the cursor while the widget is being deleted. It finds one
                // only if the event is raised before the widget gives up its members.
                m_SawCursor = m_Widget->GetCursor() != nullptr && m_Widget->GetCursor()->GetNativeCursor();
            }
        } watcher;
        Core::TCommand<CWatcher> command(&watcher, &CWatcher::Deleted);
        {
            // The widget is destroyed at the end of this block, while the command and the watcher
            // declared outside it are still there to receive the event.
            auto widget = std::make_unique<TestObjects::CTestWidget>();
            watcher.m_Widget = widget.get();
            std::unique_ptr<GUI::ICursor> arrow(GUI::CreateSystemCursor(0));
            widget->SetCursor(arrow.get());
            widget->GetDeletedEvent().AddListener(command);
        }
        EXPECT_TRUE(watcher.m_SawCursor);
    }

    TEST_F(WidgetRootTest, WrongAndMissingHandlesAreHarmless)
    {
        // A handle the system side does not know as a view: every operation answers zero.
        FakeSystemSide::CFakeView stray;
        m_Widget.Attach(&stray);
        m_Widget.SetPosition(C2DPoint(1, 1));
        m_Widget.SetSize(C2DSize(2, 2));
        m_Widget.Move(C2DVector(3, 3));
        m_Widget.BringToFront();
        m_Widget.SetFocus(true);
        m_Widget.Show(false);
        EXPECT_EQ(m_Widget.GetSize(), C2DSize());
        EXPECT_EQ(m_Widget.GetPosition(), C2DPoint());
        EXPECT_FALSE(m_Widget.HasFocus());
        EXPECT_TRUE(m_Widget.IsTransparent());
        EXPECT_EQ(m_Widget.GetParent(), nullptr);
        EXPECT_EQ(GUI::CWidgetRoot::FromNativeHandle(nullptr), nullptr);
        // None of the setters above, sent to the unknown handle, left an entry in the call log.
        EXPECT_TRUE(FakeSystemSide::Calls().empty());
    }
} // namespace WidgetRootTest
