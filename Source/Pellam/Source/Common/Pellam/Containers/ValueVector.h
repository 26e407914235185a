#pragma once

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

#include <type_traits>

namespace Pellam::Containers
{
    // Values of type T kept as S. How a slot reads and writes depends on S:
    // - S = T: the value itself (a const char* stays the caller's text);
    // - S = CCharString for const char*: the vector keeps its own copy of the text;
    // - S = WrappedPtr or RefCountItemPtr for a reference T: the slot points at the object, a reference-counted
    //   slot holding one reference to its item.
    // The user of a string or reference-counted instance includes the header of S.
    template <class T, class S = T> class ValueVector : public virtual IValueVector<T>
    {
    public:
        using Storage =
            Pellam::Core::TDynamicVector<S, Pellam::Core::CStepGrowthStrategy, Pellam::Core::TEqualOperatorCopier>;

        explicit ValueVector(int count = 0) : m_Values(count) {}

        // Copies the slots in use: texts are copied, reference-counted items gain one reference per copy.
        ValueVector(const ValueVector& other)
            : Pellam::Containers::IConstCount(), IConstValueVector<T>(), IValueVector<T>(), m_Values(other.m_Values)
        {}

        ValueVector& operator=(const ValueVector&) = delete;

        int GetCount() const override { return m_Values.GetCount(); }

        T GetValue(int index) const override
        {
            const S& slot = m_Values[index];
            if constexpr (std::is_reference_v<T>)
                return *slot.Get();
            else if constexpr (requires { slot.GetCString(); })
                return slot.GetCString();
            else
                return slot;
        }

        // A reference-counted slot takes its reference on the new item before dropping the old one, so
        // storing the item a slot already holds is safe.
        void SetValue(int index, T value) override
        {
            if constexpr (std::is_reference_v<T>)
                m_Values[index] = &value;
            else
                m_Values[index] = value;
        }

        // A negative count empties the vector.
        void SetCount(int count) override { m_Values.SetCount(count > 0 ? count : 0, true); }

    protected:
        Storage m_Values;
    };
} // namespace Pellam::Containers
