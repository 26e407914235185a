#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/IRefreshTime.h"

namespace Pellam::System
{
    class ITimerProvider;
}

namespace Pellam::AppEngine
{
    // A periodic event of a skin model: while enabled, the elapsed event fires once per period of the timer
    // provider (borrowed). Starts disabled with period 0.
    class CAppEngineTimer : public virtual Core::IRefreshTime,
                            public virtual Core::IEnable,
                            public virtual Core::ICommand
    {
    public:
        explicit CAppEngineTimer(System::ITimerProvider* timers);
        CAppEngineTimer(const CAppEngineTimer&) = delete;
        CAppEngineTimer& operator=(const CAppEngineTimer&) = delete;
        ~CAppEngineTimer() override;

        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override { return m_refreshTime; }
        Core::IEventProvider& GetElapsedEvent() { return m_elapsedEvent; }
        void SetEnabled(bool enabled) override;
        bool IsEnabled() const override { return m_enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChangedEvent; }
        void Execute() override;

    private:
        Core::CEventProvider m_enabledChangedEvent;
        Core::CEventProvider m_elapsedEvent;
        System::ITimerProvider* m_timers;
        int m_refreshTime = 0;
        bool m_enabled = false;
    };
} // namespace Pellam::AppEngine
