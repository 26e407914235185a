/*
 * Holds an owned array of doubles that takes its count and values from another vector or from a
 * plain array. The constructors, SetCount and AssignValues turn a negative count into 0, so that a
 * negative size does not reach the array.
 */
#include "Pellam/Audio/DSP/CDynamicParamsValues.h"

namespace Pellam::Audio::DSP
{
    using Pellam::Containers::IConstValueVector;

    CDynamicParamsValues::CDynamicParamsValues(int count, const double* values) : m_values(count > 0 ? count : 0)
    {
        // A non-null values must point to at least count doubles.
        for (int i = 0; i < m_values.GetCount(); ++i)
            m_values[i] = values != nullptr ? values[i] : 0.0;
    }

    CDynamicParamsValues::CDynamicParamsValues(const IConstValueVector<double>& source)
        : m_values(source.GetCount() > 0 ? source.GetCount() : 0)
    {
        for (int i = 0; i < m_values.GetCount(); ++i)
            m_values[i] = source.GetValue(i);
    }

    CDynamicParamsValues::CDynamicParamsValues(const CDynamicParamsValues& other)
        : Pellam::Containers::IConstCount(), IConstValueVector<double>(), IValueVector<double>(),
          m_values(other.m_values)
    {}

    CDynamicParamsValues& CDynamicParamsValues::operator=(const CDynamicParamsValues& other)
    {
        if (this == &other)
            return *this;
        const int count = other.m_values.GetCount();
        // Every value is overwritten: a new array need not keep the old ones.
        m_values.Pellam::Core::TNCDynamicVector<double, Pellam::Core::CStepGrowthStrategy>::SetCount(count, true);
        for (int i = 0; i < count; ++i)
            m_values[i] = other.m_values[i];
        return *this;
    }

    void CDynamicParamsValues::SetCount(int count)
    {
        // After growing from 2 to 5 values, indices 2 to 4 must be written before they are read.
        m_values.SetCount(count > 0 ? count : 0, false);
    }

    void CDynamicParamsValues::AssignValues(const IConstValueVector<double>& other)
    {
        const int count = other.GetCount() > 0 ? other.GetCount() : 0;
        // Keeping the old values lets this object be passed to itself: the count stays and the
        // values are copied onto themselves.
        m_values.SetCount(count, false);
        for (int i = 0; i < count; ++i)
            m_values[i] = other.GetValue(i);
    }
} // namespace Pellam::Audio::DSP
