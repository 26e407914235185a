#pragma once

#include "Pellam/Audio/DSP/IOutputDataSync.h"

#include <climits>

namespace Pellam::Audio::DSP
{
    // Counts processed samples against a period of sample rate / refresh rate samples. The period is computed
    // only when a rate changes, so the per-block cycle is an addition, a comparison and, when due, a store; no
    // operation allocates or locks.
    //
    // The refresh rate comes from the global settings unchecked: a rate that is 0 or not a number gives a period
    // of 0 (due after every block), and a quotient beyond the int range is held at its end rather than converted
    // out of range. The count saturates, so a long period never overflows it.
    class COutputDataSync : public virtual IOutputDataSync
    {
    public:
        // Every field 0: due at once.
        COutputDataSync() = default;
        ~COutputDataSync() override = default;

        bool IsDue() const override { return m_Elapsed >= m_Period; }
        void Restart() override { m_Elapsed = 0; }
        // Keeps the count: a count already past the new period is due at once.
        void SetRefreshRate(double rate) override;
        double GetRefreshRate() const override { return m_RefreshRate; }

        // Also sets the count to the new period, so that the first block after a set-up publishes.
        void SetSampleRate(double sampleRate);
        // Inline: every block counts its samples.
        void AddSamples(int samples)
        {
            if (samples > 0)
                m_Elapsed = m_Elapsed > INT_MAX - samples ? INT_MAX : m_Elapsed + samples;
            else
                m_Elapsed = m_Elapsed < INT_MIN - samples ? INT_MIN : m_Elapsed + samples;
        }
        // Recomputes the period from the stored rates; the count stays.
        void UpdatePeriod();

    private:
        int m_Elapsed = 0;
        int m_Period = 0;
        double m_RefreshRate = 0.0;
        double m_SampleRate = 0.0;
    };
} // namespace Pellam::Audio::DSP
