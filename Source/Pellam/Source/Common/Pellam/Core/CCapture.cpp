/*
 * Flips the captured flag before notifying, so a listener that asks IsCaptured during the event
 * sees the new state.
 */
#include "Pellam/Core/CCapture.h"

namespace Pellam::Core
{
    void CCapture::Capture()
    {
        if (m_Captured)
            return;
        m_Captured = true;
        m_CaptureEvent.Notify();
    }

    void CCapture::Release()
    {
        if (!m_Captured)
            return;
        m_Captured = false;
        m_ReleaseEvent.Notify();
    }
} // namespace Pellam::Core
