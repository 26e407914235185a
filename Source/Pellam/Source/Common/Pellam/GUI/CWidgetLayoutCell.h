#pragma once

#include "Pellam/GUI/CObjectLayoutCell.h"
#include "Pellam/GUI/IWidget.h"

#include <cstdint>

namespace Pellam::GUI
{
    // The layout cell of a native widget (a skin's WIDGET or WINDOW element). An automatic dimension takes the content
    // plus the part of the widget outside its client area.
    class CWidgetLayoutCell : public CObjectLayoutCell
    {
    public:
        CWidgetLayoutCell(IWidget& widget, int horizontalMargin, int verticalMargin, int spacing,
                          Layout::ELayoutType type)
            : CObjectLayoutCell(widget, widget.GetSize(), horizontalMargin, verticalMargin, spacing, type),
              m_Widget(widget)
        {}

        IWidget& GetWidget() const { return m_Widget; }

        // Kept for the skin's widget handler, which sets it from its current widget scope; layout never reads it.
        void SetWidgetScope(std::int32_t scope) { m_WidgetScope = scope; }
        std::int32_t GetWidgetScope() const { return m_WidgetScope; }

    protected:
        Core::C2DSize GetObjectSize() const override { return m_Widget.GetSize(); }
        void SetObjectSize(const Core::C2DSize& size) override { m_Widget.SetSize(size); }
        void OnMeasured() override;

    private:
        IWidget& m_Widget;
        std::int32_t m_WidgetScope = 0;
    };
} // namespace Pellam::GUI
