#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"

#include <algorithm>
#include <cstdint>

namespace Pellam::Audio::DSP::Filters
{
    namespace TremoloModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CSimpleTremolo::kParamsCount] = {
                    LFOModule::MakeDepthParam(),    LFOModule::MakeRateParam(5.0),
                    LFOModule::MakeSyncRateParam(), LFOModule::MakePercentParam("Spread", 0.0),
                    LFOModule::MakeSyncParam(),     LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleTremolo::kParamsCount);
            }();
            return table;
        }
    } // namespace TremoloModule

    const double CSimpleTremolo::kScales[kParamsCount] = {0.005, 1.0, 1.0, 0.01, 1.0, -0.01, 1.0};

    CSimpleTremolo::CSimpleTremolo(const Config& config)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
          m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
          m_privateOutputValues(1, nullptr)
    {
        m_records.Clear(kGain);
        SetInputParamsInfo(TremoloModule::GetParamsTable());
    }

    CSimpleTremolo::CSimpleTremolo(const CSimpleTremolo& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo),
          m_oscillators(source.m_oscillators), m_frameProcessor(source.m_frameProcessor), m_records(source.m_records),
          m_hasParams(source.m_hasParams), m_syncState(source.m_syncState),
          m_privateOutputValues(source.m_privateOutputValues)
    {}

    CSimpleTremolo::~CSimpleTremolo() = default;

    IFilter* CSimpleTremolo::Clone() const
    {
        return new CSimpleTremolo(*this);
    }

    const IConstFilterProductInfo& CSimpleTremolo::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Tremolo", "1.1", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CSimpleTremolo::GetProcessInfo() const
    {
        return m_processInfo;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    CSimpleTremolo::GetPrivateOutputParamsInfo() const
    {
        return LFOModule::GetPrivateOutputsInfo();
    }

    const Containers::IConstValueVector<double>& CSimpleTremolo::GetPrivateOutputParamsValues() const
    {
        return m_privateOutputValues;
    }

    void CSimpleTremolo::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        m_records.SetSteps(values, kScales, kGain, level);
    }

    void CSimpleTremolo::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CSimpleTremolo::ApplyParamsVariation()
    {
        UpdateOscillators();
    }

    void CSimpleTremolo::UpdateOscillators()
    {
        const int count = static_cast<int>(m_oscillators.size());
        if (count == 0)
            return;
        const double* record = m_records.m_values[0];
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        const double step = static_cast<float>((1.0 / count) * record[kSpread]);
        const double shift = sync * sync * record[kDephase];
        for (int i = 0; i < count; ++i)
        {
            settings[1] = (i - 0.5) * step + shift;
            m_oscillators[i].SetFrequency(settings, m_sampleRate);
        }
    }

    void CSimpleTremolo::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double gain = record[kGain];
        const double correction = m_syncState.m_smoothedOffset * record[kSync];
        const int count = static_cast<int>(m_oscillators.size());
        Algorithm::CLFO* oscillators = m_oscillators.data();
        for (int i = 0; i < count; ++i)
        {
            Algorithm::CLFO& lfo = oscillators[i];
            const double position = lfo.NextPosition(correction);
            // The LFO value minus 1 (-2 to 0), formed from the table pair directly.
            const std::int64_t k = static_cast<std::int64_t>(position);
            const std::int64_t mask = lfo.m_table.m_mask;
            const float t0 = lfo.m_table.m_data[k & mask];
            const float t1 = lfo.m_table.m_data[(k + 1) & mask];
            const float f = static_cast<float>(position - static_cast<double>(k));
            const float m = (t0 - 1.0f) + (t1 - t0) * f;
            const double g = m * depth + 1.0;
            frame[i] = g * g * (frame[i] * gain);
        }
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleTremolo::FollowTransport(const ITransportInfo* transport)
    {
        if (m_oscillators.empty())
            return;
        const double* record = m_records.m_values[0];
        if (Algorithm::LockLFOToTransport(m_syncState, m_sampleRate, m_oscillators[0].GetPositionInSamples(), transport,
                                          Algorithm::GetNearestSyncRate(record[kSyncRate])))
            UpdateOscillators();
    }

    void CSimpleTremolo::WrapPhases()
    {
        for (Algorithm::CLFO& lfo : m_oscillators)
            lfo.WrapPhase();
    }

    void CSimpleTremolo::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, kScales, kGain))
            return;
        m_hasParams = true;
        UpdateOscillators();
    }

    void CSimpleTremolo::ProcessSilence(int samplesCount)
    {
        for (Algorithm::CLFO& lfo : m_oscillators)
        {
            lfo.Advance(samplesCount);
            lfo.WrapPhase();
        }
    }

    void CSimpleTremolo::OnUpdatePrivateOutputs()
    {
        double value = 50.0;
        if (!m_oscillators.empty())
        {
            const double* record = m_records.m_values[0];
            const float v =
                LFOModule::GetDisplayedValue(m_oscillators[0], m_syncState, record[kSync], record[kDephase]);
            value = (v + 1.0) * 50.0;
        }
        m_privateOutputValues.SetValue(0, value);
    }

    void CSimpleTremolo::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        const int count = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_oscillators.resize(count, Algorithm::CLFO(LFOModule::kTableSize));
        for (Algorithm::CLFO& lfo : m_oscillators)
            lfo.FillSine(-1.0f, 1.0f);
        m_syncState.m_smoothingCoefficient = LFOModule::GetSyncSmoothingCoefficient(m_sampleRate);
        if (!m_hasParams)
            m_records.SetDefaults(GetParamsInfo(), kScales, kGain);
        // Oscillators added here, or a new rate, would otherwise wait for the next parameter change.
        UpdateOscillators();
    }

    void CSimpleTremolo::OnReset()
    {
        for (Algorithm::CLFO& lfo : m_oscillators)
            lfo.SetPosition(0);
        m_syncState.m_targetOffset = 0.0;
        m_syncState.m_smoothedOffset = 0.0;
    }

    void CSimpleTremolo::CoreProcess(const CProcessContext& context)
    {
        LFOModule::RunBlock(*this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
