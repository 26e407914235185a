#pragma once

// Fakes and helpers of the mixer tests: a hosted processor whose channels, latency and tail are chosen, the
// plug-in and property value around it, a host that hands a strip or the core its values, and blocks run on
// channels owned by the test.

#include "Audio/DSP/MultibandTestSupport.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/OwnedPtr.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/TZarveloCore.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace MixerTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    using PluginsFilters::CMixerChannel;
    using PluginsFilters::CZarveloCore;

    // A hosted processor: output o is gain × input o (input 0 for outputs beyond the inputs), delayed by the
    // latency. It keeps the samples of the first blocks' inputs it was handed, and counts its calls. Processing
    // allocates nothing.
    class CFakeProcessor : public Plugin::IAudioProcessor
    {
    public:
        static constexpr int kMaxChannels = 4;
        static constexpr int kMaxRecorded = 4096;

        CFakeProcessor(int inputs, int outputs, int latency = 0, int tail = 0)
            : m_info(inputs, outputs), m_latency(latency), m_tail(tail)
        {
            for (auto& line : m_lines)
                line.assign(static_cast<std::size_t>(std::max(latency, 0)) + 1, 0.0f);
            for (auto& record : m_recorded)
                record.assign(kMaxRecorded, 0.0f);
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_info; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_info; }
        int GetTailSize() const override { return m_tail; }
        int GetLatency() const override { return m_latency; }
        void Init(double, const DSP::CProcessingSettings&) override { ++m_initCalls; }
        void ReInit() override { ++m_reInitCalls; }
        // Clears the delay lines: the strip never resets a hosted processor, the tests may.
        void Reset() override
        {
            for (int c = 0; c < kMaxChannels; ++c)
            {
                std::fill(m_lines[c].begin(), m_lines[c].end(), 0.0f);
                m_positions[c] = 0;
            }
        }
        void Uninit() override { ++m_uninitCalls; }
        void SetBypassed(bool bypassed) override { m_bypassed = bypassed; }
        bool IsBypassed() const override { return m_bypassed; }
        Pellam::Core::IEventProvider& GetBypassChangedEvent() override { return m_bypassEvent; }
        const Pellam::Containers::IConstVector<Pellam::DataModel::ICaptureParam>& GetParams() const override
        {
            return m_noParams;
        }
        Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>& GetParams() override { return m_noParams; }
        void SetParamValue(int, double) override {}

        void Process(const DSP::CProcessContext& context) override
        {
            ++m_processCalls;
            m_lastInputsCount = context.inputs != nullptr ? context.inputs->GetCount() : -1;
            m_lastOutputsCount = context.outputs != nullptr ? context.outputs->GetCount() : -1;
            const int inputs = std::min(std::max(m_lastInputsCount, 0), kMaxChannels);
            const int outputs = std::min(std::max(m_lastOutputsCount, 0), kMaxChannels);
            for (int j = 0; j < context.samplesCount; ++j)
            {
                float frame[kMaxChannels] = {};
                for (int c = 0; c < inputs; ++c)
                {
                    const DSP::IAudioStream& stream = context.inputs->GetItem(c);
                    frame[c] = stream.GetData() != nullptr ? stream.GetData()[j * stream.GetStride()] : 0.0f;
                    if (m_recordedLength + j < kMaxRecorded)
                        m_recorded[c][m_recordedLength + j] = frame[c];
                }
                for (int o = 0; o < outputs; ++o)
                {
                    const float x = inputs > 0 ? frame[std::min(o, inputs - 1)] : 0.0f;
                    std::vector<float>& line = m_lines[o];
                    line[m_positions[o]] = x;
                    m_positions[o] = (m_positions[o] + 1) % static_cast<int>(line.size());
                    const float delayed = line[m_positions[o]];
                    DSP::IAudioStream& stream = context.outputs->GetItem(o);
                    if (stream.GetData() != nullptr)
                        stream.GetWritableData()[j * stream.GetStride()] = m_gain * delayed;
                }
            }
            m_recordedLength = std::min(m_recordedLength + context.samplesCount, static_cast<int>(kMaxRecorded));
        }

        // What input channel c carried in the blocks since the last ForgetRecorded.
        const std::vector<float>& GetRecorded(int channel) const { return m_recorded[channel]; }
        int GetRecordedLength() const { return m_recordedLength; }
        void ForgetRecorded() { m_recordedLength = 0; }

        void SetLatency(int latency) { m_latency = latency; }
        void SetTail(int tail) { m_tail = tail; }
        void SetGain(float gain) { m_gain = gain; }

        int m_processCalls = 0;
        int m_initCalls = 0;
        int m_reInitCalls = 0;
        int m_uninitCalls = 0;
        int m_lastInputsCount = -2;
        int m_lastOutputsCount = -2;

    private:
        class CNoParams : public Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>
        {
        public:
            int GetCount() const override { return 0; }
            const Pellam::DataModel::ICaptureParam& GetItem(int) const override { std::abort(); }
            Pellam::DataModel::ICaptureParam& GetItem(int) override { std::abort(); }
        };

        DSP::CProcessInfo m_info;
        int m_latency;
        int m_tail;
        float m_gain = 1.0f;
        bool m_bypassed = false;
        Pellam::Core::CEventProvider m_bypassEvent;
        CNoParams m_noParams;
        std::vector<float> m_lines[kMaxChannels];
        int m_positions[kMaxChannels] = {};
        std::vector<float> m_recorded[kMaxChannels];
        int m_recordedLength = 0;
    };

    class CFakePlugin : public Plugin::IAudioPlugin
    {
    public:
        CFakePlugin(int inputs, int outputs, int latency = 0, int tail = 0, int productNumber = 13)
            : m_processor(inputs, outputs, latency, tail),
              m_info("Maker", "Fake Plug-in", "1.0", "", "", productNumber, "")
        {}

        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
        const DSP::IConstFilterProductInfo* GetProductInfo() const override { return &m_info; }
        Plugin::IAudioProcessor* GetAudioProcessor() override { return &m_processor; }
        Plugin::IPluginEditor* GetEditor() override { return nullptr; }
        const Pellam::Containers::IConstVector<Plugin::IPreset>* GetPresets() const override { return nullptr; }
        Plugin::IPresetLoader* GetPresetLoader() override { return nullptr; }
        Plugin::IPresetSaver* GetPresetSaver() override { return nullptr; }
        Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

        CFakeProcessor& GetProcessor() { return m_processor; }

    private:
        CFakeProcessor m_processor;
        DSP::CFilterProductInfo m_info;
    };

    // A plug-in property value: offers its plug-in and, when given one, its I/O map. Sets *destroyed when it is
    // deleted.
    class CFakePluginValue : public virtual Pellam::DataModel::Objects::IDynamicPropertyValue
    {
    public:
        explicit CFakePluginValue(std::shared_ptr<CFakePlugin> plugin, bool* destroyed = nullptr)
            : m_plugin(std::move(plugin)), m_destroyed(destroyed)
        {}

        CFakePluginValue(const CFakePluginValue& other) : m_plugin(other.m_plugin)
        {
            if (other.m_map)
                m_map = std::make_unique<DSP::CProcessorIOMap>(*other.m_map);
        }

        ~CFakePluginValue() override
        {
            if (m_destroyed != nullptr)
                *m_destroyed = true;
        }

        DSP::CProcessorIOMap& AddIOMap()
        {
            m_map = std::make_unique<DSP::CProcessorIOMap>();
            return *m_map;
        }

        const void* GetInterface(const char* id) const override
        {
            return const_cast<CFakePluginValue*>(this)->GetInterface(id);
        }

        void* GetInterface(const char* id) override
        {
            using Pellam::Runtime::TTypeInfo;
            using Pellam::Runtime::Detail::IsSameTypeID;
            if (IsSameTypeID(id, TTypeInfo<Plugin::IAudioPlugin>::s_TypeID) && m_plugin)
                return static_cast<Plugin::IAudioPlugin*>(m_plugin.get());
            if (IsSameTypeID(id, TTypeInfo<DSP::CProcessorIOMap>::s_TypeID) && m_map)
                return m_map.get();
            return nullptr;
        }

        IDynamicPropertyValue* Clone() const override { return new CFakePluginValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override { return &other == this; }
        const char* GetTypeName() const override { return "CFakePluginValue"; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

    private:
        std::shared_ptr<CFakePlugin> m_plugin;
        std::unique_ptr<DSP::CProcessorIOMap> m_map;
        bool* m_destroyed = nullptr;
    };

    using CValueItem =
        Pellam::Core::RefCountItem<const Pellam::DataModel::Objects::IDynamicPropertyValue&,
                                   Pellam::Core::OwnedPtr<const Pellam::DataModel::Objects::IDynamicPropertyValue>>;

    // A new item holding the value, with the creator's reference.
    inline CValueItem* MakeItem(Pellam::DataModel::Objects::IDynamicPropertyValue* value)
    {
        return new CValueItem(value);
    }

    inline DSP::CProcessingSettings Settings(int configuration, int maxBlockSize = 1024, bool applyDefaults = false)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = applyDefaults;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 1;
        settings.ioConfigurationIndex = configuration;
        return settings;
    }

    // The values of a module between blocks, with a slot's value handed over like any other input.
    class CValuesHost : public PellamTest::CPropertiesHost
    {
    public:
        using PellamTest::CPropertiesHost::CPropertiesHost;

        // The property takes its own reference to the item.
        void SetCustomProperty(int index, Pellam::Audio::DSP::ICustomPropertyItem& item)
        {
            GetValues().GetCustomProperties().SetValue(index, item);
            GetValues().GetDirtyFlags(DSP::kCustomProperties).GetItem(index).SetDirty();
        }

        // A new value for the property, the host keeping no reference of its own.
        void SetPlugin(int index, std::shared_ptr<CFakePlugin> plugin, bool* destroyed = nullptr)
        {
            CValueItem* item = MakeItem(new CFakePluginValue(std::move(plugin), destroyed));
            SetCustomProperty(index, *item);
            item->Release();
        }
    };

    // Channels owned by the test, shown as stream vectors that can be moved along the buffers block by block.
    class CChannels
    {
    public:
        CChannels(int channelsCount, int samplesCount)
            : m_samples(channelsCount, std::vector<float>(samplesCount, 0.0f)), m_pointers(channelsCount),
              m_streams(m_pointers.data(), channelsCount)
        {
            View(0, samplesCount);
        }

        // A new block: its samples are what the buffers hold, whatever an earlier block's silent flag said.
        void View(int first, int count)
        {
            for (std::size_t c = 0; c < m_samples.size(); ++c)
                m_pointers[c] = m_samples[c].data() + first;
            m_streams.SetBuffers(m_pointers.data(), count);
            for (int c = 0; c < GetCount(); ++c)
                m_streams.GetItem(c).SetSilent(false);
        }

        // Reads the flag as a consumer does: a stream flagged silent holds zeros, whatever its memory says.
        void SettleSilentFlags(int first, int count)
        {
            for (int c = 0; c < GetCount(); ++c)
                if (m_streams.GetItem(c).IsSilent())
                    std::fill(m_samples[c].begin() + first, m_samples[c].begin() + first + count, 0.0f);
        }

        std::vector<float>& operator[](int channel) { return m_samples[channel]; }
        DSP::CAudioStreams& GetStreams() { return m_streams; }
        int GetCount() const { return static_cast<int>(m_samples.size()); }

    private:
        std::vector<std::vector<float>> m_samples;
        std::vector<float*> m_pointers;
        DSP::CAudioStreams m_streams;
    };

    // Runs channels [first, last) through the module in blocks whose lengths cycle through lengths (allocating
    // nothing: the real-time tests count around it).
    inline void RunBlockLengths(DSP::IFilter& module, CChannels& inputs, CChannels& outputs, int first, int last,
                                std::span<const int> lengths)
    {
        for (std::size_t k = 0; first < last; ++k)
        {
            const int n = std::min(lengths[k % lengths.size()], last - first);
            inputs.View(first, n);
            outputs.View(first, n);
            DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = n;
            module.Process(context);
            outputs.SettleSilentFlags(first, n);
            first += n;
        }
        inputs.View(0, static_cast<int>(inputs[0].size()));
        outputs.View(0, static_cast<int>(outputs[0].size()));
    }

    // Runs the whole of the channels through the module in blocks of the given length.
    inline void RunBlocks(DSP::IFilter& module, CChannels& inputs, CChannels& outputs, int blockSize)
    {
        RunBlockLengths(module, inputs, outputs, 0, static_cast<int>(inputs[0].size()), std::span(&blockSize, 1));
    }

    // The core's response on its main output to an impulse on its main input, run until it has died away
    // (at most maxLength samples).
    inline std::vector<double> ImpulseResponse(DSP::IFilter& module, int inputsCount, int maxLength = 65536)
    {
        constexpr int kBlock = 1024;
        std::vector<double> response;
        CChannels inputs(inputsCount, kBlock), outputs(1, kBlock);
        for (int first = 0; first < maxLength; first += kBlock)
        {
            std::fill(inputs[0].begin(), inputs[0].end(), 0.0f);
            inputs[0][0] = first == 0 ? 1.0f : 0.0f;
            RunBlocks(module, inputs, outputs, kBlock);
            double tail = 0.0;
            for (float sample : outputs[0])
            {
                response.push_back(sample);
                tail = std::max(tail, static_cast<double>(std::fabs(sample)));
            }
            if (first > 0 && tail < 1e-13)
                break;
        }
        return response;
    }
} // namespace MixerTest
