#pragma once

#include "WidgetHostFixture.h"

#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/EParamType.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IDrawSurface.h"

#include <cmath>
#include <memory>

// What the tests of the model widgets share besides the window: a parameter that counts its edits, and state
// pictures drawn here so that the state a widget shows is read from one pixel.
namespace ModelWidgetFixture
{
    using namespace WidgetHostFixture;
    namespace DM = Pellam::DataModel;
    namespace GW = Pellam::DataModel::GUIWidgets;
    namespace Graphics = Pellam::Graphics;

    // A parameter with its description, counting the captures and releases of its edits.
    struct CParamProbe
    {
        CParamProbe(int type, double min, double max, double defaultValue)
        {
            m_Param.GetWritableInfo().CopyFrom(DM::Objects::CParamInfo(type, min, max, defaultValue));
            m_Param.SetValue(defaultValue);
        }

        double Value() const { return m_Param.GetValue(); }

        DM::Objects::CCaptureParam m_Param;
        CCounter m_Captures{m_Param.GetCaptureEvent()};
        CCounter m_Releases{m_Param.GetReleaseEvent()};
    };

    // The red channel of the picture of state s; green and blue are fixed.
    inline int StateRed(int state)
    {
        return 30 + 40 * state;
    }

    // The state shown by a pixel: -1 for a pixel of no state picture.
    inline int StateOf(std::uint32_t pixel)
    {
        const int red = static_cast<int>(pixel >> 16 & 0xFF);
        const int green = static_cast<int>(pixel >> 8 & 0xFF);
        if (green != 200 || (red - 30) % 40 != 0)
            return -1;
        return (red - 30) / 40;
    }

    // Gives each state but those skipped a plain picture of the size, then fits the graphics to them.
    inline void SetStatePictures(GW::CPushableImageWidgetGraphics& graphics, const C2DSize& size, int skipped = -1)
    {
        for (int state = 0; state <= GW::PushableWidget::kPushed; ++state)
        {
            if (state == skipped)
                continue;
            Graphics::CDIBBitmap picture(size, 32);
            std::unique_ptr<Graphics::IDrawSurface> surface(picture.CreateDrawSurface());
            Graphics::SetSourceColor(*surface, Core::CColor(static_cast<std::uint8_t>(StateRed(state)), 200, 100), 1);
            Graphics::FillRectangle(*surface, C2DRectangle(C2DPoint(), size));
            surface.reset();
            graphics.SetStateImage(state, picture);
        }
        graphics.FitSizeToImages();
    }
} // namespace ModelWidgetFixture
