#pragma once

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CMeterBank.h"
#include "Pellam/Audio/DSP/TMultibandFromFilterBase.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CFunctionsComposition.h"
#include "Pellam/Math/CTodBFunction.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunctionsOperation.h"
#include "PluginsFilters/CZarveloCoreSettings.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace PluginsFilters
{
    namespace ZarveloCoreDetail
    {
        // Process-wide constants the curves fall back on: 1 for a bypassed band's own response, 0 for a band
        // that is muted or beyond the band count. Never destroyed, since curves handed out may refer to them.
        const Pellam::Math::IFunction& One();
        const Pellam::Math::IFunction& Zero();

        inline bool AnyDirty(const Pellam::Audio::DSP::CPropertyDirtyFlags& flags)
        {
            for (int i = 0; i < flags.m_Elements.GetCount(); ++i)
                if (flags.m_Elements[i].Pellam::Core::CDirty::IsDirty())
                    return true;
            return false;
        }
    } // namespace ZarveloCoreDetail

    // The multiband core of the product: the multiband module over channel strips, with its product record and
    // its frequency-response curves in dB. For each band filter curve in the band curve indexes, one curve per
    // band (band filter response × the band's crossover response); for each in the total curve indexes, one
    // curve of the whole (the sum of those products over the bands). Totals come first; all range over ±200 dB.
    template <class TFilter> class TZarveloCore : public Pellam::Audio::DSP::TMultibandFromFilterBase<TFilter>
    {
        using Base = Pellam::Audio::DSP::TMultibandFromFilterBase<TFilter>;

    public:
        using CProduct = Pellam::Math::TFunctionsOperation<&Pellam::Math::FunctionsLibrary::Product>;
        using CSum = Pellam::Math::TFunctionsOperation<&Pellam::Math::FunctionsLibrary::Sum>;

        explicit TZarveloCore(const CZarveloCoreSettings& settings);
        // The copy's curves are its own objects, wired to its own band filters and responses.
        TZarveloCore(const TZarveloCore& source);
        TZarveloCore& operator=(const TZarveloCore&) = delete;
        ~TZarveloCore() override;

        Pellam::Audio::DSP::IFilter* Clone() const override { return new TZarveloCore(*this); }
        const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;

        // Band filters that can leave their meters to a bank get one: their meters run together after every block.
        void Init(double sampleRate, const Pellam::Audio::DSP::CProcessingSettings& settings) override;
        // From now on the band filters' meters go to lanes firstLane, firstLane + 1, ... of the owner's bank, which
        // the owner inits and runs after every block (with its own meters); null takes back the core's own bank.
        // The bank outlives the attachment.
        void AttachMeterBank(Pellam::Audio::DSP::CMeterBank* bank, int firstLane);
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override;
        bool ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext& context) override;
        // Rebuilds the band responses after a layout change, updates the band filters' output objects, and flags
        // the curves whose shape may have changed: every curve after a layout change, else the curves of bands
        // whose filter curve changed, and the totals.
        void UpdateOutputObjects() override;
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputCurvesDirtyFlags() override
        {
            return m_CurveDirtyFlags;
        }

        int GetTotalCurvesCount() const { return m_TotalCurveIndexes.GetCount(); }
        int GetBandCurvesCount() const { return m_BandCurveIndexes.GetCount(); }
        // Output curve index of band's curve for band curve index k.
        int GetBandCurveIndex(int k, int band) const
        {
            return GetTotalCurvesCount() + k * this->m_Settings.maxBands + band;
        }

    private:
        void SetUpCurves();
        // The strip and band terms of every product, from the bands' current switches and count.
        void WireTerms();
        const Pellam::Math::IFunction& GetFilterTerm(int band, int curveIndex) const;
        const Pellam::Math::IFunction& GetBandTerm(int band) const;

        Pellam::Core::Array<int> m_BandCurveIndexes;
        Pellam::Core::Array<int> m_TotalCurveIndexes;
        // Index k · maxBands + band.
        std::vector<std::unique_ptr<CProduct>> m_BandProducts;
        // Index t · maxBands + band.
        std::vector<std::unique_ptr<CProduct>> m_TotalProducts;
        std::vector<std::unique_ptr<CSum>> m_TotalSums;
        std::vector<std::unique_ptr<Pellam::Math::CFunctionsComposition>> m_Compositions;
        Pellam::Audio::DSP::Functions::CTodBFunction m_dBConverter;
        typename Base::CDirtyFlags m_CurveDirtyFlags;
        // Declared after the band filters (in the base), so that it outlives their attachment.
        Pellam::Audio::DSP::CMeterBank m_MeterBank;
        // The owner's bank, or null.
        Pellam::Audio::DSP::CMeterBank* m_OwnerMeterBank = nullptr;
        int m_FirstMeterLane = 0;

        static constexpr bool kBankedMeters = requires(TFilter & filter) { filter.AttachMeterBank(nullptr, 0); };
    };

    template <class TFilter>
    TZarveloCore<TFilter>::TZarveloCore(const CZarveloCoreSettings& settings) : Base(settings.multiband)
    {
        CZarveloCoreSettings::CopyIndexes(m_BandCurveIndexes, settings.bandCurveIndexes);
        CZarveloCoreSettings::CopyIndexes(m_TotalCurveIndexes, settings.totalCurveIndexes);
        SetUpCurves();
    }

    template <class TFilter>
    TZarveloCore<TFilter>::TZarveloCore(const TZarveloCore& source)
        : Pellam::Audio::DSP::IFilter(source), Base(source), m_dBConverter(source.m_dBConverter)
    {
        CZarveloCoreSettings::CopyIndexes(m_BandCurveIndexes, source.m_BandCurveIndexes);
        CZarveloCoreSettings::CopyIndexes(m_TotalCurveIndexes, source.m_TotalCurveIndexes);
        SetUpCurves();
        for (int i = 0; i < m_CurveDirtyFlags.GetCount(); ++i)
        {
            if (source.m_CurveDirtyFlags.GetItem(i).IsDirty())
                m_CurveDirtyFlags.GetItem(i).SetDirty();
        }
    }

    template <class TFilter> TZarveloCore<TFilter>::~TZarveloCore()
    {
        // Compositions first: they refer to the sums and products.
        m_Compositions.clear();
        m_TotalSums.clear();
        m_TotalProducts.clear();
        m_BandProducts.clear();
    }

    template <class TFilter>
    const Pellam::Audio::DSP::IConstFilterProductInfo& TZarveloCore<TFilter>::GetProductInfo() const
    {
        static const Pellam::Audio::DSP::CFilterProductInfo info("Quenmar", "Zarvelo Core", "1.0",
                                                                 "Copyright (c) Quenmar", "", 13, "");
        return info;
    }

    template <class TFilter>
    void TZarveloCore<TFilter>::Init(double sampleRate, const Pellam::Audio::DSP::CProcessingSettings& settings)
    {
        Base::Init(sampleRate, settings);
        if (m_OwnerMeterBank == nullptr)
            m_MeterBank.Init(settings.maxBlockSize);
        AttachMeterBank(m_OwnerMeterBank, m_FirstMeterLane);
    }

    template <class TFilter>
    void TZarveloCore<TFilter>::AttachMeterBank(Pellam::Audio::DSP::CMeterBank* bank, int firstLane)
    {
        m_OwnerMeterBank = bank;
        m_FirstMeterLane = bank != nullptr ? firstLane : 0;
        if constexpr (kBankedMeters)
        {
            Pellam::Audio::DSP::CMeterBank* target = bank != nullptr ? bank : &m_MeterBank;
            for (int b = 0; b < this->m_Settings.maxBands; ++b)
            {
                const int lane = m_FirstMeterLane + b;
                this->GetBandFilter(b).AttachMeterBank(lane < Pellam::Audio::DSP::CMeterBank::kLanes ? target : nullptr,
                                                       lane);
            }
        }
    }

    template <class TFilter> void TZarveloCore<TFilter>::Process(const Pellam::Audio::DSP::CProcessContext& context)
    {
        Base::Process(context);
        if (m_OwnerMeterBank == nullptr)
            m_MeterBank.Run();
    }

    template <class TFilter>
    bool TZarveloCore<TFilter>::ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext& context)
    {
        const bool active = Base::ProcessSilentInput(context);
        if (m_OwnerMeterBank == nullptr)
            m_MeterBank.Run();
        return active;
    }

    template <class TFilter> void TZarveloCore<TFilter>::SetUpCurves()
    {
        // Built now rather than by the first curve rewiring, which runs on the audio thread.
        ZarveloCoreDetail::One();
        ZarveloCoreDetail::Zero();
        const int maxBands = this->m_Settings.maxBands;
        const int c = m_BandCurveIndexes.GetCount();
        const int d = m_TotalCurveIndexes.GetCount();
        const int f = d + c * maxBands;
        m_dBConverter.m_MindB = -200.0;
        m_dBConverter.m_MaxdB = 200.0;

        for (int i = 0; i < c * maxBands; ++i)
            m_BandProducts.push_back(std::make_unique<CProduct>(2, false));
        for (int i = 0; i < d * maxBands; ++i)
            m_TotalProducts.push_back(std::make_unique<CProduct>(2, false));
        for (int t = 0; t < d; ++t)
        {
            m_TotalSums.push_back(std::make_unique<CSum>(maxBands, false));
            for (int b = 0; b < maxBands; ++b)
                m_TotalSums[t]->SetFunction(b, m_TotalProducts[t * maxBands + b].get());
        }
        for (int i = 0; i < f; ++i)
            m_Compositions.push_back(std::make_unique<Pellam::Math::CFunctionsComposition>(2, false));
        for (int t = 0; t < d; ++t)
            m_Compositions[t]->SetFunction(0, m_TotalSums[t].get());
        for (int k = 0; k < c; ++k)
            for (int b = 0; b < maxBands; ++b)
                m_Compositions[GetBandCurveIndex(k, b)]->SetFunction(0, m_BandProducts[k * maxBands + b].get());
        for (int i = 0; i < f; ++i)
            m_Compositions[i]->SetFunction(1, &m_dBConverter);

        this->m_OutputCurves.m_Pointers.SetCount(f, true);
        for (int i = 0; i < f; ++i)
            this->m_OutputCurves.m_Pointers[i] = m_Compositions[i].get();
        m_CurveDirtyFlags.m_Elements.SetCount(f, true);

        using Pellam::DataModel::Objects::CParamInfo;
        const CParamInfo frequency(2, 20.0, 22000.0, 20.0, "Frequency", "Hz");
        this->m_OutputCurvesInfo.m_Elements.SetCount(f, true);
        for (int i = 0; i < f; ++i)
        {
            Pellam::DataModel::Objects::CCurveInfo& info = this->m_OutputCurvesInfo.m_Elements[i];
            info.SetXInfo(frequency);
            info.SetYInfo(CParamInfo(2, -60.0, 60.0, i < d ? 0.0 : -60.0, "Gain", "dB"));
        }
        WireTerms();
    }

    template <class TFilter>
    const Pellam::Math::IFunction& TZarveloCore<TFilter>::GetFilterTerm(int band, int curveIndex) const
    {
        const TFilter& filter = this->m_Filters[band];
        const Pellam::Containers::IConstValueVector<const Pellam::Math::IFunction&>& curves = filter.GetOutputCurves();
        if (curveIndex < 0 || curveIndex >= curves.GetCount() || !this->m_BypassManagers[band].IsActive())
            return ZarveloCoreDetail::One();
        return curves.GetValue(curveIndex);
    }

    template <class TFilter> const Pellam::Math::IFunction& TZarveloCore<TFilter>::GetBandTerm(int band) const
    {
        const Pellam::Math::IFunction* response = this->m_ResponseCurves.GetBandResponse(band);
        if (response == nullptr || band >= this->m_BandsCount || this->m_MuteFaders[band].IsSecondSelected())
            return ZarveloCoreDetail::Zero();
        return *response;
    }

    template <class TFilter> void TZarveloCore<TFilter>::WireTerms()
    {
        const int maxBands = this->m_Settings.maxBands;
        for (int k = 0; k < m_BandCurveIndexes.GetCount(); ++k)
        {
            for (int b = 0; b < maxBands; ++b)
            {
                CProduct& product = *m_BandProducts[k * maxBands + b];
                product.SetFunction(0, &GetFilterTerm(b, m_BandCurveIndexes[k]));
                product.SetFunction(1, &GetBandTerm(b));
            }
        }
        for (int t = 0; t < m_TotalCurveIndexes.GetCount(); ++t)
        {
            for (int b = 0; b < maxBands; ++b)
            {
                CProduct& product = *m_TotalProducts[t * maxBands + b];
                product.SetFunction(0, &GetFilterTerm(b, m_TotalCurveIndexes[t]));
                product.SetFunction(1, &GetBandTerm(b));
            }
        }
    }

    template <class TFilter> void TZarveloCore<TFilter>::UpdateOutputObjects()
    {
        const int maxBands = this->m_Settings.maxBands;
        const bool changed = this->RebuildResponsesIfNeeded();
        // The strips are held by their own type, so their refresh needs no table.
        for (int b = 0; b < maxBands; ++b)
            this->m_Filters[b].TFilter::UpdateOutputObjects();
        this->CollectOutputStrings();
        if (changed)
            WireTerms();

        // Band by band, each strip's flags asked for once: a band's curves follow its own flags, a total curve
        // any band's, and the flags are clean once read. A strip whose flags are all clean leaves every curve
        // and flag as it is, so it is passed over after one look at its flags.
        const int bandCurves = m_BandCurveIndexes.GetCount();
        const int totalCurves = m_TotalCurveIndexes.GetCount();
        for (int b = 0; b < maxBands; ++b)
        {
            typename Base::CDirtyFlags& flags = this->m_Filters[b].GetOwnOutputCurvesDirtyFlags();
            const int flagsCount = flags.m_Elements.GetCount();
            if (!changed && !ZarveloCoreDetail::AnyDirty(flags))
                continue;
            const auto isDirty = [&flags, flagsCount](int index) {
                return index >= 0 && index < flagsCount && flags.m_Elements[index].Pellam::Core::CDirty::IsDirty();
            };
            for (int k = 0; k < bandCurves; ++k)
                if (changed || isDirty(m_BandCurveIndexes[k]))
                    m_CurveDirtyFlags.m_Elements[GetBandCurveIndex(k, b)].Pellam::Core::CDirty::SetDirty();
            for (int t = 0; t < totalCurves; ++t)
                if (changed || isDirty(m_TotalCurveIndexes[t]))
                    m_CurveDirtyFlags.m_Elements[t].Pellam::Core::CDirty::SetDirty();
            for (int k = 0; k < bandCurves; ++k)
                if (m_BandCurveIndexes[k] >= 0 && m_BandCurveIndexes[k] < flagsCount)
                    flags.m_Elements[m_BandCurveIndexes[k]].Pellam::Core::CDirty::SetClean();
            for (int t = 0; t < totalCurves; ++t)
                if (m_TotalCurveIndexes[t] >= 0 && m_TotalCurveIndexes[t] < flagsCount)
                    flags.m_Elements[m_TotalCurveIndexes[t]].Pellam::Core::CDirty::SetClean();
        }
    }

    class CMixerChannel;
    class CDualMixerChannel;
    class CStereoMixerChannel;
    // The product's core over the channel strips of each build.
    using CZarveloCore = TZarveloCore<CMixerChannel>;
    using CDualZarveloCore = TZarveloCore<CDualMixerChannel>;
    using CStereoZarveloCore = TZarveloCore<CStereoMixerChannel>;
} // namespace PluginsFilters
