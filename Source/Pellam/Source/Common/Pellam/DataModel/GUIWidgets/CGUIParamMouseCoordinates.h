#pragma once

#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

namespace Pellam::Core
{
    class IConst2DSize;
}

namespace Pellam::DataModel::GUIWidgets
{
    // Writes where the mouse moves over an area into two parameters as positions: x from the left (0) to the right
    // column (1), y from the bottom (0) to the top row (1). No button is needed and nothing is captured; positions
    // outside the area change nothing. Everything is borrowed; either control may be null. Interface thread only.
    class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
    {
    public:
        CMouseCoordinatesMouseControl(GUI::IMouseTarget* next, const Core::IConst2DSize* size,
                                      Controls::IParamControl* x, Controls::IParamControl* y)
            : CMouseTarget(next), m_Size(size), m_X(x), m_Y(y)
        {}

        bool OnMouseMove(const GUI::IMouseEvent& event) override;

    protected:
        // The positions of a point of the area, written when it lies inside.
        void WritePosition(const Core::C2DPoint& point);

        const Core::IConst2DSize* m_Size;
        Controls::IParamControl* m_X;
        Controls::IParamControl* m_Y;
    };

    // An invisible pad that reports the mouse position over it in two parameters.
    class CGUIParamMouseCoordinates : public GUI::CLightWidget
    {
    public:
        // Both parameters are borrowed and may be null (connected later).
        CGUIParamMouseCoordinates(ICaptureParam* x, ICaptureParam* y);
        ~CGUIParamMouseCoordinates() override;

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        Controls::CParamControl m_XControl;
        Controls::CParamControl m_YControl;
        Graphics::C2DEmptyGraphics m_Graphics{true};
        CMouseCoordinatesMouseControl m_MouseControl;
    };
} // namespace Pellam::DataModel::GUIWidgets
