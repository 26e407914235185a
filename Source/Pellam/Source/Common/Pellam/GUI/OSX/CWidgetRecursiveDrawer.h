#pragma once

#include "Pellam/Graphics/I2DDrawer.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::Graphics
{
    class IDrawSurface;
}

namespace Pellam::GUI
{
    class IWidget;

    // Draws a widget and everything inside it onto a draw surface: a framework widget with a drawer paints itself
    // and its shown subviews follow, each clipped and moved to its place; any other view (a foreign one, a natively
    // drawn widget, a translucent widget with subviews) renders itself and its subtree into a bitmap composited
    // through the surface's native context, and is left out when the surface has none. Interface thread.
    class CWidgetRecursiveDrawer : public virtual Graphics::I2DDrawer
    {
    public:
        // The widget must outlive the drawer.
        explicit CWidgetRecursiveDrawer(IWidget* widget) : m_Widget(widget) {}

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double) override { return false; }

        // The view's top-left corner at the origin of the surface's user space; nothing for nil.
        static void DrawViewRecursively(Platform::ObjC::id nativeView, Graphics::IDrawSurface& surface);

    private:
        IWidget* m_Widget;
    };
} // namespace Pellam::GUI
