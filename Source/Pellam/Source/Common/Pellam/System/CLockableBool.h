#pragma once

#include "Pellam/System/CCriticalSection.h"

namespace Pellam::System
{
    // A flag and the lock that guards it; the holder reads and writes m_Value itself, under Lock or TryLock.
    class CLockableBool : public CCriticalSection
    {
    public:
        explicit CLockableBool(bool value = true) : m_Value(value) {}

        bool m_Value;
    };
} // namespace Pellam::System
