#pragma once

#include "Pellam/Core/THolder.h"
#include "Pellam/DataModel/CCaptureText.h"
#include "Pellam/GUI/OSX/CTooltipBase.h"

namespace Pellam::GUI::Widgets
{
    // A tooltip that holds its own text; each SetText reaches the tooltip, the same text again included.
    class CTooltip : public Core::THolder<DataModel::CCaptureText>, public CTooltipBase
    {
    public:
        CTooltip() : CTooltipBase(m_Held) {}

        void SetText(const char* text) { m_Held.SetValue(text); }
    };
} // namespace Pellam::GUI::Widgets
