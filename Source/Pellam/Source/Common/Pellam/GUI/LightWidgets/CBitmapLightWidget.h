#pragma once

#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Graphics/CImageGraphics.h"

namespace Pellam::GUI::LightWidgets
{
    // Shows one picture. Whoever makes the widget sets the picture and the display mode on the image graphics; a new
    // picture size reaches the widget through the graphics' events. Without a picture it draws nothing and is
    // transparent.
    class CBitmapLightWidget : public CLightWidget
    {
    public:
        CBitmapLightWidget();
        ~CBitmapLightWidget() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Image; }
        using CLightWidget::GetGraphics;

        Graphics::CImageGraphics m_Image;
    };
} // namespace Pellam::GUI::LightWidgets
