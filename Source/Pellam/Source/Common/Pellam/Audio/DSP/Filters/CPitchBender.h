#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/Algorithm/CPitchShiftEngine.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Pitch Bender": "Position" moves the transposition linearly from "Lo Shift" to "Hi Shift", so
    // that automating it bends the pitch like a wheel. One pitch-shift engine serves every channel at four times
    // the rate; when the shift comes within a hair of 0 the module fades to the dry signal, so an unbent pitch
    // passes untouched.
    class CPitchBender : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kPosition = 0,
            kLoShift = 1,
            kHiShift = 2,
            kMix = 3,
            kLookahead = 4,
            kMode = 5,
            kParamsCount = 6
        };

        explicit CPitchBender(int channelsCount);
        CPitchBender(const CPitchBender& source);
        CPitchBender& operator=(const CPitchBender&) = delete;
        ~CPitchBender() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: position, shifts, mix and lookahead ramp by increments; the increment follows
        // in every frame, the span after every sample.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level) { m_records.Advance(level, kNoGainField); }
        void ApplyParamsVariation() { UpdateSpan(); }
        void ProcessFrame(double* frame);

        const Algorithm::CMultiChannelPitchShifter& GetEngine() const { return m_engine; }
        // 0 while the shift is away from 0, towards 1 (fully dry) while it is at 0.
        double GetDryFade() const { return m_dryFade; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void ProcessSilence(int samplesCount) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        static constexpr int kNoGainField = -1;
        static constexpr int kStagesCount = 2;

        // The engine's kernel inside the oversampler.
        struct CEngineKernel
        {
            void operator()(int channel, double& sample) { engine.Process(engine.GetChannel(channel), &sample); }

            Algorithm::CMultiChannelPitchShifter& engine;
        };

        // The span from level 0 of the records, and the tail with it.
        void UpdateSpan();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        Algorithm::COversampler m_oversampler;
        Algorithm::CMultiChannelPitchShifter m_engine;
        double m_fadeCoefficient = 0.0;
        double m_dryFade = 0.0;
        // Per level, in parameter order: position and mix (fractions), shifts (semitones), lookahead (samples),
        // mode (not used: the mode changes only between blocks).
        LFOModule::TParamRecords<kParamsCount> m_records;
    };
} // namespace Pellam::Audio::DSP::Filters
