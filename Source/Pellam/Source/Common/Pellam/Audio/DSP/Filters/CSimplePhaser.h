#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Phaser": every channel through a chain of up to 32 first-order all-pass sections sharing one
    // coefficient that a sine LFO swings ("Depth"), with the chain's output fed back into its input
    // ("Feedback") and mixed with the dry signal ("Dry-Wet"). "Intensity" sets the number of sections
    // continuously: the last one is cross-faded in by the fractional part.
    class CSimplePhaser : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kIntensity = 0,
            kDepth = 1,
            kRate = 2,
            kSyncRate = 3,
            kSpread = 4,
            kFeedback = 5,
            kDryWet = 6,
            kSync = 7,
            kDephase = 8,
            kGain = 9,
            kParamsCount = 10
        };

        static constexpr int kMaxStages = 32;
        // The largest feedback factor the loop runs at: at 1 the all-pass loop has a gain of 1 and a steady
        // input grows without bound.
        static constexpr double kMaxLoopFeedback = 0.99;

        struct Config
        {
            int channelsCount = 1;
        };

        explicit CSimplePhaser(const Config& config);
        CSimplePhaser(const CSimplePhaser& source);
        CSimplePhaser& operator=(const CSimplePhaser&) = delete;
        ~CSimplePhaser() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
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
        // Clears the sections, then lets the LFOs run on.
        void ProcessSilence(int samplesCount) override;
        void OnUpdatePrivateOutputs() override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        struct SChannel
        {
            explicit SChannel(const Algorithm::CLFO& oscillator) : lfo(oscillator) {}

            Algorithm::CLFO lfo;
            int stagesCount = 0;
            // Weight of one more, partial section.
            double lastStageWeight = 0.0;
            // The chain's output of the previous sample.
            double feedbackSample = 0.0;
            double inputMemories[kMaxStages] = {};
            double outputMemories[kMaxStages] = {};
        };

        static const double kScales[kParamsCount];

        // Oscillators and section counts from record 0 and the tempo.
        void UpdateOscillators();
        void ClearSections();

        CProcessInfo m_processInfo;
        std::vector<SChannel> m_channels;
        TFrameProcessor<double> m_frameProcessor;
        // Intensity × 0.32 (sections), depth / 100, rate, sync rate, spread / 100, feedback / 100,
        // dry-wet / 100, sync, -dephase / 100, gain (linear).
        LFOModule::TParamRecords<kParamsCount> m_records;
        bool m_hasParams = false;
        Algorithm::CTempoSyncState m_syncState;
        CParamsValues m_privateOutputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
