#pragma once

#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI
{
    // The life and geometry notifications of a widget or window.
    class IWidgetBaseEventsTarget
    {
    public:
        virtual void OnSize(const ISizeEvent& event) = 0;
        virtual void OnMove(const IPositionEvent& event) = 0;
        virtual void OnEnable(const IEnableEvent& event) = 0;
        // Not sent by the native widgets.
        virtual void OnShow(const IEvent& event) = 0;
        virtual ~IWidgetBaseEventsTarget() = default;
    };

    class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
    {
    public:
        // The native object has just been made; false makes the widget or window destroy it again.
        virtual bool OnCreate(const IWindowCreateEvent& event) = 0;
        virtual void OnDestroy(const IEvent& event) = 0;
        virtual void OnNativeWindowChanged(const IEvent& event) = 0;
    };
} // namespace Pellam::GUI
