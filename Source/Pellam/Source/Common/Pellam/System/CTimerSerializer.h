#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/ITimerProvider.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Pellam::System
{
    // Runs any number of timers on one timer of an underlying provider, ticking at the greatest common divisor
    // of their periods. Periods are raised to whole multiples of 10 ms (at least 10). The underlying timer runs
    // only while enabled; registered timers survive a disable.
    //
    // Any thread may call it. No lock is held while a command runs or while the underlying provider is
    // called, so commands may start and stop timers, their own included, during a tick; StopTimer with
    // deleteCommand from another thread waits until that command is not running.
    class CTimerSerializer : private virtual Pellam::Core::ICommand,
                             public virtual ITimerProvider,
                             public virtual Pellam::Core::IEnable
    {
    public:
        CTimerSerializer(ITimerProvider* timers, bool enabled);
        // Stops the underlying timer when it runs; the registered commands are not deleted.
        ~CTimerSerializer() override;

        CTimerSerializer(const CTimerSerializer&) = delete;
        CTimerSerializer& operator=(const CTimerSerializer&) = delete;

        // The same command registered twice gets two entries.
        void StartTimer(int periodMs, Pellam::Core::ICommand* command) override;
        // Removes the first entry of the command; deleteCommand deletes it even when it had none.
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override;

        void SetEnabled(bool enabled) override;
        bool IsEnabled() const override;
        Pellam::Core::IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }

        // Every timer counts again from now.
        void ResetCounters();
        void SetTimerProvider(ITimerProvider* timers);

    private:
        struct CEntry
        {
            Pellam::Core::ICommand* m_Command;
            int m_Accumulated;
            int m_Period;
        };

        // The tick of the underlying timer.
        void Execute() override;
        void Restart();

        // Side by side: a tick reads every entry, and most of them at every tick.
        std::vector<CEntry> m_Entries;
        // The entry a tick runs next.
        std::size_t m_Cursor = 0;
        int m_TickMs = -1;
        ITimerProvider* m_TimerProvider;
        bool m_Enabled;
        // The event of the thread-safe kind, as any thread may enable and disable.
        CMTEventProvider m_EnabledChangedEvent;

        // Guards the members above except the event, and the running command below.
        mutable std::mutex m_Lock;
        std::condition_variable m_RunFinished;
        Pellam::Core::ICommand* m_RunningCommand = nullptr;
        std::thread::id m_RunningThread;
        // StopTimer calls waiting for a command to finish running, under m_Lock.
        int m_Waiting = 0;
    };
} // namespace Pellam::System
