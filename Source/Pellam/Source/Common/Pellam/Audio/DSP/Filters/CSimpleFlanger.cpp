#include "Pellam/Audio/DSP/Filters/CSimpleFlanger.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace FlangerModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                const CParamInfo infos[CSimpleFlanger::kParamsCount] = {
                    CParamInfo(
                        kRealParam, 0.0, 10.0, 5.0, "Delay", "ms", "Average delay applied to the input signal.",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", false, "{value}").release()),
                    LFOModule::MakeDepthParam(
                        "Depth of the flanger effect: amount of delay variation around the average delay."),
                    LFOModule::MakeRateParam(static_cast<double>(0.4f), "Rate of the LFO."),
                    LFOModule::MakeSyncRateParam(),
                    LFOModule::MakePercentParam("Spread", 0.0, "Stereo spread of the flanger effect"),
                    LFOModule::MakePercentParam("Feedback", 0.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleFlanger::kParamsCount);
            }();
            return table;
        }
    } // namespace FlangerModule

    CSimpleFlanger::CSimpleFlanger(const Config& config)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
          m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
          m_privateOutputValues(1, nullptr)
    {
        m_records.Clear(kGain);
        SetInputParamsInfo(FlangerModule::GetParamsTable());
        // The output gain stays as it is when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kGain]);
    }

    CSimpleFlanger::CSimpleFlanger(const CSimpleFlanger& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo),
          m_channels(source.m_channels), m_frameProcessor(source.m_frameProcessor), m_records(source.m_records),
          m_hasParams(source.m_hasParams), m_delaySmoothing(source.m_delaySmoothing),
          m_currentDelay(source.m_currentDelay), m_targetDelay(source.m_targetDelay), m_maxDelay(source.m_maxDelay),
          m_syncState(source.m_syncState), m_privateOutputValues(source.m_privateOutputValues)
    {}

    CSimpleFlanger::~CSimpleFlanger() = default;

    IFilter* CSimpleFlanger::Clone() const
    {
        return new CSimpleFlanger(*this);
    }

    const IConstFilterProductInfo& CSimpleFlanger::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Flanger", "1.1", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CSimpleFlanger::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CSimpleFlanger::GetTailSize() const
    {
        const double minimum = m_currentDelay * 4.0 + 0.5;
        double tail = minimum;
        const double feedback = std::min(std::fabs(m_records.m_values[0][kFeedback]), kMaxLoopFeedback);
        if (feedback > 0.0)
            tail = std::max(tail, (2.0 * m_currentDelay + 1.0) * std::ceil(3.0 / -std::log10(feedback)));
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    CSimpleFlanger::GetPrivateOutputParamsInfo() const
    {
        return LFOModule::GetPrivateOutputsInfo();
    }

    const Containers::IConstValueVector<double>& CSimpleFlanger::GetPrivateOutputParamsValues() const
    {
        return m_privateOutputValues;
    }

    std::array<double, CSimpleFlanger::kParamsCount> CSimpleFlanger::GetScales() const
    {
        return {0.001 * m_sampleRate, 0.01, 1.0, 1.0, 0.01, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimpleFlanger::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        m_records.SetSteps(values, GetScales().data(), kGain, level);
    }

    void CSimpleFlanger::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CSimpleFlanger::ApplyParamsVariation()
    {
        UpdateSettings();
    }

    void CSimpleFlanger::UpdateSettings()
    {
        const double* record = m_records.m_values[0];
        // A delay beyond the lines (out of the parameter's range) is cut to what they hold.
        const double delay = std::clamp(record[kDelay], 0.0, m_maxDelay);
        m_targetDelay = delay;

        const int count = static_cast<int>(m_channels.size());
        if (count == 0)
            return;
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        const double step = (1.0 / count) * record[kSpread];
        const double base = (record[kDephase] - 0.25) * sync;
        const int whole = static_cast<int>(delay);
        const double feedback = std::clamp(record[kFeedback], -kMaxLoopFeedback, kMaxLoopFeedback);
        const double gain = 0.5 * record[kGain];
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = m_channels[i];
            settings[1] = (i - 0.5) * step + base;
            channel.lfo.SetFrequency(settings, m_sampleRate);
            channel.delay = whole;
            channel.fraction = delay - whole;
            channel.feedback = feedback;
            channel.dryGain = gain;
            channel.wetGain = gain;
        }
    }

    void CSimpleFlanger::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        const double current = FlushDouble(m_currentDelay + (m_targetDelay - m_currentDelay) * m_delaySmoothing);
        m_currentDelay = current;
        const double maxDelay = m_maxDelay;
        const int count = static_cast<int>(m_channels.size());
        SChannel* channels = m_channels.data();
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = channels[i];
            const double v = channel.lfo.GetValueAt(channel.lfo.NextPosition(correction));
            // Between (1 - depth) and (1 + depth) times the average, within the line.
            const double d = std::min(std::max(0.0, (v * depth + 1.0) * current), maxDelay);
            const int whole = static_cast<int>(d);
            channel.delay = whole;
            channel.fraction = d - whole;

            Core::TCircularBuffer<double>& line = channel.line;
            const int mask = line.m_mask;
            int position = line.m_position;
            const double s0 = line.m_data[(position - whole) & mask];
            const double s1 = line.m_data[(position - whole - 1) & mask];
            // d + 1 samples back, interpolated toward the older one.
            const double delayed = s0 + (s1 - s0) * channel.fraction;
            const double x = frame[i];
            const double fedBack = FlushDouble(delayed * channel.feedback);
            position = (position + 1) & mask;
            line.m_position = position;
            line.m_data[position] = x + fedBack;
            frame[i] = FlushDouble(x * channel.dryGain + fedBack * channel.wetGain);
        }
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleFlanger::FollowTransport(const ITransportInfo* transport)
    {
        if (m_channels.empty())
            return;
        const double* record = m_records.m_values[0];
        if (Algorithm::LockLFOToTransport(m_syncState, m_sampleRate, m_channels[0].lfo.GetPositionInSamples(),
                                          transport, Algorithm::GetNearestSyncRate(record[kSyncRate])))
            UpdateSettings();
    }

    void CSimpleFlanger::WrapPhases()
    {
        for (SChannel& channel : m_channels)
            channel.lfo.WrapPhase();
    }

    void CSimpleFlanger::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, GetScales().data(), kGain))
            return;
        m_hasParams = true;
        UpdateSettings();
    }

    void CSimpleFlanger::ClearLines()
    {
        for (SChannel& channel : m_channels)
            std::fill(channel.line.m_data, channel.line.m_data + channel.line.m_size, 0.0);
    }

    void CSimpleFlanger::ProcessSilence(int samplesCount)
    {
        ClearLines();
        for (SChannel& channel : m_channels)
        {
            channel.lfo.Advance(samplesCount);
            channel.lfo.WrapPhase();
        }
    }

    void CSimpleFlanger::OnUpdatePrivateOutputs()
    {
        double value = 50.0;
        if (!m_channels.empty())
        {
            const double* record = m_records.m_values[0];
            const float v =
                LFOModule::GetDisplayedValue(m_channels[0].lfo, m_syncState, record[kSync], record[kDephase] - 0.25);
            value = (1.0 - v) * 50.0;
        }
        m_privateOutputValues.SetValue(0, value);
    }

    void CSimpleFlanger::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        const int count = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_channels.resize(count, SChannel(Algorithm::CLFO(LFOModule::kTableSize)));
        const int length = LFOModule::GetDelayLineLength(m_sampleRate);
        for (SChannel& channel : m_channels)
        {
            channel.lfo.FillSine(-1.0f, 1.0f);
            // A line whose size stays keeps its contents; a new one is cleared by OnReset.
            channel.line.SetCount(length);
            channel.dryGain = 0.5;
            channel.wetGain = 0.5;
        }
        // The sample before the oldest is read too.
        m_maxDelay = std::max(Core::TCircularBuffer<double>::ComputeSize(static_cast<unsigned>(length)) - 2, 0);
        m_delaySmoothing = LFOModule::GetDelaySmoothingCoefficient(m_sampleRate);
        m_syncState.m_smoothingCoefficient = LFOModule::GetSyncSmoothingCoefficient(m_sampleRate);
        if (!m_hasParams && HasSampleRate(m_sampleRate))
            m_records.SetDefaults(GetParamsInfo(), GetScales().data(), kGain);
        UpdateSettings();
        m_currentDelay = std::min(m_currentDelay, m_maxDelay);
    }

    void CSimpleFlanger::OnReset()
    {
        m_currentDelay = m_targetDelay;
        const int whole = static_cast<int>(m_currentDelay);
        ClearLines();
        for (SChannel& channel : m_channels)
        {
            channel.delay = whole;
            channel.fraction = m_currentDelay - whole;
            channel.lfo.SetPosition(0);
        }
        m_syncState.m_targetOffset = 0.0;
        m_syncState.m_smoothedOffset = 0.0;
    }

    void CSimpleFlanger::CoreProcess(const CProcessContext& context)
    {
        LFOModule::RunBlock(*this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
