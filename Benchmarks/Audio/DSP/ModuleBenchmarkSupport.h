#pragma once

// What the module benchmarks share: two channels of noise as the views a host hands over, a module run through
// IFilter::Process at constant settings, a bare loop over the same arrays, and the per-sample counter.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/IFilter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ModuleBenchmarkSupport
{
    namespace DSP = Pellam::Audio::DSP;

    constexpr int kChannels = 2;
    constexpr double kRate = 48000.0;

    // Hides a value from the optimiser (the library's DoNotOptimize miscompiles under GCC at -O3).
    template <class T> inline void Opaque(T& value)
    {
        asm volatile("" : "+m"(value));
    }

    inline float FlushFloat(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return (bits & 0x7F800000u) == 0 ? 0.0f : value;
    }

    inline double FlushDouble(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return ((bits >> 52) & 0x7FF) < 2 ? 0.0 : value;
    }

    // Two channels of noise in, two out, as the views a host hands over.
    struct CBuffers
    {
        explicit CBuffers(int samplesCount)
            : in(kChannels, std::vector<float>(samplesCount)), out(kChannels, std::vector<float>(samplesCount)),
              inPointers{in[0].data(), in[1].data()}, outPointers{out[0].data(), out[1].data()},
              inputs(inPointers, kChannels), outputs(outPointers, kChannels)
        {
            std::uint32_t seed = 7;
            for (auto& channel : in)
                for (float& sample : channel)
                {
                    seed = seed * 1664525u + 1013904223u;
                    sample = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
                }
            inputs.SetBuffers(inPointers, samplesCount);
            outputs.SetBuffers(outPointers, samplesCount);
        }

        std::vector<std::vector<float>> in;
        std::vector<std::vector<float>> out;
        float* inPointers[kChannels];
        float* outPointers[kChannels];
        DSP::CAudioStreams inputs;
        DSP::CAudioStreams outputs;
    };

    inline void SetCounters(benchmark::State& state, double itemsPerIteration)
    {
        state.counters["per_sample"] = benchmark::Counter(
            itemsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    inline int Block(const benchmark::State& state)
    {
        return static_cast<int>(state.range(0));
    }

    // The module initialised for the block size, its parameters set once as a host would between blocks.
    inline void RunModule(benchmark::State& state, DSP::IFilter& module, const std::vector<double>& values)
    {
        const int samplesCount = Block(state);
        CBuffers buffers(samplesCount);
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 1;
        module.Init(kRate, settings);
        DSP::CFilterProperties properties;
        properties.SetupFromFilter(module);
        for (std::size_t i = 0; i < values.size(); ++i)
            properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
        module.SetInputProperties(properties);

        DSP::CProcessContext context;
        context.inputs = &buffers.inputs;
        context.outputs = &buffers.outputs;
        context.samplesCount = samplesCount;
        for (auto _ : state)
        {
            module.Process(context);
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * kChannels);
    }

    template <class Loop> void RunLoop(benchmark::State& state, Loop loop)
    {
        const int samplesCount = Block(state);
        CBuffers buffers(samplesCount);
        for (auto _ : state)
        {
            loop(buffers.in[0].data(), buffers.in[1].data(), buffers.out[0].data(), buffers.out[1].data(),
                 samplesCount);
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * kChannels);
    }

} // namespace ModuleBenchmarkSupport
