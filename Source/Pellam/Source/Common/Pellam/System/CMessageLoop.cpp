#include "Pellam/System/CMessageLoop.h"

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/System/CPreciseCPUWatch.h"

#include <boost/unordered_map.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cxxabi.h>
#include <deque>
#include <exception>
#include <vector>

namespace Pellam::System
{
    using Pellam::Core::CAutoLock;
    using Pellam::Core::ICommand;

    namespace
    {
        // A tick may come up to this fraction of its period late, so that timers due close together share one
        // wake-up: a loop's wake-ups cost more than the ticks of an idle plug-in's timers.
        constexpr std::uint64_t kLatenessDivisor = 10;

        // The loops whose body runs on this thread, innermost first: a loop run from inside another loop's
        // command still knows its thread.
        struct CLoopFrame
        {
            const void* m_Loop;
            CLoopFrame* m_Outer;
        };

        thread_local CLoopFrame* t_LoopFrames = nullptr;

        class CLoopFrameScope
        {
        public:
            explicit CLoopFrameScope(const void* loop) : m_Frame{loop, t_LoopFrames} { t_LoopFrames = &m_Frame; }
            ~CLoopFrameScope() { t_LoopFrames = m_Frame.m_Outer; }

            CLoopFrameScope(const CLoopFrameScope&) = delete;
            CLoopFrameScope& operator=(const CLoopFrameScope&) = delete;

        private:
            CLoopFrame m_Frame;
        };

        // A failing command must not end the loop: every caller waiting on it would wait for ever.
        bool ExecuteCaught(ICommand* command)
        {
            try
            {
                command->Execute();
                return true;
            }
            catch (abi::__forced_unwind&)
            {
                throw;
            }
            catch (const std::exception& exception)
            {
                std::fprintf(stderr, "Message loop: a command failed: %s\n", exception.what());
            }
            catch (...)
            {
                std::fprintf(stderr, "Message loop: a command failed\n");
            }
            return false;
        }

        void Release(ICommand* command, int ownership)
        {
            if (ownership == 1)
                delete command;
        }
    } // namespace

    struct CMessageLoop::CSyncCompletion
    {
        CEvent m_Done;
        bool m_Ran = false;
    };

    struct CMessageLoop::CTimerRecord
    {
        CTimerRecord(ICommand* command, std::uint64_t period) : m_Period(period), m_Command(command)
        {
            m_Watch.Start();
        }

        CPreciseCPUWatch m_Watch;
        std::uint64_t m_Period;
        ICommand* m_Command;
        // Waits in the due list.
        bool m_Due = false;
        // When it is due, in clock ticks, as the last Schedule found it.
        std::uint64_t m_DueAt = 0;
    };

    struct CMessageLoop::CTimerTable
    {
        void RemoveDue(CTimerRecord* record)
        {
            if (!record->m_Due)
                return;
            m_DueTimers.erase(std::find(m_DueTimers.begin(), m_DueTimers.end(), record));
            record->m_Due = false;
        }

        boost::unordered_map<ICommand*, CTimerRecord*> m_Timers;
        std::deque<CTimerRecord*> m_DueTimers;
    };

    CMessageLoop::CMessageLoop()
        : m_Timers(std::make_unique<CTimerTable>()), m_Run(false), m_Running(false), m_StartedEvent(false),
          m_Thread(new Pellam::Core::TCommand<CMessageLoop>(this, &CMessageLoop::ThreadBody), 1),
          m_WaitDeadline(kNoDeadline), m_WakeCount(0), m_ThreadStarted(false), m_BodyBeganEvent(false),
          m_StoppedEvent(true), m_AcceptingSync(false), m_TickingRecord(nullptr), m_TickingRecordStopped(false),
          m_TimerSerializer(static_cast<ITimerProvider*>(this), true)
    {}

    CMessageLoop::~CMessageLoop()
    {
        Stop();

        std::list<CQueuedCall> calls;
        {
            CAutoLock lock(m_QueueLock);
            calls.swap(m_Queue);
        }
        for (const CQueuedCall& call : calls)
        {
            // Refused synchronous calls leave the queue when the body ends; this only guards the rule.
            if (call.m_Completion != nullptr)
                call.m_Completion->m_Done.Set();
            Release(call.m_Command, call.m_Ownership);
        }

        std::vector<CTimerRecord*> records;
        {
            CAutoLock lock(m_TimersLock);
            for (const auto& entry : m_Timers->m_Timers)
                records.push_back(entry.second);
            m_Timers->m_Timers.clear();
            m_Timers->m_DueTimers.clear();
        }
        // The loop has stopped: no tick runs any more.
        for (CTimerRecord* record : records)
            delete record;
    }

    bool CMessageLoop::SyncInvoke(ICommand* command, int ownership)
    {
        if (command == nullptr)
            return false;
        if (IsLoopThread())
        {
            Pellam::Core::TOwnership<ICommand> held(command, ownership);
            command->Execute();
            return true;
        }

        CSyncCompletion completion;
        bool queued = false;
        {
            CAutoLock lock(m_QueueLock);
            if (m_AcceptingSync)
            {
                m_Queue.push_back(CQueuedCall{command, ownership, &completion});
                // Under the lock: the call can be refused, and the loop then destroyed, only after the lock is
                // released, and from then on this thread no longer touches the loop.
                m_WakeEvent.Set();
                queued = true;
            }
        }
        if (!queued)
        {
            Release(command, ownership);
            return false;
        }
        completion.m_Done.Wait(-1);
        return completion.m_Ran;
    }

    bool CMessageLoop::AsyncInvoke(ICommand* command, int ownership)
    {
        if (command == nullptr)
            return false;
        CAutoLock lock(m_QueueLock);
        m_Queue.push_back(CQueuedCall{command, ownership, nullptr});
        m_WakeEvent.Set();
        return true;
    }

    bool CMessageLoop::IsInvokerThread()
    {
        return IsLoopThread();
    }

    void CMessageLoop::StartTimer(int periodMs, ICommand* command)
    {
        if (command == nullptr)
            return;
        auto record = std::make_unique<CTimerRecord>(command, CPreciseCPUWatch().MsToTicks(std::max(periodMs, 0)));
        {
            CAutoLock lock(m_TimersLock);
            const auto [found, inserted] = m_Timers->m_Timers.emplace(command, record.get());
            if (inserted)
            {
                record.release();
            }
            else
            {
                CTimerRecord* existing = found->second;
                existing->m_Period = record->m_Period;
                existing->m_Watch.Start();
                m_Timers->RemoveDue(existing);
            }
        }
        // The loop computes its time-out anew.
        m_WakeEvent.Set();
    }

    void CMessageLoop::SetWakeCommand(ICommand* command)
    {
        m_WakeCommand.store(command, std::memory_order_release);
    }

    void CMessageLoop::RequestWakeCommand()
    {
        m_WakeCommandRequested.store(true, std::memory_order_release);
        m_WakeEvent.Set();
    }

    void CMessageLoop::StopTimer(ICommand* command, bool deleteCommand)
    {
        CTimerRecord* record = nullptr;
        if (command != nullptr)
        {
            CAutoLock lock(m_TimersLock);
            if (const auto found = m_Timers->m_Timers.find(command); found != m_Timers->m_Timers.end())
            {
                record = found->second;
                m_Timers->RemoveDue(record);
                m_Timers->m_Timers.erase(found);
            }
        }
        if (record != nullptr)
        {
            if (IsLoopThread())
            {
                // Stopped from inside its own tick, it is freed once the tick has returned; no other tick runs.
                if (record == m_TickingRecord)
                    m_TickingRecordStopped = true;
                else
                    delete record;
            }
            else
            {
                // A tick of it that is running finishes first: the caller may delete the command next.
                std::unique_lock<std::mutex> lock(m_TickMutex);
                m_TickEnded.wait(lock, [this, record] { return m_TickingRecord != record; });
                lock.unlock();
                delete record;
            }
        }
        if (command != nullptr && deleteCommand)
            delete command;
    }

    bool CMessageLoop::Start()
    {
        if (IsLoopThread())
            return true;
        CAutoLock state(m_StateLock);
        if (m_Running && m_Run)
            return true;
        // A body that was asked to end (RequestStop, or Stop on the loop thread) is collected first.
        JoinThread();
        if (m_Running)
            m_StoppedEvent.Wait(-1);

        m_Run = true;
        if (m_Thread.Start(-1.0f) != 0)
        {
            m_Run = false;
            return false;
        }
        m_ThreadStarted = true;
        m_BodyBeganEvent.Wait(-1);
        return true;
    }

    void CMessageLoop::Stop()
    {
        if (IsLoopThread())
        {
            RequestStop();
            return;
        }
        CAutoLock state(m_StateLock);
        JoinThread();
        if (m_Running)
        {
            // The body runs on a caller's thread (Run).
            m_Run = false;
            m_WakeEvent.Set();
            m_StoppedEvent.Wait(-1);
        }
    }

    void CMessageLoop::RequestStop()
    {
        m_Run = false;
        m_WakeEvent.Set();
    }

    void CMessageLoop::Run()
    {
        if (m_Running)
            return;
        m_Run = true;
        Body(false);
    }

    void CMessageLoop::JoinThread()
    {
        if (!m_ThreadStarted)
            return;
        m_Run = false;
        m_WakeEvent.Set();
        m_Thread.Join(-1);
        m_ThreadStarted = false;
    }

    bool CMessageLoop::IsLoopThread() const
    {
        for (const CLoopFrame* frame = t_LoopFrames; frame != nullptr; frame = frame->m_Outer)
        {
            if (frame->m_Loop == this)
                return true;
        }
        return false;
    }

    void CMessageLoop::ThreadBody()
    {
        Body(true);
    }

    void CMessageLoop::Body(bool onOwnThread)
    {
        CLoopFrameScope frame(this);
        {
            CAutoLock lock(m_QueueLock);
            m_AcceptingSync = true;
        }
        m_StoppedEvent.Reset();
        m_Running = true;
        m_StartedEvent.Set();
        if (onOwnThread)
            m_BodyBeganEvent.Set();

        // Timers and calls that survived a stop are looked at before the first wait.
        while (m_Run)
        {
            if (m_WakeCommandRequested.exchange(false, std::memory_order_acq_rel))
                if (ICommand* command = m_WakeCommand.load(std::memory_order_acquire))
                    ExecuteCaught(command);
            Drain();
            if (!m_Run)
                break;
            const bool wait = Schedule();
            if (!m_Run)
                break;
            if (!wait)
                continue;
            if (m_WaitDeadline == kNoDeadline)
                m_WakeEvent.Wait();
            else
                m_WakeEvent.WaitUntil(m_WaitDeadline);
            m_WakeCount.fetch_add(1, std::memory_order_relaxed);
        }

        RefuseSyncCalls();
        m_StartedEvent.Reset();
        m_Running = false;
        m_StoppedEvent.Set();
    }

    void CMessageLoop::Drain()
    {
        for (;;)
        {
            if (!m_Run)
                return;

            bool haveCall = false;
            CQueuedCall call{};
            {
                CAutoLock lock(m_QueueLock);
                if (!m_Queue.empty())
                {
                    call = m_Queue.front();
                    m_Queue.pop_front();
                    haveCall = true;
                }
            }
            if (haveCall)
                RunQueuedCall(call);

            CTimerRecord* record = nullptr;
            {
                CAutoLock lock(m_TimersLock);
                if (!m_Timers->m_DueTimers.empty())
                {
                    record = m_Timers->m_DueTimers.front();
                    m_Timers->m_DueTimers.pop_front();
                    record->m_Due = false;
                    record->m_Watch.Start();
                    // Marked before the table is released, so that StopTimer waits for this tick before it
                    // frees the record.
                    std::lock_guard<std::mutex> tick(m_TickMutex);
                    m_TickingRecord = record;
                }
            }
            if (record != nullptr)
                RunTick(record);

            if (!haveCall && record == nullptr)
                return;
        }
    }

    void CMessageLoop::RunQueuedCall(const CQueuedCall& call)
    {
        const bool ran = ExecuteCaught(call.m_Command);
        if (call.m_Completion != nullptr)
        {
            call.m_Completion->m_Ran = ran;
            // The caller destroys the completion as soon as its wait ends: nothing touches it after this.
            call.m_Completion->m_Done.Set();
        }
        Release(call.m_Command, call.m_Ownership);
    }

    void CMessageLoop::RunTick(CTimerRecord* record)
    {
        m_TickingRecordStopped = false;
        ExecuteCaught(record->m_Command);
        {
            std::lock_guard<std::mutex> tick(m_TickMutex);
            m_TickingRecord = nullptr;
        }
        m_TickEnded.notify_all();
        if (m_TickingRecordStopped)
            delete record;
    }

    bool CMessageLoop::Schedule()
    {
        std::uint64_t latest = kNoDeadline;
        bool due = false;
        {
            CAutoLock lock(m_TimersLock);
            const std::uint64_t now = CPreciseCPUWatch::GetClockTicks();
            for (const auto& entry : m_Timers->m_Timers)
            {
                CTimerRecord* record = entry.second;
                if (record->m_Due)
                    continue;
                const CPreciseCPUWatch& watch = record->m_Watch;
                const std::uint64_t reference = watch.IsRunning() ? now : watch.GetStopTicks();
                const std::int64_t remaining = static_cast<std::int64_t>(watch.GetStartTicks() + record->m_Period) -
                                               static_cast<std::int64_t>(reference);
                if (remaining <= 0)
                {
                    // Stopped at zero elapsed time, so that it is not found due again while it waits.
                    record->m_Watch.StopAt(now);
                    m_Timers->m_DueTimers.push_back(record);
                    record->m_Due = true;
                    continue;
                }
                record->m_DueAt = now + static_cast<std::uint64_t>(remaining);
                latest = std::min(latest, record->m_DueAt + record->m_Period / kLatenessDivisor);
            }
            due = !m_Timers->m_DueTimers.empty();

            // The wake-up comes when the last timer due before anyone's latest moment is due: one wake-up runs
            // them all, the earlier ones a little late.
            std::uint64_t wake = 0;
            for (const auto& entry : m_Timers->m_Timers)
            {
                const CTimerRecord* record = entry.second;
                if (!record->m_Due && record->m_DueAt <= latest)
                    wake = std::max(wake, record->m_DueAt);
            }
            m_WaitDeadline = latest == kNoDeadline ? kNoDeadline : wake;
        }
        return !due;
    }

    void CMessageLoop::RefuseSyncCalls()
    {
        std::vector<CQueuedCall> refused;
        {
            CAutoLock lock(m_QueueLock);
            m_AcceptingSync = false;
            for (auto call = m_Queue.begin(); call != m_Queue.end();)
            {
                if (call->m_Completion != nullptr)
                {
                    refused.push_back(*call);
                    call = m_Queue.erase(call);
                }
                else
                {
                    ++call;
                }
            }
        }
        for (const CQueuedCall& call : refused)
        {
            ICommand* command = call.m_Command;
            const int ownership = call.m_Ownership;
            call.m_Completion->m_Done.Set();
            Release(command, ownership);
        }
    }
} // namespace Pellam::System
