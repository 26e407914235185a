#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/Layout/CGroupLayoutCell.h"

#include <memory>

namespace Pellam::GUI
{
    class ILightWidget;

    // The layout cell of a light widget: a group whose children are placed inside the widget. Arranging the cell
    // moves, resizes, shows and hides the widget. The cell takes the widget's own size as its explicit size until one
    // is given, and follows size changes that come from the widget while layout is enabled: with resize enabled such
    // a change becomes the cell's fixed size. Resizes the cell makes itself never feed back. The widget is borrowed and
    // must outlive the cell. Interface thread.
    class CLightWidgetLayoutCell : public Layout::CGroupLayoutCell
    {
    public:
        CLightWidgetLayoutCell(ILightWidget& widget, int horizontalMargin, int verticalMargin, int spacing,
                               Layout::ELayoutType type);
        ~CLightWidgetLayoutCell() override;

        void UpdateSize() override;
        void UpdateVisibility() override;
        void Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition) override;
        void SetLayoutEnabled(bool enable, bool apply) override;
        // From now on the widget's own size changes no longer set the explicit size.
        void SetExplicitSize(const Core::C2DSize& size) override;

        // The widget's own shown flag: the widget is shown only while this and the cell's visibility both hold.
        virtual void SetShown(bool shown);
        virtual bool IsShown() const { return m_Shown; }

        void SetResizeEnabled(bool enabled) { m_ResizeEnabled = enabled; }
        bool IsResizeEnabled() const { return m_ResizeEnabled; }
        ILightWidget& GetWidget() const { return *m_Widget; }

    private:
        void OnWidgetSizeChanged();
        // A size of device units in the cell's units.
        Core::C2DSize ToCellUnits(const Core::C2DSize& size) const;

        bool m_ResizeEnabled = false;
        std::unique_ptr<Core::TCommand<CLightWidgetLayoutCell>> m_SizeListener;
        ILightWidget* m_Widget;
        bool m_ExplicitSizeSet = false;
        bool m_Shown;
        bool m_InOwnResize = false;
    };
} // namespace Pellam::GUI
