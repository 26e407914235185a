// What keeping NaN and infinities out of the multiband core costs at steady state: the core as the products build it
// (its input stage copies through one vectorised check, and the crossover memories are checked after each block),
// beside the same core built without either, which is the core as it was. Read the first over the second, per band
// count and slope. On a shared machine CoreGuardRatio is the steadiest figure: it runs both in turn and reports the
// ratio of their median turns.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/TZarveloCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace NonFiniteGuardBenchmark
{
    namespace DSP = Pellam::Audio::DSP;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;
    constexpr double kFrequencies[6] = {80.0, 400.0, 2000.0, 3900.0, 7800.0, 16000.0};

    // A core as the products build it, or built without the guard, set up for a band count and slope, with a
    // block of noise to process.
    class CCoreUnderTest
    {
    public:
        CCoreUnderTest(bool guarded, int bands, int slope)
            : m_Core(MakeSettings(guarded)), m_Input(kBlock), m_Output(kBlock), m_In(m_Input.data()),
              m_Out(m_Output.data()), m_Inputs(&m_In, 1), m_Outputs(&m_Out, 1)
        {
            DSP::CProcessingSettings settings;
            settings.maxBlockSize = kBlock;
            settings.maxVariationsCount = 1;
            settings.ioConfigurationIndex = PluginsFilters::CMixerChannel::kMono;
            m_Core.Init(kRate, settings);
            DSP::CFilterProperties values;
            values.SetupFromFilter(m_Core);
            values.GetParamsValues().SetValue(PluginsFilters::CZarveloCore::kBandsParam, bands);
            for (int k = 0; k < 6; ++k)
            {
                values.GetParamsValues().SetValue(m_Core.GetSlopeParam(k), slope);
                values.GetParamsValues().SetValue(m_Core.GetFrequencyParam(k), kFrequencies[k]);
            }
            for (int b = 0; b < 7; ++b)
                values.GetParamsValues().SetValue(m_Core.GetFilterParam(b, PluginsFilters::CMixerChannel::kGain), -1.0);
            m_Core.SetInputProperties(values);

            std::uint32_t seed = 12345;
            for (float& sample : m_Input)
            {
                seed = seed * 1664525u + 1013904223u;
                sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            }
            m_Inputs.SetBuffers(&m_In, kBlock);
            m_Outputs.SetBuffers(&m_Out, kBlock);
            m_Context.inputs = &m_Inputs;
            m_Context.outputs = &m_Outputs;
            m_Context.samplesCount = kBlock;
        }

        void Process()
        {
            m_Core.Process(m_Context);
            benchmark::DoNotOptimize(m_Output.data());
        }

    private:
        static PluginsFilters::CZarveloCoreSettings MakeSettings(bool guarded)
        {
            PluginsFilters::CZarveloCoreSettings settings = PluginsFilters::MakeZarveloCoreSettings();
            settings.multiband.recoverNonFinite = guarded;
            return settings;
        }

        PluginsFilters::CZarveloCore m_Core;
        std::vector<float> m_Input;
        std::vector<float> m_Output;
        float* m_In;
        float* m_Out;
        DSP::CAudioStreams m_Inputs;
        DSP::CAudioStreams m_Outputs;
        DSP::CProcessContext m_Context;
    };

    template <bool Guarded> void Core(benchmark::State& state)
    {
        CCoreUnderTest core(Guarded, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        for (auto _ : state)
            core.Process();
        state.SetItemsProcessed(state.iterations() * kBlock);
    }

    // Both cores in turn, a few blocks each, timed apart; the "ratio" counter is the median turn of the guarded
    // core over the median turn of the plain one, so that what the machine does meanwhile weighs on neither.
    void CoreGuardRatio(benchmark::State& state)
    {
        constexpr int kBlocksPerTurn = 4;
        CCoreUnderTest guarded(true, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        CCoreUnderTest plain(false, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        using Clock = std::chrono::steady_clock;
        std::vector<double> guardedTurns;
        std::vector<double> plainTurns;
        guardedTurns.reserve(1 << 20);
        plainTurns.reserve(1 << 20);
        auto turn = [](CCoreUnderTest& core, std::vector<double>& turns) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlocksPerTurn; ++i)
                core.Process();
            if (turns.size() < turns.capacity())
                turns.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        };
        bool guardedFirst = true;
        for (auto _ : state)
        {
            if (guardedFirst)
            {
                turn(guarded, guardedTurns);
                turn(plain, plainTurns);
            }
            else
            {
                turn(plain, plainTurns);
                turn(guarded, guardedTurns);
            }
            guardedFirst = !guardedFirst;
        }
        auto median = [](std::vector<double>& values) {
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2];
        };
        if (!guardedTurns.empty() && !plainTurns.empty())
            state.counters["ratio"] = median(guardedTurns) / median(plainTurns);
        state.SetItemsProcessed(state.iterations() * 2 * kBlocksPerTurn * kBlock);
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
    BENCHMARK(CoreGuardRatio)->Apply(Grid);
} // namespace NonFiniteGuardBenchmark
