/*
 * Sets up and tears down a mutex and condition pair and turns timeouts or clock readings into
 * absolute deadlines. Both sides must use CLOCK_MONOTONIC, because pthread_cond_timedwait compares
 * the deadline with the clock set on the condition.
 */
#include "Pellam/System/EventWait.h"

namespace Pellam::System::EventWait
{
    void InitPrimitives(pthread_cond_t& condition, pthread_mutex_t& mutex)
    {
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_init(&condition, &attributes);
        pthread_condattr_destroy(&attributes);
        pthread_mutex_init(&mutex, nullptr);
    }

    void DestroyPrimitives(pthread_cond_t& condition, pthread_mutex_t& mutex)
    {
        pthread_cond_destroy(&condition);
        pthread_mutex_destroy(&mutex);
    }

    timespec MakeDeadline(int timeoutMs)
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec deadline{};
        deadline.tv_sec = now.tv_sec + timeoutMs / 1000;
        deadline.tv_nsec = now.tv_nsec + static_cast<long>(timeoutMs % 1000) * 1000000L;
        // A timespec needs its nanoseconds below one second, or the wait fails with EINVAL: 1500
        // ms after 5.7 s gives 6 s and 1200000000 ns, carried to 7 s and 200000000 ns.
        if (deadline.tv_nsec >= 1000000000L)
        {
            deadline.tv_nsec -= 1000000000L;
            deadline.tv_sec += 1;
        }
        return deadline;
    }

    timespec MakeDeadlineAt(std::uint64_t deadlineNs)
    {
        timespec deadline{};
        deadline.tv_sec = static_cast<time_t>(deadlineNs / 1000000000u);
        deadline.tv_nsec = static_cast<long>(deadlineNs % 1000000000u);
        return deadline;
    }
} // namespace Pellam::System::EventWait
