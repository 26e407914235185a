#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"

namespace Pellam::Core
{
    // Repeated Capture or Release calls in the same state change nothing and notify nothing.
    class CCapture : public virtual ICapture
    {
    public:
        CCapture() = default;

        IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override { return m_Captured; }
        void Capture() override;
        void Release() override;

    private:
        // Part of the object's layout only; no operation reaches it.
        CEventProvider m_SpareEvent;
        CEventProvider m_CaptureEvent;
        CEventProvider m_ReleaseEvent;
        bool m_Captured = false;
    };
} // namespace Pellam::Core
