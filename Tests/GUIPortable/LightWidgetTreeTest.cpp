/*
 * Puts trees of light widgets through their paces: sibling order, ownership, invalidation,
 * geometry events, hosting, focus, cursors, hit tests and drag-and-drop registrations. The
 * ownership number given with a child decides who deletes it: tests pass 0 for widgets they keep
 * and 1 for heap widgets the parent may delete. Calls on a child travel up through its ancestors
 * to the host widget and its input manager, and the effects are read from logs and counters
 * attached to events or kept by the fakes. Several tests clear those logs, or create them late, so
 * that a check sees just the calls that follow. Trees are mostly taken apart with
 * RemoveAllChildren before the local widgets go out of scope.
 */
#include "Fixtures/DragDropFakes.h"
#include "Fixtures/LightWidgetFixtures.h"

#include "Pellam/GUI/CCursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace LightWidgetTreeTest
{
    using namespace LightWidgetFixtures;
    using DragDropFakes::CFakeSource;
    using DragDropFakes::CFakeTarget;
    using GUI::ILightWidget;

    // The fake system side is state shared between tests, so it is reset before and after each
    // one; a test then neither inherits windows or settings nor leaves its own behind.
    class LightWidgetTreeTest : public ::testing::Test
    {
    protected:
        void SetUp() override { FakeSystemSide::Reset(); }
        void TearDown() override { FakeSystemSide::Reset(); }

        // Joins the children's names from the bottom child to the top one, so "ab" means that b
        // lies above a. The cast is to a reference: a child that is no CTestLightWidget makes it
        // throw instead of being skipped.
        static std::string Order(GUI::CLightWidget& parent)
        {
            std::string order;
            std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(parent.CreateChildrenIterator());
            // A new iterator stands at the end, so without MoveToFirst the loop would stop at once
            // and the order would come out empty.
            for (children->MoveToFirst(); !children->IsAtEnd(); children->MoveToNext())
                order += dynamic_cast<CTestLightWidget&>(children->GetItem()).m_Name;
            return order;
        }
    };

    TEST_F(LightWidgetTreeTest, ChildrenKeepTheirOrderAndOwnership)
    {
        CTestLightWidget parent(C2DSize(100, 100));
        CTestLightWidget a(C2DSize(10, 10), nullptr, "a");
        CTestLightWidget b(C2DSize(10, 10), nullptr, "b");
        CTestLightWidget d(C2DSize(10, 10), nullptr, "d");
        CTestLightWidget stranger(C2DSize(10, 10), nullptr, "s");
        // On the heap, unlike its siblings, because it is added with ownership 1 below and the
        // parent may then delete it. The counter shows whether that happened too early.
        auto* c = new CTestLightWidget(C2DSize(10, 10), nullptr, "c");
        int cDeleted = 0;
        c->m_Deleted = &cDeleted;

        parent.AddChild(&a, 0, nullptr);
        parent.AddChild(&b, 0, nullptr);
        EXPECT_EQ(Order(parent), "ab");
        // The third argument names the sibling to go above: with a given, "ab" becomes "adb". A
        // null sibling means on top.
        parent.AddChild(&d, 0, &a);
        EXPECT_EQ(Order(parent), "adb") << "directly above the sibling";
        parent.AddChild(c, 1, nullptr);
        EXPECT_EQ(Order(parent), "adbc") << "on top";
        // The child is already there, so the sibling a is ignored and c stays last. Only the
        // ownership changes, from 1 to 0, which RemoveChild reports further down.
        parent.AddChild(c, 0, &a);
        EXPECT_EQ(Order(parent), "adbc") << "a child added again only takes the new ownership";
        EXPECT_EQ(c->GetParent(), &parent);

        // Removing d leaves "abc". The stranger has no place in this list, so d is not refused but
        // goes on top, giving "abcd".
        parent.RemoveChild(&d);
        parent.AddChild(&d, 0, &stranger);
        EXPECT_EQ(Order(parent), "abcd") << "a sibling that is no child puts the child on top";

        // The parent has no parent of its own, so bringing it to the front must be harmless and
        // leave its children alone. Then a moves from first to last: "abcd" becomes "bcda".
        parent.BringToFront();
        a.BringToFront();
        EXPECT_EQ(Order(parent), "bcda");

        // RemoveChild returns the ownership the parent held and hands it back with the child. It
        // deletes nothing itself, so a caller that gets 1 has to delete the widget.
        EXPECT_EQ(parent.RemoveChild(c), 0) << "the ownership given last";
        EXPECT_EQ(cDeleted, 0);
        EXPECT_EQ(c->GetParent(), nullptr);
        parent.AddChild(c, 1, nullptr);
        // Leaving through SetParent behaves like RemoveChild: c was owned with 1, yet it stays
        // alive and belongs to the test again.
        c->SetParent(nullptr, 1, nullptr);
        EXPECT_EQ(cDeleted, 0) << "leaving never deletes";
        EXPECT_EQ(Order(parent), "bda");
        // Added on top, c makes "bdac"; b to the front then makes "dacb". The entry of a child is
        // moved together with its ownership, so c still reports 1.
        parent.AddChild(c, 1, nullptr);
        b.BringToFront();
        EXPECT_EQ(Order(parent), "dacb");
        EXPECT_EQ(parent.RemoveChild(c), 1) << "BringToFront keeps the ownership";
        // A widget that is no child also yields 0, the same as a borrowed child, so the result
        // alone does not tell the two apart.
        EXPECT_EQ(parent.RemoveChild(&stranger), 0);
        delete c;
        parent.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, ChildrenIteratorWalksBothWays)
    {
        // The end is a single position reached from both sides: past the last child and before the
        // first. On an empty list MoveToLast lands there too.
        CTestLightWidget parent(C2DSize(100, 100));
        std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> empty(parent.CreateChildrenIterator());
        empty->MoveToLast();
        EXPECT_TRUE(empty->IsAtEnd());

        CTestLightWidget a(C2DSize(10, 10), nullptr, "a");
        CTestLightWidget b(C2DSize(10, 10), nullptr, "b");
        parent.AddChild(&a, 0, nullptr);
        parent.AddChild(&b, 0, nullptr);
        std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(parent.CreateChildrenIterator());
        EXPECT_TRUE(it->IsAtEnd()) << "a new iterator stands at the end";
        // From the end, one step back gives the last child, b, and the next gives a. A further
        // step leaves the list, and IsAtEnd reports that just as it does going forward.
        it->MovePrevious();
        EXPECT_EQ(&it->GetItem(), &b);
        it->MovePrevious();
        EXPECT_EQ(&it->GetItem(), &a);
        it->MovePrevious();
        EXPECT_TRUE(it->IsAtEnd());
        // Two children need two steps to reach the end, a to b and b to the end. The third step
        // checks that moving on from the end changes nothing.
        it->MoveToFirst();
        it->MoveToNext();
        it->MoveToNext();
        it->MoveToNext();
        EXPECT_TRUE(it->IsAtEnd()) << "stays at the end";
        parent.RemoveAllChildren();
    }

    // Three ways to close a loop are tried, through AddChild, through SetParent and with the
    // widget itself. Each is ignored without an error. A loop would leave the tree without a root,
    // and a walk up the parents would not finish.
    TEST_F(LightWidgetTreeTest, AWidgetCannotBecomeItsOwnDescendant)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget child(C2DSize(10, 10));
        top.AddChild(&child, 0, nullptr);
        child.AddChild(&top, 0, nullptr);
        top.SetParent(&child, 0, nullptr);
        // If the widget were taken from its parent before the check, this call would cost child
        // its place under top. The expectations below therefore look at the old links as well as
        // the refused ones.
        child.AddChild(&child, 0, nullptr);
        EXPECT_EQ(top.GetParent(), nullptr);
        EXPECT_EQ(child.GetParent(), &top);
        EXPECT_FALSE(child.HasChildren());
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, InvalidationGoesUpOffsetAndClipped)
    {
        // Smaller than the child's far corner on purpose. The child covers 10 to 40 across and 20
        // to 50 down, so clipping at 35 leaves a width of 35 - 10 = 25 and a height of 35 - 20 =
        // 15.
        CTestLightWidget top(C2DSize(35, 35));
        CHost host(top);
        CTestLightWidget child(C2DSize(30, 30));
        child.SetPosition(C2DPoint(10, 20));
        top.AddChild(&child, 0, nullptr);
        // Building the tree under a live host may already have invalidated something; the host's
        // list must start empty for the count of one below to mean this Invalidate call.
        host.m_Widget.m_Invalidated.clear();
        CRectangleLog topRects(top.GetInvalidateRectEvent());
        CRectangleLog childRects(child.GetInvalidateRectEvent());
        CEventCounter childInvalidated(child.GetInvalidatedEvent());

        child.Invalidate();
        ASSERT_EQ(topRects.m_Rectangles.size(), 1u);
        EXPECT_EQ(topRects.m_Rectangles[0], C2DRectangle(10, 20, 25, 15));
        ASSERT_EQ(host.m_Widget.m_Invalidated.size(), 1u);
        EXPECT_EQ(host.m_Widget.m_Invalidated[0], C2DRectangle(10, 20, 25, 15)) << "the top sits at the host's origin";
        EXPECT_EQ(childInvalidated.m_Count, 1);

        // One rectangle has no width, the other no height; either is enough to count as empty. The
        // log still holds the one entry from Invalidate above.
        child.InvalidateRect(C2DRectangle(1, 1, 0, 5));
        child.InvalidateRect(C2DRectangle(1, 1, 5, 0));
        EXPECT_EQ(childRects.m_Rectangles.size(), 1u) << "an empty rectangle raises nothing";

        // Hiding invalidates the old area in the parent, so the parent's log is cleared after Show
        // and not before. The child's own log is not touched by hiding and goes from one entry to
        // two with the next call.
        child.Show(false);
        topRects.m_Rectangles.clear();
        child.InvalidateRect(C2DRectangle(0, 0, 5, 5));
        EXPECT_EQ(childRects.m_Rectangles.size(), 2u) << "an invisible widget still tells its own listeners";
        EXPECT_TRUE(topRects.m_Rectangles.empty()) << "but nothing goes up";

        // The child is still hidden here, and the redraw of its graphics reaches its own listeners
        // all the same. The rectangle arrives unshifted, since graphics and widget share one
        // origin.
        child.m_Graphics.Redraw(C2DRectangle(2, 3, 4, 5));
        EXPECT_EQ(childRects.m_Rectangles.back(), C2DRectangle(2, 3, 4, 5)) << "the graphics' redraws invalidate";
        top.RemoveAllChildren();
    }

    // Showing, moving and fading change what the parent displays, not what the widget draws. The
    // area is therefore reported to the ancestors in their coordinates, and the child's own
    // rectangle log stays empty to the end of the test.
    TEST_F(LightWidgetTreeTest, GeometryChangesTellTheAncestorsOnly)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget child(C2DSize(30, 30));
        CTestLightWidget grandchild(C2DSize(5, 5));
        top.AddChild(&child, 0, nullptr);
        child.AddChild(&grandchild, 0, nullptr);
        CRectangleLog topRects(top.GetInvalidateRectEvent());
        CRectangleLog childRects(child.GetInvalidateRectEvent());
        CEventCounter visibility(child.GetVisibilityChangedEvent());
        CEventCounter childShown(child.GetShownChangedEvent());
        CEventCounter grandchildShown(grandchild.GetShownChangedEvent());
        CEventCounter grandchildMoved(grandchild.GetPositionChangedEvent());
        CEventCounter opacity(child.GetOpacityChangedEvent());

        child.Show(false);
        EXPECT_EQ(topRects.m_Rectangles, std::vector<C2DRectangle>{C2DRectangle(0, 0, 30, 30)}) << "once, the old area";
        EXPECT_TRUE(childRects.m_Rectangles.empty());
        // Visibility is the widget's own flag, while shown also depends on its ancestors. Hiding
        // child raises one visibility event for it, and a shown event for both child and
        // grandchild.
        EXPECT_EQ(visibility.m_Count, 1);
        EXPECT_EQ(childShown.m_Count, 1);
        EXPECT_EQ(grandchildShown.m_Count, 1);
        // Setting the state it already has raises nothing, so the count stays at one.
        child.Show(false);
        EXPECT_EQ(visibility.m_Count, 1);

        child.SetPosition(C2DPoint(5, 5));
        EXPECT_EQ(topRects.m_Rectangles.size(), 1u) << "an invisible widget only moves";
        // The grandchild's own position is unchanged, but its absolute position moved along with
        // its parent, which is why its listeners are told.
        EXPECT_EQ(grandchildMoved.m_Count, 1) << "the position event reaches the descendants";
        // Shown again so that moves invalidate, and the log is cleared because showing invalidates
        // as well.
        child.Show(true);
        topRects.m_Rectangles.clear();
        // A move to the present position and a move by nothing are both recognised as no change:
        // no area, no event.
        child.SetPosition(C2DPoint(5, 5));
        child.Move(C2DVector(0, 0));
        EXPECT_TRUE(topRects.m_Rectangles.empty());
        EXPECT_EQ(grandchildMoved.m_Count, 1);
        // From (5, 5) by (1, 2) to (6, 7). Both areas are needed, the old one to repaint what was
        // covered and the new one to paint the widget there.
        child.Move(C2DVector(1, 2));
        EXPECT_EQ(topRects.m_Rectangles,
                  (std::vector<C2DRectangle>{C2DRectangle(5, 5, 30, 30), C2DRectangle(6, 7, 30, 30)}));
        EXPECT_EQ(child.GetPosition(), C2DPoint(6, 7));

        // The rows run in order on one widget and the event counts add up. It starts at 1, so 1.5
        // is cut to 1 and raises nothing; -1 is cut to 0 and raises the first event; 0 again
        // raises none; 0.25 raises the second. Not-a-number is ignored and leaves 0.25 in place.
        const struct
        {
            float m_Given;
            float m_Stored;
            int m_Events;
        } opacities[] = {{1.5f, 1.0f, 0},
                         {-1.0f, 0.0f, 1},
                         {0.0f, 0.0f, 1},
                         {0.25f, 0.25f, 2},
                         {std::numeric_limits<float>::quiet_NaN(), 0.25f, 2}};
        for (const auto& c : opacities)
        {
            SCOPED_TRACE(c.m_Given);
            child.SetOpacity(c.m_Given);
            EXPECT_EQ(child.GetOpacity(), c.m_Stored);
            EXPECT_EQ(opacity.m_Count, c.m_Events);
        }
        EXPECT_TRUE(childRects.m_Rectangles.empty()) << "geometry never tells the widget's own listeners";
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, ShownAndPositionsFollowTheHost)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget child(C2DSize(30, 30));
        CTestLightWidget grandchild(C2DSize(5, 5));
        top.AddChild(&child, 0, nullptr);
        child.AddChild(&grandchild, 0, nullptr);
        child.SetPosition(C2DPoint(10, 10));
        grandchild.SetPosition(C2DPoint(1, 2));
        // Positions are relative to the parent and add up on the way: (10, 10) + (1, 2) = (11,
        // 12). This works without a host, whereas the screen position and the native window need
        // one and fall back to the default point and null.
        EXPECT_EQ(grandchild.GetAbsolutePosition(), C2DPoint(11, 12));
        EXPECT_FALSE(grandchild.IsShown()) << "a tree without host is never shown";
        EXPECT_EQ(grandchild.GetScreenPosition(), C2DPoint());
        EXPECT_EQ(grandchild.GetOwningNativeWindow(), nullptr);
        {
            // Hosts the tree for the length of this block. The grandchild finds the host widget,
            // manager and window although only the top was given them.
            CHost host(top);
            EXPECT_TRUE(grandchild.IsShown());
            EXPECT_EQ(grandchild.GetHostWidget(), &host.m_Widget);
            EXPECT_EQ(grandchild.GetInputManager(), &host.m_Manager);
            EXPECT_EQ(grandchild.GetOwningNativeWindow(), FakeSystemSide::Handle(host.m_Window));
            C2DPoint expected = host.m_Widget.GetScreenPosition();
            expected += C2DVector(11, 12);
            EXPECT_EQ(grandchild.GetScreenPosition(), expected);
            // The grandchild's own flag is untouched; one hidden ancestor is enough for it to
            // count as not shown. A hidden view of the host, set below, has the same effect.
            child.Show(false);
            EXPECT_FALSE(grandchild.IsShown());
            child.Show(true);
            host.m_View->m_Hidden = true;
            EXPECT_FALSE(grandchild.IsShown());
        }
        // The host detached the tree when it was destroyed, so the widgets do not keep a pointer
        // to a host that is gone.
        EXPECT_EQ(top.GetHostWidget(), nullptr);
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, SizeIsTheGraphicsSize)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget child(C2DSize(30, 30));
        top.AddChild(&child, 0, nullptr);
        CRectangleLog topRects(top.GetInvalidateRectEvent());
        CEventCounter sized(child.GetSizeChangedEvent());

        // The size is handed on to the graphics, and the widget reports what the graphics have.
        // The parent hears of both areas, 30 x 30 and 40 x 20, so that a strip given up by
        // shrinking is repainted.
        child.SetSize(C2DSize(40, 20));
        EXPECT_EQ(child.m_Graphics.GetSize(), C2DSize(40, 20));
        EXPECT_EQ(child.GetSize(), C2DSize(40, 20));
        EXPECT_EQ(sized.m_Count, 1);
        EXPECT_EQ(topRects.m_Rectangles,
                  (std::vector<C2DRectangle>{C2DRectangle(0, 0, 30, 30), C2DRectangle(0, 0, 40, 20)}))
            << "the old area, then the new one";
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, RemovingChildrenInvalidatesTheirAreas)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget borrowed(C2DSize(10, 10));
        auto* owned = new CTestLightWidget(C2DSize(20, 20));
        int deleted = 0;
        owned->m_Deleted = &deleted;
        borrowed.SetPosition(C2DPoint(3, 4));
        top.AddChild(&borrowed, 0, nullptr);
        top.AddChild(owned, 1, nullptr);
        CRectangleLog topRects(top.GetInvalidateRectEvent());

        EXPECT_EQ(top.RemoveChild(&borrowed), 0);
        EXPECT_EQ(topRects.m_Rectangles, std::vector<C2DRectangle>{C2DRectangle(3, 4, 10, 10)});
        // Adding borrowed again puts it above owned, which reverses the two. That is why the
        // removal below lists owned's area, 20 x 20 at the origin, before borrowed's at (3, 4).
        top.AddChild(&borrowed, 0, nullptr);
        topRects.m_Rectangles.clear();

        // Children owned with 1 are deleted and the others merely let go. The area of an owned
        // child is still reported, although the widget itself does not survive the call.
        top.RemoveAllChildren();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(topRects.m_Rectangles,
                  (std::vector<C2DRectangle>{C2DRectangle(0, 0, 20, 20), C2DRectangle(3, 4, 10, 10)}));
        EXPECT_EQ(borrowed.GetParent(), nullptr) << "a borrowed child does not keep pointing at its old parent";
        EXPECT_FALSE(top.HasChildren());
    }

    TEST_F(LightWidgetTreeTest, DestructionReleasesChildrenAndLeavesTheParent)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget borrowed(C2DSize(10, 10));
        int deleted = 0;
        {
            auto* middle = new CTestLightWidget(C2DSize(50, 50));
            auto* owned = new CTestLightWidget(C2DSize(10, 10));
            owned->m_Deleted = &deleted;
            middle->AddChild(owned, 1, nullptr);
            middle->AddChild(&borrowed, 0, nullptr);
            // Borrowed, so top will not delete middle and the test has to. The delete then has to
            // settle links in both directions: downwards to the two children, upwards to top,
            // which would otherwise keep a dangling pointer.
            top.AddChild(middle, 0, nullptr);
            // Deleted while still a borrowed child.
            delete middle;
        }
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(borrowed.GetParent(), nullptr);
        EXPECT_FALSE(top.HasChildren()) << "the deleted child left its parent";
    }

    TEST_F(LightWidgetTreeTest, FocusNeedsAManagerAndAWidgetThatAcceptsIt)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget child(C2DSize(10, 10));
        top.AddChild(&child, 0, nullptr);
        // Without a host there is no manager to hold the focus, so the request has no effect.
        child.SetFocus(true);
        EXPECT_FALSE(child.HasFocus());

        CHost host(top);
        child.SetAcceptFocus(false);
        child.SetFocus(true);
        EXPECT_FALSE(child.HasFocus());
        child.SetAcceptFocus(true);
        child.SetFocus(true);
        EXPECT_TRUE(child.HasFocus());
        EXPECT_EQ(host.m_Manager.GetFocusedWidget(), &child);
        // Acceptance is looked at when the focus is requested. Withdrawing it later does not take
        // the focus away.
        child.SetAcceptFocus(false);
        EXPECT_TRUE(child.HasFocus()) << "refusing the focus keeps the current one";
        child.SetAcceptFocus(true);
        // The top does not have the focus, so giving it up must not clear that of its child. Only
        // child's own call, below, leaves the manager without a focused widget.
        top.SetFocus(false);
        EXPECT_TRUE(child.HasFocus()) << "only the focused widget gives it up";
        child.SetFocus(false);
        EXPECT_EQ(host.m_Manager.GetFocusedWidget(), nullptr);
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, CursorIsACopy)
    {
        CTestLightWidget widget(C2DSize(10, 10));
        ASSERT_NE(widget.GetCursor(), nullptr) << "the arrow to begin with";
        // The held cursor given back: cloned before it is let go.
        widget.SetCursor(widget.GetCursor());
        ASSERT_NE(widget.GetCursor(), nullptr);
        std::unique_ptr<GUI::ICursor> hand(GUI::CreateSystemCursor(1));
        widget.SetCursor(hand.get());
        // The object differs but the native cursor is the same: the widget holds its own copy, and
        // the caller goes on owning the one it passed in.
        EXPECT_NE(widget.GetCursor(), hand.get());
        EXPECT_EQ(widget.GetCursor()->GetNativeCursor(), hand->GetNativeCursor());
        // Null is a valid value and leaves the widget without a cursor, instead of bringing back
        // the arrow it started with.
        widget.SetCursor(nullptr);
        EXPECT_EQ(widget.GetCursor(), nullptr);
    }

    TEST_F(LightWidgetTreeTest, HitTestIsTheOwnGraphicsInsideItsArea)
    {
        CTestLightWidget widget(C2DSize(10, 5));
        // The area includes its left and top edges and excludes the right and bottom ones. At 10 x
        // 5, the point (9, 4) is the last one inside, while (10, 0) and (0, 5) are already out.
        const struct
        {
            C2DPoint m_Point;
            bool m_Hit;
        } cases[] = {{{0, 0}, true},  {{9, 4}, true},   {{10, 0}, false},
                     {{0, 5}, false}, {{-1, 0}, false}, {{0, -1}, false}};
        for (const auto& c : cases)
            EXPECT_EQ(widget.HitTest(c.m_Point), c.m_Hit) << c.m_Point.x << "," << c.m_Point.y;
        // Being inside the area is not enough: the graphics are asked as well and can refuse.
        widget.m_Graphics.m_Hits = false;
        EXPECT_FALSE(widget.HitTest(C2DPoint(1, 1)));
    }

    // The manager a widget reaches hears of its drag sources and drop types, and the counts follow the widget
    // wherever it goes.
    TEST_F(LightWidgetTreeTest, RegistrationsFollowTheManager)
    {
        CTestLightWidget topA(C2DSize(100, 100));
        CTestLightWidget topB(C2DSize(100, 100));
        CHost hostA(topA);
        CHost hostB(topB);
        CTestLightWidget middle(C2DSize(50, 50));
        CTestLightWidget leaf(C2DSize(10, 10));
        CFakeSource source({"s"});
        CFakeSource source2({"s"});
        CFakeTarget target({"t1", "t2"});
        CFakeTarget other({"t1"});

        // Registered before the widget reaches any manager: told once it does.
        leaf.AddDropTarget(&target);
        // Neither middle nor leaf has a manager yet, so this link tells nobody. The next line
        // connects both to host A, and the two drop types are reported then.
        middle.AddChild(&leaf, 0, nullptr);
        topA.AddChild(&middle, 0, nullptr);
        EXPECT_EQ(hostA.m_Manager.m_Calls, (std::vector<std::string>{"t1 +", "t2 +"}));

        leaf.AddDragSource(&source);
        leaf.AddDragSource(&source2);
        // The type t1 is already known from leaf, yet it is told a second time. Each widget
        // registers its own types, and the manager is left to count them.
        middle.AddDropTarget(&other);
        EXPECT_EQ(hostA.m_Manager.m_Calls, (std::vector<std::string>{"t1 +", "t2 +", "source +", "t1 +"}))
            << "one drag-source registration however many sources";
        hostA.m_Manager.m_Calls.clear();

        // The subtree moves to the other host: everything is taken back from A and told to B.
        topB.AddChild(&middle, 0, nullptr);
        // Parents come before their children, and within a widget sources come before drop types:
        // first middle's t1, then leaf's source, t1 and t2. Host B hears the same list in the same
        // order.
        EXPECT_EQ(hostA.m_Manager.m_Calls, (std::vector<std::string>{"t1 -", "source -", "t1 -", "t2 -"}));
        EXPECT_EQ(hostB.m_Manager.m_Calls, (std::vector<std::string>{"t1 +", "source +", "t1 +", "t2 +"}));
        EXPECT_EQ(hostA.m_Manager.m_Sources, 0);
        hostB.m_Manager.m_Calls.clear();

        leaf.RemoveDragSource(&source);
        EXPECT_TRUE(hostB.m_Manager.m_Calls.empty()) << "a source remains";
        EXPECT_FALSE(leaf.RemoveDragSource(&source));
        leaf.RemoveDragSource(&source2);
        // The target changes its answer after it was registered. The widget has to withdraw the t1
        // and t2 it told earlier; asking again would withdraw "changed" and leave two counts
        // behind in the manager.
        target.m_Types = {"changed"};
        EXPECT_TRUE(leaf.RemoveDropTarget(&target));
        EXPECT_EQ(hostB.m_Manager.m_Calls, (std::vector<std::string>{"source -", "t1 -", "t2 -"}))
            << "the types withdrawn are the ones told";
        hostB.m_Manager.m_Calls.clear();

        // Leaving the tree takes back what is still registered, here the one type of middle's own
        // target.
        middle.SetParent(nullptr, 1, nullptr);
        EXPECT_EQ(hostB.m_Manager.m_Calls, (std::vector<std::string>{"t1 -"}));
        EXPECT_EQ(hostB.m_Manager.m_Sources, 0);
        middle.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, HostingATreeTellsItsManagerAndUnhostingTakesBack)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CTestLightWidget child(C2DSize(10, 10));
        CFakeSource source({"s"});
        CFakeTarget target({"t"});
        top.AddChild(&child, 0, nullptr);
        top.AddDragSource(&source);
        child.AddDropTarget(&target);
        {
            CHost host(top);
            EXPECT_EQ(host.m_Manager.m_Calls, (std::vector<std::string>{"source +", "t +"}));
            host.m_Manager.m_Calls.clear();
            // A second manager on the same host widget. Changing just the manager must move the
            // registrations too: taken back from the first, told to the second.
            CRecordingManager other(&host.m_Widget);
            top.SetHost(&host.m_Widget, &other);
            EXPECT_EQ(host.m_Manager.m_Calls, (std::vector<std::string>{"source -", "t -"}));
            EXPECT_EQ(other.m_Calls, (std::vector<std::string>{"source +", "t +"}));
            // The second manager is destroyed at the end of this block, before the host. The tree
            // goes back to the first one so that it does not point at a destroyed manager when the
            // host lets go of it.
            top.SetHost(&host.m_Widget, &host.m_Manager);
            EXPECT_EQ(other.m_Sources, 0);
            host.m_Manager.m_Calls.clear();
        }
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetTreeTest, DeletedWidgetsTakeTheirRegistrationsBack)
    {
        CTestLightWidget top(C2DSize(100, 100));
        CHost host(top);
        CFakeTarget target({"t"});
        CFakeSource source({"s"});
        auto* owned = new CTestLightWidget(C2DSize(10, 10));
        // On the heap but added with 0, so it survives the deletion of its parent and the test
        // deletes it by itself later.
        auto* borrowed = new CTestLightWidget(C2DSize(10, 10));
        top.AddChild(owned, 1, nullptr);
        owned->AddChild(borrowed, 0, nullptr);
        owned->AddDropTarget(&target);
        borrowed->AddDragSource(&source);
        host.m_Manager.m_Calls.clear();
        // Taken after registration, which needs the types. An unchanged number later shows that
        // the deletion worked from the types it remembered, which matters if a target is already
        // gone by then.
        const int queries = target.m_TypeQueries;

        top.RemoveAllChildren();
        EXPECT_EQ(host.m_Manager.m_Sources, 0);
        // Two registrations, so two calls back: owned's drop type and borrowed's source. The final
        // check finds the count still at two, because borrowed had no manager left to tell when it
        // was deleted.
        EXPECT_EQ(host.m_Manager.m_Calls.size(), 2u);
        EXPECT_EQ(target.m_TypeQueries, queries) << "a target going away with its widget is not asked again";
        EXPECT_EQ(borrowed->GetInputManager(), nullptr);
        delete borrowed;
        EXPECT_EQ(host.m_Manager.m_Calls.size(), 2u);
    }

    TEST_F(LightWidgetTreeTest, FindsTheFirstSourceAndTargetThatHit)
    {
        CTestLightWidget widget(C2DSize(100, 10));
        // The fakes hit within a range of x: left takes 0 to 50, right takes 50 to 100, and all
        // has no limit.
        CFakeSource left({"a"}, {0, 50});
        CFakeSource all({"a"});
        CFakeTarget right({"a"}, {50, 100});
        widget.AddDragSource(&left);
        widget.AddDragSource(&all);
        widget.AddDropTarget(&right);
        EXPECT_FALSE(widget.AddDragSource(nullptr));
        EXPECT_FALSE(widget.AddDropTarget(nullptr));

        // Both sources hit at x = 10 and the one added first wins. At x = 60 left drops out and
        // the search goes on to all. None of this needs a host or a manager.
        EXPECT_EQ(widget.FindDragSource(C2DPoint(10, 5)), &left);
        EXPECT_EQ(widget.FindDragSource(C2DPoint(60, 5)), &all);
        EXPECT_EQ(widget.FindDropTarget(C2DPoint(10, 5)), nullptr);
        EXPECT_EQ(widget.FindDropTarget(C2DPoint(60, 5)), &right);
        EXPECT_EQ(widget.FindDragSource(C2DPoint(10, 20)), nullptr) << "outside the widget";
        // The widget's own hit test comes first, so graphics that refuse the point hide even the
        // source without a limit.
        widget.m_Graphics.m_Hits = false;
        EXPECT_EQ(widget.FindDragSource(C2DPoint(10, 5)), nullptr);
    }
} // namespace LightWidgetTreeTest
