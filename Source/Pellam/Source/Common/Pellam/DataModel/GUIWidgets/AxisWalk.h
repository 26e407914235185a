#pragma once

#include <cmath>

namespace Pellam::DataModel::GUIWidgets
{
    // An axis position as graphs draw it: an infinite one one size beyond the edge (2 above, -1 below), so that the
    // line leaves the graph instead of reaching an infinite coordinate; other values as they are.
    inline double ReplaceInfinity(double position)
    {
        if (position == HUGE_VAL)
            return 2.0;
        if (position == -HUGE_VAL)
            return -1.0;
        return position;
    }

    // The grid positions anchor + i × step that a walk from the anchor would visit on its way into the window
    // [low, high]: the first index of the walk upwards (at least firstUp) and of the walk downwards (at most
    // firstDown), one step outside the window, so that a walk starts next to the window instead of stepping through
    // every position outside it. The bound is how many steps either walk may take at most before it has crossed the
    // window. Only for finite anchors and steps above 0.
    struct CAxisWalk
    {
        CAxisWalk(double anchor, double step, double low, double high, double firstUp, double firstDown)
        {
            const double up = std::ceil((low - anchor) / step) - 1.0;
            m_Up = up > firstUp ? up : firstUp;
            const double down = std::floor((high - anchor) / step) + 1.0;
            m_Down = down < firstDown ? down : firstDown;
            m_MaxSteps = std::ceil((high - low) / step) + 4.0;
        }

        double m_Up;
        double m_Down;
        double m_MaxSteps;
    };
} // namespace Pellam::DataModel::GUIWidgets
