// What the plug-in built from a core adds to a block: the processor's Process around the frame-processor gain
// module (parameter collection, bypass manager, silence test, stream mapping, output refresh timing, locks) beside
// the module's own IFilter::Process on the same stereo context. "per_block" is the time per block; the difference
// of the pair at each block size is what the plug-in core adds, their quotient its share.

#include "../DSP/GainModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"

#include <benchmark/benchmark.h>

namespace AudioPluginBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    using GainModuleBenchmarkSupport::CBlockBuffers;
    using GainModuleBenchmarkSupport::CFrameGainModule;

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

    DSP::CProcessingSettings Settings(int samplesCount)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 2;
        return settings;
    }

    DSP::CProcessContext Context(CBlockBuffers& buffers, int samplesCount)
    {
        DSP::CProcessContext context;
        context.inputs = &buffers.m_inputs;
        context.outputs = &buffers.m_outputs;
        context.samplesCount = samplesCount;
        return context;
    }

    void SetCounters(benchmark::State& state)
    {
        state.counters["per_block"] =
            benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void BM_Gain_ModuleProcess(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        CFrameGainModule module;
        module.Init(kRate, Settings(samplesCount));
        CBlockBuffers buffers(samplesCount);
        const DSP::CProcessContext context = Context(buffers, samplesCount);
        DSP::IFilter& filter = module;
        for (auto _ : state)
        {
            filter.Process(context);
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        SetCounters(state);
    }

    void BM_Gain_PluginProcess(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        CStaticSettings staticSettings;
        Plugin::CPluginCoreConfig config;
        config.core = new CFrameGainModule();
        Plugin::CAudioPluginFromCore plugin(new Plugin::CAudioPluginInternalsBase(config, staticSettings, "Builtin"));
        Plugin::IAudioProcessor& processor = *plugin.GetAudioProcessor();
        processor.Init(kRate, Settings(samplesCount));
        CBlockBuffers buffers(samplesCount);
        const DSP::CProcessContext context = Context(buffers, samplesCount);
        for (auto _ : state)
        {
            processor.Process(context);
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        SetCounters(state);
    }

    BENCHMARK(BM_Gain_ModuleProcess)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK(BM_Gain_PluginProcess)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
} // namespace AudioPluginBenchmark
