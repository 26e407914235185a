#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Filters
{
    // The base of each LFO module M (tremolo, phaser, sweep filter, flanger, chorus) of N parameters: the channel
    // configuration, the parameter records and their ramps, the tempo following, the private "LFO" output, the
    // LFOs through silence and reset, and the block cycle. M brings its kernel (ProcessFrame) and these, called
    // directly (no virtual call per sample):
    // - kGain, kSync, kSyncRate, kDephase: its parameter indices;
    // - kRateScaled: whether its record scales need the sample rate (the defaults then wait for one);
    // - kDisplayShift, kDisplayInverted: the dephase shift (cycles) of its phase formula, and whether the output
    //   shows 100 at the sine's minimum;
    // - GetScales: the field scales of the records, in table order;
    // - UpdateSettings: what it derives from record 0 and the tempo;
    // - InitChannels(count): count channels with their LFOs, at the current sample rate;
    // - GetLFOsCount, GetLFO(channel): the running LFO of each channel.
    template <class M, int N> class TLFOModule : public CBaseCoreDSPFilter
    {
    public:
        struct Config
        {
            int channelsCount = 1;
        };

        const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& GetPrivateOutputParamsInfo() const override
        {
            return LFOModule::GetPrivateOutputsInfo();
        }
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
        {
            return m_privateOutputValues;
        }

        // Frame processor hooks: two ramp levels.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
        {
            m_records.SetSteps(values, Self().GetScales().data(), M::kGain, level);
        }
        void AdvanceVariation(int level) { m_records.Advance(level, M::kGain); }
        void ApplyParamsVariation() { Self().UpdateSettings(); }

        // Block hooks (LFOModule::RunBlock).
        void FollowTransport(const ITransportInfo* transport)
        {
            if (Self().GetLFOsCount() == 0)
                return;
            const double* record = m_records.m_values[0];
            if (Algorithm::LockLFOToTransport(m_syncState, m_sampleRate, Self().GetLFO(0).GetPositionInSamples(),
                                              transport, Algorithm::GetNearestSyncRate(record[M::kSyncRate])))
                Self().UpdateSettings();
        }
        void WrapPhases()
        {
            for (int i = 0, count = Self().GetLFOsCount(); i < count; ++i)
                Self().GetLFO(i).WrapPhase();
        }

    protected:
        // lockGain: the output gain stays as it is when presets load.
        TLFOModule(const Config& config, const CModuleParamsTable& params, bool lockGain)
            : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
              m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
              m_privateOutputValues(1, nullptr)
        {
            static_assert(M::kParamsCount == N);
            m_records.Clear(M::kGain);
            SetInputParamsInfo(params);
            if (lockGain)
                LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[M::kGain]);
        }
        TLFOModule(const TLFOModule& source)
            : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo),
              m_frameProcessor(source.m_frameProcessor), m_records(source.m_records), m_hasParams(source.m_hasParams),
              m_syncState(source.m_syncState), m_privateOutputValues(source.m_privateOutputValues)
        {}
        TLFOModule& operator=(const TLFOModule&) = delete;

        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override
        {
            if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, Self().GetScales().data(), M::kGain))
                return;
            m_hasParams = true;
            Self().UpdateSettings();
        }

        // The LFOs run on.
        void ProcessSilence(int samplesCount) override
        {
            for (int i = 0, count = Self().GetLFOsCount(); i < count; ++i)
            {
                Algorithm::CLFO& lfo = Self().GetLFO(i);
                lfo.Advance(samplesCount);
                lfo.WrapPhase();
            }
        }

        void OnUpdatePrivateOutputs() override
        {
            double value = 50.0;
            if (Self().GetLFOsCount() > 0)
            {
                const double* record = m_records.m_values[0];
                double shift = record[M::kDephase];
                if constexpr (M::kDisplayShift != 0.0)
                    shift += M::kDisplayShift;
                const float v = LFOModule::GetDisplayedValue(Self().GetLFO(0), m_syncState, record[M::kSync], shift);
                value = M::kDisplayInverted ? (1.0 - v) * 50.0 : (v + 1.0) * 50.0;
            }
            m_privateOutputValues.SetValue(0, value);
        }

        void OnInit(const CProcessingSettings&) override
        {
            m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
            Self().InitChannels(std::max(std::min(m_inputsCount, m_outputsCount), 0));
            m_syncState.m_smoothingCoefficient = LFOModule::GetSyncSmoothingCoefficient(m_sampleRate);
            if (!m_hasParams && (!M::kRateScaled || HasSampleRate(m_sampleRate)))
                m_records.SetDefaults(GetParamsInfo(), Self().GetScales().data(), M::kGain);
            // Channels added here, or a new rate, would otherwise wait for the next parameter change.
            Self().UpdateSettings();
        }

        // The LFOs back to their start, without a tempo correction.
        void OnReset() override
        {
            for (int i = 0, count = Self().GetLFOsCount(); i < count; ++i)
                Self().GetLFO(i).SetPosition(0);
            m_syncState.m_targetOffset = 0.0;
            m_syncState.m_smoothedOffset = 0.0;
        }

        void CoreProcess(const CProcessContext& context) override
        {
            LFOModule::RunBlock(Self(), m_frameProcessor, context);
        }

        CProcessInfo m_processInfo;
        TFrameProcessor<double> m_frameProcessor;
        LFOModule::TParamRecords<N> m_records;
        // A parameter vector came since construction: until then record 0 follows the defaults at every Init.
        bool m_hasParams = false;
        Algorithm::CTempoSyncState m_syncState;
        CParamsValues m_privateOutputValues;

    private:
        M& Self() { return static_cast<M&>(*this); }
    };
} // namespace Pellam::Audio::DSP::Filters

namespace Pellam::Audio::DSP::Filters::LFOModule
{
    // The average delay of the delay modules (flanger, chorus), in samples: it glides toward its target and stays
    // within what their lines hold.
    struct CDelayGlide
    {
        // For lines of length samples at the sample rate. The sample before the oldest is read too.
        void Init(int length, double sampleRate)
        {
            m_max = std::max(Core::TCircularBuffer<double>::ComputeSize(static_cast<unsigned>(length)) - 2, 0);
            m_smoothing = GetDelaySmoothingCoefficient(sampleRate);
        }

        // The target from a record's delay; one beyond the lines (out of the parameter's range) is cut to what
        // they hold.
        double SetTarget(double delay)
        {
            m_target = std::clamp(delay, 0.0, m_max);
            return m_target;
        }

        // One sample of the glide.
        double Next()
        {
            m_current = FlushDouble(m_current + (m_target - m_current) * m_smoothing);
            return m_current;
        }

        double m_smoothing = 0.0;
        // The glided and the wanted delay.
        double m_current = 0.0;
        double m_target = 0.0;
        // The longest delay the lines can give.
        double m_max = 0.0;
    };
} // namespace Pellam::Audio::DSP::Filters::LFOModule
