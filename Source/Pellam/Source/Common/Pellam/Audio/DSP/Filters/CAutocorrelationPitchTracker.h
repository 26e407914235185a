#pragma once

// The pitch analysis of the harmonizers: a decimating front end that brings the input down to a rate a few
// times the highest fundamental of interest, and a running autocorrelation whose first clear peak gives the period.

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"

#include <algorithm>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // Up to five halvings of the rate, each through the down filter of a half-band stage.
    class CPitchDecimator
    {
    public:
        static constexpr int kMaxStages = 5;

        // No stage in use, no filtering; every history of two samples, every counter 0.
        CPitchDecimator();

        // Filtering on, both filters of every stage of the given order from the gentle table.
        void SetFilterOrder(int order);
        // The stages in use, 0 to 5; the counters of stages from the new count up to the old one start over, so a
        // stage taken up again starts on a fresh pair.
        void SetStagesCount(int count);
        int GetStagesCount() const { return m_stagesCount; }
        int GetStageMask() const { return m_stageMask; }

        // Takes one input sample; true, with x replaced by the sample at the reduced rate, on every 2^stages-th call.
        bool Process(double& x)
        {
            for (int i = 0; i < m_stagesCount; ++i)
            {
                Core::TCircularBuffer<double>& history = m_histories[i];
                history.m_position = (history.m_position + 1) & history.m_mask;
                history.m_data[history.m_position] = x;
                if (++m_phases[i] < 2)
                    return false;
                m_phases[i] = 0;
                if (m_filtering)
                {
                    Algorithm::CHalfBandFilter& down = m_stages[i].m_down;
                    double previous = history.m_data[(history.m_position - 1) & history.m_mask];
                    double current = x;
                    down.Process(down.m_states[0], &previous);
                    down.Process(down.m_states[0], &current);
                    x = previous;
                }
            }
            return true;
        }

    private:
        int m_stageMask = 0;
        int m_stagesCount = 0;
        bool m_filtering = false;
        Algorithm::COversamplingStage m_stages[kMaxStages];
        Core::TCircularBuffer<double> m_histories[kMaxStages];
        int m_phases[kMaxStages] = {};
    };

    // The autocorrelation of the analysed signal over a window of lags, each lag's sum decaying by its own
    // one-pole coefficient, and the normalised values from which the period is picked.
    class CAutocorrelationPitchTracker
    {
    public:
        // Lags 0 to lagsCount - 1; a history of the smallest power of two above lagsCount (at least 2); all zero.
        void SetSize(int lagsCount);
        int GetLagsCount() const { return static_cast<int>(m_correlation.size()); }

        // One sample of the analysed signal into the history and the sums of lag 0 and lags firstLag up to
        // endLag - 1 (endLag kept within the lags), with smoothing[k] the memory of lag k.
        void Update(double x, const double* smoothing, int firstLag, int endLag)
        {
            if (m_correlation.empty())
                return;
            endLag = std::min(endLag, GetLagsCount());
            m_writeIndex = (m_writeIndex + 1) & m_mask;
            m_history[static_cast<std::size_t>(m_writeIndex)] = x;
            double* r = m_correlation.data();
            const double power = x * x;
            r[0] = FlushDouble((r[0] - power) * smoothing[0] + power);
            const double* history = m_history.data();
            for (int k = std::max(firstLag, 1); k < endLag; ++k)
            {
                const double p = history[(m_writeIndex - k) & m_mask] * x;
                r[k] = FlushDouble((r[k] - p) * smoothing[k] + p);
            }
        }

        // The period in lags, refined between lags by a parabola: the highest point of the first region above the
        // threshold past the lobe around lag 0, or the highest point overall when no value exceeds the threshold.
        // 0 when there is none. Writes the normalised values it looks at.
        double EstimatePeriod(int firstLag, int endLag, double threshold);

        // How clearly the signal repeats at the given lag: the normalised correlation there, 0 for no lag.
        double GetClarity(double lag) const;

        const std::vector<double>& GetCorrelation() const { return m_correlation; }
        const std::vector<double>& GetNormalized() const { return m_normalized; }
        int GetHistorySize() const { return static_cast<int>(m_history.size()); }

    private:
        int m_writeIndex = 0;
        int m_mask = 0;
        std::vector<double> m_history;
        std::vector<double> m_normalized;
        std::vector<double> m_correlation;
    };
} // namespace Pellam::Audio::DSP::Filters
