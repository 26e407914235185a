/*
 * Sets up the decimating front end and picks a period from the running correlation sums. SetSize
 * has to come first, because it allocates the history and both lag tables. Update then feeds the
 * sums, EstimatePeriod divides them by the lag 0 power into m_normalized, and GetClarity reads
 * that table, so its answer belongs to the last estimate.
 */
#include "Pellam/Audio/DSP/Filters/CAutocorrelationPitchTracker.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    CPitchDecimator::CPitchDecimator()
    {
        // Two samples are enough, since Process filters a pair as soon as its second sample
        // arrives.
        for (Core::TCircularBuffer<double>& history : m_histories)
            history.SetCount(2);
    }

    void CPitchDecimator::SetFilterOrder(int order)
    {
        m_filtering = true;
        for (Algorithm::COversamplingStage& stage : m_stages)
        {
            stage.m_up.SetDesign(order, false);
            stage.m_down.SetDesign(order, false);
        }
    }

    void CPitchDecimator::SetStagesCount(int count)
    {
        count = std::clamp(count, 0, kMaxStages);
        for (int i = count; i < m_stagesCount; ++i)
            m_phases[i] = 0;
        m_stagesCount = count;
        // One output comes per 2^count inputs: 3 stages give a mask of 7, for one result in 8
        // samples.
        m_stageMask = (1 << count) - 1;
    }

    void CAutocorrelationPitchTracker::SetSize(int lagsCount)
    {
        lagsCount = std::max(lagsCount, 0);
        // A power of two lets Update wrap its indices with m_mask: 4 lags take 8 samples and a
        // mask of 7.
        const int historySize = Core::TCircularBuffer<double>::ComputeSize(static_cast<unsigned>(lagsCount) + 1u);
        m_history.assign(static_cast<std::size_t>(std::max(historySize, 2)), 0.0);
        m_mask = static_cast<int>(m_history.size()) - 1;
        m_normalized.assign(static_cast<std::size_t>(lagsCount), 0.0);
        m_correlation.assign(static_cast<std::size_t>(lagsCount), 0.0);
        m_writeIndex = 0;
    }

    double CAutocorrelationPitchTracker::EstimatePeriod(int firstLag, int endLag, double threshold)
    {
        const int count = GetLagsCount();
        endLag = std::min(endLag, count);
        if (count == 0)
            return 0.0;
        const double* r = m_correlation.data();
        double* v = m_normalized.data();
        const double power = r[0];
        // Silence has no power to divide by, so it yields no period.
        if (power == 0.0 || std::isnan(power))
            return 0.0;

        // Past the lobe around lag 0, then past the lags that do not correlate.
        int k = std::max(firstLag, 1);
        for (; k < endLag && r[k] > 0.0; ++k)
            v[k] = 0.0;
        // The negated test also skips NaN sums, which a plain "<= 0" would stop at.
        for (; k < endLag && !(r[k] > 0.0); ++k)
            v[k] = 0.0;
        if (k >= endLag)
            return 0.0;
        for (int i = k; i < endLag; ++i)
            v[i] = r[i] > 0.0 ? r[i] / power : 0.0;

        double peak = 0.0;
        int p = 0;
        bool above = false;
        for (int i = k; i < endLag; ++i)
        {
            const double value = v[i];
            // Leaving the first region ends the search, so a later multiple of the period cannot
            // win. With a threshold of 0.5, the values 0.3, 0.6, 0.8, 0.4, 0.9 give the 0.8; the
            // 0.9 is not reached.
            if (value > threshold)
                above = true;
            else if (above)
                break;
            if (value > peak)
            {
                peak = value;
                p = i;
            }
        }
        if (p <= 0)
            return 0.0;
        // The last lag has no right neighbour to refine with.
        if (p + 1 >= count)
            return p;
        const double a = v[p - 1];
        const double b = v[p];
        const double c = v[p + 1];
        const double d = 2.0 * b - c - a;
        if (d == 0.0)
            return 0.0;
        // Vertex of the parabola through the three points: 0.6, 0.8, 0.7 around lag 10 give d =
        // 0.3 and a period of 10 + 0.1 / 0.6, about 10.17.
        return p + (c - a) / (2.0 * d);
    }

    double CAutocorrelationPitchTracker::GetClarity(double lag) const
    {
        const int count = GetLagsCount();
        // Also false for NaN, and keeps the truncation below within int.
        if (!(lag >= 0.0 && lag < count))
            return 0.0;
        const int j = static_cast<int>(lag);
        const double* v = m_normalized.data();
        if (j == count - 1)
            return v[j];
        // Linear between neighbouring lags: 10.25 takes three quarters of lag 10 and one quarter
        // of lag 11.
        return v[j] + (v[j + 1] - v[j]) * (lag - j);
    }
} // namespace Pellam::Audio::DSP::Filters
