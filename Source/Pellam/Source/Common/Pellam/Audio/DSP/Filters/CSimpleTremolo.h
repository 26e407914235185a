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
    // The built-in "Tremolo": every channel times g², g swinging with a sine LFO between 1 and 1 - "Depth", then
    // times "Gain". The LFO runs free at "Rate" or follows the host tempo at a note value; "Spread" sets the
    // channels apart in phase, "Dephase" shifts the synchronised LFO against the beat.
    class CSimpleTremolo : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kDepth = 0,
            kRate = 1,
            kSyncRate = 2,
            kSpread = 3,
            kSync = 4,
            kDephase = 5,
            kGain = 6,
            kParamsCount = 7
        };

        struct Config
        {
            int channelsCount = 1;
        };

        explicit CSimpleTremolo(const Config& config);
        CSimpleTremolo(const CSimpleTremolo& source);
        CSimpleTremolo& operator=(const CSimpleTremolo&) = delete;
        ~CSimpleTremolo() override;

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
        void ProcessSilence(int samplesCount) override;
        void OnUpdatePrivateOutputs() override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        // Field scales of the records, in table order.
        static const double kScales[kParamsCount];

        // Frequency and phase offset of every oscillator from record 0 and the tempo.
        void UpdateOscillators();

        CProcessInfo m_processInfo;
        std::vector<Algorithm::CLFO> m_oscillators;
        TFrameProcessor<double> m_frameProcessor;
        // Depth / 200, rate, sync rate, spread / 100, sync, -dephase / 100, gain (linear).
        LFOModule::TParamRecords<kParamsCount> m_records;
        // A parameter vector came since construction: until then record 0 follows the defaults at every Init.
        bool m_hasParams = false;
        Algorithm::CTempoSyncState m_syncState;
        CParamsValues m_privateOutputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
