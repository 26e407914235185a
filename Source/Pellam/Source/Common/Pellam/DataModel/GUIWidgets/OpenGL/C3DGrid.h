#pragma once

#include "Pellam/Core/CColor.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/GUI/OpenGL/C3DObjectBase.h"

#include <algorithm>
#include <cmath>

namespace Pellam::DataModel::GUIWidgets
{
    // The grid lines of one axis from low to high: at anchor + i × step inside the axis widened by a quarter step at
    // both ends (which keeps a line that falls on an end despite rounding and drops one just beyond it), upwards
    // from the anchor, then downwards from one step below it. Counted by index, so that the walk ends whatever the
    // numbers; only for finite numbers and a step above 0.
    template <class Emit> void WalkGridLines(double low, double high, double anchor, double step, Emit emit)
    {
        const double margin = step / 4;
        const double top = high + margin;
        const double bottom = low - margin;
        // The indexes one step outside the axis on either side.
        const double first = std::ceil((bottom - anchor) / step) - 1;
        const double last = std::floor((top - anchor) / step) + 1;
        if (!(last >= first))
            return;
        // Far from the anchor, consecutive indexes may round to the same number: the walks count their steps.
        const double steps = std::min(last - first, (top - bottom) / step + 2);
        const double up = first > 0 ? first : 0;
        for (double k = 0; k <= steps; ++k)
        {
            const double at = anchor + (up + k) * step;
            if (at >= top)
                break;
            if (at > bottom)
                emit(static_cast<float>(at));
        }
        const double down = last < -1 ? last : -1;
        for (double k = 0; k <= steps; ++k)
        {
            const double at = anchor + (down - k) * step;
            if (at <= bottom)
                break;
            if (at < top)
                emit(static_cast<float>(at));
        }
    }

    // Grid lines of a 3-D view on the three planes through the axes' default point, one line per position of each
    // axis (every tenth of a continuous axis), walked outwards from the default position. Interface thread.
    class C3DGrid : public GUI::OpenGL::C3DObjectBase
    {
    public:
        // Each description may be null (bound later through the axes).
        C3DGrid(const Objects::IConstParamInfo* x, const Objects::IConstParamInfo* y,
                const Objects::IConstParamInfo* z);
        ~C3DGrid() override;

        void SetColor(const Core::CColor& color);
        const Core::CColor& GetColor() const { return m_Color; }

        Controls::CParamViewerConfig& GetXConfig() { return m_XConfig; }
        Controls::CParamViewerConfig& GetYConfig() { return m_YConfig; }
        Controls::CParamViewerConfig& GetZConfig() { return m_ZConfig; }

    protected:
        void DrawContent() override;

    private:
        Controls::CParamViewerConfig m_XConfig;
        Controls::CParamViewerConfig m_YConfig;
        Controls::CParamViewerConfig m_ZConfig;
        Core::CColor m_Color{225, 225, 225};
    };
} // namespace Pellam::DataModel::GUIWidgets
