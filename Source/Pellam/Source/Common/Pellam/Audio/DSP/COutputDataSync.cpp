#include "Pellam/Audio/DSP/COutputDataSync.h"

#include "Pellam/Core/BlockPath.h"
#include <climits>
#include <cmath>

namespace Pellam::Audio::DSP
{
    void COutputDataSync::SetRefreshRate(double rate)
    {
        m_RefreshRate = rate;
        UpdatePeriod();
    }

    void COutputDataSync::SetSampleRate(double sampleRate)
    {
        m_SampleRate = sampleRate;
        UpdatePeriod();
        m_Elapsed = m_Period;
    }

    PELLAM_BLOCK_PATH void COutputDataSync::AddSamples(int samples)
    {
        if (samples > 0)
            m_Elapsed = m_Elapsed > INT_MAX - samples ? INT_MAX : m_Elapsed + samples;
        else
            m_Elapsed = m_Elapsed < INT_MIN - samples ? INT_MIN : m_Elapsed + samples;
    }

    void COutputDataSync::UpdatePeriod()
    {
        if (m_RefreshRate == 0.0 || std::isnan(m_RefreshRate))
        {
            m_Period = 0;
            return;
        }
        const double quotient = m_SampleRate / m_RefreshRate;
        // Both limits are exact in a double; comparisons rather than a cast keep the conversion in range.
        if (std::isnan(quotient))
            m_Period = 0;
        else if (quotient >= static_cast<double>(INT_MAX))
            m_Period = INT_MAX;
        else if (quotient <= static_cast<double>(INT_MIN))
            m_Period = INT_MIN;
        else
            m_Period = static_cast<int>(quotient);
    }
} // namespace Pellam::Audio::DSP
