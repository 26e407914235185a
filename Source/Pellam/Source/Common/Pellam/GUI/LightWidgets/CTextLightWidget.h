#pragma once

#include "Pellam/DataModel/CCaptureText.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/CTextDrawer.h"

namespace Pellam::GUI::LightWidgets
{
    // Shows one text in the system's text colour over the control background. Whoever makes the widget sets the text
    // and the drawer's font, layout and sizing directly; a new text redraws the widget (and resizes it when the
    // drawer sizes itself to the text).
    class CTextLightWidget : public CLightWidget
    {
    public:
        // transparent: no background is painted.
        explicit CTextLightWidget(bool transparent);
        ~CTextLightWidget() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Drawer; }
        using CLightWidget::GetGraphics;

        DataModel::CCaptureText m_Text;
        Graphics::CTextDrawer m_Drawer{m_Text};
    };
} // namespace Pellam::GUI::LightWidgets
