/*
 * Arranges cells in rows whose columns share their widths. ComputeContentSize measures the cells
 * into m_ColumnWidths and m_RowHeights; Arrange then applies relative sizes, shares spare space
 * out by flex and places every cell. Columns are not stored anywhere: a cell's column is the
 * number of displayed cells before it in its row, and each loop has to count the same way. Rows
 * own the cell records, and two insertion points say where the next row and cell go. A row has to
 * exist before a cell can be added.
 */
#include "Pellam/Layout/CTableLayoutCell.h"

#include "Pellam/Core/IntegerConversions.h"

#include <algorithm>
#include <vector>

namespace Pellam::Layout
{
    namespace
    {
        using Core::RoundToInt;
        using Core::SaturateToInt;
        using Core::TruncateToInt;

        // A cell's place in its box: near edge, centre, far edge; any other value gives 0 on that axis.
        long long TableAlignInBox(int align, long long start, long long box, long long extent)
        {
            switch (align)
            {
            case 0:
                return start;
            case 1:
                // With start 10, box 100 and extent 40 this gives 10 + 30 = 40. An extent larger
                // than the box gives a place before start.
                return start + (box - extent) / 2;
            case 2:
                return start + box - extent;
            default:
                return 0;
            }
        }

        // Offset of the whole block of rows and columns within the table. Content larger than the
        // table gives a negative offset when centred or set to the far edge: size 100 and content
        // 140 give -20 or -40.
        long long TableBlockOffset(int align, long long size, long long content)
        {
            if (content == size)
                return 0;
            switch (align)
            {
            case 1:
                return (size - content) / 2;
            case 2:
                return size - content;
            default:
                return 0;
            }
        }

        bool IsNaturalRow(const CTableLayoutCell::CRowOptions& options)
        {
            // The row takes its height from its cells. A height of 0 counts as explicit, and so
            // does a relative height of 0 as relative.
            return options.m_Height < 0 && options.m_RelativeHeight < 0.0;
        }

        // A negative or NaN flex takes no share.
        double EffectiveRowFlex(const CTableLayoutCell::CRowOptions& options)
        {
            return options.m_Flex > 0.0 ? options.m_Flex : 0.0;
        }
    } // namespace

    // The table takes a row out of its list before destroying it, so this works on records that
    // the table no longer reaches.
    CTableLayoutCell::CRow::~CRow()
    {
        for (CLayoutElement& element : m_Cells)
        {
            element.m_Options.GetChangedEvent().RemoveListener(m_Table->m_RelayoutCommand);
            if (element.m_Cell == nullptr)
                continue;
            // Unlinked before the delete: a cell that detaches itself when destroyed then finds no
            // parent and does not call back into the table.
            element.m_Cell->SetParent(nullptr, nullptr);
            if (element.m_Ownership == 1)
                delete element.m_Cell;
        }
    }

    void CTableLayoutCell::CRow::Remove()
    {
        // This destroys the row, so nothing may use it after the call.
        m_Table->RemoveRow(this);
    }

    CTableLayoutCell::CTableLayoutCell(int width, int height, int horizontalMargin, int verticalMargin,
                                       int horizontalSpacing, int verticalSpacing)
        : CBaseGroupLayoutCell(horizontalMargin, verticalMargin), m_HSpacing(horizontalSpacing),
          m_VSpacing(verticalSpacing), m_RowInsertPoint(m_Rows.end())
    {
        m_ExplicitSize = Core::C2DSize(width, height);
    }

    CTableLayoutCell::CTableLayoutCell(const Core::C2DSize& size, int horizontalMargin, int verticalMargin,
                                       int horizontalSpacing, int verticalSpacing)
        : CTableLayoutCell(size.width, size.height, horizontalMargin, verticalMargin, horizontalSpacing,
                           verticalSpacing)
    {}

    CTableLayoutCell::~CTableLayoutCell()
    {
        // Leaves the parent while the table is still whole. Layout is switched off before the rows
        // go, which also leaves borrowed cells that outlive the table with their layout disabled.
        Detach();
        SetLayoutEnabled(false, false);
        Clear();
    }

    // Visits hidden cells too and skips records without a cell. The order is fixed, row by row,
    // and Arrange relies on it to match saved states to cells by index.
    template <class Function> void CTableLayoutCell::ForEachCell(Function&& function)
    {
        for (const std::unique_ptr<CRow>& row : m_Rows)
        {
            for (CLayoutElement& element : row->m_Cells)
            {
                if (element.m_Cell != nullptr)
                    function(element);
            }
        }
    }

    CTableLayoutCell::CRow* CTableLayoutCell::GetCurrentRow() const
    {
        // The current row is the one just before the insertion point. There is none when the table
        // is empty or when rows are to be inserted at the front.
        if (m_RowInsertPoint == m_Rows.begin())
            return nullptr;
        return std::prev(CRowList::const_iterator(m_RowInsertPoint))->get();
    }

    void CTableLayoutCell::ResetInsertionPoints()
    {
        m_RowInsertPoint = m_Rows.end();
        // Without rows the cell insertion point has nothing to refer to and keeps its old value;
        // AddCell and GetInsertAfter check for a current row before they use it.
        if (!m_Rows.empty())
            m_CellInsertPoint = m_Rows.back()->m_Cells.end();
    }

    // Counts records, so hidden cells are included.
    int CTableLayoutCell::GetLargestCellCount() const
    {
        int largest = 0;
        for (const std::unique_ptr<CRow>& row : m_Rows)
            largest = std::max(largest, row->m_CellCount);
        return largest;
    }

    int CTableLayoutCell::GetColumnWidth(int column) const
    {
        return column >= 0 && column < m_ColumnWidths.GetCount() ? m_ColumnWidths[column] : 0;
    }

    int CTableLayoutCell::GetRowHeight(int row) const
    {
        return row >= 0 && row < m_RowHeights.GetCount() ? m_RowHeights[row] : 0;
    }

    void CTableLayoutCell::AddRow(const CRowOptions& options)
    {
        auto row = std::make_unique<CRow>(*this, options);
        // The insertion point stays behind the new row, which thereby becomes the current one: the
        // next cells go into it and the next row after it.
        CRow& added = **m_Rows.insert(m_RowInsertPoint, std::move(row));
        ++m_RowCount;
        m_CellInsertPoint = added.m_Cells.end();
        InvalidateLayout();
    }

    void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
    {
        const auto found = std::find_if(m_Rows.begin(), m_Rows.end(), [row](const std::unique_ptr<CRow>& candidate) {
            return candidate.get() == row;
        });
        // An unknown or null row removes nothing, but it still moves the insertion points to the
        // end of the last row.
        if (found == m_Rows.end() || row == nullptr)
        {
            ResetInsertionPoints();
            return;
        }
        // Taken out of the list first and destroyed last, so the counts and insertion points are
        // already right when its cells are deleted.
        std::unique_ptr<CRow> removed = std::move(*found);
        m_Rows.erase(found);
        --m_RowCount;
        // A narrower row cannot have set the column count, so only a widest one needs a recount:
        // with rows of 3, 5 and 2 cells, removing the second leaves 3.
        if (removed->m_CellCount >= m_ColumnCount)
            m_ColumnCount = GetLargestCellCount();
        // Either insertion point may have referred to the erased row.
        ResetInsertionPoints();
        removed.reset();
        InvalidateLayout();
    }

    void CTableLayoutCell::SetInsertAfterRow(ITableLayoutRow* row)
    {
        // Asking for the row that is already current leaves the cell insertion point where it was,
        // even in the middle of the row.
        if (GetInsertAfterRow() == row)
            return;
        // Null or an unknown row leaves the point at the front. There is then no current row, and
        // AddCell refuses cells until a row is added or chosen.
        m_RowInsertPoint = m_Rows.begin();
        if (row != nullptr)
        {
            const auto found =
                std::find_if(m_Rows.begin(), m_Rows.end(),
                             [row](const std::unique_ptr<CRow>& candidate) { return candidate.get() == row; });
            if (found != m_Rows.end())
                m_RowInsertPoint = std::next(found);
        }
        if (CRow* current = GetCurrentRow())
            m_CellInsertPoint = current->m_Cells.end();
    }

    ITableLayoutRow* CTableLayoutCell::GetInsertAfterRow() const
    {
        return GetCurrentRow();
    }

    ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership)
    {
        CRow* row = GetCurrentRow();
        if (cell == nullptr || row == nullptr)
            return nullptr;
        CLayoutElement& element = *row->m_Cells.emplace(m_CellInsertPoint, cell, options, ownership);
        ++row->m_CellCount;
        m_ColumnCount = std::max(m_ColumnCount, row->m_CellCount);
        // The cell and the caller both get the record's own copy of the options, not the argument,
        // so later changes have to go through the returned pointer.
        cell->SetParent(this, &element.m_Options);
        InvalidateLayout();
        element.m_Options.GetChangedEvent().AddListener(m_RelayoutCommand);
        return &element.m_Options;
    }

    // Takes out the first record that holds the cell. The cell is deleted only if the table owns
    // it and the caller asks for it; a cell that detaches itself passes false and so survives the
    // call.
    void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
    {
        if (cell == nullptr)
            return;
        for (const std::unique_ptr<CRow>& row : m_Rows)
        {
            const auto found = std::find_if(row->m_Cells.begin(), row->m_Cells.end(),
                                            [cell](const CLayoutElement& element) { return element.m_Cell == cell; });
            if (found == row->m_Cells.end())
                continue;
            found->m_Options.GetChangedEvent().RemoveListener(m_RelayoutCommand);
            // Read before the erase, which ends the record. The listener is removed beforehand for
            // the same reason.
            const bool destroy = found->m_Ownership == 1 && deleteOwned;
            cell->SetParent(nullptr, nullptr);
            row->m_Cells.erase(found);
            --row->m_CellCount;
            m_ColumnCount = GetLargestCellCount();
            // The cell insertion point lies in the current row and may have referred to the erased
            // record. For another row it is still good.
            if (row.get() == GetCurrentRow())
                m_CellInsertPoint = row->m_Cells.end();
            if (destroy)
                delete cell;
            InvalidateLayout();
            return;
        }
    }

    void CTableLayoutCell::SetInsertAfter(ILayoutCell* cell)
    {
        if (GetInsertAfter() == cell)
            return;
        if (cell == nullptr)
        {
            // Null means the front of the current row, not of the table.
            if (CRow* current = GetCurrentRow())
                m_CellInsertPoint = current->m_Cells.begin();
            return;
        }
        for (auto row = m_Rows.begin(); row != m_Rows.end(); ++row)
        {
            CRow::CElementList& cells = (*row)->m_Cells;
            const auto found = std::find_if(cells.begin(), cells.end(),
                                            [cell](const CLayoutElement& element) { return element.m_Cell == cell; });
            if (found == cells.end())
                continue;
            // Both points move together, so the row that holds the cell becomes the current one.
            // An unknown cell sends them to the end of the last row instead.
            m_CellInsertPoint = std::next(found);
            m_RowInsertPoint = std::next(row);
            return;
        }
        ResetInsertionPoints();
    }

    ILayoutCell* CTableLayoutCell::GetInsertAfter() const
    {
        const CRow* row = GetCurrentRow();
        if (row == nullptr || row->m_Cells.empty() || m_CellInsertPoint == row->m_Cells.begin())
            return nullptr;
        return std::prev(CRow::CElementList::const_iterator(m_CellInsertPoint))->m_Cell;
    }

    void CTableLayoutCell::Clear()
    {
        // Out of the list before they go, so that nothing reaches a row that is being deleted.
        CRowList rows;
        rows.splice(rows.end(), m_Rows);
        // The counts go to 0 together with the stored widths and heights, because Arrange compares
        // them to tell whether it has to measure again. No relayout is started here.
        m_RowCount = 0;
        m_ColumnCount = 0;
        m_ColumnWidths.SetCount(0, true);
        m_RowHeights.SetCount(0, true);
        ResetInsertionPoints();
        rows.clear();
    }

    void CTableLayoutCell::UpdateVisibility()
    {
        ForEachCell([](CLayoutElement& element) { element.m_Cell->UpdateVisibility(); });
    }

    void CTableLayoutCell::SetLayoutEnabled(bool enable, bool apply)
    {
        // The children only store the flag. If apply is set, the base class then starts one
        // relayout from the table instead of one from each cell.
        ForEachCell([enable](CLayoutElement& element) { element.m_Cell->SetLayoutEnabled(enable, false); });
        CBaseGroupLayoutCell::SetLayoutEnabled(enable, apply);
    }

    bool CTableLayoutCell::EnableNotifications(bool enable)
    {
        const bool previous = CBaseGroupLayoutCell::EnableNotifications(enable);
        ForEachCell([enable](CLayoutElement& element) { element.m_Cell->EnableNotifications(enable); });
        return previous;
    }

    void CTableLayoutCell::SetHSpacing(int spacing)
    {
        if (spacing == m_HSpacing)
            return;
        m_HSpacing = spacing;
        InvalidateLayout();
    }

    void CTableLayoutCell::SetVSpacing(int spacing)
    {
        if (spacing == m_VSpacing)
            return;
        m_VSpacing = spacing;
        InvalidateLayout();
    }

    // Called with update true to measure from the cells, and with false by Arrange to add the
    // sizes up again after changing them. The second kind of pass must keep the heights that
    // Arrange gave to relative and flex rows.
    void CTableLayoutCell::ComputeContentSize(bool update)
    {
        // An empty table keeps the content size it had.
        if (m_ColumnCount == 0)
            return;
        m_ColumnWidths.SetCount(m_ColumnCount, true);
        for (int column = 0; column < m_ColumnCount; ++column)
            m_ColumnWidths[column] = 0;
        // Heights are reset only when the number of rows changes, since otherwise they may hold
        // results that a later pass needs. Column widths are rebuilt from the cells every time.
        if (m_RowHeights.GetCount() != m_RowCount)
        {
            m_RowHeights.SetCount(m_RowCount, true);
            for (int row = 0; row < m_RowCount; ++row)
                m_RowHeights[row] = 0;
        }

        // Every row counts for a gap, even one with nothing displayed: 3 rows with spacing 4 and
        // margin 10 start at 8 + 20 = 28. The sum is kept in long long and brought into int range
        // at the end.
        long long height = static_cast<long long>(m_VSpacing) * (m_RowCount - 1) + 2LL * m_VMargin;
        int index = 0;
        for (const std::unique_ptr<CRow>& row : m_Rows)
        {
            if (index >= m_RowCount)
                break;
            const CRowOptions& options = row->m_Options;
            const bool natural = IsNaturalRow(options);
            // A row grown by flex keeps what it was given while the table only re-adds its sizes; measuring
            // again from the cells would take the growth back before the row is placed.
            if (natural && (update || EffectiveRowFlex(options) == 0.0))
                m_RowHeights[index] = 0;
            int column = 0;
            for (CLayoutElement& element : row->m_Cells)
            {
                // A hidden cell takes no column, so the cells after it move one to the left.
                if (element.m_Cell == nullptr || !element.m_Cell->IsDisplayed())
                    continue;
                const Core::C2DSize size = GetElementSize(element, update);
                if (column < m_ColumnCount)
                    m_ColumnWidths[column] = std::max(m_ColumnWidths[column], size.width);
                if (natural)
                    m_RowHeights[index] = std::max(m_RowHeights[index], size.height);
                ++column;
            }
            // An explicit height wins over both the cells and a relative height. Relative rows
            // count as 0 while measuring, because their height depends on the table's, which is
            // not known yet.
            if (options.m_Height >= 0)
                m_RowHeights[index] = options.m_Height;
            else if (update && options.m_RelativeHeight >= 0.0)
                m_RowHeights[index] = 0;

            // Relative rows enter the total only when sizes are added up again. With rows of 30
            // explicit, 20 natural and one of relative height 0.5, measuring gives 50 before gaps
            // and margins; the third row is added once Arrange has worked it out.
            if (options.m_Height >= 0 || options.m_RelativeHeight < 0.0 || (options.m_RelativeHeight > 0.0 && !update))
                height += m_RowHeights[index];
            ++index;
        }

        long long width = static_cast<long long>(m_HSpacing) * (m_ColumnCount - 1) + 2LL * m_HMargin;
        for (int column = 0; column < m_ColumnCount; ++column)
            width += m_ColumnWidths[column];
        m_ContentSize = Core::C2DSize(SaturateToInt(width), SaturateToInt(height));
    }

    // The stages depend on each other: relative sizes change the content size, flex shares what
    // that leaves, and placement needs the final widths and heights. The content size is therefore
    // added up again between them.
    void CTableLayoutCell::Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition)
    {
        // The table's own position is not recorded here, so a later relayout goes back to the
        // place it had while visible.
        if (!IsVisible())
        {
            ForEachCell([](CLayoutElement& element) {
                element.m_Cell->Arrange(Core::C2DDoublePoint(0.0, 0.0), Core::C2DPoint(0, 0));
            });
            return;
        }
        m_DevicePosition = position;
        SetPlacedPosition(placedPosition, true);
        std::vector<char> states;
        ForEachCell([&states](CLayoutElement& element) {
            // Remembers which children had their events on, so that those already suspended by
            // someone else stay suspended afterwards. No record may be added or removed before
            // restore runs.
            states.push_back(element.m_Cell->EnableNotifications(false) ? 1 : 0);
        });
        const auto restore = [this, &states] {
            std::size_t index = 0;
            ForEachCell([&](CLayoutElement& element) {
                if (index < states.size() && states[index] != 0)
                    element.m_Cell->EnableNotifications(true);
                ++index;
            });
        };

        // Rows or cells have come or gone since the last measurement, and the loops below index
        // both arrays by the current counts.
        if (m_ColumnCount != m_ColumnWidths.GetCount() || m_RowCount != m_RowHeights.GetCount())
            ComputeContentSize(true);
        // Rows without any cell end up here: ComputeContentSize returns early when there are no
        // columns and leaves the arrays as they were.
        if (m_ColumnCount != m_ColumnWidths.GetCount() || m_RowCount != m_RowHeights.GetCount())
        {
            // No cells: nothing to place.
            restore();
            return;
        }

        const long long width = m_Size.width;
        const long long height = m_Size.height;
        // Relative sizes are shares of the table less its margins; the gaps are not taken off.
        // With width 220 and margin 10, a relative width of 0.25 gives 0.25 * 200 = 50.
        const double innerWidth = static_cast<double>(width - 2LL * m_HMargin);
        const double innerHeight = static_cast<double>(height - 2LL * m_VMargin);

        // Relative sizes, and the largest cell flex of each column.
        std::vector<double> columnFlex(static_cast<std::size_t>(m_ColumnCount), 0.0);
        double rowFlexTotal = 0.0;
        bool changed = false;
        int index = 0;
        for (const std::unique_ptr<CRow>& row : m_Rows)
        {
            const CRowOptions& options = row->m_Options;
            if (options.m_Height < 0 && options.m_RelativeHeight >= 0.0)
            {
                // Set before the row's cells are visited, because their relative heights are
                // shares of this height.
                m_RowHeights[index] = TruncateToInt(options.m_RelativeHeight * innerHeight);
                changed = true;
            }
            rowFlexTotal += EffectiveRowFlex(options);
            int column = 0;
            for (CLayoutElement& element : row->m_Cells)
            {
                if (element.m_Cell == nullptr || !element.m_Cell->IsDisplayed())
                    continue;
                const Core::C2DSize scaled = GetScaledCellSize(element.m_Cell);
                Core::C2DSize size = scaled;
                const double relativeWidth = element.m_Options.GetRelativeWidth();
                const double relativeHeight = element.m_Options.GetRelativeHeight();
                if (relativeWidth >= 0.0)
                    size.width = TruncateToInt(relativeWidth * innerWidth);
                if (relativeHeight >= 0.0)
                    size.height = TruncateToInt(relativeHeight * m_RowHeights[index]);
                if (size != scaled)
                {
                    SetScaledCellSize(element.m_Cell, size);
                    changed = true;
                }
                // The largest flex stands for the whole column, so cells one under the other do
                // not add up to a bigger share.
                if (column < m_ColumnCount)
                    columnFlex[column] = std::max(columnFlex[column], element.m_Options.GetEffectiveFlex());
                ++column;
            }
            ++index;
        }
        // Passing false keeps the relative row heights just set, which a measuring pass would put
        // back to 0.
        if (changed)
            ComputeContentSize(false);

        // Rows share out the spare height by their flex, remainders carried from row to row.
        changed = false;
        if (m_ContentSize.height != height)
        {
            // Height per unit of flex. It is negative when the content is too tall, and flex rows
            // then shrink: height 100, content 130 and flexes 1 and 2 give k = -10, so the rows
            // change by -10 and -20.
            const double k =
                rowFlexTotal != 0.0 ? static_cast<double>(height - m_ContentSize.height) / rowFlexTotal : 0.0;
            double carry = 0.0;
            index = 0;
            for (const std::unique_ptr<CRow>& row : m_Rows)
            {
                const double flex = EffectiveRowFlex(row->m_Options);
                if (flex != 0.0)
                {
                    // Rounding each share alone could miss the total. Sharing 10 among three rows
                    // of flex 1 gives 3, 4 and 3: the carry is 0.33 after the first, -0.33 after
                    // the second and about 0 after the third.
                    carry += flex * k;
                    const int grow = RoundToInt(carry);
                    carry -= grow;
                    m_RowHeights[index] = SaturateToInt(static_cast<long long>(m_RowHeights[index]) + grow);
                    changed = true;
                }
                ++index;
            }
        }

        // Cells with flex take their share of their column and of the spare width.
        double columnFlexTotal = 0.0;
        for (double flex : columnFlex)
            columnFlexTotal += flex;
        // Spare width per unit of column flex, negative when the content is too wide.
        const double k =
            columnFlexTotal != 0.0 ? static_cast<double>(width - m_ContentSize.width) / columnFlexTotal : 0.0;
        index = 0;
        for (const std::unique_ptr<CRow>& row : m_Rows)
        {
            // Starts again in each row, as every row fills the same spare width by itself.
            double carry = 0.0;
            int column = 0;
            for (CLayoutElement& element : row->m_Cells)
            {
                if (element.m_Cell == nullptr || !element.m_Cell->IsDisplayed())
                    continue;
                const double flex = element.m_Options.GetEffectiveFlex();
                // A cell without flex keeps its size, and the placement below aligns it within its
                // column.
                if (flex != 0.0 && column < m_ColumnCount)
                {
                    const Core::C2DSize scaled = GetScaledCellSize(element.m_Cell);
                    Core::C2DSize size = scaled;
                    // The new width is this share plus the cell's part of the column's measured
                    // width. With k = 20 and a column 30 wide whose largest flex is 2, the cell
                    // with flex 2 gets 40 + 30 = 70 and one with flex 1 gets 20 + 15 = 35.
                    const double g = flex * k + carry;
                    const int share = RoundToInt(g);
                    carry = g - share;
                    // The column's flex is at least this cell's, so it is above 0 here.
                    size.width = SaturateToInt(static_cast<long long>(share) +
                                               RoundToInt(m_ColumnWidths[column] * flex / columnFlex[column]));
                    // Worked out again because the row may have grown or shrunk by flex since the
                    // first pass.
                    const double relativeHeight = element.m_Options.GetRelativeHeight();
                    if (relativeHeight >= 0.0)
                        size.height = TruncateToInt(relativeHeight * m_RowHeights[index]);
                    if (size != scaled)
                    {
                        SetScaledCellSize(element.m_Cell, size);
                        changed = true;
                    }
                }
                ++column;
            }
            ++index;
        }
        // Also needed when only rows changed, because the flag is still set from the row loop.
        // Without it the block would be offset by the old content size.
        if (changed)
            ComputeContentSize(false);

        // Placement, from the inner edge of the margins.
        const double scale = GetAbsoluteScale();
        // Each row starts from this offset. With width 300 and content 200 it is 50 for a centred
        // block and 100 for the far edge; a block that fills the width gets 0.
        const long long x0 = TableBlockOffset(m_InternalHAlign, width, m_ContentSize.width);
        long long y = TableBlockOffset(m_InternalVAlign, height, m_ContentSize.height);
        index = 0;
        for (const std::unique_ptr<CRow>& row : m_Rows)
        {
            const long long rowHeight = index < m_RowHeights.GetCount() ? m_RowHeights[index] : 0;
            long long x = x0;
            int column = 0;
            for (CLayoutElement& element : row->m_Cells)
            {
                ILayoutCell* cell = element.m_Cell;
                if (cell == nullptr)
                    continue;
                // Skips the column count as well, just as the measuring pass does. Otherwise the
                // cells after a hidden one would be placed by the wrong column widths.
                if (!cell->IsDisplayed())
                {
                    cell->Arrange(Core::C2DDoublePoint(0.0, 0.0), Core::C2DPoint(0, 0));
                    continue;
                }
                const Core::C2DSize size = GetScaledCellSize(cell);
                const long long columnWidth = column < m_ColumnCount ? m_ColumnWidths[column] : 0;
                // The box is the column, not the cell: at x = 50 in a column 80 wide, a centred
                // cell 40 wide goes to 50 + 20 = 70.
                const long long px =
                    TableAlignInBox(static_cast<int>(element.m_Options.GetHAlign()), x, columnWidth, size.width);
                const long long py =
                    TableAlignInBox(static_cast<int>(element.m_Options.GetVAlign()), y, rowHeight, size.height);
                const Core::C2DDoublePoint device =
                    GetChildDevicePosition(position, Core::C2DPoint(SaturateToInt(px), SaturateToInt(py)), scale);
                // The placed position counts from the top of the cell's row.
                cell->Arrange(device, Core::C2DPoint(SaturateToInt(px), SaturateToInt(py - y)));
                // Moves on by the column's width even if the cell is narrower or wider, which
                // keeps columns in line from row to row.
                x += columnWidth + m_HSpacing;
                ++column;
            }
            // A row with nothing displayed still moves y on by its height and a gap, in agreement
            // with the total that ComputeContentSize adds up.
            y += rowHeight + m_VSpacing;
            ++index;
        }
        // Children get their events back once all of them are placed, so a listener that looks at
        // a neighbouring cell finds it already in its new place.
        restore();
    }
} // namespace Pellam::Layout
