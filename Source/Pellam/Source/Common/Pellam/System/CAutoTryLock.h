#pragma once

#include "Pellam/System/CCriticalSection.h"

namespace Pellam::System
{
    // Takes a lock, without waiting unless told to wait, and holds it for the scope when it got it.
    class CAutoTryLock
    {
    public:
        explicit CAutoTryLock(CCriticalSection& lock, bool wait = false) : m_Lock(lock), m_Locked(Take(lock, wait)) {}
        CAutoTryLock(const CAutoTryLock&) = delete;
        CAutoTryLock& operator=(const CAutoTryLock&) = delete;
        ~CAutoTryLock()
        {
            if (m_Locked)
                m_Lock.Unlock();
        }

        bool IsLocked() const { return m_Locked; }

    private:
        static bool Take(CCriticalSection& lock, bool wait)
        {
            if (!wait)
                return lock.TryLock();
            lock.Lock();
            return true;
        }

        CCriticalSection& m_Lock;
        bool m_Locked;
    };
} // namespace Pellam::System
