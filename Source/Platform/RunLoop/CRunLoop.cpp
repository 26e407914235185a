#include "Platform/RunLoop/CRunLoop.h"

#include "Platform/RunLoop/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

namespace Pellam::Platform::RunLoop
{
    namespace
    {
        std::atomic<ExceptionReporter> s_Reporter{nullptr};

        // Keeps the destructor of a loop waiting while its thread is inside Run or RunUntilIdle.
        class CRunScope
        {
        public:
            CRunScope(std::mutex& lock, std::condition_variable& changed, int& runs)
                : m_Lock(lock), m_Changed(changed), m_Runs(runs)
            {
                std::lock_guard guard(m_Lock);
                ++m_Runs;
            }
            ~CRunScope()
            {
                std::lock_guard guard(m_Lock);
                --m_Runs;
                m_Changed.notify_all();
            }

            CRunScope(const CRunScope&) = delete;
            CRunScope& operator=(const CRunScope&) = delete;

        private:
            std::mutex& m_Lock;
            std::condition_variable& m_Changed;
            int& m_Runs;
        };

        void PerformCall(std::unique_ptr<ICall> call)
        {
            try
            {
                call->Perform();
            }
            catch (...)
            {
                ReportCurrentException();
            }
        }
    } // namespace

    CRunLoopTimer::CRunLoopTimer(std::int64_t firstFireNs, std::int64_t intervalNs, Callout callout, void* info)
        : m_IntervalNs(std::max<std::int64_t>(intervalNs, 0)), m_Callout(callout), m_Info(info),
          m_NextFireNs(firstFireNs)
    {}

    void CRunLoopTimer::WaitForCallout()
    {
        std::unique_lock lock(m_CalloutLock);
        const std::thread::id self = std::this_thread::get_id();
        m_CalloutDone.wait(lock, [&] { return m_Callouts == 0 || m_CalloutThread == self; });
    }

    CRunLoop::CRunLoop() : m_Thread(std::this_thread::get_id()) {}

    CRunLoop::~CRunLoop()
    {
        Stop();
        std::vector<std::shared_ptr<CRunLoopTimer>> timers;
        {
            std::unique_lock lock(m_Lock);
            m_Changed.wait(lock, [this] { return m_Runs == 0 || IsCurrentThread(); });
            for (const std::shared_ptr<CRunLoopTimer>& timer : m_Timers)
            {
                timer->m_Modes = 0;
                timer->m_Loop = nullptr;
            }
            timers.swap(m_Timers);
        }
    }

    bool CRunLoop::IsCurrentThread() const
    {
        return std::this_thread::get_id() == m_Thread;
    }

    bool CRunLoop::Perform(std::unique_ptr<ICall>& call, unsigned modes)
    {
        if (call == nullptr || (modes & kCommonModes) == 0)
            return false;
        std::lock_guard lock(m_Lock);
        if (m_Stopped)
            return false;
        m_Queue.push_back(CQueued{std::move(call), modes});
        ++m_Changes;
        m_Changed.notify_all();
        return true;
    }

    bool CRunLoop::AddTimer(const std::shared_ptr<CRunLoopTimer>& timer, EMode mode)
    {
        if (timer == nullptr)
            return false;
        std::lock_guard lock(m_Lock);
        CRunLoop* holder = nullptr;
        if (!timer->m_Loop.compare_exchange_strong(holder, this) && holder != this)
            return false;
        if (holder == nullptr)
        {
            timer->m_Order = m_NextOrder++;
            m_Timers.push_back(timer);
        }
        timer->m_Modes |= mode;
        ++m_Changes;
        m_Changed.notify_all();
        return true;
    }

    void CRunLoop::RemoveTimer(const std::shared_ptr<CRunLoopTimer>& timer, EMode mode)
    {
        std::lock_guard lock(m_Lock);
        if (timer == nullptr || timer->m_Loop != this)
            return;
        timer->m_Modes &= ~static_cast<unsigned>(mode);
        if (timer->m_Modes == 0)
            DetachTimer(*timer);
    }

    bool CRunLoop::ContainsTimer(const std::shared_ptr<CRunLoopTimer>& timer, EMode mode) const
    {
        std::lock_guard lock(m_Lock);
        return timer != nullptr && timer->m_Loop == this && (timer->m_Modes & mode) != 0;
    }

    void CRunLoop::Run()
    {
        if (!IsCurrentThread())
            return;
        CRunScope scope(m_Lock, m_Changed, m_Runs);
        for (;;)
        {
            RunUntilIdle(kDefaultMode);
            std::unique_lock lock(m_Lock);
            if (m_Stopped)
                return;
            if (std::any_of(m_Queue.begin(), m_Queue.end(),
                            [](const CQueued& queued) { return (queued.m_Modes & kDefaultMode) != 0; }))
                continue;
            bool hasTimer = false;
            std::int64_t earliestNs = 0;
            for (const std::shared_ptr<CRunLoopTimer>& timer : m_Timers)
            {
                if ((timer->m_Modes & kDefaultMode) == 0)
                    continue;
                {
                    // A timer whose callout is running further up this thread's stack cannot fire now.
                    std::lock_guard callout(timer->m_CalloutLock);
                    if (timer->m_Callouts != 0)
                        continue;
                }
                if (!hasTimer || timer->m_NextFireNs < earliestNs)
                    earliestNs = timer->m_NextFireNs;
                hasTimer = true;
            }
            if (hasTimer && earliestNs <= GetCurrentTimeNs())
                continue;
            const std::uint64_t seen = m_Changes;
            const auto changed = [&] { return m_Stopped || m_Changes != seen; };
            if (!hasTimer || IsVirtualTime())
                m_Changed.wait(lock, changed);
            else
                m_Changed.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(earliestNs)),
                                     changed);
        }
    }

    int CRunLoop::RunUntilIdle(EMode mode)
    {
        if (!IsCurrentThread())
            return 0;
        CRunScope scope(m_Lock, m_Changed, m_Runs);
        // Timers fire at most once per drain, however long their callouts take.
        const std::int64_t dueNs = GetCurrentTimeNs();
        int count = 0;
        for (;;)
        {
            bool ran = false;
            if (std::unique_ptr<ICall> call = TakeCall(mode); call != nullptr)
            {
                PerformCall(std::move(call));
                ++count;
                ran = true;
            }
            if (std::shared_ptr<CRunLoopTimer> timer = TakeDueTimer(mode, dueNs); timer != nullptr)
            {
                try
                {
                    timer->m_Callout(*timer, timer->m_Info);
                }
                catch (...)
                {
                    ReportCurrentException();
                }
                {
                    std::lock_guard callout(timer->m_CalloutLock);
                    --timer->m_Callouts;
                }
                timer->m_CalloutDone.notify_all();
                ++count;
                ran = true;
            }
            if (!ran)
                return count;
        }
    }

    void CRunLoop::Stop()
    {
        std::deque<CQueued> discarded;
        {
            std::lock_guard lock(m_Lock);
            if (m_Stopped)
                return;
            m_Stopped = true;
            discarded.swap(m_Queue);
            ++m_Changes;
            m_Changed.notify_all();
        }
        // The calls learn from their destructors that they will never run; they may take locks of their own.
    }

    bool CRunLoop::IsStopped() const
    {
        std::lock_guard lock(m_Lock);
        return m_Stopped;
    }

    void CRunLoop::Wake()
    {
        std::lock_guard lock(m_Lock);
        ++m_Changes;
        m_Changed.notify_all();
    }

    void CRunLoop::WaitForQueuedCalls(std::size_t count)
    {
        std::unique_lock lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Stopped || m_Queue.size() >= count; });
    }

    std::unique_ptr<ICall> CRunLoop::TakeCall(EMode mode)
    {
        std::lock_guard lock(m_Lock);
        if (m_Stopped)
            return nullptr;
        const auto found = std::find_if(m_Queue.begin(), m_Queue.end(),
                                        [mode](const CQueued& queued) { return (queued.m_Modes & mode) != 0; });
        if (found == m_Queue.end())
            return nullptr;
        std::unique_ptr<ICall> call = std::move(found->m_Call);
        m_Queue.erase(found);
        return call;
    }

    std::shared_ptr<CRunLoopTimer> CRunLoop::TakeDueTimer(EMode mode, std::int64_t dueNs)
    {
        std::lock_guard lock(m_Lock);
        if (m_Stopped)
            return nullptr;
        std::shared_ptr<CRunLoopTimer> due;
        for (const std::shared_ptr<CRunLoopTimer>& timer : m_Timers)
        {
            if ((timer->m_Modes & mode) == 0 || timer->m_NextFireNs > dueNs)
                continue;
            if (due != nullptr && (due->m_NextFireNs < timer->m_NextFireNs ||
                                   (due->m_NextFireNs == timer->m_NextFireNs && due->m_Order < timer->m_Order)))
                continue;
            std::lock_guard callout(timer->m_CalloutLock);
            if (timer->m_Callouts == 0)
                due = timer;
        }
        if (due == nullptr)
            return nullptr;
        {
            std::lock_guard callout(due->m_CalloutLock);
            ++due->m_Callouts;
            due->m_CalloutThread = std::this_thread::get_id();
        }
        if (due->m_IntervalNs == 0)
            DetachTimer(*due);
        else
        {
            const std::int64_t nowNs = GetCurrentTimeNs();
            std::int64_t nextNs = due->m_NextFireNs + due->m_IntervalNs;
            if (nextNs <= nowNs)
                nextNs += ((nowNs - nextNs) / due->m_IntervalNs + 1) * due->m_IntervalNs;
            due->m_NextFireNs = nextNs;
        }
        return due;
    }

    void CRunLoop::DetachTimer(CRunLoopTimer& timer)
    {
        timer.m_Modes = 0;
        timer.m_Loop = nullptr;
        const auto found =
            std::find_if(m_Timers.begin(), m_Timers.end(),
                         [&timer](const std::shared_ptr<CRunLoopTimer>& held) { return held.get() == &timer; });
        // Dropped after the lock is released by whoever called: the caller holds a reference of its own.
        if (found != m_Timers.end())
            m_Timers.erase(found);
    }

    ExceptionReporter SetExceptionReporter(ExceptionReporter reporter)
    {
        return s_Reporter.exchange(reporter);
    }

    void ReportCurrentException()
    {
        std::string message = "an exception escaped a call on a run loop's thread: ";
        try
        {
            throw;
        }
        catch (const std::exception& exception)
        {
            message += exception.what();
        }
        catch (...)
        {
            message += "unknown exception";
        }
        if (ExceptionReporter reporter = s_Reporter.load(); reporter != nullptr)
            reporter(message.c_str());
        else
            std::fprintf(stderr, "%s\n", message.c_str());
    }
} // namespace Pellam::Platform::RunLoop
