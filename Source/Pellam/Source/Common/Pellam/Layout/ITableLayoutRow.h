#pragma once

namespace Pellam::Layout
{
    // A row of a table, as the skin sees it.
    class ITableLayoutRow
    {
    public:
        // The row asks its table to remove it; the row is deleted with its owned cells.
        virtual void Remove() = 0;
        virtual ~ITableLayoutRow() = default;
    };
} // namespace Pellam::Layout
