#pragma once

#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Graphics/I2DGraphics.h"

namespace Pellam::GUI
{
    class IWidget;
}

namespace Pellam::AppEngine
{
    // A native widget seen as graphics: it paints the widget's view with all its subviews (the drag image of a
    // widget that is a drag source). Size and transparency are the widget's. It never asks for a repaint itself.
    // The widget must outlive it. Interface thread.
    class CRecursiveWidgetGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveWidgetGraphics(GUI::IWidget& widget) : m_Widget(&widget) {}
        CRecursiveWidgetGraphics(const CRecursiveWidgetGraphics&) = delete;
        CRecursiveWidgetGraphics& operator=(const CRecursiveWidgetGraphics&) = delete;

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        // A widget with subviews is painted opaque by its drawer (each part brings its own opacity) and the answer
        // is the drawer's; a widget alone is painted at its own opacity times the one given, and the answer is
        // false.
        bool SetOpacity(double opacity) override;
        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_RedrawEvent; }
        bool IsTransparent() const override;
        void SetSize(const Core::C2DSize& size) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeChangedEvent() override;

    private:
        GUI::IWidget* m_Widget;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    };
} // namespace Pellam::AppEngine
