#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/GUI/CLightWidget.h"

namespace Pellam::GUI::LightWidgets
{
    // Shows any graphics handed to it (backgrounds, coloured areas, canvases): the widget's size is the graphics'.
    class CGraphicsLightWidget : public CLightWidget
    {
    public:
        // ownership 1: the graphics is deleted with the widget; 0: borrowed. A null graphics is replaced by an empty
        // one of the widget's own, so that the widget always has something to ask.
        CGraphicsLightWidget(Graphics::I2DGraphics* graphics, int ownership);
        ~CGraphicsLightWidget() override;

        Graphics::I2DGraphics& GetGraphics() override { return *m_Graphics.Get(); }
        using CLightWidget::GetGraphics;

    private:
        Core::TOwnership<Graphics::I2DGraphics> m_Graphics;
    };
} // namespace Pellam::GUI::LightWidgets
