#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/System/CCommandThread.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CEvent.h"
#include "Pellam/System/CLockFreeEvent.h"
#include "Pellam/System/CTimerSerializer.h"
#include "Pellam/System/CWaitableEvent.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace Pellam::System
{
    // A thread of its own that runs posted commands and periodic timers, each in the order in which they
    // became due, queued calls and due timers taking turns. Created stopped; Start runs it, Stop ends it after
    // the current pass and joins its thread. Asynchronous calls and timers survive a stop.
    //
    // A synchronous call from another thread runs only on a running loop: into a stopped loop, or one that
    // stops or is destroyed before the call ran, it returns false without running (an owned command is
    // deleted). A command that throws is caught on the loop thread and reported on the standard error.
    // The loop must not be destroyed from inside one of its own commands.
    class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
    {
    public:
        CMessageLoop();
        ~CMessageLoop() override;

        CMessageLoop(const CMessageLoop&) = delete;
        CMessageLoop& operator=(const CMessageLoop&) = delete;

        // On the loop thread the command runs at once; from any other thread it is queued and the caller waits
        // until it has run. False when the command did not run or threw.
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        // Queues the command; posted from the loop thread it runs in the same pass. False for a null command.
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override;
        bool IsInvokerThread() override;

        // The first tick comes one period after the call; starting a command again restarts its timer with
        // the new period. A late tick is not made up, and a timer never has more than one tick waiting. The loop
        // sleeps until a timer is due, and lets a tick come up to a tenth of its period late when that spares a
        // wake-up (timers due close together run on one).
        void StartTimer(int periodMs, Pellam::Core::ICommand* command) override;
        // Waits for a running tick of the command unless called from inside it; deleteCommand deletes the
        // command even when it had no timer.
        void StopTimer(Pellam::Core::ICommand* command, bool deleteCommand) override;

        // Returns once the loop runs; false when its thread could not be created.
        bool Start();
        // On the loop thread it only asks the loop to end after the current pass.
        void Stop();
        // Asks the loop to end after the current pass without waiting for it.
        void RequestStop();
        bool IsRunning() const { return m_Running; }
        // Runs the loop on the calling thread until it is stopped.
        void Run();

        // Many timers on one timer of this loop; its ticks run on the loop thread.
        CTimerSerializer& GetTimerSerializer() { return m_TimerSerializer; }

        // The command that each RequestWakeCommand has the loop run once, on its thread, before it looks at its
        // calls and timers (null: none). Set it before anything may request it, or from the loop thread.
        void SetWakeCommand(Pellam::Core::ICommand* command);
        // Asks the loop to run its wake command once and wakes it. Takes no lock, allocates nothing and never
        // waits, so that the audio thread may call it; requests made before the command runs share that run.
        void RequestWakeCommand();

        // How many times the loop has woken from its wait since it was built: what an idle loop costs.
        std::uint64_t GetWakeCount() const { return m_WakeCount.load(std::memory_order_relaxed); }

    private:
        struct CSyncCompletion;
        struct CTimerRecord;
        struct CTimerTable;

        struct CQueuedCall
        {
            Pellam::Core::ICommand* m_Command;
            int m_Ownership;
            // Null for asynchronous calls.
            CSyncCompletion* m_Completion;
        };

        void ThreadBody();
        void Body(bool onOwnThread);
        void Drain();
        // False when a timer is due already: the loop runs it without waiting.
        bool Schedule();
        void RunQueuedCall(const CQueuedCall& call);
        void RunTick(CTimerRecord* record);
        void RefuseSyncCalls();
        void JoinThread();
        bool IsLoopThread() const;

        CCriticalSection m_QueueLock;
        std::list<CQueuedCall> m_Queue;
        // The registered timers by command, and those due to run.
        std::unique_ptr<CTimerTable> m_Timers;
        CCriticalSection m_TimersLock;
        std::atomic<bool> m_Run;
        std::atomic<bool> m_Running;
        // Set by everything that gives the loop work; a wait consumes it.
        CLockFreeEvent m_WakeEvent;
        std::atomic<Pellam::Core::ICommand*> m_WakeCommand{nullptr};
        std::atomic<bool> m_WakeCommandRequested{false};
        // Set while the body runs.
        CEvent m_StartedEvent;
        CCommandThread m_Thread;
        // When the loop wakes for its timers next, in clock ticks; kNoDeadline without timers. A deadline to the
        // tick: one rounded to whole milliseconds would wake early and poll for the rest.
        static constexpr std::uint64_t kNoDeadline = UINT64_MAX;
        std::uint64_t m_WaitDeadline;
        std::atomic<std::uint64_t> m_WakeCount;

        // Serialises Start and Stop from threads other than the loop's.
        CCriticalSection m_StateLock;
        // m_Thread was started and not joined yet.
        bool m_ThreadStarted;
        // Set once per start of the body on m_Thread; unlike m_StartedEvent it stays set when the body ends
        // at once.
        CWaitableEvent m_BodyBeganEvent;
        // Set while no body runs, for a Stop of a loop that runs on a caller's thread.
        CEvent m_StoppedEvent;
        // Under m_QueueLock: synchronous calls are queued only while this is true.
        bool m_AcceptingSync;
        // The record whose tick runs: set by the loop thread under m_TickMutex, which it takes only inside
        // m_TimersLock or alone, so that StopTimer can wait for the tick without nesting the two the other way.
        std::mutex m_TickMutex;
        std::condition_variable m_TickEnded;
        CTimerRecord* m_TickingRecord;
        // Loop thread only: the ticking record was stopped from inside its tick.
        bool m_TickingRecordStopped;

        CTimerSerializer m_TimerSerializer;
    };
} // namespace Pellam::System
