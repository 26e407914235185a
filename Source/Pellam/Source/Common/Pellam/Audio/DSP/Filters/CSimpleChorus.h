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
    // The built-in "Chorus": every channel through a short delay line read at a delay that a sine or triangle
    // LFO swings around "Delay" by "Depth", the delayed signal mixed with the dry one ("Dry-Wet"). A change of
    // "Delay" glides (90 % in 50 ms); switching "Shape" keeps the LFO's phase.
    class CSimpleChorus : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kDelay = 0,
            kDepth = 1,
            kRate = 2,
            kSyncRate = 3,
            kShape = 4,
            kSpread = 5,
            kDryWet = 6,
            kSync = 7,
            kDephase = 8,
            kGain = 9,
            kParamsCount = 10
        };

        enum
        {
            kSine = 0,
            kTriangle = 1,
            kShapesCount = 2
        };

        struct Config
        {
            int channelsCount = 1;
        };

        explicit CSimpleChorus(const Config& config);
        CSimpleChorus(const CSimpleChorus& source);
        CSimpleChorus& operator=(const CSimpleChorus&) = delete;
        ~CSimpleChorus() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // Twice the glided average delay.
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
        // Only the LFOs run on: the lines keep what they hold.
        void ProcessSilence(int samplesCount) override;
        void OnUpdatePrivateOutputs() override;
        void OnInit(const CProcessingSettings& settings) override;
        // Clears the lines and makes the delay jump to its target.
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        struct SVoice
        {
            explicit SVoice(const Algorithm::CLFO& oscillator) : lfos{oscillator, oscillator} {}

            // One per shape; only the current shape's runs.
            Algorithm::CLFO lfos[kShapesCount];
            double dryGain = 1.0;
            double wetGain = 0.0;
            double fraction = 0.0;
            int whole = 0;
            Core::TCircularBuffer<double> line;
        };

        // Field scales of the records at the current sample rate, in table order.
        std::array<double, kParamsCount> GetScales() const;
        // The target delay, shape, oscillators and gains from record 0 and the tempo.
        void UpdateVoices();

        CProcessInfo m_processInfo;
        std::vector<SVoice> m_voices;
        TFrameProcessor<double> m_frameProcessor;
        // Delay (samples), depth / 100, rate, sync rate, shape, spread / 100, dry-wet / 100, sync,
        // -dephase / 100, gain (linear).
        LFOModule::TParamRecords<kParamsCount> m_records;
        bool m_hasParams = false;
        double m_delaySmoothing = 0.0;
        // The glided and the wanted average delay, samples.
        double m_smoothedDelay = 0.0;
        double m_targetDelay = 0.0;
        // The longest delay the lines can give, samples.
        double m_maxDelay = 0.0;
        int m_shape = kSine;
        Algorithm::CTempoSyncState m_syncState;
        CParamsValues m_privateOutputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
