#pragma once

#include "Pellam/Core/ILock.h"

#include <pthread.h>

namespace Pellam::System
{
    // The framework's mutex: recursive, so code that calls back into an object its thread has already locked
    // does not deadlock, and priority-inheriting, since the audio thread and the interface thread share such
    // locks. Lock and Unlock allocate nothing.
    class CCriticalSection : public virtual Pellam::Core::ILock
    {
    public:
        CCriticalSection();
        ~CCriticalSection() override;

        CCriticalSection(const CCriticalSection&) = delete;
        CCriticalSection& operator=(const CCriticalSection&) = delete;

        void Lock() override;
        void Unlock() override;
        // Takes the lock when it can without waiting; true also when the calling thread holds it already,
        // and each true result must be matched by one Unlock.
        virtual bool TryLock();

    private:
        pthread_mutex_t m_Mutex;
    };
} // namespace Pellam::System
