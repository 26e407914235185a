#include "PluginsFilters/CZarvelo.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/IDynamicObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace PluginsFilters
{
    namespace ZarveloDetail
    {
        namespace DSP = Pellam::Audio::DSP;
        namespace Filters = Pellam::Audio::DSP::Filters;
        namespace Objects = Pellam::DataModel::Objects;

        constexpr int kReal = 2;

        Filters::CSpectrumAnalyzer::Create AnalyzerSettings()
        {
            Filters::CSpectrumAnalyzer::Create create;
            create.channelsCount = 1;
            create.minFrequency = 20.0;
            create.maxFrequency = 22000.0;
            create.minGain = -120.0;
            create.mixChannels = false;
            create.phase = -1.0;
            return create;
        }

        Filters::CGain::Create GainSettings()
        {
            Filters::CGain::Create create;
            create.channelsCount = 1;
            create.minGain = -60.0;
            create.maxGain = 60.0;
            create.format = "%+.2f";
            return create;
        }

        Filters::CPeakMeter::Create PeakMeterSettings()
        {
            Filters::CPeakMeter::Create create;
            create.channelsCount = 1;
            create.floor = -60.0;
            create.ceiling = 0.0;
            create.maxCeiling = 10.0;
            create.privateOutputs = false;
            return create;
        }

        const DSP::IConstFilterProductInfo& ProductInfo()
        {
            static const DSP::CFilterProductInfo info("Quenmar", "Zarvelo", "3.0", "Copyright (c) Quenmar",
                                                      "Spectrum Shaper", 13, "");
            return info;
        }

        const Pellam::Audio::PluginHost::CParamsMappingTable*
        AsMappingTable(const Objects::IDynamicPropertyValue& value)
        {
            return Pellam::Runtime::GetInterfaceOf<Pellam::Audio::PluginHost::CParamsMappingTable>(value);
        }

        bool IsFlagged(const DSP::IConstFilterProperties& values, int kind, int index)
        {
            const Pellam::Containers::IConstVector<Pellam::Core::IDirty>& flags = values.GetDirtyFlags(kind);
            return index >= 0 && index < flags.GetCount() && flags.GetItem(index).IsDirty();
        }

        // Position 0 to 1 on the parameter's own scale.
        double ValueAtPosition(const Objects::IConstParamInfo& info, double position)
        {
            if (const Objects::IParamPositionMapper* mapper = info.GetPositionMapper())
                return mapper->PositionToValue(position);
            return info.GetMin() + position * (info.GetMax() - info.GetMin());
        }
    } // namespace ZarveloDetail

    CZarvelo::CZarvelo()
        : Pellam::Audio::DSP::CFilterChain(kItemsCount), m_Core(MakeZarveloCoreSettings()),
          m_Analyzer(ZarveloDetail::AnalyzerSettings()), m_Gain(ZarveloDetail::GainSettings()),
          m_PeakMeter(ZarveloDetail::PeakMeterSettings())
    {
        BuildLists();
    }

    CZarvelo::CZarvelo(const CZarvelo& source)
        : Pellam::Audio::DSP::IFilter(), Pellam::Audio::DSP::CFilterChain(kItemsCount), m_Core(source.m_Core),
          m_Analyzer(source.m_Analyzer), m_Gain(ZarveloDetail::GainSettings()), m_PeakMeter(source.m_PeakMeter)
    {
        BuildLists();
        m_FirstMacroIndex = source.m_FirstMacroIndex;
        m_MappingIndex = source.m_MappingIndex;
    }

    CZarvelo::~CZarvelo()
    {
        Pellam::Audio::DSP::ICustomPropertyItem* held = m_HeldMapping;
        m_HeldMapping = nullptr;
        if (held != nullptr)
            held->Release();
    }

    void CZarvelo::BuildLists()
    {
        namespace Objects = ZarveloDetail::Objects;
        m_HeldMapping = nullptr;
        SetProductInfo(ZarveloDetail::ProductInfo());

        // The sub-filters are members: the chain borrows them.
        AddFilter(&m_Core, 0);
        MapInputParams(nullptr, nullptr, nullptr);
        MapCustomProperties(nullptr, nullptr);
        MapOutputParams(nullptr, nullptr);
        MapOutputCurves(nullptr, nullptr);

        AddFilter(&m_Gain, 0);
        MapInputParam(Pellam::Audio::DSP::Filters::CGain::kGain, nullptr);

        AddFilter(&m_PeakMeter, 0);
        MapInputParam(Pellam::Audio::DSP::Filters::CPeakMeter::kMaxPeakReset, nullptr);
        MapOutputParam(Pellam::Audio::DSP::Filters::CPeakMeter::kPeak, nullptr);
        MapOutputParam(Pellam::Audio::DSP::Filters::CPeakMeter::kPeakHold, nullptr);
        MapOutputParam(Pellam::Audio::DSP::Filters::CPeakMeter::kPeakMax, nullptr);

        AddFilter(&m_Analyzer, 0);
        AddBypassParam("Analysis", true, nullptr);
        MapOutputCurve(0, nullptr);

        m_MappingIndex = AddCustomProperty(Objects::CCustomPropertyInfo("Params Mapping", "", nullptr));

        for (int i = 0; i < kMacroControlsCount; ++i)
        {
            char name[16];
            std::snprintf(name, sizeof name, "Control %02d", i + 1);
            const Objects::CParamInfo info(ZarveloDetail::kReal, 0.0, 100.0, 0.0, name, "%", "",
                                           new Objects::CParamValueToText("%.1f", false, "{value}"));
            const int index = AddInputParam(info);
            if (i == 0)
                m_FirstMacroIndex = index;
        }

        SetProcessInfo(m_Core.GetProcessInfo());
    }

    Pellam::Audio::DSP::IFilter* CZarvelo::Clone() const
    {
        return new CZarvelo(*this);
    }

    const Pellam::DataModel::Objects::IDynamicPropertyValue* CZarvelo::GetHeldMapping() const
    {
        return m_HeldMapping != nullptr ? &m_HeldMapping->GetValue() : nullptr;
    }

    void CZarvelo::ApplyMacroControls(const Pellam::Audio::DSP::IConstFilterProperties& values)
    {
        namespace DSP = ZarveloDetail::DSP;
        const Pellam::Containers::IConstValueVector<DSP::ICustomPropertyItem&>& properties =
            values.GetCustomProperties();
        if (ZarveloDetail::IsFlagged(values, DSP::kCustomProperties, m_MappingIndex) &&
            m_MappingIndex < properties.GetCount())
        {
            // The new reference first: the same item may come again.
            DSP::ICustomPropertyItem& item = properties.GetValue(m_MappingIndex);
            item.AddRef();
            DSP::ICustomPropertyItem* previous = m_HeldMapping;
            m_HeldMapping = &item;
            if (previous != nullptr)
                previous->Release();
        }
        if (m_HeldMapping == nullptr)
            return;
        const Pellam::Audio::PluginHost::CParamsMappingTable* table =
            ZarveloDetail::AsMappingTable(m_HeldMapping->GetValue());
        if (table == nullptr)
            return;

        const Pellam::Containers::IConstValueVector<double>& params = values.GetParamsValues();
        const int slotsCount = m_Core.GetMaxBands() * kPluginSlotsCount;
        const int n = std::min(table->GetCount(), kMacroControlsCount);
        for (int i = 0; i < n; ++i)
        {
            const int control = m_FirstMacroIndex + i;
            if (!ZarveloDetail::IsFlagged(values, DSP::kParams, control) || control >= params.GetCount())
                continue;
            const Pellam::Audio::PluginHost::CParamsMappingTable::PluginParamIndex& entry = table->GetEntry(i);
            const int p = entry.m_PluginPropIndex;
            const int q = entry.m_ParamIndex;
            if (p < 0 || q < 0 || p >= slotsCount)
                continue;
            const CPluginSlot& slot = m_Core.GetBandFilter(p / kPluginSlotsCount).GetSlot(p % kPluginSlotsCount);
            if (!slot.IsLoaded())
                continue;
            Pellam::Audio::Plugin::IAudioProcessor* processor = slot.GetProcessor();
            if (processor == nullptr)
                continue;
            Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>& hosted = processor->GetParams();
            if (q >= hosted.GetCount() || hosted.GetItem(q).IsCaptured())
                continue;
            const double value = params.GetValue(control);
            if (std::isnan(value))
                continue;
            const double position = std::clamp(0.01 * value, 0.0, 1.0);
            processor->SetParamValue(q, ZarveloDetail::ValueAtPosition(hosted.GetItem(q).GetInfo(), position));
        }
    }

    void CZarvelo::SetInputProperties(const Pellam::Audio::DSP::IConstFilterProperties& values)
    {
        ApplyMacroControls(values);
        CFilterChain::SetInputProperties(values);
    }

    int CZarvelo::GetTailSize() const
    {
        int tail = 0;
        for (int i = 0; i < GetItemsCount(); ++i)
        {
            const IFilter* filter = GetItem(i).GetFilter();
            if (filter == nullptr)
                continue;
            const int itemTail = filter->GetTailSize();
            if (itemTail == -1)
                return -1;
            tail = std::max(tail, itemTail);
        }
        return tail;
    }

    void CZarvelo::Process(const Pellam::Audio::DSP::CProcessContext& context)
    {
        if (context.variations != nullptr)
        {
            ApplyMacroControls(context.variations->GetStartProperties());
            ApplyMacroControls(context.variations->GetEndProperties());
        }
        CFilterChain::Process(context);
    }

    bool CZarvelo::ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext& context)
    {
        if (context.variations != nullptr)
        {
            ApplyMacroControls(context.variations->GetStartProperties());
            ApplyMacroControls(context.variations->GetEndProperties());
        }
        return CFilterChain::ProcessSilentInput(context);
    }
} // namespace PluginsFilters
