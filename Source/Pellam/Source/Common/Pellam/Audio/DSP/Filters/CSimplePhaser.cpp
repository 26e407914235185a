#include "Pellam/Audio/DSP/Filters/CSimplePhaser.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"

#include <algorithm>

namespace Pellam::Audio::DSP::Filters
{
    namespace PhaserModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CSimplePhaser::kParamsCount] = {
                    LFOModule::MakePercentParam("Intensity", 50.0),
                    LFOModule::MakeDepthParam(),
                    LFOModule::MakeRateParam(5.0),
                    LFOModule::MakeSyncRateParam(),
                    LFOModule::MakePercentParam("Spread", 0.0),
                    LFOModule::MakePercentParam("Feedback", 0.0),
                    LFOModule::MakePercentParam("Dry-Wet", 50.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimplePhaser::kParamsCount);
            }();
            return table;
        }
    } // namespace PhaserModule

    const double CSimplePhaser::kScales[kParamsCount] = {0.32, 0.01, 1.0, 1.0, 0.01, 0.01, 0.01, 1.0, -0.01, 1.0};

    CSimplePhaser::CSimplePhaser(const Config& config)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
          m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
          m_privateOutputValues(1, nullptr)
    {
        m_records.Clear(kGain);
        SetInputParamsInfo(PhaserModule::GetParamsTable());
        // The output gain stays as it is when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kGain]);
    }

    CSimplePhaser::CSimplePhaser(const CSimplePhaser& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo),
          m_channels(source.m_channels), m_frameProcessor(source.m_frameProcessor), m_records(source.m_records),
          m_hasParams(source.m_hasParams), m_syncState(source.m_syncState),
          m_privateOutputValues(source.m_privateOutputValues)
    {}

    CSimplePhaser::~CSimplePhaser() = default;

    IFilter* CSimplePhaser::Clone() const
    {
        return new CSimplePhaser(*this);
    }

    const IConstFilterProductInfo& CSimplePhaser::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Phaser", "1.1", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimplePhaser::GetProcessInfo() const
    {
        return m_processInfo;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    CSimplePhaser::GetPrivateOutputParamsInfo() const
    {
        return LFOModule::GetPrivateOutputsInfo();
    }

    const Containers::IConstValueVector<double>& CSimplePhaser::GetPrivateOutputParamsValues() const
    {
        return m_privateOutputValues;
    }

    void CSimplePhaser::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        m_records.SetSteps(values, kScales, kGain, level);
    }

    void CSimplePhaser::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CSimplePhaser::ApplyParamsVariation()
    {
        UpdateOscillators();
    }

    void CSimplePhaser::UpdateOscillators()
    {
        const int count = static_cast<int>(m_channels.size());
        if (count == 0)
            return;
        const double* record = m_records.m_values[0];
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        const float step = static_cast<float>((1.0 / count) * record[kSpread]);
        const double base = (record[kDephase] - 0.25) * sync + static_cast<float>(-0.5 * step);

        // A negative intensity runs no section; one of 32 sections or more runs all of them.
        const double sections = std::max(record[kIntensity], 0.0);
        const int stagesCount = sections >= kMaxStages ? kMaxStages : static_cast<int>(sections);
        const double lastStageWeight = stagesCount == kMaxStages ? 0.0 : sections - stagesCount;

        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = m_channels[i];
            settings[1] = static_cast<float>(i * step) + base;
            channel.lfo.SetFrequency(settings, m_sampleRate);
            channel.stagesCount = stagesCount;
            channel.lastStageWeight = lastStageWeight;
        }
    }

    void CSimplePhaser::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double feedback = std::clamp(record[kFeedback], -kMaxLoopFeedback, kMaxLoopFeedback);
        const double wet = record[kDryWet];
        const double gain = record[kGain];
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        const int count = static_cast<int>(m_channels.size());
        SChannel* channels = m_channels.data();
        for (int i = 0; i < count; ++i)
        {
            SChannel& channel = channels[i];
            const double k = depth * channel.lfo.GetValueAt(channel.lfo.NextPosition(correction));
            const double x = frame[i];
            double t = FlushDouble(channel.feedbackSample * feedback + x);
            double* inputs = channel.inputMemories;
            double* outputs = channel.outputMemories;
            const int stages = channel.stagesCount;
            for (int j = 0; j < stages; ++j)
            {
                // y[n] = k (y[n-1] - x[n]) + x[n-1]: the all-pass (z^-1 - k) / (1 - k z^-1).
                const double u = FlushDouble((outputs[j] - t) * k + inputs[j]);
                outputs[j] = u;
                inputs[j] = t;
                t = u;
            }
            if (channel.lastStageWeight != 0.0)
            {
                const double u = FlushDouble((outputs[stages] - t) * k + inputs[stages]);
                outputs[stages] = u;
                inputs[stages] = t;
                t = t + (u - t) * channel.lastStageWeight;
            }
            channel.feedbackSample = t;
            frame[i] = ((t - x) * wet + x) * gain;
        }
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimplePhaser::FollowTransport(const ITransportInfo* transport)
    {
        if (m_channels.empty())
            return;
        const double* record = m_records.m_values[0];
        if (Algorithm::LockLFOToTransport(m_syncState, m_sampleRate, m_channels[0].lfo.GetPositionInSamples(),
                                          transport, Algorithm::GetNearestSyncRate(record[kSyncRate])))
            UpdateOscillators();
    }

    void CSimplePhaser::WrapPhases()
    {
        for (SChannel& channel : m_channels)
            channel.lfo.WrapPhase();
    }

    void CSimplePhaser::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, kScales, kGain))
            return;
        m_hasParams = true;
        UpdateOscillators();
    }

    void CSimplePhaser::ClearSections()
    {
        for (SChannel& channel : m_channels)
        {
            channel.feedbackSample = 0.0;
            std::fill(std::begin(channel.inputMemories), std::end(channel.inputMemories), 0.0);
            std::fill(std::begin(channel.outputMemories), std::end(channel.outputMemories), 0.0);
        }
    }

    void CSimplePhaser::ProcessSilence(int samplesCount)
    {
        ClearSections();
        for (SChannel& channel : m_channels)
        {
            channel.lfo.Advance(samplesCount);
            channel.lfo.WrapPhase();
        }
    }

    void CSimplePhaser::OnUpdatePrivateOutputs()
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

    void CSimplePhaser::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        const int count = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_channels.resize(count, SChannel(Algorithm::CLFO(LFOModule::kTableSize)));
        for (SChannel& channel : m_channels)
            channel.lfo.FillSine(-1.0f, 1.0f);
        m_syncState.m_smoothingCoefficient = LFOModule::GetSyncSmoothingCoefficient(m_sampleRate);
        if (!m_hasParams)
            m_records.SetDefaults(GetParamsInfo(), kScales, kGain);
        UpdateOscillators();
    }

    void CSimplePhaser::OnReset()
    {
        for (SChannel& channel : m_channels)
            channel.lfo.SetPosition(0);
        ClearSections();
        m_syncState.m_targetOffset = 0.0;
        m_syncState.m_smoothedOffset = 0.0;
    }

    void CSimplePhaser::CoreProcess(const CProcessContext& context)
    {
        LFOModule::RunBlock(*this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
