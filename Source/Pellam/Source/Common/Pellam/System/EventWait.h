#pragma once

#include <cstdint>
#include <pthread.h>
#include <time.h>

namespace Pellam::System::EventWait
{
    // The primitives of the two event kinds: a plain mutex and a condition variable whose deadlines are on
    // the monotonic clock, so that a change of the time of day neither shortens nor stretches a wait.
    void InitPrimitives(pthread_cond_t& condition, pthread_mutex_t& mutex);
    void DestroyPrimitives(pthread_cond_t& condition, pthread_mutex_t& mutex);

    // The absolute deadline timeoutMs (>= 0) from now, on the clock of the condition variables above.
    timespec MakeDeadline(int timeoutMs);
    // The absolute deadline at deadlineNs nanoseconds of that clock.
    timespec MakeDeadlineAt(std::uint64_t deadlineNs);

    // Holds an event's mutex for a scope. Also releases it when a waiting thread is cancelled: cancellation
    // unwinds the stack after the condition wait has taken the mutex back.
    class CMutexGuard
    {
    public:
        explicit CMutexGuard(pthread_mutex_t& mutex) : m_Mutex(mutex) { pthread_mutex_lock(&m_Mutex); }
        ~CMutexGuard() { pthread_mutex_unlock(&m_Mutex); }

        CMutexGuard(const CMutexGuard&) = delete;
        CMutexGuard& operator=(const CMutexGuard&) = delete;

    private:
        pthread_mutex_t& m_Mutex;
    };
} // namespace Pellam::System::EventWait
