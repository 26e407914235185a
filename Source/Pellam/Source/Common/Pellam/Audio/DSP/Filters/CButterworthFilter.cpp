/*
 * Keeps a Butterworth cascade of variable order in step with two ramping parameters and runs
 * channels through it. Parameter values enter through SetVariation as w and N; BeginDesign turns
 * them into section counts, blend weights and pole sines, and the derived module then fills in the
 * coefficients. Processing reads that cascade, while UpdateOutputObjects later copies its
 * coefficients into the published gain curves. OnInit has to come before the first design, because
 * it supplies the angular factor and sizes the storage that later designs stay within.
 */
#include "Pellam/Audio/DSP/Filters/CButterworthFilter.h"

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace Pellam::Audio::DSP::Filters
{
    namespace ButterworthFilterModule
    {
        // Nothing in the table depends on the maximum order, so one instance, built on the first
        // call, serves every module.
        const CModuleCurvesTable& GetCurvesTable()
        {
            static const CModuleCurvesTable table = [] {
                using DataModel::Objects::CCurveInfo;
                const DataModel::Objects::CParamInfo frequency = FilterModule::MakeFrequencyAxis();
                // The order matches the slots LinkCurves fills: 0 is linear, 1 is dB.
                const CCurveInfo curves[2] = {
                    CCurveInfo("Frequency Response (Gain)", "", frequency, FilterModule::MakeGainAxis(), nullptr),
                    CCurveInfo("Frequency Response (Gain dB)", "", frequency, FilterModule::MakeGaindBAxis(), nullptr)};
                return CModuleCurvesTable(curves, 2);
            }();
            return table;
        }

        // "0;6;12;..." up to 6 dB per octave times the maximum order: the slope of every order.
        std::string MakeSlopeTexts(int maxOrder)
        {
            std::string texts;
            for (int order = 0; order <= maxOrder; ++order)
            {
                char text[16];
                std::snprintf(text, sizeof text, "%d", 6 * order);
                // The separator goes before each entry but the first, so a maximum of 2 gives
                // "0;6;12" with no empty entry at the end.
                if (order > 0)
                    texts += ';';
                texts += text;
            }
            return texts;
        }

        CModuleParamsTable MakeParamsTable(int maxOrder)
        {
            // The rate limit has a floor: up to a maximum order of 19 it stays at 66.67 orders per
            // second, and a maximum of 31 raises it to 32 * 3.33 = 106.67.
            DataModel::Objects::CMTSharedMetadata metadata;
            // The fastest order change, in orders per second, that the plug-in core lets a ramp make.
            DataModel::AddMaxSlopeMetadata(metadata, std::max((maxOrder + 1) * 3.3333333333333335, 66.66666666666667));
            // Entries follow the kFrequency, kSlope order. The slope's value is the order itself
            // and only its text is in dB per octave: value 4 reads "24".
            const DataModel::Objects::CParamInfo infos[CButterworthFilter::kParamsCount] = {
                FilterModule::MakeLogParam("Frequency", "Hz", 20.0, 22000.0, 20.0, ""),
                DataModel::Objects::CParamInfo(
                    kIntegerParam, 0.0, maxOrder, 0.0, "Slope", "dB/oct", "",
                    std::make_unique<DataModel::Objects::CEnumToText>(MakeSlopeTexts(maxOrder).c_str(), 0).release(),
                    nullptr, &metadata)};
            return CModuleParamsTable(infos, CButterworthFilter::kParamsCount);
        }

        // Compares exactly, so the smallest coefficient change counts as new, and a coefficient
        // that is not a number never matches.
        bool SameCoefficients(const Algorithm::BiquadSection<double>& section,
                              const Functions::CBiquadFrequencyResponse& response)
        {
            return section.b0 == response.m_b0 && section.b1 == response.m_b1 && section.b2 == response.m_b2 &&
                   section.a1 == response.m_a1 && section.a2 == response.m_a2;
        }
    } // namespace ButterworthFilterModule

    CButterworthFilter::CButterworthFilter(const Create& create)
        : m_cascade(std::max(create.channelsCount, 0), std::max(create.maxOrder, 0)),
          m_frameProcessor({std::max(create.channelsCount, 0), std::max(create.channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(create.channelsCount)),
          m_maxOrder(std::max(create.maxOrder, 0)), m_gaindBResponse(2, false), m_curveDirtyFlags(2), m_outputCurves(2)
    {
        // One sine per second-order section: a maximum order of 5 needs 2, and the clamped design
        // order never asks for more.
        m_poleSines.SetCount(m_maxOrder / 2, 0.0);
        SetInputParamsInfo(ButterworthFilterModule::MakeParamsTable(m_maxOrder));
        SetOutputCurvesInfo(ButterworthFilterModule::GetCurvesTable());
        LinkCurves();
    }

    // Takes over the ramp values, the design and the filter memories, so the copy can carry on
    // from the same state. The dB composition and the curve list are built afresh instead, since
    // they refer to this object's own responses.
    CButterworthFilter::CButterworthFilter(const CButterworthFilter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_cascade(source.m_cascade),
          m_frameProcessor(source.m_frameProcessor), m_processInfo(source.m_processInfo),
          m_angularFactor(source.m_angularFactor), m_values(source.m_values), m_maxOrder(source.m_maxOrder),
          m_designed(source.m_designed), m_poleSinesOrder(source.m_poleSinesOrder),
          m_gainResponse(source.m_gainResponse), m_gaindBResponse(2, false), m_curveDirtyFlags(2), m_outputCurves(2)
    {
        // m_poleSinesOrder is copied as well, so the sines must come along: BeginDesign would
        // otherwise see a matching order and keep the zeros.
        m_poleSines.SetCount(source.m_poleSines.GetCount(), 0.0);
        std::copy(source.m_poleSines.GetItems(), source.m_poleSines.GetItems() + source.m_poleSines.GetCount(),
                  m_poleSines.GetItems());
        LinkCurves();
    }

    CButterworthFilter::~CButterworthFilter() = default;

    // Both constructors end with this call, once the responses it refers to exist.
    void CButterworthFilter::LinkCurves()
    {
        m_outputCurves.SetValue(0, m_gainResponse);
        m_outputCurves.SetValue(1, m_gaindBResponse);
        m_gaindBResponse.SetFunction(0, &m_gainResponse);
        m_gaindBResponse.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
        m_curveDirtyFlags.GetItem(0).SetDirty();
        m_curveDirtyFlags.GetItem(1).SetDirty();
    }

    const IProcessInfo& CButterworthFilter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    // Works by difference: each value is compared with what the response holds, and the curves are
    // marked dirty only if something differed. A design that gives the same coefficients therefore
    // causes no redraw.
    void CButterworthFilter::UpdateOutputObjects()
    {
        if (!m_coefficientsChanged)
            return;
        m_coefficientsChanged = false;

        // Without a usable sample rate the responses get 0 instead of a division by an unusable
        // value.
        const double inverseSampleRate = HasSampleRate(m_sampleRate) ? 1.0 / m_sampleRate : 0.0;
        Functions::CFilterCascadeGainResponse& response = m_gainResponse;
        const int count = m_cascade.m_Sections.GetCount();
        bool changed = response.m_Biquads.GetCount() != count;
        if (changed)
            response.m_Biquads.SetCount(count, false);
        for (int i = 0; i < count; ++i)
        {
            const Algorithm::BiquadSection<double>& section = m_cascade.m_Sections[i];
            Functions::CBiquadGain& gain = response.m_Biquads[i];
            if (gain.m_InvSampleRate != inverseSampleRate)
            {
                gain.m_InvSampleRate = inverseSampleRate;
                changed = true;
            }
            if (!ButterworthFilterModule::SameCoefficients(section, gain))
            {
                gain.m_b0 = section.b0;
                gain.m_b1 = section.b1;
                gain.m_b2 = section.b2;
                gain.m_a1 = section.a1;
                gain.m_a2 = section.a2;
                changed = true;
            }
        }

        // The blend weights are not read here, so order 2.5 is shown as one full biquad plus a
        // full first-order stage, the structure of order 3.
        const bool odd = m_cascade.m_Odd != 0;
        if (response.m_UseOddStage != odd)
        {
            response.m_UseOddStage = odd;
            changed = true;
        }
        // At an even structure the odd stage keeps its old coefficients; they are compared again
        // once the structure turns odd.
        if (odd)
        {
            const Algorithm::BiquadFirstOrderSection<double>& section = m_cascade.m_FirstOrder;
            Functions::CMonoQuadGain& gain = response.m_OddFilter;
            if (gain.m_InvSampleRate != inverseSampleRate)
            {
                gain.m_InvSampleRate = inverseSampleRate;
                changed = true;
            }
            if (section.b0 != gain.m_b0 || section.b1 != gain.m_b1 || section.a1 != gain.m_a1)
            {
                gain.m_b0 = section.b0;
                gain.m_b1 = section.b1;
                gain.m_a1 = section.a1;
                changed = true;
            }
        }

        if (changed)
        {
            m_curveDirtyFlags.GetItem(0).SetDirty();
            m_curveDirtyFlags.GetItem(1).SetDirty();
        }
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CButterworthFilter::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CButterworthFilter::GetOutputCurvesDirtyFlags()
    {
        return m_curveDirtyFlags;
    }

    void CButterworthFilter::SetVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (values.GetCount() < kParamsCount)
            return;
        // Hertz become radians per sample: 1000 Hz at 48000 Hz gives about 0.1309. The scaling has
        // no offset, so it holds for the differences of higher levels as well as for the values of
        // level 0.
        m_values.Set(level, m_angularFactor * values.GetValue(kFrequency), values.GetValue(kSlope));
    }

    void CButterworthFilter::ProcessPlain(const CPlainChannels& channels)
    {
        // Channels beyond the cascade's states are not written here.
        const int count = std::min(channels.count, m_cascade.m_States.GetCount());
        const int samplesCount = channels.samplesCount;
        // Coefficients stay fixed for the block and each channel has its own memories, so the
        // channels can run one after another.
        for (int c = 0; c < count; ++c)
        {
            float* output = channels.out[c];
            m_cascade.ProcessChannel(
                m_cascade.m_States[c], channels.in[c],
                [output](int i, double y) { output[i] = FlushFloat(static_cast<float>(y)); }, samplesCount);
        }
    }

    void CButterworthFilter::ProcessSilence(int samplesCount)
    {
        // The filter's remaining ring-out is dropped: the memories go straight to zero instead of
        // decaying.
        if (samplesCount > 0)
            OnReset();
    }

    bool CButterworthFilter::IsIdleAfterSilence()
    {
        return true;
    }

    void CButterworthFilter::OnInit(const CProcessingSettings&)
    {
        // An unusable sample rate leaves the previous factor in place.
        if (HasSampleRate(m_sampleRate))
            m_angularFactor = 6.283185307179586 / m_sampleRate;
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);

        // A maximum order of 5 gives 2 second-order sections; the first-order stage lies outside
        // this array.
        const int sectionsCount = m_maxOrder / 2;
        const int order = 2 * sectionsCount + (m_cascade.m_Odd != 0 ? 1 : 0);
        m_cascade.SetChannelsCount(std::min(m_inputsCount, m_outputsCount), order);
        Core::Array<Algorithm::BiquadSection<double>>& sections = m_cascade.m_Sections;
        sections.SetCount(sectionsCount, Algorithm::BiquadSection<double>{});
        // Brings the storage itself to the full section count, so that SetCount in BeginDesign can
        // shrink and grow within it during a ramp.
        if (sections.GetSize() != sectionsCount)
        {
            sections.Resize(sectionsCount);
            sections.m_Size = sectionsCount;
        }
        for (int c = 0; c < m_cascade.m_States.GetCount(); ++c)
            m_cascade.m_States[c].Setup(order);

        // The sections were brought to the maximum order: the current order takes its own structure back, with
        // the coefficients it had (the parameters that follow an Init design again for the new rate).
        if (m_designed)
            UpdateCoefficients();
    }

    // Clears only the signal memories; the coefficients, the weights and the current order's
    // structure stay as designed.
    void CButterworthFilter::OnReset()
    {
        const int count = m_cascade.m_States.GetCount();
        for (int c = 0; c < count; ++c)
        {
            Algorithm::ButterworthFilterProc<double>::CState& state = m_cascade.m_States[c];
            std::fill(state.m_Sections.GetItems(), state.m_Sections.GetItems() + state.m_Sections.GetCount(),
                      Algorithm::BiquadSectionState<double>{});
            state.m_FirstOrder = Algorithm::BiquadFirstOrderState<double>{};
        }
    }

    bool CButterworthFilter::TakeParams(const Containers::IConstValueVector<double>& values)
    {
        // Until there is a sample rate, hertz can't be turned into w, so the values are refused
        // and the caller skips its design.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() < kParamsCount)
            return false;
        SetVariation(values, 0);
        return true;
    }

    double CButterworthFilter::GetDesignOrder() const
    {
        const double order = m_values.q[0];
        // The negated test also catches a value that is not a number, which order <= 0.0 would let
        // through to the integer conversion in BeginDesign.
        if (!(order > 0.0))
            return 0.0;
        // The upper bound keeps the section count within m_poleSines and the section storage.
        return std::min(order, static_cast<double>(m_maxOrder));
    }

    // Rounds the order up to choose the structure, then uses the weights to express how far below
    // that whole order it lies. Order 3 gives one section plus a first-order stage of weight 1.
    // The caller must fill the coefficients afterwards, since sections added here start out with
    // default values.
    CButterworthFilter::CDesign CButterworthFilter::BeginDesign()
    {
        m_designed = true;
        const double order = GetDesignOrder();
        const int ceiling = static_cast<int>(std::ceil(order));
        const int sectionsCount = ceiling / 2;
        const bool odd = (ceiling & 1) != 0;
        Algorithm::ButterworthFilterProc<double>& cascade = m_cascade;
        cascade.m_Odd = odd ? 1 : 0;
        // Within the room OnInit made for the maximum order: nothing is allocated here.
        if (sectionsCount != cascade.m_Sections.GetCount())
            cascade.m_Sections.SetCount(sectionsCount, Algorithm::BiquadSection<double>{});

        // Order 2.5 has ceiling 3 and fraction 0.5: odd, with a first-order weight of 0.5. Order
        // 1.5 has ceiling 2: its single section and the first-order stage both get 0.5. A whole
        // even order gives 1 and 0.
        const double fraction = ceiling - order;
        cascade.m_LastSectionWeight = odd ? 0.0 : 1.0 - fraction;
        cascade.m_FirstOrderWeight = odd ? 1.0 - fraction : fraction;
        // Order 3 gives a step of π / 3, so section 0 sits at π / 6 with sine 0.5. Since the order
        // exceeds its ceiling minus 1, every section's angle stays below π / 2 and its sine
        // positive. At order 0 there are no sections, so the infinite step is never multiplied.
        cascade.m_AngleStep = order > 0.0 ? 3.141592653589793 / order : std::numeric_limits<double>::infinity();

        const int channelOrder = 2 * sectionsCount + (odd ? 1 : 0);
        for (int c = 0; c < cascade.m_States.GetCount(); ++c)
            cascade.m_States[c].SetOrder(channelOrder);

        // The pole angles depend on the order alone: a ramp of the frequency alone reuses their sines.
        if (order != m_poleSinesOrder)
        {
            // The stored order starts as not a number, which differs from everything, so the first
            // design always gets here.
            m_poleSinesOrder = order;
            for (int i = 0; i < sectionsCount; ++i)
                m_poleSines[i] = std::sin((i + 0.5) * cascade.m_AngleStep);
        }

        const double w = LimitDesignFrequency(m_values.p[0]);
        // The sines are passed as a pointer into m_poleSines, so the result is meant for immediate
        // use: the next design at another order overwrites them.
        return {sectionsCount, std::sin(w), std::cos(w), m_poleSines.GetItems()};
    }
} // namespace Pellam::Audio::DSP::Filters
