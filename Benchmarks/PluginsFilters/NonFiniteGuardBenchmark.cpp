// What keeping NaN and infinities out of the multiband core costs at steady state: the core as the products build it
// (its input stage copies through one vectorised check, and the crossover memories are checked after each block),
// beside the same core built without either, which is the core as it was. Read the first over the second, per band
// count and slope; on a shared machine the minimum of the repetitions is the steadiest figure.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/TZarveloCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace NonFiniteGuardBenchmark
{
    namespace DSP = Pellam::Audio::DSP;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr double kFrequencies[6] = {80.0, 400.0, 2000.0, 3900.0, 7800.0, 16000.0};

    template <bool Guarded> void Core(benchmark::State& state)
    {
        const int bands = static_cast<int>(state.range(0));
        const int slope = static_cast<int>(state.range(1));
        PluginsFilters::CZarveloCoreSettings coreSettings = PluginsFilters::MakeZarveloCoreSettings();
        coreSettings.multiband.recoverNonFinite = Guarded;
        PluginsFilters::CZarveloCore core(coreSettings);
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = kBlock;
        settings.maxVariationsCount = 1;
        settings.ioConfigurationIndex = PluginsFilters::CMixerChannel::kMono;
        core.Init(kRate, settings);
        DSP::CFilterProperties values;
        values.SetupFromFilter(core);
        values.GetParamsValues().SetValue(PluginsFilters::CZarveloCore::kBandsParam, bands);
        for (int k = 0; k < 6; ++k)
        {
            values.GetParamsValues().SetValue(core.GetSlopeParam(k), slope);
            values.GetParamsValues().SetValue(core.GetFrequencyParam(k), kFrequencies[k]);
        }
        for (int b = 0; b < 7; ++b)
            values.GetParamsValues().SetValue(core.GetFilterParam(b, PluginsFilters::CMixerChannel::kGain), -1.0);
        core.SetInputProperties(values);

        std::vector<float> input(kBlock);
        std::uint32_t seed = 12345;
        for (float& sample : input)
        {
            seed = seed * 1664525u + 1013904223u;
            sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        std::vector<float> output(kBlock);
        float* in = input.data();
        float* out = output.data();
        DSP::CAudioStreams inputs(&in, 1), outputs(&out, 1);
        inputs.SetBuffers(&in, kBlock);
        outputs.SetBuffers(&out, kBlock);
        DSP::CProcessContext context;
        context.inputs = &inputs;
        context.outputs = &outputs;
        context.samplesCount = kBlock;
        for (auto _ : state)
        {
            core.Process(context);
            benchmark::DoNotOptimize(output.data());
        }
        state.SetItemsProcessed(state.iterations() * kBlock);
    }

    void CoreWithNonFiniteGuard(benchmark::State& state)
    {
        Core<true>(state);
    }

    void CoreWithoutNonFiniteGuard(benchmark::State& state)
    {
        Core<false>(state);
    }

    void Grid(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"bands", "slope"});
        benchmark->ComputeStatistics(
            "min", [](const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); });
        for (int bands : {1, 2, 4, 7})
            for (int slope : {1, 2, 16})
                benchmark->Args({bands, slope});
    }

    BENCHMARK(CoreWithNonFiniteGuard)->Apply(Grid);
    BENCHMARK(CoreWithoutNonFiniteGuard)->Apply(Grid);
} // namespace NonFiniteGuardBenchmark
