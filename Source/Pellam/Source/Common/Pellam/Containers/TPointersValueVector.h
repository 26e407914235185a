#pragma once

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

namespace Pellam::Containers
{
    // Objects the owner keeps elsewhere, read by reference. The owner sets count and pointers through
    // m_Pointers; the vector never deletes the objects.
    template <class T, class R = const T&> class TPointersValueVector : public virtual IConstValueVector<R>
    {
    public:
        using Storage =
            Pellam::Core::TDynamicVector<T*, Pellam::Core::CStepGrowthStrategy, Pellam::Core::TEqualOperatorCopier>;

        explicit TPointersValueVector(int count = 0) : m_Pointers(count) {}

        int GetCount() const override { return m_Pointers.GetCount(); }
        R GetValue(int index) const override { return *m_Pointers[index]; }

        Storage m_Pointers;
    };
} // namespace Pellam::Containers
