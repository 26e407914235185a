/*
 * Threads wait here for one flag, m_Signalled, which Set raises under the mutex and announces
 * through the condition variable. Wait and WaitUntil first try to consume a flag that is already
 * up; failing that, an unlimited wait sleeps and then consumes it, while a timed one goes through
 * WaitLocked, which leaves it up.
 */
#include "Pellam/System/CWaitableEvent.h"

#include "Pellam/System/EventWait.h"

#include <cerrno>

namespace Pellam::System
{
    CWaitableEvent::CWaitableEvent(bool signalled) : m_Signalled(signalled)
    {
        EventWait::InitPrimitives(m_Condition, m_Mutex);
    }

    CWaitableEvent::~CWaitableEvent()
    {
        EventWait::DestroyPrimitives(m_Condition, m_Mutex);
    }

    bool CWaitableEvent::Set()
    {
        EventWait::CMutexGuard guard(m_Mutex);
        // Changed under the mutex, so a waiter cannot test the flag, miss this Set and then go to
        // sleep.
        m_Signalled = true;
        return pthread_cond_signal(&m_Condition) == 0;
    }

    bool CWaitableEvent::Wait(int timeoutMs)
    {
        EventWait::CMutexGuard guard(m_Mutex);
        if (m_Signalled)
        {
            m_Signalled = false;
            return true;
        }

        if (timeoutMs < 0)
        {
            // A condition wait can return with no Set behind it, so the flag decides, not the
            // return.
            while (!m_Signalled)
            {
                if (pthread_cond_wait(&m_Condition, &m_Mutex) != 0)
                    return false;
            }
            m_Signalled = false;
            return true;
        }
        return WaitLocked(EventWait::MakeDeadline(timeoutMs));
    }

    bool CWaitableEvent::WaitUntil(std::uint64_t deadlineNs)
    {
        EventWait::CMutexGuard guard(m_Mutex);
        if (m_Signalled)
        {
            m_Signalled = false;
            return true;
        }
        return WaitLocked(EventWait::MakeDeadlineAt(deadlineNs));
    }

    bool CWaitableEvent::WaitLocked(const timespec& deadline)
    {
        while (!m_Signalled)
        {
            // The deadline is absolute, so another round after a spurious wake-up does not
            // lengthen the wait.
            const int result = pthread_cond_timedwait(&m_Condition, &m_Mutex, &deadline);
            if (result == ETIMEDOUT)
                return true;
            if (result != 0)
                return false;
        }
        // This wait took the Set's only wake-up without consuming the signal: pass the wake-up on, or a thread
        // already waiting without limit would sleep on beside a set event.
        pthread_cond_signal(&m_Condition);
        return true;
    }
} // namespace Pellam::System
