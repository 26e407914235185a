#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IEnable.h"

namespace Pellam::Core
{
    // Enabled at construction; the event is notified only when the value changes.
    class CEnable : public virtual IEnable
    {
    public:
        CEnable() = default;

        bool IsEnabled() const override { return m_Enabled; }
        IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }
        void SetEnabled(bool enabled) override;

    private:
        bool m_Enabled = true;
        CEventProvider m_EnabledChangedEvent;
    };
} // namespace Pellam::Core
