// The product per sample, three ways on the same mono noise blocks: the plug-in's processor around the top object
// (parameter collection, bypass manager, silence test, stream mapping, output refreshes at 50 Hz), the top object
// driven directly, and the multiband core alone. Read the processor over the top object (what the plug-in core
// adds) and the top object over the core (what the output stage adds), at the defaults and at 7 bands x slope 16.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "PluginsFilters/CZarvelo.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ZarveloBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    using PluginsFilters::CZarvelo;
    using PluginsFilters::CZarveloCore;

    constexpr double kRate = 48000.0;

    // No data folder, no presets, no settings file: nothing on disk takes part.
    class CNoPaths : public Plugin::CAudioPluginFilePathsBase
    {};

    class CStaticSettings : public Plugin::CAudioPluginInternalsBase::IStaticSettings
    {
    public:
        void Initialize(
            const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& inputs,
            const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& outputs) override
        {
            m_Settings.InitParams(inputs, outputs);
        }
        Plugin::CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_Settings; }
        const Plugin::IAudioPluginDataPath& GetDataPaths() const override { return m_Paths; }

    private:
        CNoPaths m_Paths;
        Plugin::CAudioPluginDefaultSettings m_Settings{&m_Paths};
    };

    DSP::CProcessingSettings Settings(int blockSize)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = blockSize;
        settings.maxVariationsCount = 2;
        settings.ioConfigurationIndex = PluginsFilters::CMixerChannel::kMono;
        settings.inputsCount = 1;
        settings.outputsCount = 1;
        return settings;
    }

    // Mono noise in and out, one block long.
    class CBlock
    {
    public:
        explicit CBlock(int blockSize) : m_input(static_cast<std::size_t>(blockSize)), m_output(m_input.size())
        {
            std::uint32_t seed = 12345;
            for (float& sample : m_input)
            {
                seed = seed * 1664525u + 1013904223u;
                sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            }
            m_in = m_input.data();
            m_out = m_output.data();
            m_inputs.SetBuffers(&m_in, blockSize);
            m_outputs.SetBuffers(&m_out, blockSize);
            m_context.inputs = &m_inputs;
            m_context.outputs = &m_outputs;
            m_context.samplesCount = blockSize;
        }

        const DSP::CProcessContext& Context() const { return m_context; }
        float* Output() { return m_output.data(); }

    private:
        std::vector<float> m_input;
        std::vector<float> m_output;
        float* m_in;
        float* m_out;
        DSP::CAudioStreams m_inputs{&m_in, 1};
        DSP::CAudioStreams m_outputs{&m_out, 1};
        DSP::CProcessContext m_context;
    };

    // Argument 0: the defaults (4 bands, slope 2); 1: 7 bands, every slope 16.
    bool IsLargest(const benchmark::State& state)
    {
        return state.range(0) == 1;
    }

    // The band layout of the argument as public parameter values of the core (and so of the top object, whose
    // first entries are the core's).
    void SetLayout(const CZarveloCore& core, bool largest, DSP::CFilterProperties& values)
    {
        if (!largest)
            return;
        values.GetParamsValues().SetValue(CZarveloCore::kBandsParam, 7.0);
        for (int k = 0; k < 6; ++k)
            values.GetParamsValues().SetValue(core.GetSlopeParam(k), 16.0);
    }

    void SetCounters(benchmark::State& state, int blockSize)
    {
        state.SetItemsProcessed(state.iterations() * blockSize);
        // Seconds per sample: "100n" reads 100 ns.
        state.counters["per_sample"] =
            benchmark::Counter(blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    template <class TModule> void RunModule(benchmark::State& state, TModule& module, const CZarveloCore& core)
    {
        const int blockSize = static_cast<int>(state.range(1));
        module.Init(kRate, Settings(blockSize));
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        SetLayout(core, IsLargest(state), values);
        values.SetAllDirty();
        module.SetInputProperties(values);
        CBlock block(blockSize);
        for (auto _ : state)
        {
            module.Process(block.Context());
            benchmark::DoNotOptimize(block.Output());
            benchmark::ClobberMemory();
        }
        SetCounters(state, blockSize);
    }

    void Zarvelo_CoreAlone(benchmark::State& state)
    {
        CZarveloCore core(PluginsFilters::MakeZarveloCoreSettings());
        RunModule(state, core, core);
    }

    void Zarvelo_TopObject(benchmark::State& state)
    {
        CZarvelo zarvelo;
        RunModule(state, zarvelo, zarvelo.GetCore());
    }

    void Zarvelo_PluginProcessor(benchmark::State& state)
    {
        const int blockSize = static_cast<int>(state.range(1));
        CStaticSettings staticSettings;
        Plugin::CPluginCoreConfig config;
        auto* zarvelo = new CZarvelo();
        config.core = zarvelo;
        Plugin::CAudioPluginFromCore plugin(new Plugin::CAudioPluginInternalsBase(config, staticSettings, "Builtin"));
        Plugin::IAudioProcessor& processor = *plugin.GetAudioProcessor();
        processor.Init(kRate, Settings(blockSize));
        if (IsLargest(state))
        {
            // Processor parameter i + 1 is public parameter i.
            processor.SetParamValue(CZarveloCore::kBandsParam + 1, 7.0);
            for (int k = 0; k < 6; ++k)
                processor.SetParamValue(zarvelo->GetCore().GetSlopeParam(k) + 1, 16.0);
        }
        CBlock block(blockSize);
        // The changes ramp in over the first blocks.
        for (int i = 0; i < 8; ++i)
            processor.Process(block.Context());
        for (auto _ : state)
        {
            processor.Process(block.Context());
            benchmark::DoNotOptimize(block.Output());
            benchmark::ClobberMemory();
        }
        SetCounters(state, blockSize);
    }

    void Grid(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"largest", "block"});
        for (int largest : {0, 1})
            for (int block : {64, 256, 1024})
                benchmark->Args({largest, block});
    }

    BENCHMARK(Zarvelo_PluginProcessor)->Apply(Grid);
    BENCHMARK(Zarvelo_TopObject)->Apply(Grid);
    BENCHMARK(Zarvelo_CoreAlone)->Apply(Grid);
} // namespace ZarveloBenchmark
