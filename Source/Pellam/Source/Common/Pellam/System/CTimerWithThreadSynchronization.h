#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <memory>

namespace Pellam::System
{
    // Timers that tick on the underlying provider's thread and deliver their commands on an invoker's thread,
    // with at most one delivery outstanding per timer: while one waits, ticks are dropped, and after 16
    // dropped ticks the next one posts another delivery anyway.
    //
    // StartTimer and StopTimer are called on the invoker's thread, or at least one thread at a time. A
    // delivery that reaches the invoker after its timer was stopped, or after this object was destroyed, does
    // nothing.
    class CTimerWithThreadSynchronization : public virtual ITimerProvider
    {
    public:
        CTimerWithThreadSynchronization(ITimerProvider* timers, IThreadInvoker* invoker);
        // Stops every remaining timer; the commands are not deleted.
        ~CTimerWithThreadSynchronization() override;

        CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
        CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;

        // Starting a running command again changes its period.
        void StartTimer(int periodMs, Pellam::Core::ICommand* command) override;
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override;

        // The delivery, on the invoker's thread: runs the command when its timer still runs.
        void RunTimerCommand(Pellam::Core::ICommand* command);

        class CThreadSyncCommandAdapter;

    private:
        // Shared with the deliveries on their way. Its lock guards m_Adapters and is held while a delivered
        // command runs, so the destructor and StopTimer wait for a delivery that is running on another thread.
        struct CShared
        {
            CCriticalSection m_Lock;
            CTimerWithThreadSynchronization* m_Owner;
        };

        class CDelivery;

        void Deliver(Pellam::Core::ICommand* command, std::uint64_t serial);

        ITimerProvider* m_TimerProvider;
        IThreadInvoker* m_Invoker;
        boost::unordered_map<Pellam::Core::ICommand*, CThreadSyncCommandAdapter*> m_Adapters;
        std::shared_ptr<CShared> m_Shared;
        std::uint64_t m_NextSerial = 1;
    };

    // One per timer: the command registered with the ticking provider.
    class CTimerWithThreadSynchronization::CThreadSyncCommandAdapter : public virtual Pellam::Core::ICommand
    {
    public:
        CThreadSyncCommandAdapter(Pellam::Core::ICommand* command, CTimerWithThreadSynchronization* owner,
                                  std::uint64_t serial);

        // The tick, on the ticking thread.
        void Execute() override;

    private:
        friend class CTimerWithThreadSynchronization;

        Pellam::Core::ICommand* m_Command;
        CTimerWithThreadSynchronization* m_Owner;
        bool m_Delivered = true;
        CCriticalSection m_Lock;
        int m_SkippedTicks = 0;
        // Tells this timer's deliveries from those of an earlier timer of a command at the same address.
        std::uint64_t m_Serial;
    };
} // namespace Pellam::System
