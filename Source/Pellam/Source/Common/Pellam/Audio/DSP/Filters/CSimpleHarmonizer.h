#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/Algorithm/CPitchShiftEngine.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/CAutocorrelationPitchTracker.h"
#include "Pellam/Audio/DSP/Filters/HarmonizerModuleSupport.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Harmonizer": up to two voices, each the input shifted by a
    // diatonic interval ("V1 Shift", "V2 Shift") in the major scale of "Key" from
    // the note being played, mixed with the dry signal, each with its own level and
    // pan. The note is tracked from the sum of the input channels by a running
    // autocorrelation at a reduced rate; without a clear note the voices keep their
    // ratios. The voices may run at twice the rate
    // ("Antialias").
    class CSimpleHarmonizer : public CBaseCoreDSPFilter
    {
    public:
        static constexpr int kParamsCount = HarmonizerParams::kCount;

        explicit CSimpleHarmonizer(int channelsCount);
        CSimpleHarmonizer(const CSimpleHarmonizer& source);
        CSimpleHarmonizer& operator=(const CSimpleHarmonizer&) = delete;
        ~CSimpleHarmonizer() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The voices lag the input by up to their span: while one is on, that lag
        // plays out after the input stops.
        int GetTailSize() const override;

        // Frame processor hooks: levels, pans, shifts and the lookahead ramp by
        // steps; gains and spans follow every sample.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation() { UpdateGains(); }
        void ProcessFrame(double* frame);

        // What the analysis and the voices stand at.
        int GetAnalysisStagesCount() const { return m_decimator.GetStagesCount(); }
        double GetDecimatedRate() const { return m_analysis.decimatedRate; }
        int GetEndLag() const { return m_analysis.endLag; }
        const CAutocorrelationPitchTracker& GetTracker() const { return m_tracker; }
        double GetIncrement(int voice) const { return Voice(voice).m_increment; }
        double GetSpan(int voice) const { return Voice(voice).m_span; }
        int GetDelayLineSize(int voice, int channel) const;
        const CHarmonizerGains& GetGains(int channel) const { return m_gains[static_cast<std::size_t>(channel)]; }
        int GetGainsCount() const { return static_cast<int>(m_gains.size()); }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        // Both voices of one channel at the voices' rate, inside the oversampler.
        struct CVoicesKernel
        {
            void operator()(int channel, double& sample);

            CSimpleHarmonizer& module;
        };

        void ReadSettings(const Containers::IConstValueVector<double>& values, int row);
        void UpdateGains();
        const Algorithm::CMultiChannelPitchShifter& Voice(int voice) const { return voice == 0 ? m_voice1 : m_voice2; }

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        CPitchDecimator m_decimator;
        HarmonizerModule::CAnalysisBounds m_analysis;
        CAutocorrelationPitchTracker m_tracker;
        int m_key = 0;
        CHarmonizerSettings m_settings;
        Algorithm::COversampler m_oversampler;
        Algorithm::CMultiChannelPitchShifter m_voice1;
        Algorithm::CMultiChannelPitchShifter m_voice2;
        bool m_voice1On = true;
        bool m_voice2On = false;
        int m_oversamplingFactor = 1;
        std::vector<CHarmonizerGains> m_gains;
    };
} // namespace Pellam::Audio::DSP::Filters
