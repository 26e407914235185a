/*
 * Builds a parametric equaliser as a chain of ready-made filters: low cut, low shelf, a variable
 * number of peaks, high shelf, high cut, output gain, convolver and spectrum analyser. The filters
 * are members, and Setup registers their addresses with the chain and maps their parameters and
 * curves to the product's own. Both constructors therefore finish the members before calling
 * Setup. UpdateOutputObjects later multiplies the linear curves of the filters that shape the
 * sound and presents the product in decibels as the overall curve.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleEQ.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/RoundToSignificantDigits.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Pellam::Audio::DSP::Filters
{
    namespace SimpleEQModule
    {
        const CFilterProductInfo& GetProductInfo()
        {
            static const CFilterProductInfo info(kBuiltInMaker, "EQ", "1.0", kBuiltInCopyright, "Parametric Equalizer",
                                                 kBuiltInNumber, "");
            return info;
        }

        // The axes match the parts: 20 Hz to 22 kHz is also the range of the shelf and peak
        // frequencies and of the analyser, and 40 dB either way is the range of the output gain.
        const DataModel::Objects::CCurveInfo& GetOverallCurveInfo()
        {
            static const DataModel::Objects::CCurveInfo info(
                "Input SimpleEQ", "", DataModel::Objects::CParamInfo(kRealParam, 20.0, 22000.0, 0.0, "Freq", "Hz", ""),
                DataModel::Objects::CParamInfo(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB", ""), nullptr);
            return info;
        }

        CGain::Create GainRecord(int channelsCount)
        {
            CGain::Create create;
            create.channelsCount = channelsCount;
            create.minGain = -40.0;
            create.maxGain = 40.0;
            create.format = "%+.1f";
            return create;
        }

        CButterworthFilter::Create CutRecord(int channelsCount)
        {
            CButterworthFilter::Create create;
            create.channelsCount = channelsCount;
            create.maxOrder = 20;
            return create;
        }

        // Serves both shelves and the prototype of the peak bands.
        CBiquadFilter::Create BiquadRecord(int channelsCount)
        {
            CBiquadFilter::Create create;
            create.channelsCount = channelsCount;
            return create;
        }

        CSpectrumAnalyzer::Create AnalyzerRecord(int channelsCount)
        {
            CSpectrumAnalyzer::Create create;
            create.channelsCount = channelsCount;
            create.minFrequency = 20.0;
            create.maxFrequency = 22000.0;
            create.minGain = -120.0;
            create.mixChannels = true;
            create.phase = -1.0;
            return create;
        }

        // A band switch: the band runs while its gain or slope is not 0.
        bool IsNotZero(double value)
        {
            // An exact comparison: 0.0 and -0.0 switch the band off, while even 0.01 keeps it
            // running.
            return value != 0.0;
        }

        // The default centre of peak band `band` (1 to count): spread evenly in log frequency between 100 Hz and
        // 2 kHz, rounded to two digits.
        double GetBandFrequency(int band, int count)
        {
            // Dividing by count + 1 keeps the bands off both ends. Three bands have p = 0.25, 0.5
            // and 0.75, which gives about 211, 447 and 946 Hz, rounded to 210, 450 and 950.
            const double p = static_cast<double>(band) / (count + 1);
            return Math::RoundToSignificantDigits(std::pow(2000.0, p) * std::pow(100.0, 1.0 - p), 2);
        }
    } // namespace SimpleEQModule

    // The 7 stands for the filters present whatever the band count: two cuts, two shelves, gain,
    // convolver and analyser. Three bands make a chain of 10; a negative count is taken as 0. A
    // further fixed filter has to raise this number here and in the copy constructor.
    CSimpleEQ::CSimpleEQ(const Create& create)
        : CFilterChain(std::max(create.bandsCount, 0) + 7),
          m_outputGain(SimpleEQModule::GainRecord(create.channelsCount)),
          m_lowCut(SimpleEQModule::CutRecord(create.channelsCount)),
          m_lowShelf(SimpleEQModule::BiquadRecord(create.channelsCount)),
          m_highShelf(SimpleEQModule::BiquadRecord(create.channelsCount)),
          m_highCut(SimpleEQModule::CutRecord(create.channelsCount)), m_convolver(create.channelsCount),
          m_analyzer(SimpleEQModule::AnalyzerRecord(create.channelsCount)), m_overallCurve(2, false)
    {
        const CPeakFilter band(SimpleEQModule::BiquadRecord(create.channelsCount));
        const int count = std::max(create.bandsCount, 0);
        m_peaks.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            m_peaks.push_back(band);
        // Comes last because Setup passes on the addresses of the elements of m_peaks; if the
        // vector grew afterwards, those pointers would dangle.
        Setup(create.channelsCount);
    }

    // The filters are copied, but the chain base is built anew and filled by Setup, since its
    // entries must point to this object's filters and not to the source's. The overall curve
    // starts fresh for the same reason: it refers to this object's m_bandProduct.
    CSimpleEQ::CSimpleEQ(const CSimpleEQ& source)
        : IFilter(source), CFilterChain(static_cast<int>(source.m_peaks.size()) + 7), m_outputGain(source.m_outputGain),
          m_lowCut(source.m_lowCut), m_lowShelf(source.m_lowShelf), m_peaks(source.m_peaks),
          m_highShelf(source.m_highShelf), m_highCut(source.m_highCut), m_convolver(source.m_convolver),
          m_analyzer(source.m_analyzer), m_overallCurve(2, false)
    {
        // The input count is enough, as Setup made the process info symmetric.
        Setup(source.GetProcessInfo().GetInputsInfo().GetCount());
    }

    CSimpleEQ::~CSimpleEQ() = default;

    IFilter* CSimpleEQ::Clone() const
    {
        return new CSimpleEQ(*this);
    }

    // The order of calls matters: the mapping calls without a filter index belong to the AddFilter
    // before them, so a block must be moved as a whole.
    void CSimpleEQ::Setup(int channelsCount)
    {
        using DataModel::Objects::CParamInfo;
        SetProductInfo(SimpleEQModule::GetProductInfo());
        SetProcessInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount));
        // The index is kept because UpdateOutputObjects needs it to mark the overall curve dirty.
        m_overallCurveIndex = AddOutputCurve(SimpleEQModule::GetOverallCurveInfo());

        AddFilter(&m_lowCut, 0);
        // The mapping call's result tells SetBypassParam which parameter switches the band, so no
        // separate on/off parameter is needed.
        SetBypassParam(MapInputParams("LC ", nullptr, nullptr), &SimpleEQModule::IsNotZero);
        // Curve 1 is published for the band; its linear curve 0 goes into the overall product
        // instead.
        MapOutputCurve(1, nullptr);

        AddFilter(&m_lowShelf, 0);
        const CParamInfo lowShelfFrequency = FilterModule::MakeLogParam("LS Frequency", "Hz", 20.0, 22000.0, 100.0, "");
        MapInputParam(0, &lowShelfFrequency);
        SetBypassParam(MapRenamedInputParam(1, "LS ", nullptr, nullptr), &SimpleEQModule::IsNotZero);
        MapOutputCurve(1, nullptr);

        const int count = static_cast<int>(m_peaks.size());
        for (int i = 1; i <= count; ++i)
        {
            // Large enough for any positive int: "P", ten digits, a space and the terminator take
            // 13 characters.
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "P%d ", i);
            const std::string name(prefix);
            // Bands count from 1 in their names and in GetBandFrequency, but from 0 in the vector.
            AddFilter(&m_peaks[static_cast<std::size_t>(i - 1)], 0);
            const CParamInfo frequency = FilterModule::MakeLogParam((name + "Frequency").c_str(), "Hz", 20.0, 22000.0,
                                                                    SimpleEQModule::GetBandFrequency(i, count), "");
            MapInputParam(0, &frequency);
            // Up to 10 octaves, beyond the band's own table: the value passes unchanged.
            const CParamInfo bandwidth =
                FilterModule::MakeLogParam((name + "Bandwidth").c_str(), "Oct", 0.01, 10.0, 1.0, "");
            MapInputParam(1, &bandwidth);
            SetBypassParam(MapRenamedInputParam(2, prefix, nullptr, nullptr), &SimpleEQModule::IsNotZero);
            MapOutputCurve(1, nullptr);
        }

        AddFilter(&m_highShelf, 0);
        // The shelves default to 100 Hz and 2 kHz, the same two ends between which
        // GetBandFrequency spreads the peaks.
        const CParamInfo highShelfFrequency =
            FilterModule::MakeLogParam("HS Frequency", "Hz", 20.0, 22000.0, 2000.0, "");
        MapInputParam(0, &highShelfFrequency);
        SetBypassParam(MapRenamedInputParam(1, "HS ", nullptr, nullptr), &SimpleEQModule::IsNotZero);
        MapOutputCurve(1, nullptr);

        AddFilter(&m_highCut, 0);
        SetBypassParam(MapInputParams("HC ", nullptr, nullptr), &SimpleEQModule::IsNotZero);
        MapOutputCurve(1, nullptr);

        // No bypass is set for the gain, and its parameters keep their names without a prefix.
        AddFilter(&m_outputGain, 0);
        MapInputParams(nullptr, nullptr, nullptr);

        // The index is kept because the convolver's mix and shift are mapped only after the
        // analyser has been added, when it is no longer the latest filter.
        const int convolverIndex = AddFilter(&m_convolver, 0);
        MapCustomProperty(0, nullptr);

        AddFilter(&m_analyzer, 0);
        // The analyser has no gain or slope to derive a switch from, so it gets a parameter of its
        // own.
        AddBypassParam("Analysis", false, nullptr);
        MapOutputCurve(0, nullptr);

        MapInputParam(convolverIndex, CConvolver::kMix, nullptr);
        MapInputParam(convolverIndex, CConvolver::kShift, nullptr);

        // Function 0 feeds function 1: the linear responses are multiplied first, then converted.
        // Bands of 2 and 0.5 at one frequency give 1, shown as 0 dB.
        m_overallCurve.SetFunction(0, &m_bandProduct);
        m_overallCurve.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
        SetOutputCurve(m_overallCurveIndex, m_overallCurve);
    }

    void CSimpleEQ::UpdateOutputObjects()
    {
        // The base goes first, so that the curves bound below are those left by its refresh.
        CFilterChain::UpdateOutputObjects();

        // The sources in product order, with the index of the linear curve each one publishes.
        const int count = static_cast<int>(m_peaks.size());
        // This array and fixedCurves run in parallel; an entry added to one needs its partner in
        // the other, and the 4 in the lambda has to follow.
        IFilter* const fixed[] = {&m_outputGain, &m_lowCut, &m_lowShelf, &m_convolver};
        const int fixedCurves[] = {0, 0, 0, CConvolver::kSpectrum};
        // With three peaks, slots 0 to 3 are the fixed sources, 4 to 6 the peaks, 7 the high shelf
        // and 8 the high cut. Slots beyond that would also return the high cut, so the loop's
        // bound matters.
        const auto source = [&](int slot, int& curve) -> IFilter& {
            if (slot < 4)
            {
                curve = fixedCurves[slot];
                return *fixed[slot];
            }
            curve = 0;
            if (slot < 4 + count)
                return m_peaks[static_cast<std::size_t>(slot - 4)];
            // The casts give both branches the common type that the conditional operator needs.
            return slot == 4 + count ? static_cast<IFilter&>(m_highShelf) : static_cast<IFilter&>(m_highCut);
        };

        // Rebound at every refresh: a sub-filter may have replaced its curve object.
        const int slots = count + 6;
        // One fewer than the filters in the chain: the analyser only measures and has no part in
        // the response.
        if (m_bandProduct.GetCount() != slots)
            m_bandProduct.SetCount(slots);
        bool changed = false;
        for (int slot = 0; slot < slots; ++slot)
        {
            int curve = 0;
            IFilter& filter = source(slot, curve);
            m_bandProduct.SetFunction(slot, &filter.GetOutputCurves().GetValue(curve));
            Core::IDirty& flag = filter.GetOutputCurvesDirtyFlags().GetItem(curve);
            // The loop goes on after the first dirty flag, so that the flags of the remaining
            // sources are cleaned too; one left set would report the same change again at the next
            // refresh.
            if (flag.IsDirty())
            {
                changed = true;
                flag.SetClean();
            }
        }
        m_overallCurve.SetFunction(0, &m_bandProduct);
        m_overallCurve.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
        // Rebinding alone does not count as a change: the overall curve is marked dirty only if a
        // source was.
        if (changed)
            GetOutputCurvesDirtyFlags().GetItem(m_overallCurveIndex).SetDirty();
    }
} // namespace Pellam::Audio::DSP::Filters
