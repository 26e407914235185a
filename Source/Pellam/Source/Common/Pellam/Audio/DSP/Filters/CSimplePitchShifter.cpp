/*
 * Shifts the pitch of each channel with a delay-line voice, optionally at twice the sample rate,
 * and mixes it with a dry signal that can be delayed to match. Parameters are kept as scaled
 * records; UpdateSettings derives the spans, increments, dry delay, latency and tail from record
 * 0. OnInit sizes the lines, ProcessFrame runs dry line, voice and mix for each sample, and
 * CoreProcess brings the voices' phases back into range after the block. The mode and antialias
 * switches are read only in OnParamsChanged and clear the voices when they change.
 */
#include "Pellam/Audio/DSP/Filters/CSimplePitchShifter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PitchModuleSupport.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace PitchShifterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CEnumToText;
                using DataModel::Objects::CParamInfo;
                using DataModel::Objects::CParamValueToText;
                // The unique_ptr is released at once because the parameter info takes a raw
                // pointer.
                const auto text = [](const char* format) {
                    return std::make_unique<CParamValueToText>(format, false, "{value}").release();
                };
                const auto list = [](const char* texts) { return std::make_unique<CEnumToText>(texts, 0).release(); };
                const CParamInfo infos[CSimplePitchShifter::kParamsCount] = {
                    CParamInfo(kRealParam, -12.0, 12.0, 0.0, "Shift", "st", "", text("%+.2f")),
                    CParamInfo(kRealParam, 5.0, 80.0, 25.0, "Lookahead", "ms", "", text("%.0f")),
                    LFOModule::MakePercentParam("Spread", 0.0),
                    LFOModule::MakePercentParam("Mix", 100.0),
                    CParamInfo(kBooleanParam, 0.0, 1.0, 0.0, "Compensate", "", "", list("Off;On")),
                    CParamInfo(kBooleanParam, 0.0, 1.0, 1.0, "Antialias", "", "", list("Off;On")),
                    CParamInfo(kIntegerParam, 0.0, 2.0, 0.0, "Mode", "", "", list(PitchModule::kModeTexts)),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimplePitchShifter::kParamsCount);
            }();
            return table;
        }

        // Per field, what a parameter value is multiplied by (the gain field goes through FromdB instead).
        void GetScales(double sampleRate, double* scales)
        {
            // In the order of the parameter enum. Lookahead goes from milliseconds to samples: 25
            // ms at 48000 Hz becomes 1200.
            const double fieldScales[CSimplePitchShifter::kParamsCount] = {
                1.0, 0.001 * sampleRate, 0.01, 0.01, 1.0, 1.0, 1.0, 1.0};
            std::copy(fieldScales, fieldScales + CSimplePitchShifter::kParamsCount, scales);
        }
    } // namespace PitchShifterModule

    // A negative channel count is treated as 0 for the frame processor.
    CSimplePitchShifter::CSimplePitchShifter(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_oversampler(1, 2)
    {
        SetInputParamsInfo(PitchShifterModule::GetParamsTable());
        // The output gain stays as it is when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kGain]);
        m_records.Clear(kGain);
        Algorithm::SetPitchShiftArrayCount(m_voices, channelsCount);
    }

    CSimplePitchShifter::CSimplePitchShifter(const CSimplePitchShifter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_oversampler(source.m_oversampler), m_records(source.m_records),
          m_dryDelay(source.m_dryDelay), m_dryWeight(source.m_dryWeight), m_factor(source.m_factor)
    {
        Algorithm::CopyPitchShiftArray(m_voices, source.m_voices);
        Algorithm::CopyPitchShiftArray(m_dryLines, source.m_dryLines);
    }

    CSimplePitchShifter::~CSimplePitchShifter() = default;

    IFilter* CSimplePitchShifter::Clone() const
    {
        return new CSimplePitchShifter(*this);
    }

    const IConstFilterProductInfo& CSimplePitchShifter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Pitch Shifter", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimplePitchShifter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CSimplePitchShifter::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        double scales[kParamsCount];
        PitchShifterModule::GetScales(m_sampleRate, scales);
        // Steps use the same factors as the values set in OnParamsChanged, so adding a step to a
        // record never mixes units.
        m_records.SetSteps(values, scales, kGain, level);
    }

    void CSimplePitchShifter::ResetVoices()
    {
        // Only the running channel state is reset; the span and increment belong to the voice and
        // stay in force.
        for (int j = 0; j < m_voices.GetCount(); ++j)
            m_voices[j].m_channel.Reset();
    }

    void CSimplePitchShifter::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Without a sample rate the lookahead cannot be expressed in samples, so nothing is taken
        // over.
        if (!HasSampleRate(m_sampleRate))
            return;
        const int count = values.GetCount();
        // A shorter vector leaves the switch as it is, and the same holds for the mode below.
        if (count > kAntialias)
        {
            // The stage stays allocated; switching only decides whether the voices run through it.
            const int factor = values.GetValue(kAntialias) > 0.5 ? 2 : 1;
            // Samples in the voices' lines were written at the old rate and would be read at the
            // wrong speed after a switch, so voices and stages start afresh, but only on a real
            // change.
            if (factor != m_factor)
            {
                m_factor = factor;
                ResetVoices();
                m_oversampler.ResetStages();
            }
        }
        if (count > kMode)
        {
            const int mode = PitchModule::ToMode(values.GetValue(kMode));
            bool changed = false;
            // SetMode has to stay on the left of the ||: the other way round, the first voice that
            // changed would short-circuit the calls for all later ones.
            for (int j = 0; j < m_voices.GetCount(); ++j)
                changed = m_voices[j].SetMode(mode) || changed;
            if (changed)
                ResetVoices();
        }
        double scales[kParamsCount];
        PitchShifterModule::GetScales(m_sampleRate, scales);
        m_records.SetCurrent(values, scales, kGain);
        // Comes last because the spans depend on the factor and on the extra heads that the mode
        // may have altered, as well as on the new record.
        UpdateSettings();
    }

    void CSimplePitchShifter::UpdateSettings()
    {
        const double* record = m_records.m_values[0];
        const int lookahead = PitchModule::ToSamples(record[kLookahead]);
        const bool compensate = record[kCompensate] > 0.5;
        const int dryDelay = compensate ? lookahead : 0;
        m_dryDelay = dryDelay + 1;
        // The lookahead is already whole samples, so this weight comes out as 1 and the
        // interpolation in ProcessFrame lands exactly on the wanted delay.
        m_dryWeight = static_cast<double>(m_dryDelay) - dryDelay;
        // Latency is reported only when the dry signal is delayed to match; otherwise it stays 0
        // and the dry signal is immediate.
        m_latency = compensate ? lookahead : 0;

        const int count = m_voices.GetCount();
        const double shift = record[kShift];
        // The first channel gets the whole shift, the last one the shift less twice the spread of it.
        const double spreadStep = count > 1 ? 2.0 * record[kSpread] / (count - 1) : 0.0;
        // Three channels at 50 % spread get shares of 1, 0.5 and 0; two channels at 100 % get 1
        // and -1, so they move in opposite directions.
        double share = 1.0;
        int longestSpan = 0;
        for (int j = 0; j < count; ++j)
        {
            Algorithm::CPitchShiftVoice& voice = m_voices[j];
            const int heads = voice.GetExtraHeadsCount() + 1;
            // Counted in samples at the voices' rate: a lookahead of 1200 with three heads at
            // twice the rate spans 7200.
            voice.m_span = static_cast<double>(lookahead) * m_factor * heads;
            // The increment is 1 minus the pitch ratio: 0 for no shift, -1 for 12 semitones up
            // (ratio 2) and 0.5 for 12 down (ratio 0.5).
            voice.m_increment = 1.0 - std::exp2(share * shift / 12.0);
            share -= spreadStep;
            // The oversampling factor is left out here, because the tail is counted at the
            // filter's own rate.
            longestSpan = std::max(longestSpan, lookahead * heads);
        }
        // The voices sound for a span after the input stops, the dry line for its delay.
        m_tailSize = std::max(record[kMix] > 0.0 ? longestSpan : 0, dryDelay);
    }

    void CSimplePitchShifter::OnInit(const CProcessingSettings&)
    {
        const int count = std::max(m_outputsCount, 0);
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        Algorithm::SetPitchShiftArrayCount(m_dryLines, count);
        // The single stage must be set up before it is fetched and given its filter designs. It is
        // allocated even with antialiasing off, so the switch needs no allocation.
        m_oversampler.Setup(count, 1);
        Algorithm::COversamplingStage& stage = m_oversampler.GetStage(0);
        stage.m_up.SetDesign(3, false);
        stage.m_down.SetDesign(3, false);
        Algorithm::SetPitchShiftArrayCount(m_voices, count);
        // Three heads 80 ms apart at twice the rate, and the dry signal 80 ms late.
        const int voiceLine = PitchModule::GetHeadsLineLength(m_sampleRate, 0.16);
        // 80 ms is the top of the Lookahead range, so a later parameter change never needs a
        // longer dry line.
        const int dryLine = GetLineLength(m_sampleRate, 0.08);
        for (int j = 0; j < count; ++j)
        {
            m_voices[j].m_channel.m_line.SetCount(voiceLine);
            m_dryLines[j].SetCount(dryLine);
        }
    }

    void CSimplePitchShifter::OnReset()
    {
        for (int j = 0; j < m_dryLines.GetCount(); ++j)
        {
            Core::TCircularBuffer<double>& line = m_dryLines[j];
            // Fills the whole storage, since a longer delay chosen later could otherwise reach
            // samples from before the reset.
            std::fill(line.m_data, line.m_data + line.m_size, 0.0);
        }
        ResetVoices();
        m_oversampler.ResetStages();
    }

    void CSimplePitchShifter::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        const double mix = record[kMix];
        const double gain = record[kGain];
        // Level 0 runs the voice at the input rate, level 1 through the doubling stage.
        const int level = m_factor == 2 ? 1 : 0;
        const int n = m_dryDelay;
        const double f = m_dryWeight;
        const int count = m_voices.GetCount();
        CVoicesKernel kernel{m_voices};
        for (int j = 0; j < count; ++j)
        {
            const double x = frame[j];
            Core::TCircularBuffer<double>& line = m_dryLines[j];
            // The position moves on before the write, so it marks the newest sample. Masking wraps
            // the index, including the negative ones in the reads below, and relies on a
            // power-of-two line size.
            line.m_position = (line.m_position + 1) & line.m_mask;
            line.m_data[line.m_position] = x;
            // a lies n samples back and b one less. With compensation off n is 1 and the weight 1,
            // so d is the sample just stored, which is why the write comes first; with a lookahead
            // of 1200, n is 1201 and d is 1200 samples old.
            const double a = line.m_data[(line.m_position - n) & line.m_mask];
            const double b = line.m_data[(line.m_position - n + 1) & line.m_mask];
            const double d = a + (b - a) * f;
            // The voice works on a copy, so x is not altered by the oversampler.
            double w = x;
            m_oversampler.ProcessSample(kernel, j, &w, level);
            // A mix of 0 gives only the dry signal and 1 only the voice; the gain applies to both.
            frame[j] = ((w - d) * mix + d) * gain;
        }
    }

    void CSimplePitchShifter::CoreProcess(const CProcessContext& context)
    {
        // The phase correction after this branch runs even when Prepare refuses the block.
        if (m_frameProcessor.Prepare(*this, context))
        {
            m_frameProcessor.Process(*this, *this, context);
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetEndProperties());
        }
        // A span that shrank during the block takes the phase back inside it.
        const int count = std::min(m_voices.GetCount(), m_frameProcessor.GetOutputsCount());
        for (int j = 0; j < count; ++j)
        {
            Algorithm::CPitchShiftVoice& voice = m_voices[j];
            // fmod by a span of 0 would give NaN and spoil the phase for good. Otherwise a phase
            // of 5000 in a span that shrank to 3600 becomes 1400.
            if (voice.m_span != 0.0)
                voice.m_channel.m_phase = std::fmod(voice.m_channel.m_phase, voice.m_span);
        }
    }
} // namespace Pellam::Audio::DSP::Filters
