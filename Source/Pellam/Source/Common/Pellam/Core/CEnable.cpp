#include "Pellam/Core/CEnable.h"

namespace Pellam::Core
{
    void CEnable::SetEnabled(bool enabled)
    {
        if (enabled == m_Enabled)
            return;
        m_Enabled = enabled;
        m_EnabledChangedEvent.Notify();
    }
} // namespace Pellam::Core
