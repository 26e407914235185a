/*
 * Exercises how layout cells get their sizes, places, scales and change events, alone and inside
 * row or column groups. The typical test builds a small tree, turns layout on with
 * SetLayoutEnabled(true, true), which runs the first pass, then changes one thing and compares
 * sizes, positions and counters. The group constructor takes width, height, two border widths, the
 * spacing between cells and the direction. The last argument of AddCell settles ownership: 1 hands
 * a heap cell to the group, 0 leaves the cell with the test. Counters hang on events through their
 * m_Command, so a count shows how often an event fired.
 */
#include "Layout/Fixtures/FakeLayoutCell.h"
#include "Pellam/Core/IntegerConversions.h"
#include "Pellam/Layout/CGroupLayoutCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace LayoutCellTest
{
    using namespace Pellam;
    using namespace Pellam::Layout;
    using Core::C2DDoublePoint;
    using Core::C2DPoint;
    using Core::C2DSize;
    using Core::C2DVector;
    using Testing::CCounter;
    using Testing::CFakeLayoutCell;

    // A group that counts its arrangements: a relayout of the group shows as one more.
    class CCountingGroup : public CGroupLayoutCell
    {
    public:
        using CGroupLayoutCell::CGroupLayoutCell;

        // Counts first and then hands over to the base, which places the children. Without the
        // base call the cells below would be neither placed nor counted.
        void Arrange(const C2DDoublePoint& position, const C2DPoint& placedPosition) override
        {
            ++m_ArrangeCount;
            CGroupLayoutCell::Arrange(position, placedPosition);
        }

        // Starts at 0 and is never reset, so tests either expect an absolute count or take a
        // snapshot after enabling layout and compare with that.
        int m_ArrangeCount = 0;
    };

    // A stand-alone cell is enough here, since SetSize applies the limits at once and needs no
    // layout pass.
    TEST(LayoutCell, SizeKeepsFixedDimensionsThenAppliesLimits)
    {
        // A limit of -1 means none. The maximum is applied before the minimum: with both at {50,
        // 50} and {80, 80}, a request of 100 x 10 is first cut to 50 x 10 and then raised to 80 x
        // 80. Each dimension is limited on its own, and a negative request stays negative unless a
        // minimum raises it.
        struct CCase
        {
            const char* name;
            C2DSize maximum;
            C2DSize minimum;
            C2DSize requested;
            C2DSize expected;
        };
        const CCase cases[] = {
            {"no limits", {-1, -1}, {-1, -1}, {30, 40}, {30, 40}},
            {"maximum lowers", {50, 20}, {-1, -1}, {60, 10}, {50, 10}},
            {"minimum raises", {-1, -1}, {20, 30}, {10, 40}, {20, 40}},
            {"minimum above maximum wins", {50, 50}, {80, 80}, {100, 10}, {80, 80}},
            {"negative limits are none", {-5, -7}, {-5, -7}, {-10, 1000}, {-10, 1000}},
            {"zero limits are limits", {0, -1}, {-1, 0}, {10, -10}, {0, 0}},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            CFakeLayoutCell cell;
            cell.SetMaxSize(test.maximum);
            cell.SetMinSize(test.minimum);
            cell.SetSize(test.requested);
            EXPECT_EQ(test.expected, cell.GetSize());
        }
    }

    // SetSize is the bare size change that a parent can apply during its own layout, so it must
    // not ask that parent for another pass. The setters for fixed and natural sizes, tested below,
    // do reach the parent.
    TEST(LayoutCell, SetSizeNotifiesOnlyChangesAndNeverRelaysOut)
    {
        CCounter sizeChanges;
        CCountingGroup root(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell child(C2DSize(10, 10));
        root.AddCell(&child, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        // Enabling layout arranges the root itself, so the baseline has to be read after it.
        const int arranged = root.m_ArrangeCount;
        child.GetSizeChangedEvent().AddListener(sizeChanges.m_Command);

        child.SetSize(C2DSize(20, 10));
        // The same size a second time is no change, so the listener still counts 1.
        child.SetSize(C2DSize(20, 10));

        EXPECT_EQ(1, sizeChanges.m_Count);
        EXPECT_EQ(arranged, root.m_ArrangeCount);
        // The child is now 20 wide, yet the root keeps the 10 it measured before, because nothing
        // started a new pass.
        EXPECT_EQ(C2DSize(10, 10), root.GetSize());
    }

    // A fixed dimension replaces the requested one before the limits are looked at. Fixing it sets
    // the size directly, without the limits.
    TEST(LayoutCell, FixedDimensionsKeepTheirValueAndIgnoreLimits)
    {
        CFakeLayoutCell cell;
        cell.SetSize(C2DSize(5, 6));
        cell.SetMinSize(C2DSize(80, -1));
        // SetFixedWidth reads only the width of its argument: the 99 is ignored and the height
        // stays 6. The minimum of 80 does not raise the 25 yet.
        cell.SetFixedWidth(C2DSize(25, 99));
        EXPECT_EQ(C2DSize(25, 6), cell.GetSize());

        // Setting the size keeps the fixed width, and the limits then apply to it.
        cell.SetSize(C2DSize(100, 60));
        EXPECT_EQ(C2DSize(80, 60), cell.GetSize());

        // With the minimum gone the width has to be fixed again, because the last SetSize left the
        // cell at 80. After that both dimensions are fixed, and a request of 100 x 100 leaves 25 x
        // 7.
        cell.SetMinSize(C2DSize(-1, -1));
        cell.SetFixedWidth(C2DSize(25, 0));
        cell.SetFixedHeight(C2DSize(1, 7));
        cell.SetSize(C2DSize(100, 100));
        EXPECT_EQ(C2DSize(25, 7), cell.GetSize());

        CFakeLayoutCell both;
        both.SetFixedSize(C2DSize(12, 13));
        both.SetSize(C2DSize(1, 1));
        EXPECT_EQ(C2DSize(12, 13), both.GetSize());
    }

    TEST(LayoutCell, FixingTheSizeRelaysOutTheParent)
    {
        CCountingGroup root(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell first(C2DSize(10, 10));
        CFakeLayoutCell second(C2DSize(10, 10));
        root.AddCell(&first, CLayoutOptions(), 0);
        root.AddCell(&second, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        const int arranged = root.m_ArrangeCount;

        // Unlike SetSize, fixing a dimension changes what the cell asks of its group, so the root
        // measures again: 30 + 10 gives 40, and the second cell moves from x 10 to x 30.
        first.SetFixedWidth(C2DSize(30, 0));

        EXPECT_EQ(arranged + 1, root.m_ArrangeCount);
        EXPECT_EQ(C2DSize(40, 10), root.GetSize());
        EXPECT_EQ(C2DPoint(30, 0), second.GetPosition());

        // The same value again changes nothing.
        first.SetFixedWidth(C2DSize(30, 0));
        EXPECT_EQ(arranged + 1, root.m_ArrangeCount);
    }

    // A relative size depends on the group's size, so the group can't count it while measuring
    // itself. Only the minimum goes into the measure, and the natural width of 30 plays no part.
    TEST(LayoutCell, RelativeDimensionCountsOnlyTheMinimumWhenMeasured)
    {
        struct CCase
        {
            const char* name;
            C2DSize minimum;
            C2DSize expectedRoot;
            int expectedRelativeWidth;
        };
        // The row is as wide as its measure; the relative child then takes half of it.
        const CCase cases[] = {
            {"no minimum adds 0", {-1, -1}, {20, 10}, 10},
            {"a minimum is what it adds", {12, -1}, {32, 10}, 16},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Row);
            CFakeLayoutCell relative(C2DSize(30, 10));
            relative.SetMinSize(test.minimum);
            CFakeLayoutCell plain(C2DSize(20, 10));
            CLayoutOptions half;
            half.SetRelativeWidth(0.5f);
            root.AddCell(&relative, half, 0);
            root.AddCell(&plain, CLayoutOptions(), 0);
            root.SetLayoutEnabled(true, true);

            EXPECT_EQ(test.expectedRoot, root.GetSize());
            EXPECT_EQ(test.expectedRelativeWidth, relative.GetSize().width);
            // The plain cell starts where the relative one ends, so its x equals the relative
            // width.
            EXPECT_EQ(test.expectedRelativeWidth, plain.GetPosition().x);
        }
    }

    // When a change leaves the cell's measured size as it was, the pass stays within that cell and
    // neither its parent nor its sibling is arranged again.
    TEST(LayoutCell, SizeNeutralChangeArrangesOnlyThatCell)
    {
        CCountingGroup root(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell first(C2DSize(10, 10));
        CFakeLayoutCell second(C2DSize(10, 10));
        root.AddCell(&first, CLayoutOptions(), 0);
        root.AddCell(&second, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        const int rootArranged = root.m_ArrangeCount;
        const int firstArranged = first.m_ArrangeCount;
        const int secondArranged = second.m_ArrangeCount;

        // A maximum of 100 x 100 does not touch a cell of 10 x 10, but the cell still arranges
        // itself once, in the place it already had.
        first.SetMaxSize(C2DSize(100, 100));

        EXPECT_EQ(rootArranged, root.m_ArrangeCount);
        EXPECT_EQ(firstArranged + 1, first.m_ArrangeCount);
        EXPECT_EQ(secondArranged, second.m_ArrangeCount);
        EXPECT_EQ(C2DPoint(0, 0), first.GetPosition());

        // A size change goes to the parent.
        first.SetNaturalSize(C2DSize(15, 10));
        EXPECT_EQ(rootArranged + 1, root.m_ArrangeCount);
        EXPECT_EQ(C2DPoint(15, 0), second.GetPosition());
    }

    // A hidden cell takes no room in the row but stays in the group, so showing it again brings
    // back the earlier layout. Each switch costs the root one arrangement.
    TEST(LayoutCell, HidingOrShowingACellRelaysOutItsParent)
    {
        CCountingGroup root(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell first(C2DSize(10, 10));
        CFakeLayoutCell second(C2DSize(10, 10));
        root.AddCell(&first, CLayoutOptions(), 0);
        root.AddCell(&second, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        const int arranged = root.m_ArrangeCount;

        first.SetDisplayed(false);
        EXPECT_EQ(arranged + 1, root.m_ArrangeCount);
        EXPECT_EQ(C2DPoint(0, 0), second.GetPosition());
        EXPECT_EQ(C2DSize(10, 10), root.GetSize());

        first.SetDisplayed(true);
        EXPECT_EQ(arranged + 2, root.m_ArrangeCount);
        EXPECT_EQ(C2DPoint(10, 0), second.GetPosition());
        EXPECT_EQ(C2DSize(20, 10), root.GetSize());
    }

    // Any number of changes made while layout is off must end in a single arrangement of each cell
    // when it is turned on at the root.
    TEST(LayoutCell, EnablingLayoutOnAChangedRootRelaysOutOnce)
    {
        CCountingGroup root(0, 0, 0, 0, 0, ELayoutType::Column);
        auto* inner = new CCountingGroup(0, 0, 2, 2, 1, ELayoutType::Row);
        CFakeLayoutCell a(C2DSize(10, 10));
        CFakeLayoutCell b(C2DSize(10, 10));
        CFakeLayoutCell c(C2DSize(5, 5));
        inner->AddCell(&a, CLayoutOptions(), 0);
        inner->AddCell(&b, CLayoutOptions(), 0);
        root.AddCell(inner, CLayoutOptions(), 1);
        root.AddCell(&c, CLayoutOptions(), 0);

        // Changes while disabled stay pending.
        a.SetNaturalSize(C2DSize(20, 10));
        b.SetNaturalSize(C2DSize(30, 12));
        inner->SetSpacing(4);
        // No pass has run yet, so the counts are still 0 and can be compared with absolute values
        // below.
        EXPECT_EQ(0, root.m_ArrangeCount);
        EXPECT_EQ(0, a.m_ArrangeCount);

        root.SetLayoutEnabled(true, true);

        EXPECT_EQ(1, root.m_ArrangeCount);
        EXPECT_EQ(1, inner->m_ArrangeCount);
        EXPECT_EQ(1, a.m_ArrangeCount);
        EXPECT_EQ(1, b.m_ArrangeCount);
        EXPECT_EQ(1, c.m_ArrangeCount);
        // The inner row is 2 + 20 + 4 + 30 + 2 = 58 wide, with the new spacing of 4, and 2 + 12 +
        // 2 = 16 high. The root column takes the widest child, 58, and adds the heights, 16 + 5 =
        // 21.
        EXPECT_EQ(C2DSize(58, 16), inner->GetSize());
        EXPECT_EQ(C2DSize(58, 21), root.GetSize());
        // Enabling the root reaches the leaves through the inner group.
        EXPECT_TRUE(a.IsLayoutEnabled());
    }

    // Layout is never enabled here: the absolute scale follows the parent links and needs no pass.
    // The leaf keeps its own scale of 1, so it gets 1.5 x 2.0 x 1 = 3.
    TEST(LayoutCell, AbsoluteScaleIsTheProductDownTheTree)
    {
        CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Row);
        auto* inner = new CGroupLayoutCell(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell leaf;
        inner->AddCell(&leaf, CLayoutOptions(), 0);
        root.AddCell(inner, CLayoutOptions(), 1);
        root.SetScale(1.5);
        inner->SetScale(2.0);

        EXPECT_DOUBLE_EQ(3.0, inner->GetAbsoluteScale());
        EXPECT_DOUBLE_EQ(3.0, leaf.GetAbsoluteScale());
        EXPECT_DOUBLE_EQ(1.5, root.GetAbsoluteScale());
    }

    TEST(LayoutCell, ScaledChildrenArePlacedInDeviceUnits)
    {
        // Scale 2 at the root: the children keep their own units, their places double.
        CGroupLayoutCell root(0, 0, 5, 5, 3, ELayoutType::Row);
        CFakeLayoutCell first(C2DSize(10, 10));
        CFakeLayoutCell second(C2DSize(20, 10));
        root.AddCell(&first, CLayoutOptions(), 0);
        root.AddCell(&second, CLayoutOptions(), 0);
        root.SetScale(2.0);
        root.SetLayoutEnabled(true, true);

        // The root's own scale does not enter its size: 5 + 10 + 3 + 20 + 5 = 43 wide and 5 + 10 +
        // 5 = 20 high. The second cell starts at 5 + 10 + 3 = 18, which scale 2 turns into 36
        // device units.
        EXPECT_EQ(C2DSize(43, 20), root.GetSize());
        EXPECT_DOUBLE_EQ(10.0, first.GetDevicePosition().x);
        EXPECT_DOUBLE_EQ(10.0, first.GetDevicePosition().y);
        EXPECT_DOUBLE_EQ(36.0, second.GetDevicePosition().x);
        EXPECT_EQ(C2DSize(20, 10), second.GetSize());

        // A child's own scale counts in its parent's measure: 5 x 3 at 0.5 is 2.5 x 1.5, rounded away from 0.
        CGroupLayoutCell half(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell small(C2DSize(5, 3));
        small.SetScale(0.5);
        half.AddCell(&small, CLayoutOptions(), 0);
        half.SetLayoutEnabled(true, true);
        EXPECT_EQ(C2DSize(3, 2), half.GetSize());
    }

    // Both conversions accept every double: values beyond the int range stop at its ends, and NaN
    // becomes 0. Halves tell the two apart, as 2.5 rounds to 3 but truncates to 2.
    TEST(LayoutCell, ConversionsRoundHalfAwayFromZeroAndSaturate)
    {
        struct CCase
        {
            double value;
            int rounded;
            int truncated;
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
        // negating that literal would not be an int expression.
        const CCase cases[] = {
            {2.5, 3, 2},
            {-2.5, -3, -2},
            {2.4999, 2, 2},
            {-0.5, -1, 0},
            {0.0, 0, 0},
            {1e12, 2147483647, 2147483647},
            {-1e12, -2147483647 - 1, -2147483647 - 1},
            {infinity, 2147483647, 2147483647},
            {nan, 0, 0},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.value);
            EXPECT_EQ(test.rounded, Core::RoundToInt(test.value));
            EXPECT_EQ(test.truncated, Core::TruncateToInt(test.value));
        }
    }

    TEST(LayoutCell, OffsetMovesTheCellAndItsContentOnce)
    {
        CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Row);
        root.SetScale(2.0);
        auto* inner = new CGroupLayoutCell(0, 0, 1, 1, 0, ELayoutType::Row);
        CFakeLayoutCell leaf(C2DSize(4, 4));
        inner->AddCell(&leaf, CLayoutOptions(), 0);
        root.AddCell(inner, CLayoutOptions(), 1);
        root.SetLayoutEnabled(true, true);
        // The inner border of 1 at scale 2 puts the leaf at 2 device units before any offset.
        EXPECT_DOUBLE_EQ(2.0, leaf.GetDevicePosition().x);

        // The group's offset is in its parent's units: 5 at scale 2 is 10 device units.
        inner->SetOffset(C2DVector(5, 0));
        // The border's 2 plus the offset's 10 make 12. An offset counted for both the group and
        // its leaf would give 22.
        EXPECT_DOUBLE_EQ(12.0, leaf.GetDevicePosition().x);
        EXPECT_DOUBLE_EQ(2.0, leaf.GetDevicePosition().y);
    }

    // EnableNotifications returns the state it replaces, so a caller can restore it afterwards.
    // Here that gives true for the first switch off, then false twice.
    TEST(LayoutCell, NotificationsAreSuspendedAndReportedOnce)
    {
        CFakeLayoutCell cell;
        CCounter sizeChanges;
        CCounter moves;
        cell.GetSizeChangedEvent().AddListener(sizeChanges.m_Command);
        cell.GetPositionChangedEvent().AddListener(moves.m_Command);

        EXPECT_TRUE(cell.EnableNotifications(false));
        EXPECT_FALSE(cell.EnableNotifications(false));
        cell.SetSize(C2DSize(1, 1));
        cell.SetSize(C2DSize(2, 2));
        cell.Arrange(C2DDoublePoint(0, 0), C2DPoint(3, 3));
        EXPECT_EQ(0, sizeChanges.m_Count);
        EXPECT_EQ(0, moves.m_Count);

        // Turning notifications on again reports what differs from the moment they were switched
        // off: two size changes count as one, and the move as another.
        EXPECT_FALSE(cell.EnableNotifications(true));
        EXPECT_EQ(1, sizeChanges.m_Count);
        EXPECT_EQ(1, moves.m_Count);

        // Changed and changed back while suspended: nothing to report.
        cell.EnableNotifications(false);
        cell.SetSize(C2DSize(9, 9));
        cell.SetSize(C2DSize(2, 2));
        cell.EnableNotifications(true);
        EXPECT_EQ(1, sizeChanges.m_Count);
    }

    TEST(LayoutCell, ARelayoutReportsEachChildChangeOnce)
    {
        // Listeners outlive the cells: a cell that goes relays its group out, which may notify.
        CCounter sizeChanges;
        CCounter moves;
        CGroupLayoutCell root(100, 10, 0, 0, 0, ELayoutType::Row);
        // Keeps the root at 100 x 10. A root that took its size from its children would leave no
        // free width for flex to share out.
        root.SetAutoSize(false);
        CFakeLayoutCell first(C2DSize(30, 10));
        CFakeLayoutCell second(C2DSize(40, 10));
        CLayoutOptions flex;
        flex.SetFlex(1.0f);
        root.AddCell(&first, flex, 0);
        root.AddCell(&second, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        // The listeners are added after the first pass, so its changes are not counted.
        first.GetSizeChangedEvent().AddListener(sizeChanges.m_Command);
        second.GetPositionChangedEvent().AddListener(moves.m_Command);

        // Measured back to 20, then grown by flex to 50: one report of the net change.
        first.SetNaturalSize(C2DSize(20, 10));

        // The free width is 100 - 20 - 40 = 40, which flex adds to the 20. The first cell thus
        // ends at 60, the width it had before, so neither listener hears of the step through 20.
        EXPECT_EQ(C2DSize(60, 10), first.GetSize());
        EXPECT_EQ(C2DPoint(60, 0), second.GetPosition());
        EXPECT_EQ(0, sizeChanges.m_Count);
        EXPECT_EQ(0, moves.m_Count);

        // Now 100 - 20 - 50 = 30 is free, so the first cell shrinks from 60 to 50 and the second
        // moves from x 60 to x 50. Each change is reported once.
        second.SetNaturalSize(C2DSize(50, 10));
        EXPECT_EQ(C2DSize(50, 10), first.GetSize());
        EXPECT_EQ(1, sizeChanges.m_Count);
        EXPECT_EQ(1, moves.m_Count);
    }

    TEST(LayoutOptions, SettersNotifyOnlyChanges)
    {
        CLayoutOptions options;
        CCounter changes;
        options.GetChangedEvent().AddListener(changes.m_Command);

        // These four values are the defaults of new options, so setting them changes nothing. For
        // a relative width, -1 stands for not set.
        options.SetHAlign(Core::Align::EHAlign::Center);
        options.SetVAlign(Core::Align::EVAlign::Center);
        options.SetFlex(0.0f);
        options.SetRelativeWidth(-1.0f);
        EXPECT_EQ(0, changes.m_Count);

        // The stored position is 0, but setting it marks it as set: that is a change.
        options.SetHPosition(0);
        EXPECT_EQ(1, changes.m_Count);
        EXPECT_TRUE(options.IsHPositionSet());
        EXPECT_FALSE(options.IsVPositionSet());
        options.SetHPosition(0);
        EXPECT_EQ(1, changes.m_Count);

        // 0.1 has no exact binary form. The repeated call stays quiet, and the comparison below
        // holds, because the stored value equals the very float that was passed in.
        options.SetRelativeHeight(0.1f);
        options.SetRelativeHeight(0.1f);
        EXPECT_EQ(2, changes.m_Count);
        EXPECT_EQ(0.1f, options.GetRelativeHeight());

        // A copy takes the values, not the listeners.
        CLayoutOptions copy(options);
        EXPECT_TRUE(copy.IsHPositionSet());
        EXPECT_EQ(0.1f, copy.GetRelativeHeight());
        // The count stays at 2 because the listener hangs on the original options only.
        copy.SetFlex(2.0f);
        EXPECT_EQ(2, changes.m_Count);
    }

    // GetEffectiveFlex turns a flex that can't be shared out into 0, so that a negative value or
    // NaN does not spoil the division of free space. 2.5 is exact as float and as double, which
    // lets the test compare for equality.
    TEST(LayoutOptions, NegativeOrNaNFlexTakesNoShare)
    {
        const struct
        {
            float flex;
            double effective;
        } cases[] = {{-1.0f, 0.0}, {std::numeric_limits<float>::quiet_NaN(), 0.0}, {0.0f, 0.0}, {2.5f, 2.5}};
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.flex);
            CLayoutOptions options;
            options.SetFlex(test.flex);
            EXPECT_EQ(test.effective, options.GetEffectiveFlex());
        }
    }

    TEST(LayoutCell, DetachLeavesTheParentAndKeepsTheCell)
    {
        CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Row);
        auto* owned = new CFakeLayoutCell(C2DSize(10, 10));
        CFakeLayoutCell borrowed(C2DSize(5, 5));
        root.AddCell(owned, CLayoutOptions(), 1);
        root.AddCell(&borrowed, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        EXPECT_EQ(C2DSize(15, 10), root.GetSize());

        // The test takes the cell over just before Detach ends the group's ownership. If the group
        // still owned it afterwards, it would be deleted twice.
        std::unique_ptr<CFakeLayoutCell> kept(owned);
        kept->Detach();

        EXPECT_EQ(nullptr, kept->GetParent());
        EXPECT_EQ(1, root.GetCount());
        EXPECT_EQ(C2DSize(5, 5), root.GetSize());
        // With the first cell gone, the borrowed one moves from x 10 to the start of the row.
        EXPECT_EQ(C2DPoint(0, 0), borrowed.GetPosition());
    }

    // A borrowed cell may die before its group. Its destructor has to take it out of the group, or
    // the next pass would use a dangling pointer.
    TEST(LayoutCell, ADestroyedCellLeavesItsGroup)
    {
        CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell last(C2DSize(5, 5));
        {
            CFakeLayoutCell first(C2DSize(10, 10));
            root.AddCell(&first, CLayoutOptions(), 0);
            root.AddCell(&last, CLayoutOptions(), 0);
            root.SetLayoutEnabled(true, true);
            // Cells are centred across the row by default: (10 - 5) / 2 = 2.5, which becomes y 2.
            // Once the taller cell is gone the row is only 5 high, and y is 0.
            EXPECT_EQ(C2DPoint(10, 2), last.GetPosition());
        }
        EXPECT_EQ(1, root.GetCount());
        EXPECT_EQ(C2DPoint(0, 0), last.GetPosition());
        EXPECT_EQ(C2DSize(5, 5), root.GetSize());
        // One more pass over the remaining cell shows that the group holds no link to the
        // destroyed one.
        root.UpdateLayout();
    }

    // The reverse order of destruction: the group goes first and must clear the parent link of
    // each cell it does not own.
    TEST(LayoutCell, BorrowedChildrenOutliveTheirGroup)
    {
        CFakeLayoutCell borrowed(C2DSize(5, 5));
        auto nested = std::make_unique<CGroupLayoutCell>(0, 0, 0, 0, 0, ELayoutType::Row);
        {
            CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Column);
            // The argument 0 matters here, since the unique_ptr already owns the nested group and
            // deletes it in reset below.
            root.AddCell(nested.get(), CLayoutOptions(), 0);
            nested->AddCell(&borrowed, CLayoutOptions(), 0);
            root.SetLayoutEnabled(true, true);
        }
        EXPECT_EQ(nullptr, nested->GetParent());
        // Without its links to the dead group the child measures and relays out on its own.
        EXPECT_TRUE(nested->IsVisible());
        EXPECT_DOUBLE_EQ(1.0, nested->GetAbsoluteScale());
        nested->SetDisplayed(false);
        nested.reset();
        EXPECT_EQ(nullptr, borrowed.GetParent());
        // Fixing the size normally goes on to the parent, and Detach normally leaves it. Both have
        // to work with no parent at all.
        borrowed.SetFixedSize(C2DSize(1, 1));
        borrowed.Detach();
    }

    TEST(LayoutCell, DegenerateScalesGiveEmptyChildrenWithoutFaults)
    {
        // Zero, a negative value and NaN are no usable scales. Infinity and 1e300 are positive but
        // overflow once sizes are multiplied and turned into int.
        const double scales[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 1e300};
        for (double scale : scales)
        {
            SCOPED_TRACE(scale);
            CGroupLayoutCell root(100, 100, 3, 3, 2, ELayoutType::Row);
            root.SetAutoSize(false);
            CFakeLayoutCell scaled(C2DSize(10, 10));
            scaled.SetScale(scale);
            CFakeLayoutCell plain(C2DSize(10, 10));
            CLayoutOptions flex;
            flex.SetFlex(1.0f);
            root.AddCell(&scaled, flex, 0);
            root.AddCell(&plain, CLayoutOptions(), 0);
            root.SetLayoutEnabled(true, true);
            // Written as a negation so that NaN is included: NaN <= 0.0 would be false. For the
            // two huge scales the size of the scaled cell is left open.
            if (!(scale > 0.0))
                EXPECT_EQ(C2DSize(0, 0), scaled.GetSize());
            // The sibling must keep its natural size whatever the scale of the cell next to it.
            EXPECT_EQ(C2DSize(10, 10), plain.GetSize());

            // A group whose own scale is degenerate places its children without faults too.
            root.SetScale(scale);
            root.UpdateLayout();
        }
    }
} // namespace LayoutCellTest
