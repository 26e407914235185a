/*
 * Checks that a group cell puts its children at exact rectangles as a row, a column or a stack,
 * wrapped or not, and that later changes lead to a new layout. Table cases go through one builder:
 * fake leaves are added while layout is off, one call at the root then lays everything out, and
 * the test compares where the leaves were put. The tests after the table build their groups by
 * hand and look at hiding, insertion order, ownership, clearing and extreme sizes. A group keeps
 * plain pointers, so a borrowed cell must outlive it or leave it when destroyed.
 */
#include "Layout/Fixtures/FakeLayoutCell.h"
#include "Pellam/Layout/CGroupLayoutCell.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace GroupLayoutCellTest
{
    using namespace Pellam;
    using namespace Pellam::Layout;
    using Core::C2DDoublePoint;
    using Core::C2DPoint;
    using Core::C2DSize;
    using Core::Align::EHAlign;
    using Core::Align::EVAlign;
    using Testing::CFakeLayoutCell;
    using Testing::CRect;
    using Testing::RectOf;

    // A negative relative size means the child keeps its own size in that direction.
    constexpr float kNone = -1.0f;

    // Filled by position in the tables, so the order of the fields matters: {{10, 10},
    // EHAlign::Center, EVAlign::Center, 30, 5} sets the horizontal position to 30 and the vertical
    // to 5.
    struct CChild
    {
        C2DSize size;
        EHAlign hAlign = EHAlign::Center;
        EVAlign vAlign = EVAlign::Center;
        // Unset is not the same as 0: without a position the child goes where the layout puts it,
        // while 0 would pin it to the group's outer edge.
        std::optional<int> hPosition = {};
        std::optional<int> vPosition = {};
        float flex = 0.0f;
        float relativeWidth = kNone;
        float relativeHeight = kNone;
        bool displayed = true;
    };

    CLayoutOptions OptionsOf(const CChild& child)
    {
        CLayoutOptions options;
        options.SetHAlign(child.hAlign);
        options.SetVAlign(child.vAlign);
        if (child.hPosition)
            options.SetHPosition(*child.hPosition);
        if (child.vPosition)
            options.SetVPosition(*child.vPosition);
        options.SetFlex(child.flex);
        options.SetRelativeWidth(child.relativeWidth);
        options.SetRelativeHeight(child.relativeHeight);
        return options;
    }

    // Also filled by position. The fields with defaults come last, so a simple case ends with its
    // expected rectangles, and one that needs the maximum size has to write out the defaults
    // before it.
    struct CGroupCase
    {
        const char* name;
        ELayoutType type;
        // Empty: the group takes its content size.
        std::optional<C2DSize> explicitSize;
        // Counted on both sides: RowSpacingAndMargins is 5 + 10 + 3 + 20 + 5 = 43 wide.
        int hMargin;
        int vMargin;
        int spacing;
        std::vector<CChild> children;
        C2DSize expectedSize;
        // In the order the children were added, whatever the order of placing; with a flip the
        // first entry is the rightmost rectangle.
        std::vector<CRect> expected;
        // Weighs the gaps against the children's flex when spare space is shared out; 0 leaves the
        // gaps at spacing.
        double spacingFlex = 0.0;
        bool flip = false;
        bool reflow = false;
        EHAlign internalHAlign = EHAlign::Left;
        EVAlign internalVAlign = EVAlign::Top;
        // With an explicit size: the dimension across the children's order stays automatic.
        bool autoAcross = false;
        // A -1 leaves that dimension unlimited: C2DSize(100, -1) wraps a row at 100 and sets no
        // limit to its height.
        std::optional<C2DSize> maximum = {};
    };

    // Found by GoogleTest through the type's namespace; without it a failing case would be printed
    // as raw bytes.
    void PrintTo(const CGroupCase& test, std::ostream* stream)
    {
        *stream << test.name;
    }

    // Builds the group with layout disabled, then enables it at the root, as a skin does.
    struct CBuiltGroup
    {
        explicit CBuiltGroup(const CGroupCase& test)
            : group(test.explicitSize.value_or(C2DSize(0, 0)), test.hMargin, test.vMargin, test.spacing, test.type)
        {
            // Sets both dimensions at once, so it has to come before a single one is switched back
            // to automatic; the other way round autoAcross would be lost. Across means the width
            // for a column and the height for the other types.
            group.SetAutoSize(!test.explicitSize.has_value());
            if (test.autoAcross && test.type == ELayoutType::Column)
                group.SetAutoWidth(true);
            else if (test.autoAcross)
                group.SetAutoHeight(true);
            group.SetSpacingFlex(test.spacingFlex);
            group.SetFlip(test.flip);
            group.SetReflow(test.reflow);
            if (test.maximum)
                group.SetMaxSize(*test.maximum);
            group.SetInternalAlign(CInternalAlign(test.internalHAlign, test.internalVAlign));
            for (const CChild& child : test.children)
            {
                // The group holds the plain address, which stays valid while the vector grows
                // because the cells live on the heap.
                cells.push_back(std::make_unique<CFakeLayoutCell>(child.size));
                cells.back()->SetDisplayed(child.displayed);
                // The 0 leaves ownership with cells; the group must not delete them.
                group.AddCell(cells.back().get(), OptionsOf(child), 0);
            }
            group.SetLayoutEnabled(true, true);
        }

        // Declared first, destroyed last: the children leave the group as they go.
        CGroupLayoutCell group;
        std::vector<std::unique_ptr<CFakeLayoutCell>> cells;
    };

    class GroupLayout : public testing::TestWithParam<CGroupCase>
    {};

    // The second comparison catches a layout that takes its own results as input, such as
    // positions that add up from pass to pass.
    TEST_P(GroupLayout, PlacesChildrenAtExactRectangles)
    {
        const CGroupCase& test = GetParam();
        CBuiltGroup built(test);
        EXPECT_EQ(test.expectedSize, built.group.GetSize());
        // Fatal, because the loops below index both lists with the same i.
        ASSERT_EQ(test.expected.size(), built.cells.size());
        for (std::size_t i = 0; i < built.cells.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "child " << i);
            EXPECT_EQ(test.expected[i], RectOf(*built.cells[i]));
        }
        // Laying out again where nothing changed moves nothing.
        built.group.UpdateLayout();
        for (std::size_t i = 0; i < built.cells.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "again, child " << i);
            EXPECT_EQ(test.expected[i], RectOf(*built.cells[i]));
        }
    }

    // RowFlexSharesTheSpareWidth: the spare 30 is shared 1 to 2, so 30 + 10 and 40 + 20.
    // ColumnFlexAndSpacingFlex: of the spare 70 the child and the gap get 35 each, which puts the
    // second child at 45 + 35 = 80. ExplicitPositions: the third child starts at 30 + 10 + 2 = 42.
    // RelativeSizesTruncate: half of 101 is 50, a quarter of 50 is 12. RowAlignsAcross: an
    // alignment of 7 is placed like the top. ReflowLinesAreSeparatedByTheMargin: 3 + 20 + 3 + 15 +
    // 3 = 44.
    const CGroupCase kGroupCases[] = {
        {"RowSpacingAndMargins",
         ELayoutType::Row,
         {},
         5,
         5,
         3,
         {{{10, 20}}, {{20, 10}}},
         {43, 30},
         {{5, 5, 10, 20}, {18, 10, 20, 10}}},
        {"EmptyRowIsItsMargins", ELayoutType::Row, {}, 4, 6, 3, {}, {8, 0}, {}},
        {"EmptyColumnIsItsMargins", ELayoutType::Column, {}, 4, 6, 3, {}, {0, 12}, {}},
        {"EmptyLayerStack", ELayoutType::LayerStack, {}, 4, 6, 3, {}, {0, 0}, {}},
        // Spacing flex turns the spare 10 into gaps of 2.5: rounded with the remainder carried, 3, 2, 3, 2.
        {"FractionalSpacingCarriesRemainders",
         ELayoutType::Row,
         C2DSize(60, 10),
         0,
         0,
         0,
         {{{10, 10}}, {{10, 10}}, {{10, 10}}, {{10, 10}}, {{10, 10}}},
         {60, 10},
         {{0, 0, 10, 10}, {13, 0, 10, 10}, {25, 0, 10, 10}, {38, 0, 10, 10}, {50, 0, 10, 10}},
         1.0},
        // Positions count from the outer edge; the next child continues after a placed one.
        {"ExplicitPositions",
         ELayoutType::Row,
         {},
         4,
         4,
         2,
         {{{10, 10}}, {{10, 10}, EHAlign::Center, EVAlign::Center, 30, 5}, {{10, 10}}},
         {56, 19},
         {{4, 4, 10, 10}, {30, 5, 10, 10}, {42, 4, 10, 10}}},
        {"RowFlexSharesTheSpareWidth",
         ELayoutType::Row,
         C2DSize(100, 10),
         0,
         0,
         0,
         {{{30, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 1.0f},
          {{40, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 2.0f}},
         {100, 10},
         {{0, 0, 40, 10}, {40, 0, 60, 10}}},
        {"NegativeFlexTakesNoShare",
         ELayoutType::Row,
         C2DSize(100, 10),
         0,
         0,
         0,
         {{{30, 10}, EHAlign::Center, EVAlign::Center, {}, {}, -1.0f},
          {{40, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 2.0f}},
         {100, 10},
         {{0, 0, 30, 10}, {30, 0, 70, 10}}},
        {"NaNFlexTakesNoShare",
         ELayoutType::Row,
         C2DSize(100, 10),
         0,
         0,
         0,
         {{{30, 10}, EHAlign::Center, EVAlign::Center, {}, {}, std::numeric_limits<float>::quiet_NaN()},
          {{40, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 2.0f}},
         {100, 10},
         {{0, 0, 30, 10}, {30, 0, 70, 10}}},
        // Spare height to the flexible child, the rest of it to the one gap.
        {"ColumnFlexAndSpacingFlex",
         ELayoutType::Column,
         C2DSize(10, 100),
         0,
         0,
         0,
         {{{10, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 1.0f}, {{10, 20}}},
         {10, 100},
         {{0, 0, 10, 45}, {0, 80, 10, 20}},
         1.0},
        {"ColumnAlignsAcross",
         ELayoutType::Column,
         {},
         3,
         2,
         4,
         {{{10, 5}, EHAlign::Left}, {{20, 6}, EHAlign::Right}, {{16, 7}, EHAlign::Center}},
         {26, 30},
         {{3, 2, 10, 5}, {3, 11, 20, 6}, {5, 21, 16, 7}}},
        {"RowAlignsAcross",
         ELayoutType::Row,
         C2DSize(30, 20),
         0,
         2,
         0,
         {{{10, 4}, EHAlign::Center, EVAlign::Top},
          {{10, 4}, EHAlign::Center, EVAlign::Bottom},
          {{10, 4}, EHAlign::Center, static_cast<EVAlign>(7)}},
         {30, 20},
         {{0, 2, 10, 4}, {10, 14, 10, 4}, {20, 2, 10, 4}}},
        {"InternalAlignmentRight",
         ELayoutType::Row,
         C2DSize(100, 10),
         0,
         0,
         0,
         {{{10, 10}}, {{20, 10}}},
         {100, 10},
         {{70, 0, 10, 10}, {80, 0, 20, 10}},
         0.0,
         false,
         false,
         EHAlign::Right},
        {"InternalAlignmentCentre",
         ELayoutType::Column,
         C2DSize(10, 101),
         0,
         0,
         0,
         {{{10, 10}}, {{10, 20}}},
         {10, 101},
         {{0, 35, 10, 10}, {0, 45, 10, 20}},
         0.0,
         false,
         false,
         EHAlign::Left,
         EVAlign::Center},
        {"LayerStackFlexFills",
         ELayoutType::LayerStack,
         C2DSize(50, 40),
         5,
         3,
         0,
         {{{10, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 1.0f}},
         {50, 40},
         {{5, 3, 40, 34}}},
        {"LayerStackHalfFlexAloneFills",
         ELayoutType::LayerStack,
         C2DSize(50, 40),
         5,
         3,
         0,
         {{{10, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 0.5f}},
         {50, 40},
         {{5, 3, 40, 34}}},
        // Every child is aligned on its own, a hidden one too (never measured, it is empty).
        {"LayerStackAlignsEachChild",
         ELayoutType::LayerStack,
         C2DSize(50, 40),
         5,
         5,
         0,
         {{{10, 10}, EHAlign::Left, EVAlign::Top},
          {{10, 10}, EHAlign::Right, EVAlign::Bottom},
          {{10, 10}, EHAlign::Center, EVAlign::Center, 7, 9},
          {{10, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 0.0f, kNone, kNone, false}},
         {50, 40},
         {{5, 5, 10, 10}, {35, 25, 10, 10}, {7, 9, 10, 10}, {25, 20, 0, 0}}},
        {"LayerStackContentIsTheLargestChild",
         ELayoutType::LayerStack,
         {},
         2,
         3,
         0,
         {{{10, 10}}, {{4, 20}, EHAlign::Center, EVAlign::Center, 9, {}}},
         {15, 26},
         {{2, 8, 10, 10}, {9, 3, 4, 20}}},
        {"FlipPlacesTheFirstChildLast",
         ELayoutType::Row,
         {},
         0,
         0,
         0,
         {{{10, 10}}, {{20, 10}}},
         {30, 10},
         {{20, 0, 10, 10}, {0, 0, 20, 10}},
         0.0,
         true},
        // A hidden child keeps no space and is parked at the origin (hidden, it was never measured).
        {"HiddenChildTakesNoSpace",
         ELayoutType::Row,
         {},
         0,
         0,
         2,
         {{{10, 10}}, {{10, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 0.0f, kNone, kNone, false}, {{10, 10}}},
         {22, 10},
         {{0, 0, 10, 10}, {0, 0, 0, 0}, {12, 0, 10, 10}}},
        {"RelativeSizesTruncate",
         ELayoutType::Row,
         C2DSize(101, 50),
         0,
         0,
         0,
         {{{10, 10}, EHAlign::Center, EVAlign::Top, {}, {}, 0.0f, 0.5f, 0.25f}, {{10, 10}}},
         {101, 50},
         {{0, 0, 50, 12}, {50, 20, 10, 10}}},
        {"ReflowWrapsIntoLines",
         ELayoutType::Row,
         C2DSize(100, 0),
         0,
         0,
         0,
         {{{40, 10}}, {{40, 20}}, {{40, 15}}},
         {100, 35},
         {{0, 5, 40, 10}, {40, 0, 40, 20}, {0, 20, 40, 15}},
         0.0,
         false,
         true,
         EHAlign::Left,
         EVAlign::Top,
         true},
        // The margin across is also the gap between lines.
        {"ReflowLinesAreSeparatedByTheMargin",
         ELayoutType::Row,
         C2DSize(100, 0),
         0,
         3,
         0,
         {{{40, 10}}, {{40, 20}}, {{40, 15}}},
         {100, 44},
         {{0, 8, 40, 10}, {40, 3, 40, 20}, {0, 26, 40, 15}},
         0.0,
         false,
         true,
         EHAlign::Left,
         EVAlign::Top,
         true},
        {"ReflowLinesKeepFlex",
         ELayoutType::Row,
         C2DSize(100, 0),
         0,
         0,
         0,
         {{{40, 10}}, {{40, 10}}, {{40, 10}, EHAlign::Center, EVAlign::Center, {}, {}, 1.0f}},
         {100, 20},
         {{0, 0, 40, 10}, {40, 0, 40, 10}, {0, 10, 100, 10}},
         0.0,
         false,
         true,
         EHAlign::Left,
         EVAlign::Top,
         true},
        // An automatic width wraps at the maximum; the group is as wide as its widest line, without the gap
        // after that line's last child.
        {"ReflowWidthEndsAtTheLastChildOfALine",
         ELayoutType::Row,
         {},
         0,
         0,
         5,
         {{{40, 10}}, {{40, 10}}, {{40, 10}}},
         {85, 20},
         {{0, 0, 40, 10}, {45, 0, 40, 10}, {0, 10, 40, 10}},
         0.0,
         false,
         true,
         EHAlign::Left,
         EVAlign::Top,
         false,
         C2DSize(100, -1)},
        {"ColumnReflowWrapsIntoColumns",
         ELayoutType::Column,
         C2DSize(0, 50),
         0,
         0,
         0,
         {{{10, 30}}, {{20, 20}}, {{15, 30}}},
         {35, 50},
         {{5, 0, 10, 30}, {0, 30, 20, 20}, {20, 0, 15, 30}},
         0.0,
         false,
         true,
         EHAlign::Left,
         EVAlign::Top,
         true},
    };

    // The case name becomes part of the test's name, so names must be unique and without spaces.
    INSTANTIATE_TEST_SUITE_P(Cases, GroupLayout, testing::ValuesIn(kGroupCases),
                             [](const testing::TestParamInfo<CGroupCase>& info) { return info.param.name; });

    // The leaf is at 10 + 2 = 12 across, after its group's sibling and the margin. Hiding its
    // group moves it to the origin and makes it invisible but keeps its measured 5 x 5, unlike a
    // child hidden from the start. The root gives the space up and shrinks to 10 x 10; showing the
    // group again brings the same rectangle back.
    TEST(GroupLayoutCell, AnInvisibleGroupParksItsChildren)
    {
        CGroupLayoutCell root(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell before(C2DSize(10, 10));
        auto* inner = new CGroupLayoutCell(0, 0, 2, 2, 0, ELayoutType::Column);
        CFakeLayoutCell leaf(C2DSize(5, 5));
        inner->AddCell(&leaf, CLayoutOptions(), 0);
        root.AddCell(&before, CLayoutOptions(), 0);
        root.AddCell(inner, CLayoutOptions(), 1);
        root.SetLayoutEnabled(true, true);
        EXPECT_EQ((CRect{12, 2, 5, 5}), RectOf(leaf));

        inner->SetDisplayed(false);
        EXPECT_EQ((CRect{0, 0, 5, 5}), RectOf(leaf));
        EXPECT_EQ(C2DPoint(0, 0), leaf.GetPosition());
        EXPECT_FALSE(leaf.IsVisible());
        EXPECT_EQ(C2DSize(10, 10), root.GetSize());

        inner->SetDisplayed(true);
        EXPECT_EQ((CRect{12, 2, 5, 5}), RectOf(leaf));
    }

    // The insertion point names the cell after which the next one goes, and moves on to a cell
    // once it is added. Setting it to null means the front, so in a row with children it differs
    // from the end.
    TEST(GroupLayoutCell, ChildrenAreInsertedAfterTheChosenOne)
    {
        CGroupLayoutCell row(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell a(C2DSize(1, 1));
        CFakeLayoutCell b(C2DSize(2, 1));
        CFakeLayoutCell c(C2DSize(4, 1));
        CFakeLayoutCell d(C2DSize(8, 1));
        EXPECT_EQ(nullptr, row.GetInsertAfter());
        row.AddCell(&a, CLayoutOptions(), 0);
        row.AddCell(&b, CLayoutOptions(), 0);
        EXPECT_EQ(&b, row.GetInsertAfter());

        row.SetInsertAfter(nullptr);
        EXPECT_EQ(nullptr, row.GetInsertAfter());
        row.AddCell(&c, CLayoutOptions(), 0);
        EXPECT_EQ(&c, row.GetInsertAfter());
        row.SetInsertAfter(&a);
        row.AddCell(&d, CLayoutOptions(), 0);
        EXPECT_EQ(&d, row.GetInsertAfter());
        row.SetLayoutEnabled(true, true);

        // c, a, d, b.
        EXPECT_EQ(0, c.GetPosition().x);
        // The widths 1, 2, 4 and 8 have distinct sums, so the positions give the order away: 4,
        // then 4 + 1, then 5 + 8.
        EXPECT_EQ(4, a.GetPosition().x);
        EXPECT_EQ(5, d.GetPosition().x);
        EXPECT_EQ(13, b.GetPosition().x);

        // An unknown cell puts the insertion point at the end; removing a cell does too.
        CFakeLayoutCell stranger;
        row.SetInsertAfter(&stranger);
        EXPECT_EQ(&b, row.GetInsertAfter());
        row.SetInsertAfter(&c);
        // Asks for deletion, but d was added as borrowed and lives on the stack, so it is merely
        // taken out. b closes up from 13 to 5.
        row.RemoveCell(&d, true);
        EXPECT_EQ(&b, row.GetInsertAfter());
        EXPECT_EQ(5, b.GetPosition().x);

        std::unique_ptr<Containers::IIterator<CLayoutCell::CLayoutElement>> iterator(row.CreateElementsIterator());
        std::vector<ILayoutCell*> order;
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            order.push_back(iterator->GetItem().m_Cell);
        EXPECT_EQ((std::vector<ILayoutCell*>{&c, &a, &b}), order);
        // Past the end the iterator still gives an element, one whose cell is null.
        EXPECT_EQ(nullptr, iterator->GetItem().m_Cell);

        // Flip also turns the iteration round, so the last child in order comes first.
        row.SetFlip(true);
        std::unique_ptr<Containers::IIterator<CLayoutCell::CLayoutElement>> backward(row.CreateElementsIterator());
        backward->MoveToFirst();
        EXPECT_EQ(&b, backward->GetItem().m_Cell);
    }

    // Counts its own destruction.
    class CCountedCell : public CFakeLayoutCell
    {
    public:
        // Keeps the address of the counter, which therefore has to outlive the cell; the tests
        // declare it ahead of their groups.
        CCountedCell(C2DSize size, int& destroyed) : CFakeLayoutCell(size), m_Destroyed(&destroyed) {}
        ~CCountedCell() override { ++*m_Destroyed; }

        int* m_Destroyed;
    };

    // The last argument of AddCell decides who deletes: 1 gives the cell to the group, 0 leaves it
    // with the caller.
    TEST(GroupLayoutCell, OwnedChildrenAreDeletedBorrowedOnesLetGo)
    {
        int destroyed = 0;
        CFakeLayoutCell borrowed(C2DSize(5, 5));
        {
            CGroupLayoutCell row(0, 0, 0, 0, 0, ELayoutType::Row);
            auto* kept = new CCountedCell(C2DSize(1, 1), destroyed);
            row.AddCell(new CCountedCell(C2DSize(1, 1), destroyed), CLayoutOptions(), 1);
            row.AddCell(kept, CLayoutOptions(), 1);
            row.AddCell(&borrowed, CLayoutOptions(), 0);
            row.SetLayoutEnabled(true, true);

            // Taken out without deletion, an owned child is the caller's.
            row.RemoveCell(kept, false);
            EXPECT_EQ(0, destroyed);
            EXPECT_EQ(nullptr, kept->GetParent());
            delete kept;
            EXPECT_EQ(1, destroyed);
            EXPECT_EQ(2, row.GetCount());
        }
        // The end of the row deletes the owned cell still in it and no more; kept was counted
        // before.
        EXPECT_EQ(2, destroyed);
        // Cut loose by the row's destructor, so the longer-lived cell holds no pointer to a dead
        // parent.
        EXPECT_EQ(nullptr, borrowed.GetParent());
    }

    // Clear goes down into nested groups, borrowed ones included: inner loses its children and
    // deletes the one it owns, yet inner itself survives because root borrowed it, and the test
    // deletes it at the end.
    TEST(GroupLayoutCell, ClearEmptiesTheSubtreeAndRelaysOut)
    {
        int destroyed = 0;
        CGroupLayoutCell root(0, 0, 1, 1, 0, ELayoutType::Row);
        auto* inner = new CGroupLayoutCell(0, 0, 0, 0, 0, ELayoutType::Row);
        CFakeLayoutCell borrowedLeaf(C2DSize(3, 3));
        inner->AddCell(new CCountedCell(C2DSize(4, 4), destroyed), CLayoutOptions(), 1);
        inner->AddCell(&borrowedLeaf, CLayoutOptions(), 0);
        CFakeLayoutCell borrowed(C2DSize(6, 6));
        root.AddCell(inner, CLayoutOptions(), 0);
        root.AddCell(&borrowed, CLayoutOptions(), 0);
        root.SetLayoutEnabled(true, true);
        // 1 + (4 + 3) + 6 + 1 = 15 wide; the tallest child, 6, and the two margins make 8.
        EXPECT_EQ(C2DSize(15, 8), root.GetSize());

        root.Clear();

        EXPECT_EQ(1, destroyed);
        EXPECT_EQ(0, root.GetCount());
        EXPECT_EQ(0, inner->GetCount());
        EXPECT_EQ(nullptr, inner->GetParent());
        EXPECT_EQ(nullptr, borrowedLeaf.GetParent());
        // Without children the margins along the row remain, 1 + 1, and the height falls to 0.
        EXPECT_EQ(C2DSize(2, 0), root.GetSize());
        delete inner;
    }

    // AddCell returns the options the group keeps for the child, not the object passed in, and
    // changing them lays the group out at once.
    TEST(GroupLayoutCell, ChangingAChildsOptionsRelaysOutTheGroup)
    {
        CGroupLayoutCell row(100, 10, 0, 0, 0, ELayoutType::Row);
        // Needed for the constructor's 100 x 10 to hold; an automatic size would shrink to the 20
        // of the children and leave no spare width.
        row.SetAutoSize(false);
        CFakeLayoutCell a(C2DSize(10, 10));
        CFakeLayoutCell b(C2DSize(10, 10));
        ILayoutOptions* options = row.AddCell(&a, CLayoutOptions(), 0);
        row.AddCell(&b, CLayoutOptions(), 0);
        row.SetLayoutEnabled(true, true);
        ASSERT_NE(nullptr, options);
        EXPECT_EQ(10, b.GetPosition().x);

        // The spare 100 - 20 = 80 all goes to a, which becomes 90 wide and pushes b to 90.
        options->SetFlex(1.0f);
        EXPECT_EQ(C2DSize(90, 10), a.GetSize());
        EXPECT_EQ(90, b.GetPosition().x);

        options->SetHPosition(20);
        EXPECT_EQ(20, a.GetPosition().x);

        // A null cell is refused: no options come back and the count stays.
        EXPECT_EQ(nullptr, row.AddCell(nullptr, CLayoutOptions(), 1));
        EXPECT_EQ(2, row.GetCount());
    }

    TEST(GroupLayoutCell, SettersRelayOutOnlyOnChange)
    {
        CGroupLayoutCell row(0, 0, 0, 0, 2, ELayoutType::Row);
        CFakeLayoutCell a(C2DSize(10, 10));
        CFakeLayoutCell b(C2DSize(10, 10));
        row.AddCell(&a, CLayoutOptions(), 0);
        row.AddCell(&b, CLayoutOptions(), 0);
        row.SetLayoutEnabled(true, true);
        // Counted on the last child, which a pass over the row arranges; an unchanged count shows
        // that no pass ran.
        const int arranged = b.m_ArrangeCount;

        row.SetSpacing(2);
        row.SetLayoutType(ELayoutType::Row);
        row.SetHMargin(0);
        EXPECT_EQ(arranged, b.m_ArrangeCount);

        row.SetLayoutType(ELayoutType::Column);
        EXPECT_EQ(C2DPoint(0, 12), b.GetPosition());
        row.SetVMargin(3);
        // 3 + 10 + 2 + 10 + 3, the new margin above and below.
        EXPECT_EQ(C2DSize(10, 28), row.GetSize());
        // Has no effect on a dimension that is automatic: once the height stops being so it takes
        // the 40, while the width stays at the children's 10.
        row.SetExplicitSize(C2DSize(40, 40));
        row.SetAutoHeight(false);
        EXPECT_EQ(C2DSize(10, 40), row.GetSize());
    }

    // Sums of such sizes leave the range of int, where signed overflow is undefined. Just the
    // unwrapped row of INT_MAX widths has a size to compare; the other cases need to run through
    // to the end.
    TEST(GroupLayoutCell, HugeSizesSaturateInsteadOfOverflowing)
    {
        struct CCase
        {
            const char* name;
            ELayoutType type;
            C2DSize child;
            int margin;
            int spacing;
        };
        const CCase cases[] = {
            {"row of huge widths", ELayoutType::Row, {INT_MAX, 10}, 5, 5},
            {"column of huge heights", ELayoutType::Column, {10, INT_MAX}, 5, 5},
            {"stack of huge sizes", ELayoutType::LayerStack, {INT_MAX, INT_MAX}, 5, 0},
            {"huge margins", ELayoutType::Row, {10, 10}, INT_MAX, INT_MAX},
            {"most negative margins", ELayoutType::Column, {10, 10}, INT_MIN, INT_MIN},
            {"negative sizes", ELayoutType::Row, {-50, -50}, 5, 5},
            {"most negative sizes", ELayoutType::LayerStack, {INT_MIN, INT_MIN}, 5, 5},
        };
        for (const CCase& test : cases)
        {
            for (bool reflow : {false, true})
            {
                SCOPED_TRACE(testing::Message() << test.name << (reflow ? ", reflow" : ""));
                CGroupLayoutCell group(0, 0, test.margin, test.margin, test.spacing, test.type);
                group.SetReflow(reflow);
                CFakeLayoutCell a(test.child);
                CFakeLayoutCell b(test.child);
                CLayoutOptions flex;
                flex.SetFlex(1.0f);
                group.AddCell(&a, flex, 0);
                group.AddCell(&b, CLayoutOptions(), 0);
                group.SetLayoutEnabled(true, true);
                if (test.child.width == INT_MAX && test.type == ELayoutType::Row && !reflow)
                    EXPECT_EQ(INT_MAX, group.GetSize().width);
                // Far beyond what an int holds; a bare conversion of such a double to int would be
                // undefined.
                group.Place(C2DDoublePoint(-1e300, 1e300));
            }
        }
    }

    // 100 * 1e10 is 1e12, which is cut to INT_MAX. The negative height counts as none, so the
    // child keeps its 10. The next child starts at INT_MAX, the end of the first.
    TEST(GroupLayoutCell, HugeRelativeSizesSaturate)
    {
        // "1e12%" from a skin.
        CGroupLayoutCell row(100, 100, 0, 0, 0, ELayoutType::Row);
        row.SetAutoSize(false);
        CFakeLayoutCell relative(C2DSize(10, 10));
        CFakeLayoutCell after(C2DSize(10, 10));
        CLayoutOptions options;
        options.SetRelativeWidth(1e10f);
        options.SetRelativeHeight(-1e10f);
        row.AddCell(&relative, options, 0);
        row.AddCell(&after, CLayoutOptions(), 0);
        row.SetLayoutEnabled(true, true);
        EXPECT_EQ(C2DSize(INT_MAX, 10), relative.GetSize());
        EXPECT_EQ(INT_MAX, after.GetPosition().x);
    }
} // namespace GroupLayoutCellTest
