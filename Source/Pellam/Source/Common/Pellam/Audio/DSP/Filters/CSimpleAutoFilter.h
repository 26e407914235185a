#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Sweep Filter": every channel through one second-order low-pass, high-pass, band-pass or
    // notch whose frequency a sine LFO sweeps around "Freq" (down to 0 and up to twice the base at full
    // "Depth", never above 0.9 radians per sample), then an output gain corrected for the resonance.
    class CSimpleAutoFilter : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kType = 0,
            kFreq = 1,
            kResonance = 2,
            kDepth = 3,
            kRate = 4,
            kSyncRate = 5,
            kSpread = 6,
            kSync = 7,
            kDephase = 8,
            kGain = 9,
            kParamsCount = 10
        };

        enum
        {
            kLowPass = 0,
            kHighPass = 1,
            kBandPass = 2,
            kNotch = 3
        };

        // The highest swept angular frequency, radians per sample.
        static constexpr double kMaxAngularFrequency = 0.9;

        struct Config
        {
            int channelsCount = 1;
        };

        explicit CSimpleAutoFilter(const Config& config);
        CSimpleAutoFilter(const CSimpleAutoFilter& source);
        CSimpleAutoFilter& operator=(const CSimpleAutoFilter&) = delete;
        ~CSimpleAutoFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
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
        // Only the LFOs run on: the filters keep their memories across silence.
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
            // b0, b1, b2, c1, c2 of the current sample: y = b0 x + b1 x1 + b2 x2 + c1 y1 + c2 y2.
            double coefficients[5] = {};
            // x1, x2, y1, y2.
            double memories[4] = {};
        };

        // Field scales of the records at the current sample rate, in table order.
        std::array<double, kParamsCount> GetScales() const;

        // Oscillators, filter type, shape factor and output gain from record 0 and the tempo.
        void UpdateSettings();

        CProcessInfo m_processInfo;
        std::vector<SChannel> m_channels;
        TFrameProcessor<double> m_frameProcessor;
        // Type, Freq × 2π / fs (radians per sample), resonance / 100, depth / 100, rate, sync rate,
        // spread / 100, sync, -dephase / 100, gain (linear).
        LFOModule::TParamRecords<kParamsCount> m_records;
        bool m_hasParams = false;
        int m_filterType = kLowPass;
        // The quality factor Q for low-pass and high-pass, the bandwidth factor k for band-pass and notch.
        double m_shapeFactor = 1.0;
        double m_outputGain = 1.0;
        Algorithm::CTempoSyncState m_syncState;
        CParamsValues m_privateOutputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
