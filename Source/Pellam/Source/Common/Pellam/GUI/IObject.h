#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TIArgEventProvider.h"
#include "Pellam/GUI/IEvent.h"
#include "Pellam/Graphics/I2DGraphics.h"

namespace Pellam::GUI
{
    // What every widget and window on screen offers, with or without its native object. Positions and sizes are
    // integer pixels, y growing downwards: a widget's position is its top-left corner in its parent view, a
    // window's its top-left corner on the screen (origin at the top left of the primary screen).
    //
    // Setters given the value already held do nothing and raise no event. Before the native object exists they
    // only keep the value, which creation applies. Interface thread.
    class IObject : public virtual Core::IEnable, public virtual Graphics::I2DSize
    {
    public:
        // The native window that shows the object; nil for none.
        virtual Platform::ObjC::id GetOwningNativeWindow() const = 0;
        virtual void Show(bool show) = 0;
        // The stored shown flag.
        virtual bool IsVisible() const = 0;
        // Whether the native object is on screen: neither it nor an ancestor hidden.
        virtual bool IsShown() const = 0;
        virtual Core::IEventProvider& GetVisibilityChangedEvent() = 0;
        virtual void SetPosition(const Core::C2DPoint& position) = 0;
        virtual void Move(const Core::C2DVector& offset) = 0;
        virtual Core::C2DPoint GetPosition() const = 0;
        virtual void BringToFront() = 0;
        virtual bool IsTransparent() const = 0;
        virtual void SetFocus(bool focus) = 0;
        virtual bool HasFocus() const = 0;
        virtual Core::IEventProvider& GetFocusChangedEvent() = 0;
        // Clamped to 0..1; NaN changes nothing.
        virtual void SetOpacity(float opacity) = 0;
        virtual float GetOpacity() const = 0;
        virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;
        // Every native event the object receives.
        virtual Core::TIArgEventProvider<const IEvent&>& GetEventProvider() = 0;
    };
} // namespace Pellam::GUI
