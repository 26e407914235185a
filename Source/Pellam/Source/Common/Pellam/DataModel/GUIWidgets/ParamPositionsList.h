#pragma once

#include <algorithm>
#include <cstdio>

// What the lists and menus of a parameter's positions share: item i of n stands for position i / (n - 1), and a
// position shows as the nearest item. A single item stands for position 0. Lists longer than a limit are not built:
// nobody picks one of a million items, and building them would stall the interface.
namespace Pellam::DataModel::GUIWidgets::ParamPositionsList
{
    // The longest list built unless the widget is told otherwise.
    inline constexpr int kDefaultMaxItems = 1024;

    // The position that item index of count stands for.
    inline double ItemPosition(int index, int count)
    {
        return count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
    }

    // The item of count that shows position; 0 when count is 1 or less.
    inline int ItemOfPosition(double position, int count)
    {
        if (count <= 1 || !(position > 0.0))
            return 0;
        const double item = (count - 1) * std::min(position, 1.0) + 0.5;
        return std::min(static_cast<int>(item), count - 1);
    }

    // Reports on the standard error that a list of count items was not built.
    inline void WarnTooManyItems(const char* widget, int count, int maxItems)
    {
        std::fprintf(stderr, "%s: the parameter has %d positions, more than the %d a list shows: no list is built\n",
                     widget, count, maxItems);
    }
} // namespace Pellam::DataModel::GUIWidgets::ParamPositionsList
