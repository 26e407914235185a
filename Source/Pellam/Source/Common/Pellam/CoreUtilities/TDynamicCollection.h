#pragma once

#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

namespace Pellam::CoreUtilities
{
    // Elements of class T held by value in m_Elements and shown through their interface I. B is
    // IConstVector<I> or IVector<I>; S may also be a TNCDynamicVector. The owner (or a derived class) resizes
    // m_Elements and writes the elements directly.
    template <class T, class I, class B,
              class S = Pellam::Core::TDynamicVector<T, Pellam::Core::CStepGrowthStrategy,
                                                     Pellam::Core::TEqualOperatorCopier>>
    class TDynamicCollection : public virtual B
    {
    public:
        explicit TDynamicCollection(int count = 0) : m_Elements(count) {}

        int GetCount() const override { return m_Elements.GetCount(); }

        const I& GetItem(int index) const override { return m_Elements[index]; }

        // Overrides the writable GetItem of an IVector base; over an IConstVector base it serves the owner.
        I& GetItem(int index) { return m_Elements[index]; }

        S m_Elements;
    };
} // namespace Pellam::CoreUtilities
