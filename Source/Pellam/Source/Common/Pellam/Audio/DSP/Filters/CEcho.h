#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Echo": one recirculating delay line per channel with feedback, a wet/dry mix and an output
    // gain. The delay is free in ms or a note value at the host tempo; a change glides and is read with linear
    // interpolation, so sweeping it bends the echoes' pitch instead of clicking.
    class CEcho : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kDelay = 0,
            kSyncDelay = 1,
            kFeedback = 2,
            kMix = 3,
            kSync = 4,
            kGain = 5,
            kParamsCount = 6
        };

        // The largest factor the loop runs at: at 1 a steady input grows without bound.
        static constexpr double kMaxLoopFeedback = 0.99;

        // The catalogue gives 8000 ms.
        struct Settings
        {
            int channelsCount = 1;
            // The highest "Delay", in ms.
            double maxDelay = 8000.0;
        };

        explicit CEcho(const Settings& settings);
        CEcho(const CEcho& source);
        CEcho& operator=(const CEcho&) = delete;
        ~CEcho() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The time the echoes of the longest delay need to fall 4.5 nepers (about 39 dB); unbounded for a
        // "Feedback" above 99 %, 0 without feedback.
        int GetTailSize() const override;

        // Frame processor hooks: two ramp levels; the gain moves by factors, the rest by increments.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(double* frame);
        // The kernel for N lines known in advance (0: the module's count).
        template <int N> void RunFrame(double* frame);
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

        double GetCurrentDelay() const { return m_currentDelay; }
        double GetTargetDelay() const { return m_targetDelay; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        // Writes the silence into the lines.
        void ProcessSilence(int samplesCount) override;
        void OnInit(const CProcessingSettings& settings) override;
        // Clears the lines and makes the delay jump to its target.
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        std::array<double, kParamsCount> GetScales() const;
        // Gains, loop factor, sync state and target delay from record 0 and the tempo.
        void UpdateDerived();

        // Delay (samples), sync index, feedback, mix, sync, gain (linear).
        LFOModule::TParamRecords<kParamsCount> m_records;
        bool m_hasParams = false;
        double m_dryGain = 1.0;
        double m_wetGain = 0.0;
        // The feedback the loop runs at.
        double m_feedback = 0.0;
        double m_fraction = 0.0;
        int m_delay = 0;
        std::vector<Core::TCircularBuffer<double>> m_lines;
        // The highest "Delay", ms.
        double m_maxDelay;
        // The longest delay the lines hold, samples.
        double m_maxDelaySamples = 0.0;
        double m_smoothing = 1.0;
        // Samples.
        double m_currentDelay = 0.0;
        double m_targetDelay = 0.0;
        double m_quarterNotesPerSample = 0.0;
        bool m_syncActive = false;
        int m_channelsCount;
        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
    };
} // namespace Pellam::Audio::DSP::Filters
