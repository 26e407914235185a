#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Flanger": every channel through a short delay line whose delay a sine LFO swings around
    // "Delay" by "Depth", part of the delayed signal ("Feedback") fed back into the line; the output is half
    // the line's input (the dry sample plus the fed-back one), a recursive comb whose notches deepen with the
    // feedback. A change of "Delay" glides (90 % in 50 ms).
    class CSimpleFlanger : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kDelay = 0,
            kDepth = 1,
            kRate = 2,
            kSyncRate = 3,
            kSpread = 4,
            kFeedback = 5,
            kSync = 6,
            kDephase = 7,
            kGain = 8,
            kParamsCount = 9
        };

        // The largest feedback factor the line runs at: at 1 a steady input grows without bound.
        static constexpr double kMaxLoopFeedback = 0.99;

        struct Config
        {
            int channelsCount = 1;
        };

        explicit CSimpleFlanger(const Config& config);
        CSimpleFlanger(const CSimpleFlanger& source);
        CSimpleFlanger& operator=(const CSimpleFlanger&) = delete;
        ~CSimpleFlanger() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The time the recirculation needs to fall 60 dB at the longest loop the depth can reach,
        // (2 × delay + 1) × ceil(3 / -log10(feedback)), and at least 4 × the delay.
        int GetTailSize() const override;
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
        GetPrivateOutputParamsInfo() const override;
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;

        // Frame processor hooks: two ramp levels.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(double* frame);
        // Block hooks (LFOModule::RunBlock).
        void FollowTransport(const ITransportInfo* transport);
        void WrapPhases();

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        // Clears the lines and lets the LFOs run on.
        void ProcessSilence(int samplesCount) override;
        void OnUpdatePrivateOutputs() override;
        void OnInit(const CProcessingSettings& settings) override;
        // Clears the lines and makes the delay jump to its target.
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        struct SChannel
        {
            explicit SChannel(const Algorithm::CLFO& oscillator) : lfo(oscillator) {}

            Algorithm::CLFO lfo;
            double dryGain = 1.0;
            // Of the fed-back sample (the delayed one times the feedback).
            double wetGain = 0.0;
            double feedback = 0.0;
            double fraction = 0.0;
            int delay = 0;
            Core::TCircularBuffer<double> line;
        };

        // Field scales of the records at the current sample rate, in table order.
        std::array<double, kParamsCount> GetScales() const;
        // The target delay, oscillators and gains from record 0 and the tempo.
        void UpdateSettings();
        void ClearLines();

        CProcessInfo m_processInfo;
        std::vector<SChannel> m_channels;
        TFrameProcessor<double> m_frameProcessor;
        // Delay (samples), depth / 100, rate, sync rate, spread / 100, feedback / 100, sync, -dephase / 100,
        // gain (linear).
        LFOModule::TParamRecords<kParamsCount> m_records;
        bool m_hasParams = false;
        double m_delaySmoothing = 0.0;
        // The glided and the wanted average delay, samples.
        double m_currentDelay = 0.0;
        double m_targetDelay = 0.0;
        // The longest delay the lines can give, samples.
        double m_maxDelay = 0.0;
        Algorithm::CTempoSyncState m_syncState;
        CParamsValues m_privateOutputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
