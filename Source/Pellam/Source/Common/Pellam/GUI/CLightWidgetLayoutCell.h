#pragma once

#include "Pellam/GUI/CObjectLayoutCell.h"
#include "Pellam/GUI/ILightWidget.h"

namespace Pellam::GUI
{
    // The layout cell of a light widget: its size is the size of the widget's graphics.
    class CLightWidgetLayoutCell : public CObjectLayoutCell
    {
    public:
        CLightWidgetLayoutCell(ILightWidget& widget, int horizontalMargin, int verticalMargin, int spacing,
                               Layout::ELayoutType type)
            : CObjectLayoutCell(widget, widget.GetGraphics().GetSize(), horizontalMargin, verticalMargin, spacing,
                                type),
              m_Widget(widget)
        {}

        ILightWidget& GetWidget() const { return m_Widget; }

    protected:
        Core::C2DSize GetObjectSize() const override { return m_Widget.GetGraphics().GetSize(); }
        void SetObjectSize(const Core::C2DSize& size) override { m_Widget.GetGraphics().SetSize(size); }

    private:
        ILightWidget& m_Widget;
    };
} // namespace Pellam::GUI
