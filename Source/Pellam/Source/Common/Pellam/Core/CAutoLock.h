#pragma once

#include "Pellam/Core/ILock.h"

namespace Pellam::Core
{
    // Holds a lock for the scope. The destructor is noexcept: an Unlock that throws ends the program.
    class CAutoLock
    {
    public:
        explicit CAutoLock(ILock& lock) : m_Lock(&lock) { m_Lock->Lock(); }

        CAutoLock(const CAutoLock&) = delete;
        CAutoLock& operator=(const CAutoLock&) = delete;

        virtual ~CAutoLock() { m_Lock->Unlock(); }

    private:
        ILock* m_Lock;
    };
} // namespace Pellam::Core
