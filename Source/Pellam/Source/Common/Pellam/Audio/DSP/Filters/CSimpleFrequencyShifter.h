#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/ButterworthFilterProc.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <cmath>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // What one channel of the frequency shifter keeps: the quadrature low-pass (coefficients only; the two
    // branches keep their own states), the two high-pass cascades and their states, both oscillators and the
    // smoothed weights that switch the high-passes in and out.
    class CFrequencyShifterChannel
    {
    public:
        static constexpr int kHighPassOrder = 12;
        static constexpr int kHighPassSections = kHighPassOrder / 2;
        static constexpr int kLowPassOrder = 6;

        CFrequencyShifterChannel();

        // The filters sized and the quadrature low-pass designed; memories cleared.
        void Setup();
        // Oscillator phases, smoothed weights and every filter memory at 0.
        void Clear();

        // Weaver modulation of one sample s at the processing rate, in place; "Ring" (mode 1) bypasses the
        // low-pass, leaving s · 2 cos(p2 - p1).
        void Modulate(double& s)
        {
            const double p1 = m_phase1;
            const double p2 = m_phase2;
            const double m = m_mode;
            const double a = std::sin(p1) * s;
            double sine = a;
            m_lowPass.Process(m_sineState, &sine);
            sine += (a - sine) * m;
            const double b = std::cos(p1) * s;
            double cosine = b;
            m_lowPass.Process(m_cosineState, &cosine);
            cosine += (b - cosine) * m;
            s = 2.0 * (cosine * std::cos(p2) + sine * std::sin(p2));
            m_phase1 = p1 + m_increment1;
            m_phase2 = p2 + m_increment2;
        }

        Algorithm::CHalfBandFilter m_lowPass;
        Algorithm::ButterworthFilterProc<double> m_preHighPass;
        Algorithm::ButterworthFilterProc<double> m_postHighPass;
        // Radians per processing sample.
        double m_increment1 = 0.0;
        double m_increment2 = 0.0;
        // 0 "Shift", 1 "Ring"; between the two while a mode change ramps.
        double m_mode = 0.0;
        double m_preTarget = 0.0;
        double m_postTarget = 0.0;
        Algorithm::CHalfBandFilterState m_sineState;
        Algorithm::CHalfBandFilterState m_cosineState;
        Algorithm::BiquadFiltersCascadeState<double> m_preState;
        Algorithm::BiquadFiltersCascadeState<double> m_postState;
        double m_phase1 = 0.0;
        double m_phase2 = 0.0;
        double m_preWeight = 0.0;
        double m_postWeight = 0.0;
    };

    // The built-in "Freq Shifter": every component of each channel moved by the same number of hertz with the
    // Weaver method (a quadrature oscillator at a quarter of the processing rate, half-band low-passes, a second
    // oscillator a quarter of the rate plus the shift), or ring modulated by a cosine at the shift. "Spread" fans the
    // channels' shifts from +shift on the first to -shift on the last. A high-pass that follows the shift goes in
    // before a downward shift and after an upward one, so that nothing folds through 0 Hz. Below 88 kHz the
    // modulation runs at twice the host rate.
    class CSimpleFrequencyShifter : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kMode = 0,
            kShift = 1,
            kSpread = 2,
            kMix = 3,
            kGain = 4,
            kParamsCount = 5
        };

        explicit CSimpleFrequencyShifter(int channelsCount);
        CSimpleFrequencyShifter(const CSimpleFrequencyShifter& source);
        CSimpleFrequencyShifter& operator=(const CSimpleFrequencyShifter&) = delete;
        ~CSimpleFrequencyShifter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: every value ramps by increments (the gain by factors), the oscillators and
        // high-passes follow every sample; the switching of the high-passes and the phase lock wait for the block's
        // end values.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation() { UpdateCoefficients(); }
        void ProcessFrame(double* frame);

        int GetOversamplingStagesCount() const { return m_oversampler.GetStagesCount(); }
        // Processing samples per host sample, inverted: 0.5 with the 2x stage, 1 without.
        double GetRateFactor() const { return m_rateFactor; }
        int GetChannelsCount() const { return static_cast<int>(m_channels.size()); }
        const CFrequencyShifterChannel& GetChannel(int index) const
        {
            return m_channels[static_cast<std::size_t>(index)];
        }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        // Per-channel shifts, oscillator increments and high-pass designs from level 0 of the record.
        void UpdateCoefficients();
        // Which high-pass each channel switches in, and whether the phases are locked.
        void UpdateTargets();
        // The record's conversion factors at the current rate.
        void GetScales(double* scales) const;
        // Phases kept small; the second oscillators' only once the phase lock has settled, so that the lock pulls
        // along unwrapped differences.
        void WrapPhases();

        TFrameProcessor<double> m_frameProcessor;
        Algorithm::COversampler m_oversampler;
        CProcessInfo m_processInfo;
        // mode, shift (cycles per host sample), spread (0 to 1), mix (0 to 1), gain (a factor).
        LFOModule::TParamRecords<kParamsCount> m_records;
        std::vector<CFrequencyShifterChannel> m_channels;
        double m_smoothing = 1.0;
        double m_lockTarget = 0.0;
        double m_lockWeight = 0.0;
        double m_rateFactor = 1.0;
        // The rate the record's shift was converted at: a new Init at another rate converts it again.
        double m_recordRate = 0.0;
        // sin((j + 0.5) · π / 12) of each high-pass section.
        double m_sectionSines[CFrequencyShifterChannel::kHighPassSections] = {};
    };
} // namespace Pellam::Audio::DSP::Filters
