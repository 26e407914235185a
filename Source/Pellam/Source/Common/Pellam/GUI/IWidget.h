#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/GUI/ISystemObject.h"
#include "Pellam/GUI/IWidgetBase.h"

namespace Pellam::Graphics
{
    class I2DDrawer;
}

namespace Pellam::GUI
{
    // A widget with a native view (an NSView).
    class IWidget : public virtual IWidgetBase, public virtual ISystemObject
    {
    public:
        // Nil before the view is created.
        virtual Platform::ObjC::id GetNativeHandle() const = 0;
        // The widget of the native superview; null for a window's content view or a superview without one.
        virtual IWidget* GetParent() const = 0;
        virtual void SetParent(IWidget& parent) = 0;
        // A new iterator over the child widgets, owned by the caller; mode 1 also wraps foreign child views.
        virtual Containers::IIterator<IWidget>* CreateChildrenIterator(int mode) = 0;
        virtual void MoveAbove(const IWidget& sibling) = 0;
        virtual void SendToBack() = 0;
        virtual void MoveBelow(const IWidget& sibling) = 0;
        virtual bool CanBecomeKeyView() const = 0;
        virtual void SetCanBecomeKeyView(bool can) = 0;
        // The view's top-left corner on screen, top-left screen coordinates.
        virtual Core::C2DPoint GetScreenPosition() const = 0;
        virtual Core::IEventProvider& GetNativeWindowChangedEvent() = 0;
        // 0 none, 1 anti-flicker, 2 buffered drawing into a kept offscreen bitmap.
        virtual void SetOffscreenType(int type) = 0;
        virtual void SetAsyncRedraw(bool async) = 0;
        // What paints the view with all its subviews.
        virtual Graphics::I2DDrawer& GetRecursiveDrawer() = 0;
        // The widget's own graphics as a drawer; null for a widget that draws natively.
        virtual Graphics::I2DDrawer* GetDrawer() = 0;
    };
} // namespace Pellam::GUI
