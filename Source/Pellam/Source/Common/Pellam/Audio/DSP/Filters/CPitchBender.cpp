/*
 * Shifts the pitch of each channel by an amount interpolated between two shifts, and blends the
 * result with the dry signal. OnInit sizes the engine, the oversampler and the delay lines.
 * OnParamsChanged and SetParamsVariation then fill m_records with scaled values, from which
 * ProcessFrame works out shift and mix for each frame. CoreProcess hands the block to the frame
 * processor and afterwards wraps the engine's phases.
 */
#include "Pellam/Audio/DSP/Filters/CPitchBender.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PitchModuleSupport.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace PitchBenderModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                using DataModel::Objects::CParamValueToText;
                const auto text = [](const char* format) {
                    return std::make_unique<CParamValueToText>(format, false, "{value}").release();
                };
                const CParamInfo infos[CPitchBender::kParamsCount] = {
                    LFOModule::MakePercentParam("Position", 0.0),
                    CParamInfo(kRealParam, -24.0, 24.0, 0.0, "Lo Shift", "st", "", text("%+.1f")),
                    CParamInfo(kRealParam, -24.0, 24.0, 0.0, "Hi Shift", "st", "", text("%+.1f")),
                    LFOModule::MakePercentParam("Mix", 50.0),
                    CParamInfo(kRealParam, 5.0, 80.0, 30.0, "Lookahead", "ms", "", text("%.0f")),
                    CParamInfo(
                        kIntegerParam, 0.0, 2.0, 1.0, "Mode", "", "",
                        std::make_unique<DataModel::Objects::CEnumToText>(PitchModule::kModeTexts, 0).release())};
                return CModuleParamsTable(infos, CPitchBender::kParamsCount);
            }();
            return table;
        }

        void GetScales(double sampleRate, double* scales)
        {
            // The order is that of the parameter enum. Percentages become fractions and
            // "Lookahead" becomes host samples: 30 ms at 48000 Hz is 30 * 48 = 1440. Steps and
            // current values must share these scales, or a variation would drift away from its
            // target.
            const double fieldScales[CPitchBender::kParamsCount] = {0.01, 1.0, 1.0, 0.01, 0.001 * sampleRate, 1.0};
            std::copy(fieldScales, fieldScales + CPitchBender::kParamsCount, scales);
        }

        // Within this distance of 0 semitones the module fades to the dry signal.
        constexpr double kUnbentShift = 1e-5;
    } // namespace PitchBenderModule

    CPitchBender::CPitchBender(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_oversampler(1, kStagesCount),
          m_engine(0)
    {
        SetInputParamsInfo(PitchBenderModule::GetParamsTable());
    }

    // Everything comes along, the oversampler's states included: a copy run before its Init finds a state for
    // every channel of its engine.
    CPitchBender::CPitchBender(const CPitchBender& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_oversampler(source.m_oversampler), m_engine(source.m_engine),
          m_fadeCoefficient(source.m_fadeCoefficient), m_dryFade(source.m_dryFade), m_records(source.m_records)
    {}

    CPitchBender::~CPitchBender() = default;

    IFilter* CPitchBender::Clone() const
    {
        return new CPitchBender(*this);
    }

    const IConstFilterProductInfo& CPitchBender::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Pitch Bender", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CPitchBender::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CPitchBender::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        double scales[kParamsCount];
        PitchBenderModule::GetScales(m_sampleRate, scales);
        m_records.SetSteps(values, scales, kNoGainField, level);
    }

    void CPitchBender::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate))
            return;
        // The count is checked before the index is used. The channels are reset if SetMode returns
        // true and the engine has channels, which it lacks before OnInit.
        if (values.GetCount() > kMode && m_engine.SetMode(PitchModule::ToMode(values.GetValue(kMode))) &&
            m_engine.GetChannelsCount() > 0)
            m_engine.ResetChannels();
        double scales[kParamsCount];
        PitchBenderModule::GetScales(m_sampleRate, scales);
        m_records.SetCurrent(values, scales, kNoGainField);
        // Comes last because it reads the record just set and the engine's head count.
        UpdateSpan();
    }

    void CPitchBender::UpdateSpan()
    {
        const double* record = m_records.m_values[0];
        const double lookahead = record[kLookahead];
        const int heads = m_engine.GetExtraHeadsCount() + 1;
        // The span is in oversampled samples, each stage doubling the rate: two heads at 1440 host
        // samples give 2880 times 2^kStagesCount.
        m_engine.m_span = heads * (lookahead * (1 << kStagesCount));
        // The heads lag the input by up to the span, a lookahead per head in host samples: that long the wet
        // signal sounds on after the input stops, and is flushed from the lines.
        const double lag = std::ceil(heads * lookahead);
        const int tail = lag > 0.0 ? (lag < static_cast<double>(INT_MAX) ? static_cast<int>(lag) : INT_MAX) : 0;
        // With "Mix" at 0 none of the delayed signal is heard, so there is no tail to wait for.
        m_tailSize = record[kMix] > 0.0 ? tail : 0;
    }

    void CPitchBender::ProcessSilence(int) {}

    void CPitchBender::OnInit(const CProcessingSettings&)
    {
        // A channel needs both an input and an output to get an engine channel: two inputs and one
        // output give one.
        const int count = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        m_engine.SetChannelsCount(count);
        m_oversampler.Setup(count, kStagesCount);
        for (int s = 0; s < kStagesCount; ++s)
        {
            Algorithm::COversamplingStage& stage = m_oversampler.GetStage(s);
            stage.m_up.SetDesign(3, true);
            stage.m_down.SetDesign(3, true);
        }
        // Three heads 80 ms apart at four times the rate.
        const int line = PitchModule::GetHeadsLineLength(m_sampleRate, 0.32);
        // The lines are sized for the longest "Lookahead", 80 ms times four being the 0.32 s
        // above, so a later parameter change moves the span without resizing them.
        for (int c = 0; c < count; ++c)
            m_engine.GetChannel(c).m_line.SetCount(line);
        // A time constant of 1/46 s: 20 dB in 50 ms.
        m_fadeCoefficient = m_sampleRate > 0.0 ? std::exp(-46.051701859880914 / m_sampleRate) : 0.0;
        // Starts fully wet; if the shift is 0, the fade to dry begins with the first frame.
        m_dryFade = 0.0;
    }

    void CPitchBender::OnReset()
    {
        m_engine.ResetChannels();
        m_oversampler.ResetStages();
    }

    void CPitchBender::ProcessFrame(double* frame)
    {
        const double* record = m_records.m_values[0];
        // "Position" is a fraction here: with -12 and +12 semitones, 0.75 gives -12 + 24 * 0.75 =
        // +6.
        const double shift = record[kLoShift] + (record[kHiShift] - record[kLoShift]) * record[kPosition];
        // One minus the pitch ratio 2^(shift / 12): 0 semitones give 0, +12 give -1 and -12 give
        // 0.5.
        m_engine.m_increment = 1.0 - std::exp2(shift * 0.08333333333333333);
        const double target = std::fabs(shift) < PitchBenderModule::kUnbentShift ? 1.0 : 0.0;
        m_dryFade = FlushDouble(target + (m_dryFade - target) * m_fadeCoefficient);
        const double mix = record[kMix];
        // This is mix * (1 - m_dryFade): a mix of 0.5 with the fade at 0.25 leaves 0.375, and a
        // completed fade leaves 0.
        const double wet = mix - m_dryFade * mix;
        const int count = m_engine.GetChannelsCount();
        CEngineKernel kernel{m_engine};
        for (int c = 0; c < count; ++c)
        {
            const double x = frame[c];
            double w = x;
            // Runs even when wet is 0, so the engine keeps receiving input and a shift that sets
            // in later finds recent signal.
            m_oversampler.ProcessSample(kernel, c, &w, kStagesCount);
            frame[c] = (w - x) * wet + x;
        }
        // Outputs without an input of their own stay silent.
        for (int c = count; c < m_frameProcessor.GetOutputsCount(); ++c)
            frame[c] = 0.0;
    }

    void CPitchBender::CoreProcess(const CProcessContext& context)
    {
        if (m_frameProcessor.Prepare(*this, context))
        {
            m_frameProcessor.Process(*this, *this, context);
            // Set after the frames have run, so that the next block starts from the exact end
            // values.
            if (context.variations != nullptr)
                SetInputProperties(context.variations->GetEndProperties());
        }
        const double span = m_engine.m_span;
        // fmod with a span of 0 would turn the phases into NaN. Otherwise it brings them back
        // below the span, whose length may have changed: 5000 with a span of 2880 becomes 2120.
        if (span != 0.0)
            for (int c = 0; c < m_engine.GetChannelsCount(); ++c)
                m_engine.GetChannel(c).m_phase = std::fmod(m_engine.GetChannel(c).m_phase, span);
    }
} // namespace Pellam::Audio::DSP::Filters
