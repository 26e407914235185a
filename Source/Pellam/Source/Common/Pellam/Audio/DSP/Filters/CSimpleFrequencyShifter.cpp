#include "Pellam/Audio/DSP/Filters/CSimpleFrequencyShifter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CFunctionPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace Pellam::Audio::DSP::Filters
{
    namespace FrequencyShifterModule
    {
        constexpr double kTwoPi = 2.0 * std::numbers::pi;
        constexpr double kQuarterTurn = 0.5 * std::numbers::pi;
        // ln 10 in single precision: 90 % of a step in the smoothing time.
        constexpr double kLn10 = 2.3025851249694824;
        // Below 88 kHz the modulation runs at twice the host rate.
        constexpr double kOversamplingLimit = 88000.0;
        // A high-pass cut-off, in cycles per host sample, stays below half the host rate: at very low host rates
        // the cut-offs that follow the shift would reach it, where the bilinear design's poles leave the unit circle.
        constexpr double kMaxCutoff = 0.49;
        // How close the phase lock's weight comes to its target before it counts as settled.
        constexpr double kLockSettled = 0.001;
        // The high-passes' pole-angle step: π / 12.
        constexpr double kAngleStep = 0.2617993877991494;

        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                auto shiftText = std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", false, "{value}");
                // Small shifts get most of the knob's travel: the centre is 0 Hz, a quarter turn either way 500 Hz.
                auto shiftMapper = std::make_unique<DataModel::Objects::CFunctionPositionMapper>(
                    kRealParam, -2000.0, 2000.0,
                    Math::TFunction<&Math::FunctionsLibrary::NormSymSquare>::GetStaticInstance().Clone(),
                    Math::TFunction<&Math::FunctionsLibrary::NormSymSquareRoot>::GetStaticInstance().Clone());
                const CParamInfo infos[CSimpleFrequencyShifter::kParamsCount] = {
                    CParamInfo(kIntegerParam, 0.0, 1.0, 0.0, "Mode", "", "",
                               std::make_unique<DataModel::Objects::CEnumToText>("Shift;Ring", 0).release()),
                    CParamInfo(kRealParam, -2000.0, 2000.0, 0.0, "Shift", "Hz", "", shiftText.release(),
                               shiftMapper.release()),
                    LFOModule::MakePercentParam("Spread", 0.0), LFOModule::MakePercentParam("Mix", 100.0),
                    LFOModule::MakeGainParam()};
                return CModuleParamsTable(infos, CSimpleFrequencyShifter::kParamsCount);
            }();
            return table;
        }

        // Bilinear high-pass sections of a Butterworth cascade at w radians per host sample, section j with
        // quality 1 / (2 sin((2j + 1) π / 24)).
        void DesignHighPass(Algorithm::ButterworthFilterProc<double>& cascade, const double* sectionSines, double w)
        {
            const double s = std::sin(w);
            const double c = std::cos(w);
            const int count = std::min(cascade.m_Sections.GetCount(), CFrequencyShifterChannel::kHighPassSections);
            Algorithm::BiquadSection<double>* sections = cascade.m_Sections.GetItems();
            for (int j = 0; j < count; ++j)
            {
                const double alpha = sectionSines[j] * s;
                const double a0 = 1.0 + alpha;
                Algorithm::BiquadSection<double>& section = sections[j];
                section.b0 = (1.0 + c) / (2.0 * a0);
                section.b1 = -(1.0 + c) / a0;
                section.b2 = section.b0;
                section.a1 = 2.0 * c / a0;
                section.a2 = (alpha - 1.0) / a0;
            }
        }

        // A cut-off in cycles per host sample as radians, kept below half the host rate.
        double CutoffToRadians(double cutoff)
        {
            return std::min(cutoff, kMaxCutoff) * kTwoPi;
        }

        void ClearCascadeState(Algorithm::BiquadFiltersCascadeState<double>& state)
        {
            std::fill(state.m_Sections.GetItems(), state.m_Sections.GetItems() + state.m_Sections.GetCount(),
                      Algorithm::BiquadSectionState<double>{});
            state.m_FirstOrder = Algorithm::BiquadFirstOrderState<double>{};
        }

        void SetupHighPass(Algorithm::ButterworthFilterProc<double>& cascade,
                           Algorithm::BiquadFiltersCascadeState<double>& state)
        {
            cascade.m_Sections.SetCount(CFrequencyShifterChannel::kHighPassSections,
                                        Algorithm::BiquadSection<double>{});
            state.Setup(CFrequencyShifterChannel::kHighPassOrder);
            cascade.m_AngleStep = kAngleStep;
            cascade.m_Odd = 0;
            cascade.m_LastSectionWeight = 0.0;
            cascade.m_FirstOrderWeight = 0.0;
            state.SetOrder(CFrequencyShifterChannel::kHighPassOrder);
        }

        // One sample through a cascade's sections as the plain biquad cascade runs them (the Butterworth modules'
        // blending is not used here).
        double RunHighPass(const Algorithm::BiquadFiltersCascadeProc<double>& cascade,
                           Algorithm::BiquadFiltersCascadeState<double>& state, double x)
        {
            cascade.ProcessSample(state, x);
            return x;
        }

        // One-pole smoothing of a weight towards its target, flushed.
        double Smooth(double weight, double target, double k)
        {
            return FlushDouble(weight + (target - weight) * k);
        }
    } // namespace FrequencyShifterModule

    CFrequencyShifterChannel::CFrequencyShifterChannel() : m_lowPass(0, 0), m_preHighPass(0, 4), m_postHighPass(0, 4) {}

    void CFrequencyShifterChannel::Setup()
    {
        m_lowPass.SetDesign(kLowPassOrder, true);
        FrequencyShifterModule::SetupHighPass(m_preHighPass, m_preState);
        FrequencyShifterModule::SetupHighPass(m_postHighPass, m_postState);
        m_sineState.SetOrder(kLowPassOrder);
        m_cosineState.SetOrder(kLowPassOrder);
    }

    void CFrequencyShifterChannel::Clear()
    {
        m_phase1 = 0.0;
        m_phase2 = 0.0;
        m_preWeight = 0.0;
        m_postWeight = 0.0;
        m_sineState.Clear();
        m_cosineState.Clear();
        FrequencyShifterModule::ClearCascadeState(m_preState);
        FrequencyShifterModule::ClearCascadeState(m_postState);
    }

    CSimpleFrequencyShifter::CSimpleFrequencyShifter(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_oversampler(std::max(channelsCount, 0), 4),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)),
          m_channels(static_cast<std::size_t>(std::max(channelsCount, 0)))
    {
        SetInputParamsInfo(FrequencyShifterModule::GetParamsTable());
        m_records.Clear(kGain);
        double scales[kParamsCount];
        GetScales(scales);
        m_records.SetDefaults(GetParamsInfo(), scales, kGain);
        for (int j = 0; j < CFrequencyShifterChannel::kHighPassSections; ++j)
            m_sectionSines[j] = std::sin((j + 0.5) * FrequencyShifterModule::kAngleStep);
    }

    // The record comes along, so that a ramp of the copy's first block starts from the source's values.
    CSimpleFrequencyShifter::CSimpleFrequencyShifter(const CSimpleFrequencyShifter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_oversampler(source.m_oversampler), m_processInfo(source.m_processInfo), m_records(source.m_records),
          m_channels(source.m_channels), m_smoothing(source.m_smoothing), m_lockTarget(source.m_lockTarget),
          m_lockWeight(source.m_lockWeight), m_rateFactor(source.m_rateFactor), m_recordRate(source.m_recordRate)
    {
        std::copy(std::begin(source.m_sectionSines), std::end(source.m_sectionSines), std::begin(m_sectionSines));
    }

    CSimpleFrequencyShifter::~CSimpleFrequencyShifter() = default;

    IFilter* CSimpleFrequencyShifter::Clone() const
    {
        return new CSimpleFrequencyShifter(*this);
    }

    const IConstFilterProductInfo& CSimpleFrequencyShifter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Freq Shifter", "1.1", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimpleFrequencyShifter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CSimpleFrequencyShifter::GetScales(double* scales) const
    {
        scales[kMode] = 1.0;
        scales[kShift] = m_sampleRate > 0.0 ? 1.0 / m_sampleRate : 0.0;
        scales[kSpread] = 0.01;
        scales[kMix] = 0.01;
        scales[kGain] = 1.0;
    }

    void CSimpleFrequencyShifter::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        double scales[kParamsCount];
        GetScales(scales);
        m_records.SetSteps(values, scales, kGain, level);
    }

    void CSimpleFrequencyShifter::AdvanceVariation(int level)
    {
        m_records.Advance(level, kGain);
    }

    void CSimpleFrequencyShifter::UpdateCoefficients()
    {
        using namespace FrequencyShifterModule;
        const double* record = m_records.m_values[0];
        const int count = static_cast<int>(m_channels.size());
        const double d = m_sampleRate > 0.0 ? 10.0 / m_sampleRate : 0.0;
        const double shift = record[kShift];
        // One channel has nowhere to spread to.
        const double step = count >= 2 ? record[kSpread] * -2.0 / (count - 1) : 0.0;
        const double mode = std::clamp(record[kMode], 0.0, 1.0);
        double e = 1.0;
        for (CFrequencyShifterChannel& channel : m_channels)
        {
            channel.m_mode = mode;
            const double a = shift * e;
            channel.m_increment2 = (m_rateFactor * a + 0.25) * kTwoPi;
            DesignHighPass(channel.m_preHighPass, m_sectionSines, CutoffToRadians(std::fabs(a) * 1.3 + d));
            DesignHighPass(channel.m_postHighPass, m_sectionSines, CutoffToRadians(std::fabs(a) * 1.05 + d));
            e += step;
        }
    }

    void CSimpleFrequencyShifter::UpdateTargets()
    {
        const double* record = m_records.m_values[0];
        const bool shiftMode = ToIntegerParam(record[kMode], 0, 1) == 0;
        for (CFrequencyShifterChannel& channel : m_channels)
        {
            channel.m_increment1 = FrequencyShifterModule::kQuarterTurn;
            channel.m_preTarget = shiftMode && channel.m_increment2 < FrequencyShifterModule::kQuarterTurn ? 1.0 : 0.0;
            channel.m_postTarget = shiftMode && channel.m_increment2 > FrequencyShifterModule::kQuarterTurn ? 1.0 : 0.0;
        }
        m_lockTarget = record[kSpread] == 0.0 ? 0.0 : 1.0;
    }

    void CSimpleFrequencyShifter::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Before the first Init (and for a rate that makes no sense) there is nothing to convert to.
        if (!(m_sampleRate > 0.0))
            return;
        double scales[kParamsCount];
        GetScales(scales);
        m_records.SetCurrent(values, scales, kGain);
        m_recordRate = m_sampleRate;
        UpdateCoefficients();
        UpdateTargets();
    }

    void CSimpleFrequencyShifter::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        const int outputs = std::max(m_outputsCount, 0);
        m_channels.resize(static_cast<std::size_t>(outputs));
        for (CFrequencyShifterChannel& channel : m_channels)
            channel.Setup();
        m_smoothing = m_sampleRate > 0.0 ? 1.0 - std::exp(-FrequencyShifterModule::kLn10 / (0.01 * m_sampleRate)) : 1.0;

        m_oversampler.Setup(outputs, 1);
        if (m_sampleRate < FrequencyShifterModule::kOversamplingLimit)
        {
            m_rateFactor = 0.5;
        }
        else
        {
            m_oversampler.SetStagesCount(0);
            m_rateFactor = 1.0;
        }
        for (int s = 0; s < m_oversampler.GetStagesCount(); ++s)
        {
            Algorithm::COversamplingStage& stage = m_oversampler.GetStage(s);
            stage.m_up.SetDesign(3, true);
            stage.m_down.SetDesign(3, true);
        }

        // The shift in force keeps its hertz at a new rate, and the channels follow the new rate and count even
        // when no parameter update comes after this Init.
        if (m_sampleRate > 0.0)
        {
            if (m_recordRate > 0.0)
                m_records.m_values[0][kShift] *= m_recordRate / m_sampleRate;
            m_recordRate = m_sampleRate;
            UpdateCoefficients();
            UpdateTargets();
        }
    }

    void CSimpleFrequencyShifter::OnReset()
    {
        for (CFrequencyShifterChannel& channel : m_channels)
            channel.Clear();
        m_oversampler.ResetStages();
        // The filters are in or out at once after a reset, without a fade.
        for (CFrequencyShifterChannel& channel : m_channels)
        {
            channel.m_preWeight = channel.m_preTarget;
            channel.m_postWeight = channel.m_postTarget;
        }
        m_lockWeight = m_lockTarget;
    }

    void CSimpleFrequencyShifter::ProcessFrame(double* frame)
    {
        using namespace FrequencyShifterModule;
        const double k = m_smoothing;
        m_lockWeight = Smooth(m_lockWeight, m_lockTarget, k);
        // Once close, the lock weight lands on its target: the second phases are wrapped from then on, and a pull
        // of weight just below 1 would turn each wrap into a phase step that depends on where blocks end.
        if (std::fabs(m_lockWeight - m_lockTarget) < kLockSettled)
            m_lockWeight = m_lockTarget;
        const double lock = m_lockWeight;
        const double mix = m_records.m_values[0][kMix];
        const double gain = m_records.m_values[0][kGain];
        const int stages = m_oversampler.GetStagesCount();
        const int count = static_cast<int>(m_channels.size());
        double reference = 0.0;
        for (int c = 0; c < count; ++c)
        {
            CFrequencyShifterChannel& channel = m_channels[static_cast<std::size_t>(c)];
            const double x = frame[c];
            channel.m_preWeight = Smooth(channel.m_preWeight, channel.m_preTarget, k);
            channel.m_postWeight = Smooth(channel.m_postWeight, channel.m_postTarget, k);

            double v = x + (RunHighPass(channel.m_preHighPass, channel.m_preState, x) - x) * channel.m_preWeight;
            auto weaver = [&channel](int, double& s) { channel.Modulate(s); };
            m_oversampler.ProcessSample(weaver, c, &v, stages);
            v += (RunHighPass(channel.m_postHighPass, channel.m_postState, v) - v) * channel.m_postWeight;
            frame[c] = ((v - x) * mix + x) * gain;

            // Pulls every channel's second oscillator onto the first's while the lock weight falls to 0.
            if (c == 0)
                reference = channel.m_phase2;
            else
                channel.m_phase2 = reference + (channel.m_phase2 - reference) * lock;
        }
    }

    void CSimpleFrequencyShifter::WrapPhases()
    {
        const bool settled = !(std::fabs(m_lockWeight - m_lockTarget) >= FrequencyShifterModule::kLockSettled);
        for (CFrequencyShifterChannel& channel : m_channels)
        {
            channel.m_phase1 = std::fmod(channel.m_phase1, FrequencyShifterModule::kTwoPi);
            if (settled)
                channel.m_phase2 = std::fmod(channel.m_phase2, FrequencyShifterModule::kTwoPi);
        }
    }

    void CSimpleFrequencyShifter::CoreProcess(const CProcessContext& context)
    {
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        m_frameProcessor.Process(*this, *this, context);
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
        WrapPhases();
    }
} // namespace Pellam::Audio::DSP::Filters
