/*
 * Declares a two-voice harmonizer whose running state is held per channel: parallel vectors carry
 * a decimator, a pitch tracker, one pitch-shift voice for each of the two voices and a set of
 * gains, all indexed by channel. The key, the analysis bounds, the oversampler and the on/off
 * switches are shared by the channels. The public variation hooks and ProcessFrame are the entry
 * points for the frame processor, while the kernel struct lets per-channel voice processing reach
 * back into the module.
 */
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
    // The harmonizer for independent monophonic sources on separate channels
    // ("Harmonizer MC"): the parameters, the pan law and the voices of the
    // harmonizer, but every channel tracks its own note and drives its own pair of
    // voices from it.
    class CSimpleHarmonizerMultiMono : public CBaseCoreDSPFilter
    {
    public:
        static constexpr int kParamsCount = HarmonizerParams::kCount;

        explicit CSimpleHarmonizerMultiMono(int channelsCount);
        CSimpleHarmonizerMultiMono(const CSimpleHarmonizerMultiMono& source);
        CSimpleHarmonizerMultiMono& operator=(const CSimpleHarmonizerMultiMono&) = delete;
        ~CSimpleHarmonizerMultiMono() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The voices' lag, as the harmonizer reports it.
        int GetTailSize() const override;

        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        // A ramp step refreshes only the gains here, so whatever UpdateGains does not derive is
        // left as it was for the rest of the ramp.
        void ApplyParamsVariation() { UpdateGains(); }
        void ProcessFrame(double* frame);

        int GetAnalysisStagesCount(int channel) const
        {
            // The index is not range-checked: the channel has to lie between 0 and
            // GetChannelsCount() - 1, and a negative one would turn into a huge unsigned index.
            return m_decimator[static_cast<std::size_t>(channel)].GetStagesCount();
        }
        double GetDecimatedRate() const { return m_analysis.decimatedRate; }
        int GetEndLag() const { return m_analysis.endLag; }
        // The first voice's vector stands for the channel count, so the other per-channel vectors
        // must be kept at the same length.
        int GetChannelsCount() const { return static_cast<int>(m_voice1.size()); }
        double GetIncrement(int voice, int channel) const { return Voice(voice, channel).m_increment; }
        double GetSpan(int voice, int channel) const { return Voice(voice, channel).m_span; }
        const CHarmonizerGains& GetGains(int channel) const { return m_gains[static_cast<std::size_t>(channel)]; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        struct CVoicesKernel
        {
            void operator()(int channel, double& sample);

            // Held by reference, so a kernel must not outlive the module it was made for.
            CSimpleHarmonizerMultiMono& module;
        };

        void ReadSettings(const Containers::IConstValueVector<double>& values, int row);
        void UpdateGains();
        const Algorithm::CPitchShiftEngine& Voice(int voice, int channel) const
        {
            // Voice 0 picks the first vector and every other number the second. Both operands are
            // lvalues of one type, so the choice yields a reference and no vector is copied.
            return (voice == 0 ? m_voice1 : m_voice2)[static_cast<std::size_t>(channel)];
        }
        static void ResetChannels(std::vector<Algorithm::CPitchShiftVoice>& voices);

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        std::vector<CPitchDecimator> m_decimator;
        HarmonizerModule::CAnalysisBounds m_analysis;
        std::vector<CAutocorrelationPitchTracker> m_tracker;
        int m_key = 0;
        CHarmonizerSettings m_settings;
        Algorithm::COversampler m_oversampler;
        std::vector<Algorithm::CPitchShiftVoice> m_voice1;
        std::vector<Algorithm::CPitchShiftVoice> m_voice2;
        bool m_voice1On = true;
        bool m_voice2On = false;
        int m_oversamplingFactor = 1;
        std::vector<CHarmonizerGains> m_gains;
    };
} // namespace Pellam::Audio::DSP::Filters
