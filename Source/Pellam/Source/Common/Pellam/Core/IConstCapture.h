#pragma once

#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Core
{
    // Tells whether someone holds a value (a knob being dragged, a control being learnt), with events for
    // the start and the end of the hold.
    class IConstCapture
    {
    public:
        virtual IEventProvider& GetCaptureEvent() = 0;
        virtual IEventProvider& GetReleaseEvent() = 0;
        virtual bool IsCaptured() const = 0;
        virtual ~IConstCapture() = default;
    };
} // namespace Pellam::Core
