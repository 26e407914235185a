#pragma once

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

namespace Pellam::Audio::DSP
{
    // A growable vector of parameter values whose count follows another object. GetValue and SetValue index
    // the array directly: the caller keeps 0 <= index < GetCount ().
    class CDynamicParamsValues : public virtual Pellam::Containers::IValueVector<double>
    {
    public:
        using Values =
            Pellam::Core::TDynamicVector<double, Pellam::Core::CStepGrowthStrategy, Pellam::Core::TMemoryCopier>;

        // count values copied from values, or zeros when it is null.
        explicit CDynamicParamsValues(int count = 0, const double* values = nullptr);
        explicit CDynamicParamsValues(const Pellam::Containers::IConstValueVector<double>& source);
        CDynamicParamsValues(const CDynamicParamsValues& other);
        // Keeps the array when it already has the room (and at most one value more).
        CDynamicParamsValues& operator=(const CDynamicParamsValues& other);
        ~CDynamicParamsValues() override = default;

        int GetCount() const override { return m_values.GetCount(); }
        PELLAM_BLOCK_PATH double GetValue(int index) const override { return m_values[index]; }
        void SetValue(int index, double value) override { m_values[index] = value; }
        // Keeps the first values and the storage; new values are not initialised. A negative count counts as 0.
        void SetCount(int count) override;

        // Takes the other's count and values; the array only grows.
        void AssignValues(const Pellam::Containers::IConstValueVector<double>& other);

        Values m_values;
    };
} // namespace Pellam::Audio::DSP
