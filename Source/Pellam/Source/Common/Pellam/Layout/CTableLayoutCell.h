#pragma once

#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/Layout/CBaseGroupLayoutCell.h"
#include "Pellam/Layout/ITableLayoutRow.h"

#include <list>
#include <memory>

namespace Pellam::Layout
{
    // Cells in rows and columns. Column widths are shared by all rows; a row's height is natural (its tallest
    // cell), fixed, relative to the table, or grown by flex; a cell may take a share of its column by its flex.
    // Only displayed cells take a column: the j-th displayed cell of a row is in column j.
    class CTableLayoutCell : public CBaseGroupLayoutCell
    {
    public:
        struct CRowOptions
        {
            // Fraction of the table's inner height; negative: none.
            double m_RelativeHeight = -1.0;
            // Negative: none.
            int m_Height = -1;
            double m_Flex = 0.0;
        };

        class CRow : public virtual ITableLayoutRow
        {
        public:
            using CElementList = std::list<CLayoutElement>;

            CRow(CTableLayoutCell& table, const CRowOptions& options) : m_Options(options), m_Table(&table) {}
            CRow(const CRow&) = delete;
            CRow& operator=(const CRow&) = delete;
            // Lets go of every cell and deletes the owned ones.
            ~CRow() override;

            void Remove() override;

            CElementList m_Cells;
            CRowOptions m_Options;
            // Cells added to the row and still in it.
            int m_CellCount = 0;
            CTableLayoutCell* m_Table;
        };

        // Width and height are the explicit size.
        CTableLayoutCell(int width, int height, int horizontalMargin, int verticalMargin, int horizontalSpacing,
                         int verticalSpacing);
        CTableLayoutCell(const Core::C2DSize& size, int horizontalMargin, int verticalMargin, int horizontalSpacing,
                         int verticalSpacing);
        ~CTableLayoutCell() override;

        // Deletes every row with its owned cells; does not relay out.
        void Clear() override;
        void UpdateVisibility() override;
        void Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition) override;
        void SetLayoutEnabled(bool enable, bool apply) override;
        bool EnableNotifications(bool enable) override;

        virtual void RemoveRow(ITableLayoutRow* row);
        // Later rows are added after this one (null: at the front), which also becomes the row cells go into.
        virtual void SetInsertAfterRow(ITableLayoutRow* row);
        // The current row: the one cells are added to.
        virtual ITableLayoutRow* GetInsertAfterRow() const;
        // Into the current row; null (nothing added) for a null cell or while the table has no current row.
        ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership) override;
        void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
        // Null: before the first cell of the current row. The row of the given cell becomes the current row.
        void SetInsertAfter(ILayoutCell* cell) override;
        ILayoutCell* GetInsertAfter() const override;

        // Inserts a row before the row insertion point; it becomes the current row.
        void AddRow(const CRowOptions& options);
        void SetHSpacing(int spacing);
        int GetHSpacing() const { return m_HSpacing; }
        void SetVSpacing(int spacing);
        int GetVSpacing() const { return m_VSpacing; }
        int GetColumnCount() const { return m_ColumnCount; }
        int GetRowCount() const { return m_RowCount; }
        // As last measured and arranged; 0 out of range.
        int GetColumnWidth(int column) const;
        int GetRowHeight(int row) const;

    protected:
        void ComputeContentSize(bool update) override;

    private:
        using CRowList = std::list<std::unique_ptr<CRow>>;
        using CIntVector = Core::TNCDynamicVector<int, Core::CStepGrowthStrategy>;

        CRow* GetCurrentRow() const;
        // The row insertion point at the end, the cell insertion point at the end of the last row.
        void ResetInsertionPoints();
        int GetLargestCellCount() const;
        template <class Function> void ForEachCell(Function&& function);

        int m_HSpacing;
        int m_VSpacing;
        int m_ColumnCount = 0;
        int m_RowCount = 0;
        CIntVector m_ColumnWidths;
        CIntVector m_RowHeights;
        CRowList m_Rows;
        // Into the current row's cells; meaningless while there is no current row.
        CRow::CElementList::iterator m_CellInsertPoint;
        CRowList::iterator m_RowInsertPoint;
    };
} // namespace Pellam::Layout
