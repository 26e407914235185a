#pragma once

#include <pthread.h>

namespace Pellam::System
{
    // Manual-reset event: once set it releases every waiter, present and future, until Reset.
    // A timed Wait returns true both when the event was set and when the time ran out; false only on a
    // system error. An event may be destroyed as soon as an untimed Wait on it has returned true, provided
    // the thread that set it touches it no more: Set releases the mutex as its very last step.
    class CEvent
    {
    public:
        explicit CEvent(bool signalled = false);
        virtual ~CEvent();

        CEvent(const CEvent&) = delete;
        CEvent& operator=(const CEvent&) = delete;

        bool Set();
        bool Reset();
        // timeoutMs < 0 waits without limit.
        bool Wait(int timeoutMs);

    protected:
        pthread_cond_t m_Condition;
        pthread_mutex_t m_Mutex;
        bool m_Signalled;
    };
} // namespace Pellam::System
