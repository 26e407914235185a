#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/CMessageLoop.h"
#include "Pellam/System/CTimerWithThreadSynchronization.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"

namespace Pellam::System
{
    // Timers paced precisely by a message loop of their own, whose commands are delivered on an invoker's
    // thread. Disabling stops the loop; the timers stay registered and tick again after the next enable.
    class CThreadedTimer : public virtual ITimerProvider, public virtual Pellam::Core::IEnable
    {
    public:
        // enabled starts the loop at once.
        CThreadedTimer(IThreadInvoker* invoker, bool enabled);
        // Stops the loop before the timers and their deliveries go.
        ~CThreadedTimer() override;

        CThreadedTimer(const CThreadedTimer&) = delete;
        CThreadedTimer& operator=(const CThreadedTimer&) = delete;

        // Called on the invoker's thread.
        void StartTimer(int periodMs, Pellam::Core::ICommand* command) override;
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override;

        void SetEnabled(bool enabled) override;
        bool IsEnabled() const override { return m_Enabled; }
        Pellam::Core::IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }

    private:
        [[maybe_unused]] IThreadInvoker* m_Invoker; // the invoker the timer was made for, kept with it
        CMessageLoop m_Loop;
        CTimerWithThreadSynchronization m_SyncTimer;
        bool m_Enabled;
        CMTEventProvider m_EnabledChangedEvent;
    };
} // namespace Pellam::System
