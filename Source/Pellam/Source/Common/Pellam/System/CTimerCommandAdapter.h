#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/ITimerProvider.h"

#include <atomic>

namespace Pellam::System
{
    // Coalesces executions: Execute only marks the adapter pending, and its timer runs the wrapped command at
    // most once per period. Execute may be called from any thread; the wrapped command runs on the timer's.
    class CTimerCommandAdapter : public virtual Pellam::Core::ICommand, public virtual Pellam::Core::IRefreshTime
    {
    public:
        // Starts a 50 ms timer on the provider (none without a provider).
        CTimerCommandAdapter(ITimerProvider* timers, Pellam::Core::ICommand* command, int ownership);
        // Stops the timer, then releases the wrapped command.
        ~CTimerCommandAdapter() override;

        CTimerCommandAdapter(const CTimerCommandAdapter&) = delete;
        CTimerCommandAdapter& operator=(const CTimerCommandAdapter&) = delete;

        void Execute() override;
        void SetRefreshTime(int ms) override;
        int GetRefreshTime() override;
        virtual void OnTimer();

        // A mark made while paused survives and runs at the first tick after the pause.
        void SetPaused(bool paused) { m_Enabled = !paused; }
        bool IsPaused() const { return !m_Enabled; }

    private:
        Pellam::Core::ICommand* NewTickCommand();

        std::atomic<bool> m_Pending{false};
        ITimerProvider* m_TimerProvider;
        Pellam::Core::TOwnership<Pellam::Core::ICommand> m_Command;
        Pellam::Core::ICommand* m_TickCommand;
        std::atomic<bool> m_Enabled{true};
        int m_RefreshTimeMs = 50;
    };
} // namespace Pellam::System
