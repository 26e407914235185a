#pragma once

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Core/BlockPath.h"

namespace Pellam::Audio::DSP
{
    // A vector of parameter values whose size is set once (modules' output values). Indexes outside the
    // vector read 0.0 and are ignored when written.
    class CParamsValues : public virtual Pellam::Containers::IValueVector<double>
    {
    public:
        // Values copied from initialValues, or zeros when it is null.
        CParamsValues(int count, const double* initialValues);
        explicit CParamsValues(const Pellam::Containers::IConstValueVector<double>& source);
        CParamsValues(const CParamsValues& other);
        CParamsValues& operator=(const CParamsValues&) = delete;
        ~CParamsValues() override = default;

        int GetCount() const override { return m_values.m_CountRef; }
        PELLAM_BLOCK_PATH double GetValue(int index) const override
        {
            return index >= 0 && index < m_values.m_CountRef ? m_values.m_ItemsRef[index] : 0.0;
        }
        void SetValue(int index, double value) override
        {
            if (index >= 0 && index < m_values.m_CountRef)
                m_values.m_ItemsRef[index] = value;
        }
        // Keeps the first values; new ones are 0.0. A negative count counts as 0.
        void SetCount(int count) override;

        // NaN pairs count as equal.
        bool IsEqual(const Pellam::Containers::IConstValueVector<double>& other) const;
        // value[i] = (value[i] - other[i]) × (1 / divisor), × 0 for divisor 0; nothing when the counts differ.
        void SetScaledDifference(const Pellam::Containers::IConstValueVector<double>& other, int divisor);
        // Copies every value when the counts are equal; nothing otherwise.
        void AssignValues(const Pellam::Containers::IConstValueVector<double>& other);

        Pellam::Core::Array<double> m_values;
    };
} // namespace Pellam::Audio::DSP
