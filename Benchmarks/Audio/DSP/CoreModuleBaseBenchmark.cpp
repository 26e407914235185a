// What the module base class costs: a trivial gain module driven through IFilter::Process, once with its own
// loop over the streams and once through the float frame processor, beside a bare loop doing the same gain on
// the same buffers. The counter "per_sample_channel" is the time per sample and channel, so the three read as
// ratios at each block size.

#include "GainModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace CoreModuleBaseBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    using GainModuleBenchmarkSupport::ApplyGain;
    using GainModuleBenchmarkSupport::CBlockBuffers;
    using GainModuleBenchmarkSupport::CFrameGainModule;
    using GainModuleBenchmarkSupport::CLoopGainModule;
    using GainModuleBenchmarkSupport::kChannels;
    using GainModuleBenchmarkSupport::kGain;

    void SetCounters(benchmark::State& state, int samplesCount)
    {
        const double items = static_cast<double>(samplesCount) * kChannels;
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
        state.counters["per_sample_channel"] =
            benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    // A block as the plug-in core passes it: with a variations record in which nothing moves.
    template <class Module> void RunModule(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        Module module;
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 1;
        module.Init(48000.0, settings);
        DSP::CFilterPropertiesVariations variations;
        variations.Setup(module, 1);
        variations.ComputeVariations(samplesCount, nullptr);
        variations.EndBlock(true);
        variations.ComputeVariations(samplesCount, nullptr);

        CBlockBuffers buffers(samplesCount);
        DSP::CProcessContext context;
        context.inputs = &buffers.m_inputs;
        context.outputs = &buffers.m_outputs;
        context.samplesCount = samplesCount;
        context.variations = &variations;
        DSP::IFilter& filter = module;

        for (auto _ : state)
        {
            filter.Process(context);
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        SetCounters(state, samplesCount);
    }

    void BM_Gain_BareLoop(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        CBlockBuffers buffers(samplesCount);
        const float gain = static_cast<float>(kGain);
        for (auto _ : state)
        {
            for (int c = 0; c < kChannels; ++c)
                ApplyGain(buffers.m_inPointers[c], buffers.m_outPointers[c], samplesCount, gain);
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        SetCounters(state, samplesCount);
    }

    void BM_Gain_ModuleLoop(benchmark::State& state)
    {
        RunModule<CLoopGainModule>(state);
    }

    void BM_Gain_ModuleFrameProcessor(benchmark::State& state)
    {
        RunModule<CFrameGainModule>(state);
    }

    BENCHMARK(BM_Gain_BareLoop)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK(BM_Gain_ModuleLoop)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK(BM_Gain_ModuleFrameProcessor)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
} // namespace CoreModuleBaseBenchmark
