/*
 * Builds tables of fake cells with known sizes, lets CTableLayoutCell lay them out, and compares
 * the table size and the cell rectangles with whole numbers worked out by hand. The cases in the
 * array pass through CBuiltTable, which turns one case into rows and cells; the later tests drive
 * a table directly to check insertion points, removal, ownership and extreme values. A row must be
 * added before a cell, because a cell goes into the current row. Rectangles are read only after
 * SetLayoutEnabled, and borrowed cells that die before their table have to leave it by themselves.
 */
#include "Layout/Fixtures/FakeLayoutCell.h"
#include "Pellam/Layout/CTableLayoutCell.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace TableLayoutCellTest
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

    // An aggregate filled by position, so the field order is part of the cases: the hidden cell
    // has to spell out all the fields before displayed to reach it. The defaults describe a
    // centred cell that keeps its own size.
    struct CCell
    {
        C2DSize size;
        EHAlign hAlign = EHAlign::Center;
        EVAlign vAlign = EVAlign::Center;
        // Share of the spare width. Cells 20 and 30 wide with flex 1 and 3 in a table 100 wide
        // split the spare 50 into 12.5 and 37.5; the half is carried over, so they end at 33 and
        // 67. Zero or a negative flex takes no share. A cell with flex also fills a column wider
        // than itself.
        float flex = 0.0f;
        // Negative means not relative. Otherwise it is a fraction of the table width: 0.5 in a
        // table 100 wide turns a cell 10 wide into one of 50.
        float relativeWidth = -1.0f;
        // A fraction of the row, not of the table: 0.5 in a row 20 high gives 10, where the table
        // height of 40 would give 20.
        float relativeHeight = -1.0f;
        // A hidden cell is still created and still needs an entry among the expected rectangles,
        // so that the later indices match.
        bool displayed = true;
    };

    struct CRowSpec
    {
        CTableLayoutCell::CRowOptions options;
        std::vector<CCell> cells;
    };

    // The height stays unset, so the row takes it from its cells and then grows by flex. Rows of
    // 20 and 10 in a table 100 high leave 70; flex 1 and 3 make them 38 and 62, and the centred
    // cells stand at 9 and at 38 + 26 = 64.
    CTableLayoutCell::CRowOptions Natural(double flex = 0.0)
    {
        CTableLayoutCell::CRowOptions options;
        options.m_Flex = flex;
        return options;
    }

    // The height holds even when the cells are lower: a cell 10 high in a row of 25 is centred at
    // 7, half of 15 rounded down.
    CTableLayoutCell::CRowOptions FixedHeight(int height)
    {
        CTableLayoutCell::CRowOptions options;
        options.m_Height = height;
        return options;
    }

    // A fraction of the table height: 0.5 of 100 gives a row of 50. Below a fixed row of 25, its
    // centred cell of 10 stands at 25 + 20 = 45.
    CTableLayoutCell::CRowOptions RelativeHeight(double relative)
    {
        CTableLayoutCell::CRowOptions options;
        options.m_RelativeHeight = relative;
        return options;
    }

    struct CTableCase
    {
        const char* name;
        // Empty: the table takes its content size.
        std::optional<C2DSize> explicitSize;
        // Margins count on both sides, spacing only between neighbours: columns of 10 and 4 with
        // margin 3 and spacing 1 make 3 + 10 + 1 + 4 + 3 = 21.
        int hMargin;
        int vMargin;
        int hSpacing;
        int vSpacing;
        std::vector<CRowSpec> rows;
        C2DSize expectedSize;
        // Row after row.
        std::vector<CRect> expected;
        // Places the whole grid inside a table larger than it: a grid of 50 by 10 in 100 by 50
        // starts at 25, 20. Only the centring case sets these two, so they stand last and have
        // defaults.
        EHAlign internalHAlign = EHAlign::Left;
        EVAlign internalVAlign = EVAlign::Top;
    };

    // GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the
    // namespace of CTableCase. Failures then show the case name instead of the bytes of the
    // object.
    void PrintTo(const CTableCase& test, std::ostream* stream)
    {
        *stream << test.name;
    }

    // Keeps a table and the cells it borrows together, since the tests go on reading both after
    // the layout.
    struct CBuiltTable
    {
        explicit CBuiltTable(const CTableCase& test)
            : table(test.explicitSize.value_or(C2DSize(0, 0)), test.hMargin, test.vMargin, test.hSpacing, test.vSpacing)
        {
            // Auto size would replace an explicit size by the content size, so it is on only for
            // cases that give none; those start from 0 by 0.
            table.SetAutoSize(!test.explicitSize.has_value());
            table.SetInternalAlign(CInternalAlign(test.internalHAlign, test.internalVAlign));
            for (const CRowSpec& row : test.rows)
            {
                table.AddRow(row.options);
                for (const CCell& cell : row.cells)
                {
                    cells.push_back(std::make_unique<CFakeLayoutCell>(cell.size));
                    cells.back()->SetDisplayed(cell.displayed);
                    CLayoutOptions options;
                    options.SetHAlign(cell.hAlign);
                    options.SetVAlign(cell.vAlign);
                    options.SetFlex(cell.flex);
                    options.SetRelativeWidth(cell.relativeWidth);
                    options.SetRelativeHeight(cell.relativeHeight);
                    // The last argument 0 leaves the cell with its unique_ptr. With 1 the table
                    // would delete it too.
                    table.AddCell(cells.back().get(), options, 0);
                }
            }
            // The tests read sizes straight after construction without calling UpdateLayout, so
            // the layout has to be done when this call returns.
            table.SetLayoutEnabled(true, true);
        }

        CTableLayoutCell table;
        // Declared after the table and so destroyed before it: each cell leaves its row while the
        // table still exists. The pointers keep the cells at fixed addresses while the vector
        // grows, which the table relies on.
        std::vector<std::unique_ptr<CFakeLayoutCell>> cells;
    };

    class TableLayout : public testing::TestWithParam<CTableCase>
    {};

    TEST_P(TableLayout, PlacesCellsAtExactRectangles)
    {
        const CTableCase& test = GetParam();
        CBuiltTable built(test);
        EXPECT_EQ(test.expectedSize, built.table.GetSize());
        // An assertion and not an expectation, because the loops below index expected by the
        // number of cells built.
        ASSERT_EQ(test.expected.size(), built.cells.size());
        for (std::size_t i = 0; i < built.cells.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "cell " << i);
            EXPECT_EQ(test.expected[i], RectOf(*built.cells[i]));
        }
        // A second pass starts from cells that are already moved and stretched and must change
        // nothing: a cell widened from 10 to 40 has to stay at 40.
        built.table.UpdateLayout();
        for (std::size_t i = 0; i < built.cells.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "again, cell " << i);
            EXPECT_EQ(test.expected[i], RectOf(*built.cells[i]));
        }
    }

    // The first entry must stay first, because a later test takes kTableCases[0] and relies on its
    // columns of 20 and 30 and its rows of 8 and 6. Its second column starts at 20 + 4 = 24, and
    // the cell 5 wide stands at 24 + 12 = 36, as half of the spare 25 is rounded down.
    const CTableCase kTableCases[] = {
        {"ColumnsTakeTheWidestCell",
         {},
         0,
         0,
         4,
         2,
         {{Natural(), {{{10, 8}}, {{30, 8}}}}, {Natural(), {{{20, 6}}, {{5, 6}}}}},
         {54, 16},
         {{5, 0, 10, 8}, {24, 0, 30, 8}, {0, 10, 20, 6}, {36, 10, 5, 6}}},
        // Only displayed cells take columns: the hidden one's neighbour moves into column 0.
        {"HiddenCellShiftsItsRow",
         {},
         0,
         0,
         0,
         0,
         {{Natural(), {{{10, 5}, EHAlign::Center, EVAlign::Center, 0.0f, -1.0f, -1.0f, false}, {{20, 5}}, {{30, 5}}}},
          {Natural(), {{{25, 5}}}}},
         {55, 10},
         {{0, 0, 0, 0}, {2, 0, 20, 5}, {25, 0, 30, 5}, {0, 5, 25, 5}}},
        {"FixedAndRelativeRowHeights",
         C2DSize(50, 100),
         0,
         0,
         0,
         0,
         {{FixedHeight(25), {{{10, 10}}}}, {RelativeHeight(0.5), {{{10, 10}}}}},
         {50, 100},
         {{0, 7, 10, 10}, {0, 45, 10, 10}}},
        {"FlexCellFillsItsColumn",
         {},
         0,
         0,
         0,
         0,
         {{Natural(), {{{40, 10}}}}, {Natural(), {{{10, 10}, EHAlign::Center, EVAlign::Center, 1.0f}}}},
         {40, 20},
         {{0, 0, 40, 10}, {0, 10, 40, 10}}},
        {"CellFlexSharesTheSpareWidth",
         C2DSize(100, 10),
         0,
         0,
         0,
         0,
         {{Natural(),
           {{{20, 10}, EHAlign::Center, EVAlign::Center, 1.0f}, {{30, 10}, EHAlign::Center, EVAlign::Center, 3.0f}}}},
         {100, 10},
         {{0, 0, 33, 10}, {33, 0, 67, 10}}},
        {"NegativeCellFlexTakesNoShare",
         C2DSize(100, 10),
         0,
         0,
         0,
         0,
         {{Natural(),
           {{{20, 10}, EHAlign::Center, EVAlign::Center, -1.0f}, {{30, 10}, EHAlign::Center, EVAlign::Center, 1.0f}}}},
         {100, 10},
         {{0, 0, 20, 10}, {20, 0, 80, 10}}},
        {"InternalAlignmentCentres",
         C2DSize(100, 50),
         0,
         0,
         0,
         0,
         {{Natural(), {{{50, 10}}}}},
         {100, 50},
         {{25, 20, 50, 10}},
         EHAlign::Center,
         EVAlign::Center},
        {"MarginsSpacingAndCellAlignment",
         {},
         3,
         2,
         1,
         1,
         {{Natural(), {{{10, 10}, EHAlign::Left, EVAlign::Top}, {{4, 4}, EHAlign::Right, EVAlign::Bottom}}},
          {Natural(), {{{6, 6}}}}},
         {21, 21},
         {{3, 2, 10, 10}, {14, 8, 4, 4}, {5, 13, 6, 6}}},
        {"RelativeCellSizes",
         C2DSize(100, 40),
         0,
         0,
         0,
         0,
         {{FixedHeight(20), {{{10, 10}, EHAlign::Left, EVAlign::Top, 0.0f, 0.5f, 0.5f}}}},
         {100, 40},
         {{0, 0, 50, 10}}},
        // Spare height goes to the rows by flex, with the remainder carried: 17.5 and 52.5 become 18 and 52.
        {"RowFlexGrowsNaturalRows",
         C2DSize(20, 100),
         0,
         0,
         0,
         0,
         {{Natural(1.0), {{{10, 20}}}}, {Natural(3.0), {{{10, 10}}}}},
         {20, 100},
         {{0, 9, 10, 20}, {0, 64, 10, 10}}},
        {"NegativeRowFlexTakesNoShare",
         C2DSize(20, 100),
         0,
         0,
         0,
         0,
         {{Natural(-1.0), {{{10, 20}}}}, {Natural(1.0), {{{10, 10}}}}},
         {20, 100},
         {{0, 0, 10, 20}, {0, 55, 10, 10}}},
    };

    // The case names become part of the test names, so they must be unique and consist of letters,
    // digits and underscores.
    INSTANTIATE_TEST_SUITE_P(Cases, TableLayout, testing::ValuesIn(kTableCases),
                             [](const testing::TestParamInfo<CTableCase>& info) { return info.param.name; });

    TEST(TableLayoutCell, ColumnWidthsAndRowHeightsAreShared)
    {
        CBuiltTable built(kTableCases[0]);
        EXPECT_EQ(2, built.table.GetColumnCount());
        EXPECT_EQ(2, built.table.GetRowCount());
        EXPECT_EQ(20, built.table.GetColumnWidth(0));
        EXPECT_EQ(30, built.table.GetColumnWidth(1));
        EXPECT_EQ(8, built.table.GetRowHeight(0));
        EXPECT_EQ(6, built.table.GetRowHeight(1));
        // Indices outside the table, one past the last column or below zero, give 0 instead of
        // failing.
        EXPECT_EQ(0, built.table.GetColumnWidth(2));
        EXPECT_EQ(0, built.table.GetRowHeight(-1));
    }

    TEST(TableLayoutCell, RemovingTheWidestCellNarrowsTheTable)
    {
        CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        CFakeLayoutCell wide(C2DSize(50, 10));
        CFakeLayoutCell narrow(C2DSize(20, 10));
        table.AddRow(Natural());
        table.AddCell(&wide, CLayoutOptions(), 0);
        table.AddRow(Natural());
        table.AddCell(&narrow, CLayoutOptions(), 0);
        table.SetLayoutEnabled(true, true);
        EXPECT_EQ(C2DSize(50, 20), table.GetSize());

        // The emptied first row no longer takes any height, so the narrow cell moves up from 10 to
        // 0. The size is right at once, without a call of UpdateLayout.
        table.RemoveCell(&wide, true);

        EXPECT_EQ(C2DSize(20, 10), table.GetSize());
        EXPECT_EQ(nullptr, wide.GetParent());
        EXPECT_EQ((CRect{0, 0, 20, 10}), RectOf(narrow));
    }

    TEST(TableLayoutCell, AnEmptyTableKeepsItsSize)
    {
        CTableLayoutCell table(0, 0, 2, 2, 0, 0);
        table.SetLayoutEnabled(true, true);
        // Without cells the table is not resized to its margins, which would make it 4 by 4.
        EXPECT_EQ(C2DSize(0, 0), table.GetSize());

        CFakeLayoutCell cell(C2DSize(10, 10));
        table.AddRow(Natural());
        table.AddCell(&cell, CLayoutOptions(), 0);
        EXPECT_EQ(C2DSize(14, 14), table.GetSize());

        table.RemoveCell(&cell, false);
        EXPECT_EQ(0, table.GetColumnCount());
        // The size of the last filled layout, 2 + 10 + 2 = 14, stays after the last cell has gone,
        // even through an explicit update.
        EXPECT_EQ(C2DSize(14, 14), table.GetSize());
        table.UpdateLayout();
        EXPECT_EQ(C2DSize(14, 14), table.GetSize());
    }

    TEST(TableLayoutCell, CellsNeedARow)
    {
        CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        table.SetLayoutEnabled(true, true);
        CFakeLayoutCell cell(C2DSize(10, 10));
        // There is no row yet, so the call is refused. Although 1 offers the cell to the table, a
        // refused cell must stay with the caller: it lives on the stack and could not be deleted.
        EXPECT_EQ(nullptr, table.AddCell(&cell, CLayoutOptions(), 1));
        EXPECT_EQ(nullptr, cell.GetParent());
        EXPECT_EQ(0, table.GetColumnCount());

        table.AddRow(Natural());
        EXPECT_EQ(nullptr, table.AddCell(nullptr, CLayoutOptions(), 1));
        EXPECT_NE(nullptr, table.AddCell(&cell, CLayoutOptions(), 0));
        EXPECT_EQ(1, table.GetColumnCount());
    }

    TEST(TableLayoutCell, RowsAreInsertedAfterTheCurrentRow)
    {
        CTableLayoutCell table(0, 0, 0, 0, 0, 0);
        CFakeLayoutCell a(C2DSize(10, 10));
        CFakeLayoutCell b(C2DSize(10, 20));
        CFakeLayoutCell c(C2DSize(10, 30));
        CFakeLayoutCell d(C2DSize(10, 5));
        EXPECT_EQ(nullptr, table.GetInsertAfterRow());
        table.AddRow(Natural());
        // A new row becomes the current one at once, so its pointer can be fetched here and used
        // for the checks and the removal below.
        ITableLayoutRow* first = table.GetInsertAfterRow();
        table.AddCell(&a, CLayoutOptions(), 0);
        table.AddRow(Natural());
        ITableLayoutRow* second = table.GetInsertAfterRow();
        table.AddCell(&b, CLayoutOptions(), 0);
        EXPECT_NE(first, second);

        // Null: new rows go to the front, and there is no current row until one is added.
        table.SetInsertAfterRow(nullptr);
        EXPECT_EQ(nullptr, table.GetInsertAfterRow());
        EXPECT_EQ(nullptr, table.AddCell(&d, CLayoutOptions(), 0));
        table.AddRow(Natural());
        table.AddCell(&c, CLayoutOptions(), 0);
        table.SetLayoutEnabled(true, true);

        // c, a, b from the top.
        EXPECT_EQ(0, RectOf(c).y);
        EXPECT_EQ(30, RectOf(a).y);
        EXPECT_EQ(40, RectOf(b).y);

        // Cells go after the chosen cell, whose row becomes the current one; a second cell makes two columns.
        table.SetInsertAfter(&a);
        EXPECT_EQ(first, table.GetInsertAfterRow());
        EXPECT_EQ(&a, table.GetInsertAfter());
        table.AddCell(&d, CLayoutOptions(), 0);
        EXPECT_EQ(&d, table.GetInsertAfter());
        EXPECT_EQ(2, table.GetColumnCount());
        // The second column starts at 10, and d is centred in the row of a: 30 plus half of 10 -
        // 5, rounded down, is 32.
        EXPECT_EQ((CRect{10, 32, 10, 5}), RectOf(d));
        table.SetInsertAfter(nullptr);
        EXPECT_EQ(nullptr, table.GetInsertAfter());

        // A row asked to go takes its cells with it and gives the columns back.
        first->Remove();
        EXPECT_EQ(2, table.GetRowCount());
        EXPECT_EQ(1, table.GetColumnCount());
        EXPECT_EQ(nullptr, a.GetParent());
        EXPECT_EQ(nullptr, d.GetParent());
        // The current row must not keep pointing at the removed row; it is now the one that holds
        // b.
        EXPECT_EQ(second, table.GetInsertAfterRow());
        EXPECT_EQ(C2DSize(10, 50), table.GetSize());
        EXPECT_EQ(30, RectOf(b).y);

        // Unknown rows only move the insertion points.
        CTableLayoutCell other(0, 0, 0, 0, 0, 0);
        other.AddRow(Natural());
        table.RemoveRow(other.GetInsertAfterRow());
        EXPECT_EQ(2, table.GetRowCount());
    }

    // Counts its own destruction.
    class CCountedCell : public CFakeLayoutCell
    {
    public:
        CCountedCell(C2DSize size, int& destroyed) : CFakeLayoutCell(size), m_Destroyed(&destroyed) {}
        ~CCountedCell() override { ++*m_Destroyed; }

        // Points at the counter of the test, which therefore has to outlive the cells, including
        // those that the table deletes in its destructor.
        int* m_Destroyed;
    };

    TEST(TableLayoutCell, OwnedCellsGoWithTheirRowsBorrowedOnesAreLetGo)
    {
        int destroyed = 0;
        CFakeLayoutCell borrowed(C2DSize(5, 5));
        CFakeLayoutCell survivor(C2DSize(5, 5));
        {
            CTableLayoutCell table(0, 0, 0, 0, 0, 0);
            table.AddRow(Natural());
            table.AddCell(new CCountedCell(C2DSize(1, 1), destroyed), CLayoutOptions(), 1);
            table.AddCell(&borrowed, CLayoutOptions(), 0);
            table.AddRow(Natural());
            table.AddCell(new CCountedCell(C2DSize(1, 1), destroyed), CLayoutOptions(), 1);
            {
                // Dies at the end of this block while still in the second row, between an owned
                // cell and a borrowed one.
                CFakeLayoutCell shortLived(C2DSize(100, 100));
                table.AddCell(&shortLived, CLayoutOptions(), 0);
                table.AddCell(&survivor, CLayoutOptions(), 0);
                table.SetLayoutEnabled(true, true);
                EXPECT_EQ(3, table.GetColumnCount());
            }
            // The destroyed cell left its row: its column went with it.
            EXPECT_EQ(2, table.GetColumnCount());
            // The second row closes up, so the columns are 1 and 5 wide and the rows 5 and 5 high:
            // 6 by 10.
            EXPECT_EQ(C2DSize(6, 10), table.GetSize());
            table.Clear();
            EXPECT_EQ(2, destroyed);
            EXPECT_EQ(0, table.GetRowCount());
            EXPECT_EQ(nullptr, borrowed.GetParent());
            table.AddRow(Natural());
            // Left in the table on purpose: Clear deleted the first two owned cells, and this
            // third one shows that the destructor does the same.
            table.AddCell(new CCountedCell(C2DSize(1, 1), destroyed), CLayoutOptions(), 1);
        }
        EXPECT_EQ(3, destroyed);
        // The table is gone by now. Resizing the cell must not reach it through a parent pointer
        // left behind.
        survivor.SetFixedSize(C2DSize(1, 1));
        EXPECT_EQ(nullptr, survivor.GetParent());
    }

    TEST(TableLayoutCell, AnInvisibleTableParksItsCells)
    {
        CTableLayoutCell table(0, 0, 1, 1, 0, 0);
        CFakeLayoutCell cell(C2DSize(4, 4));
        table.AddRow(Natural());
        table.AddCell(&cell, CLayoutOptions(), 0);
        table.SetLayoutEnabled(true, true);
        EXPECT_EQ((CRect{1, 1, 4, 4}), RectOf(cell));
        table.SetDisplayed(false);
        // Hiding the table moves the cell to the origin but keeps its size; showing it again
        // brings back the position inside the margins.
        EXPECT_EQ((CRect{0, 0, 4, 4}), RectOf(cell));
        table.SetDisplayed(true);
        EXPECT_EQ((CRect{1, 1, 4, 4}), RectOf(cell));
    }

    // Nothing is compared here: the test is that the arithmetic finishes. In C++ a signed
    // overflow, or turning a NaN or a double too large for an int into one, is undefined, so the
    // layout has to limit such values before it converts or adds them.
    TEST(TableLayoutCell, HugeAndNaNValuesStayDefined)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct CCase
        {
            const char* name;
            C2DSize cell;
            int spacing;
            double rowRelative;
            float cellRelative;
            float flex;
        };
        const CCase cases[] = {
            {"huge cells", {INT_MAX, INT_MAX}, 0, -1.0, -1.0f, 1.0f},
            {"huge spacing", {10, 10}, INT_MAX, -1.0, -1.0f, 0.0f},
            {"most negative spacing", {10, 10}, INT_MIN, -1.0, -1.0f, 1.0f},
            {"huge relative sizes", {10, 10}, 0, 1e10, 1e10f, 1.0f},
            {"NaN relative sizes", {10, 10}, 0, std::numeric_limits<double>::quiet_NaN(), nan, nan},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            CTableLayoutCell table(100, 100, 1, 1, test.spacing, test.spacing);
            // The first layout works with the fixed size of 100 by 100, where flex and relative
            // sizes apply; switching auto size on below makes the table take its size from the
            // extreme values instead.
            table.SetAutoSize(false);
            std::vector<std::unique_ptr<CFakeLayoutCell>> cells;
            for (int row = 0; row < 2; ++row)
            {
                CTableLayoutCell::CRowOptions options;
                options.m_RelativeHeight = test.rowRelative;
                options.m_Flex = 1.0;
                table.AddRow(options);
                for (int column = 0; column < 2; ++column)
                {
                    cells.push_back(std::make_unique<CFakeLayoutCell>(test.cell));
                    CLayoutOptions options;
                    options.SetRelativeWidth(test.cellRelative);
                    options.SetRelativeHeight(test.cellRelative);
                    options.SetFlex(test.flex);
                    table.AddCell(cells.back().get(), options, 0);
                }
            }
            table.SetLayoutEnabled(true, true);
            table.SetAutoSize(true);
            table.Place(C2DDoublePoint(1e300, -1e300));
        }
    }
} // namespace TableLayoutCellTest
