#pragma once

#include "Pellam/Core/THolder.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/CStringViewer.h"
#include "Pellam/GUI/OSX/CTooltipBase.h"

namespace Pellam::DataModel::GUIWidgets
{
    // The tooltip of a widget showing a parameter's value text, as it is when the tooltip shows. The balloon style
    // looks like any other tooltip on this platform.
    class CGUISysParamTooltip : public Core::THolder<Controls::CParamTextViewer>, public GUI::Widgets::CTooltipBase
    {
    public:
        // The parameter is borrowed and may be null.
        explicit CGUISysParamTooltip(IConstCaptureParam* param = nullptr, bool balloon = false);

        Controls::CParamTextViewer& GetTextViewer() { return m_Held; }
    };

    // The tooltip of a widget showing a model string, as it is when the tooltip shows.
    class CGUISysStringTooltip : public Core::THolder<Controls::CStringViewer>, public GUI::Widgets::CTooltipBase
    {
    public:
        // The string is borrowed and may be null.
        explicit CGUISysStringTooltip(IConstCaptureString* string = nullptr, bool balloon = false);

        Controls::CStringViewer& GetStringViewer() { return m_Held; }
    };
} // namespace Pellam::DataModel::GUIWidgets
