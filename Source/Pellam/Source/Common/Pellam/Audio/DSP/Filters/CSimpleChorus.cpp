#include "Pellam/Audio/DSP/Filters/CSimpleChorus.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace ChorusModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                const CParamInfo infos[CSimpleChorus::kParamsCount] = {
                    CParamInfo(
                        kRealParam, 0.0, 30.0, 20.0, "Delay", "ms", "Average delay applied to the input signal.",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", false, "{value}").release()),
                    LFOModule::MakeDepthParam(
                        "Depth of the chorus effect: amount of delay variation around the average delay."),
                    LFOModule::MakeRateParam(static_cast<double>(0.4f), "Rate of the LFO."),
                    LFOModule::MakeSyncRateParam(),
                    CParamInfo(kIntegerParam, 0.0, 1.0, 0.0, "Shape", "",
                               "Selects one of the two available shapes for the LFO: sine (0) or triangle (1) "
                               "waveform.",
                               std::make_unique<DataModel::Objects::CEnumToText>("Sine;Triangle", 0).release()),
                    LFOModule::MakePercentParam("Spread", 0.0, "Stereo spread of the chorus effect"),
                    LFOModule::MakePercentParam("Dry-Wet", 50.0),
                    LFOModule::MakeSyncParam(),
                    LFOModule::MakePercentParam("Dephase", 0.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleChorus::kParamsCount);
            }();
            return table;
        }
    } // namespace ChorusModule

    CSimpleChorus::CSimpleChorus(const Config& config)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
          m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
          m_privateOutputValues(1, nullptr)
    {
        m_records.Clear(kGain);
        SetInputParamsInfo(ChorusModule::GetParamsTable());
        // The output gain stays as it is when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kGain]);
    }

    CSimpleChorus::CSimpleChorus(const CSimpleChorus& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo), m_voices(source.m_voices),
          m_frameProcessor(source.m_frameProcessor), m_records(source.m_records), m_hasParams(source.m_hasParams),
          m_delaySmoothing(source.m_delaySmoothing), m_smoothedDelay(source.m_smoothedDelay),
          m_targetDelay(source.m_targetDelay), m_maxDelay(source.m_maxDelay), m_shape(source.m_shape),
          m_syncState(source.m_syncState), m_privateOutputValues(source.m_privateOutputValues)
    {}

    CSimpleChorus::~CSimpleChorus() = default;

    IFilter* CSimpleChorus::Clone() const
    {
        return new CSimpleChorus(*this);
    }

    const IConstFilterProductInfo& CSimpleChorus::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Chorus", "1.1", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimpleChorus::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CSimpleChorus::GetTailSize() const
    {
        const double tail = 2.0 * m_smoothedDelay + 0.5;
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
    CSimpleChorus::GetPrivateOutputParamsInfo() const
    {
        return LFOModule::GetPrivateOutputsInfo();
    }

    const Containers::IConstValueVector<double>& CSimpleChorus::GetPrivateOutputParamsValues() const
    {
        return m_privateOutputValues;
    }

    std::array<double, CSimpleChorus::kParamsCount> CSimpleChorus::GetScales() const
    {
        return {0.001 * m_sampleRate, 0.01, 1.0, 1.0, 1.0, 0.01, 0.01, 1.0, -0.01, 1.0};
    }

    void CSimpleChorus::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        m_records.SetSteps(values, GetScales().data(), kGain, level);
    }

    void CSimpleChorus::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CSimpleChorus::ApplyParamsVariation()
    {
        UpdateVoices();
    }

    void CSimpleChorus::UpdateVoices()
    {
        const double* record = m_records.m_values[0];
        // A delay beyond the lines (out of the parameter's range) is cut to what they hold.
        const double delay = std::clamp(record[kDelay], 0.0, m_maxDelay);
        m_targetDelay = delay;

        // The new shape's LFO takes over the old one's phase, so that the wave changes without a jump.
        const int shape = static_cast<int>(std::clamp(record[kShape], 0.0, 1.0) + 0.5);
        if (shape != m_shape)
        {
            for (SVoice& voice : m_voices)
                voice.lfos[shape].m_phase = voice.lfos[m_shape].m_phase;
            m_shape = shape;
        }

        const int count = static_cast<int>(m_voices.size());
        if (count == 0)
            return;
        const double sync = record[kSync];
        double settings[2] = {
            LFOModule::GetFrequency(record[kRate], sync, record[kSyncRate], m_syncState.m_quarterNotesPerSecond), 0.0};
        const double shift = sync * (0.25 + record[kDephase]);
        const int whole = static_cast<int>(delay);
        const double gain = record[kGain];
        const double wetGain = gain * record[kDryWet];
        for (int k = 0; k < count; ++k)
        {
            SVoice& voice = m_voices[k];
            settings[1] = record[kSpread] * (k - 0.5) / count + shift;
            voice.lfos[m_shape].SetFrequency(settings, m_sampleRate);
            voice.whole = whole;
            voice.fraction = delay - whole;
            voice.wetGain = wetGain;
            voice.dryGain = gain - wetGain;
        }
    }

    void CSimpleChorus::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double depth = record[kDepth];
        const double smoothed = FlushDouble((m_targetDelay - m_smoothedDelay) * m_delaySmoothing + m_smoothedDelay);
        m_smoothedDelay = smoothed;
        const double correction = record[kSync] * m_syncState.m_smoothedOffset;
        const double maxDelay = m_maxDelay;
        const int shape = m_shape;
        const int count = static_cast<int>(m_voices.size());
        SVoice* voices = m_voices.data();
        for (int k = 0; k < count; ++k)
        {
            SVoice& voice = voices[k];
            Algorithm::CLFO& lfo = voice.lfos[shape];
            const double w = lfo.GetValueAt(lfo.NextPosition(correction));
            // Depth 100 % sweeps between 0 and twice the average, within the line.
            const double d = std::min(std::max(0.0, (w * depth + 1.0) * smoothed), maxDelay);
            const int whole = static_cast<int>(d);
            voice.whole = whole;
            voice.fraction = d - whole;

            Core::TCircularBuffer<double>& line = voice.line;
            const int mask = line.m_mask;
            const int position = (line.m_position + 1) & mask;
            line.m_position = position;
            const double x = frame[k];
            line.m_data[position] = x;
            const int r = position - whole;
            const double newer = line.m_data[r & mask];
            const double y = newer + (line.m_data[(r - 1) & mask] - newer) * voice.fraction;
            frame[k] = y * voice.wetGain + x * voice.dryGain;
        }
        LFOModule::SmoothSyncOffset(m_syncState);
    }

    void CSimpleChorus::FollowTransport(const ITransportInfo* transport)
    {
        if (m_voices.empty())
            return;
        const double* record = m_records.m_values[0];
        if (Algorithm::LockLFOToTransport(m_syncState, m_sampleRate, m_voices[0].lfos[m_shape].GetPositionInSamples(),
                                          transport, Algorithm::GetNearestSyncRate(record[kSyncRate])))
            UpdateVoices();
    }

    void CSimpleChorus::WrapPhases()
    {
        for (SVoice& voice : m_voices)
            voice.lfos[m_shape].WrapPhase();
    }

    void CSimpleChorus::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || !m_records.SetCurrent(values, GetScales().data(), kGain))
            return;
        m_hasParams = true;
        UpdateVoices();
    }

    void CSimpleChorus::ProcessSilence(int samplesCount)
    {
        for (SVoice& voice : m_voices)
        {
            voice.lfos[m_shape].Advance(samplesCount);
            voice.lfos[m_shape].WrapPhase();
        }
    }

    void CSimpleChorus::OnUpdatePrivateOutputs()
    {
        double value = 50.0;
        if (!m_voices.empty())
        {
            const double* record = m_records.m_values[0];
            const float w = LFOModule::GetDisplayedValue(m_voices[0].lfos[m_shape], m_syncState, record[kSync],
                                                         record[kDephase] + 0.25);
            value = (w + 1.0) * 50.0;
        }
        m_privateOutputValues.SetValue(0, value);
    }

    void CSimpleChorus::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        const int count = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_voices.resize(count, SVoice(Algorithm::CLFO(LFOModule::kTableSize)));
        const int length = LFOModule::GetDelayLineLength(m_sampleRate);
        for (SVoice& voice : m_voices)
        {
            voice.lfos[kSine].FillSine(-1.0f, 1.0f);
            voice.lfos[kTriangle].FillTriangle();
            // A line whose size stays keeps its contents; a new one is cleared by OnReset.
            voice.line.SetCount(length);
        }
        // The sample before the oldest is read too.
        m_maxDelay = std::max(Core::TCircularBuffer<double>::ComputeSize(static_cast<unsigned>(length)) - 2, 0);
        m_delaySmoothing = LFOModule::GetDelaySmoothingCoefficient(m_sampleRate);
        m_syncState.m_smoothingCoefficient = LFOModule::GetSyncSmoothingCoefficient(m_sampleRate);
        if (!m_hasParams && HasSampleRate(m_sampleRate))
            m_records.SetDefaults(GetParamsInfo(), GetScales().data(), kGain);
        UpdateVoices();
        m_smoothedDelay = std::min(m_smoothedDelay, m_maxDelay);
    }

    void CSimpleChorus::OnReset()
    {
        m_smoothedDelay = m_targetDelay;
        const int whole = static_cast<int>(m_smoothedDelay);
        for (SVoice& voice : m_voices)
        {
            std::fill(voice.line.m_data, voice.line.m_data + voice.line.m_size, 0.0);
            voice.whole = whole;
            voice.fraction = m_smoothedDelay - whole;
            voice.lfos[m_shape].SetPosition(0);
        }
        m_syncState.m_targetOffset = 0.0;
        m_syncState.m_smoothedOffset = 0.0;
    }

    void CSimpleChorus::CoreProcess(const CProcessContext& context)
    {
        LFOModule::RunBlock(*this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
