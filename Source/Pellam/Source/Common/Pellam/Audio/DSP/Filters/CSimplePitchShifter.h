#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/Algorithm/CPitchShiftEngine.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Core/Array.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Pitch Shifter": every channel transposed by up to an octave by a pitch-shift voice of its own,
    // optionally at twice the rate ("Antialias"), and mixed with the dry signal. "Spread" moves the later channels'
    // shift towards its opposite; "Compensate" delays the dry signal by the lookahead and reports it as latency.
    class CSimplePitchShifter : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kShift = 0,
            kLookahead = 1,
            kSpread = 2,
            kMix = 3,
            kCompensate = 4,
            kAntialias = 5,
            kMode = 6,
            kGain = 7,
            kParamsCount = 8
        };

        explicit CSimplePitchShifter(int channelsCount);
        CSimplePitchShifter(const CSimplePitchShifter& source);
        CSimplePitchShifter& operator=(const CSimplePitchShifter&) = delete;
        ~CSimplePitchShifter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: every value ramps by increments, the gain by factors; the voices' spans and
        // increments and the dry delay follow every sample.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level) { m_records.Advance(level, kGain); }
        void ApplyParamsVariation() { UpdateSettings(); }
        void ProcessFrame(double* frame);

        // 1 or 2: the rate the voices run at, in multiples of the host rate.
        int GetOversamplingFactor() const { return m_factor; }
        int GetVoicesCount() const { return m_voices.GetCount(); }
        const Algorithm::CPitchShiftVoice& GetVoice(int index) const { return m_voices[index]; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        // The voices' kernel inside the oversampler.
        struct CVoicesKernel
        {
            void operator()(int channel, double& sample) { voices[channel].Process(&sample); }

            Core::Array<Algorithm::CPitchShiftVoice>& voices;
        };

        void ResetVoices();
        // Spans, increments, dry delay, latency and tail from level 0 of the records.
        void UpdateSettings();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        // Holds its one stage from OnInit on, so that "Antialias" switches it in and out without allocating.
        Algorithm::COversampler m_oversampler;
        // Per level, in parameter order: shift (semitones), lookahead (samples), spread and mix (fractions),
        // compensate, gain (a factor); the "Antialias" and "Mode" fields are not used.
        LFOModule::TParamRecords<kParamsCount> m_records;
        Core::Array<Algorithm::CPitchShiftVoice> m_voices;
        // The dry signal read n - f samples late from a line per channel.
        int m_dryDelay = 1;
        double m_dryWeight = 1.0;
        Core::Array<Core::TCircularBuffer<double>> m_dryLines;
        int m_factor = 1;
    };
} // namespace Pellam::Audio::DSP::Filters
