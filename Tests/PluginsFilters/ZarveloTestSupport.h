#pragma once

// Fakes of the top object's tests: a hosted processor with parameters (one of them on a logarithmic scale) that
// multiplies its input by a chosen gain, the plug-in and property value around any plug-in, and mapping tables
// as the values a host hands over.

#include "PluginsFiltersTestSupport.h"

#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <memory>
#include <utility>
#include <vector>

namespace ZarveloTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Objects = Pellam::DataModel::Objects;

    // Every parameter runs 0 to 10 (default 1) except parameter kLogParam, 20 to 20000 Hz on a logarithmic scale
    // (default 1000). Output = gain × input, one channel.
    class CParamsProcessor : public Plugin::IAudioProcessor
    {
    public:
        static constexpr int kParamsCount = 6;
        static constexpr int kLogParam = 3;

        CParamsProcessor() : m_info(1, 1)
        {
            for (int i = 0; i < kParamsCount; ++i)
            {
                auto param = std::make_unique<Objects::CCaptureParam>();
                if (i == kLogParam)
                    param->GetWritableInfo() =
                        Objects::CParamInfo(2, 20.0, 20000.0, 1000.0, "Frequency", "Hz", "", nullptr,
                                            new Objects::CLogPositionMapper(2, 20.0, 20000.0));
                else
                    param->GetWritableInfo() = Objects::CParamInfo(2, 0.0, 10.0, 1.0, "Param");
                param->SetValue(param->GetInfo().GetDefault());
                m_params.m_items.push_back(std::move(param));
            }
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_info; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_info; }
        int GetTailSize() const override { return 0; }
        int GetLatency() const override { return 0; }
        void Init(double, const DSP::CProcessingSettings&) override {}
        void ReInit() override {}
        void Reset() override {}
        void Uninit() override {}
        void SetBypassed(bool) override {}
        bool IsBypassed() const override { return false; }
        Pellam::Core::IEventProvider& GetBypassChangedEvent() override { return m_bypassEvent; }
        const Pellam::Containers::IConstVector<Pellam::DataModel::ICaptureParam>& GetParams() const override
        {
            return m_params;
        }
        Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>& GetParams() override { return m_params; }
        void SetParamValue(int index, double value) override
        {
            ++m_setCalls;
            if (index >= 0 && index < m_params.GetCount())
                m_params.m_items[static_cast<std::size_t>(index)]->SetValue(value);
        }

        void Process(const DSP::CProcessContext& context) override
        {
            if (context.inputs == nullptr || context.outputs == nullptr || context.inputs->GetCount() < 1 ||
                context.outputs->GetCount() < 1)
                return;
            const DSP::IAudioStream& input = context.inputs->GetItem(0);
            DSP::IAudioStream& output = context.outputs->GetItem(0);
            for (int j = 0; j < context.samplesCount; ++j)
            {
                const float x = input.GetData() != nullptr ? input.GetData()[j * input.GetStride()] : 0.0f;
                if (output.GetData() != nullptr)
                    output.GetWritableData()[j * output.GetStride()] = m_gain * x;
            }
        }

        double Value(int index) const { return m_params.m_items[static_cast<std::size_t>(index)]->GetValue(); }
        Objects::CCaptureParam& Param(int index) { return *m_params.m_items[static_cast<std::size_t>(index)]; }

        float m_gain = 1.0f;
        int m_setCalls = 0;

    private:
        class CParams : public Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>
        {
        public:
            int GetCount() const override { return static_cast<int>(m_items.size()); }
            const Pellam::DataModel::ICaptureParam& GetItem(int index) const override
            {
                return *m_items[static_cast<std::size_t>(index)];
            }
            Pellam::DataModel::ICaptureParam& GetItem(int index) override
            {
                return *m_items[static_cast<std::size_t>(index)];
            }
            std::vector<std::unique_ptr<Objects::CCaptureParam>> m_items;
        };

        DSP::CProcessInfo m_info;
        Pellam::Core::CEventProvider m_bypassEvent;
        CParams m_params;
    };

    class CParamsPlugin : public Plugin::IAudioPlugin
    {
    public:
        CParamsPlugin() : m_info("Maker", "Params Plug-in", "1.0", "", "", 13, "") {}

        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        const DSP::IConstFilterProductInfo* GetProductInfo() const override { return &m_info; }
        Plugin::IAudioProcessor* GetAudioProcessor() override { return &m_processor; }
        Plugin::IPluginEditor* GetEditor() override { return nullptr; }
        const Pellam::Containers::IConstVector<Plugin::IPreset>* GetPresets() const override { return nullptr; }
        Plugin::IPresetLoader* GetPresetLoader() override { return nullptr; }
        Plugin::IPresetSaver* GetPresetSaver() override { return nullptr; }
        Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

        CParamsProcessor& GetProcessor() { return m_processor; }

    private:
        CParamsProcessor m_processor;
        DSP::CFilterProductInfo m_info;
    };

    // A slot value offering a plug-in it shares with the test; copies share it too.
    class CPluginValue : public virtual Objects::IDynamicPropertyValue
    {
    public:
        explicit CPluginValue(std::shared_ptr<Plugin::IAudioPlugin> plugin) : m_plugin(std::move(plugin)) {}
        CPluginValue(const CPluginValue& other) : m_plugin(other.m_plugin) {}

        const void* GetInterface(const char* id) const override
        {
            return const_cast<CPluginValue*>(this)->GetInterface(id);
        }
        void* GetInterface(const char* id) override
        {
            if (Pellam::Runtime::Detail::IsSameTypeID(id, Pellam::Runtime::TTypeInfo<Plugin::IAudioPlugin>::s_TypeID))
                return static_cast<Plugin::IAudioPlugin*>(m_plugin.get());
            return nullptr;
        }
        IDynamicPropertyValue* Clone() const override { return new CPluginValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override { return &other == this; }
        const char* GetTypeName() const override { return "CPluginValue"; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

    private:
        std::shared_ptr<Plugin::IAudioPlugin> m_plugin;
    };

    using Entries = std::vector<std::pair<int, int>>;

    inline Pellam::Audio::PluginHost::CParamsMappingTable* MakeTable(const Entries& entries)
    {
        auto* table = new Pellam::Audio::PluginHost::CParamsMappingTable(static_cast<int>(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            table->GetEntry(static_cast<int>(i)).m_PluginPropIndex = entries[i].first;
            table->GetEntry(static_cast<int>(i)).m_ParamIndex = entries[i].second;
        }
        return table;
    }
} // namespace ZarveloTestSupport
