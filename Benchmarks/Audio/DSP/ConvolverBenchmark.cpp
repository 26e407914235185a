// The convolver's engine beside zita-convolver, one channel of noise through impulses of decaying noise, one block
// per iteration, at equal latency (one block). Ours runs as the module runs it: it picks its kind and tail block
// as the module does, and long impulses run their tail steps on the shared real-time pool. zita-convolver runs
// one uniform partition level the size of the block, which it computes inside process () on the calling thread
// and for which it starts no thread of its own: the cost of a uniformly partitioned convolution done in full on
// the audio thread, with no hand-off to other threads in it. (Its larger levels would run on threads of their own
// that process (true) waits for every block, which times the hand-offs more than the convolution, and pinned to
// one core its clean-up after them could spin for ever.) Time is the process's CPU time, every thread of both
// included, so "per_sample" is the work one sample of one channel costs; each "Pellam" case sits right above its
// "Zita" peer.
//
// A 64-tap impulse, where partitioning gains nothing, runs beside a direct FIR loop over the same blocks.

#include "Pellam/Audio/DSP/Algorithm/CPartitionedConvolver.h"
#include "Pellam/Audio/DSP/Filters/CBgFFTConvolver.h"
#include "Pellam/Audio/DSP/Filters/CImpulseSettings.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <zita-convolver.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ConvolverBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    using DSP::Algorithm::CPartitionedConvolver;

    constexpr int kRate = 48000;
    // Input cycled through by the iterations: long enough that no two blocks of a run of the largest impulse meet
    // the same history.
    constexpr int kInputLength = 1 << 20;

    // Hides a value from the optimiser (the library's DoNotOptimize miscompiles under GCC at -O3).
    template <class T> inline void Opaque(T& value)
    {
        asm volatile("" : "+m"(value));
    }

    std::vector<float> Noise(int length, std::uint32_t seed, double decay)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise =
                static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
            samples[i] = noise * static_cast<float>(std::exp(-decay * i / length));
        }
        return samples;
    }

    void Report(benchmark::State& state, int block)
    {
        state.counters["per_sample"] =
            benchmark::Counter(block, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void Ours(benchmark::State& state, int length, int block)
    {
        const std::vector<float> impulse = Noise(length, 3, 6.9);
        const std::vector<float> input = Noise(kInputLength, 5, 0.0);
        const DSP::Filters::CConvolverLayout layout = DSP::Filters::ChooseConvolverLayout(length, block);
        std::unique_ptr<CPartitionedConvolver> convolver;
        if (layout.background)
        {
            auto background = std::make_unique<DSP::Filters::CBgFFTConvolver>();
            background->CreateTask();
            convolver = std::move(background);
        }
        else
            convolver = std::make_unique<CPartitionedConvolver>();
        if (!convolver->Init(block, layout.tailBlockSize, impulse.data(), length, 1))
        {
            state.SkipWithError("Init failed");
            return;
        }
        std::vector<float> output(static_cast<std::size_t>(block));
        int position = 0;
        for (auto _ : state)
        {
            convolver->Process(input.data() + position, output.data(), block);
            Opaque(output[0]);
            position = position + 2 * block <= kInputLength ? position + block : 0;
        }
        Report(state, block);
    }

    void Zita(benchmark::State& state, int length, int block)
    {
        std::vector<float> impulse = Noise(length, 3, 6.9);
        const std::vector<float> input = Noise(kInputLength, 5, 0.0);
        Convproc convolver;
        convolver.set_options(0);
        // Smallest and largest partition both the block: a single level, computed by process () itself.
        const auto partition = static_cast<std::uint32_t>(block);
        if (convolver.configure(1, 1, static_cast<std::uint32_t>(length), partition, partition, partition, 0.0f) != 0 ||
            convolver.impdata_create(0, 0, 1, impulse.data(), 0, length) != 0 ||
            convolver.start_process(0, SCHED_OTHER) != 0)
        {
            state.SkipWithError("zita-convolver set-up failed");
            return;
        }
        std::vector<float> output(static_cast<std::size_t>(block));
        int position = 0;
        for (auto _ : state)
        {
            std::copy_n(input.data() + position, block, convolver.inpdata(0));
            convolver.process(true);
            std::copy_n(convolver.outdata(0), block, output.data());
            Opaque(output[0]);
            position = position + 2 * block <= kInputLength ? position + block : 0;
        }
        // Without threads of its own it stops at once; anything else would leave cleanup () waiting.
        convolver.stop_process();
        if (!convolver.check_stop())
        {
            state.SkipWithError("zita-convolver did not stop");
            return;
        }
        convolver.cleanup();
        Report(state, block);
    }

    // The same 64 taps as a plain loop: y[n] = sum of h[k] x[n - k], the history kept in front of the block.
    void DirectFIR(benchmark::State& state, int block)
    {
        constexpr int kTaps = 64;
        const std::vector<float> impulse = Noise(kTaps, 3, 6.9);
        const std::vector<float> input = Noise(kInputLength, 5, 0.0);
        std::vector<float> reversed(impulse.rbegin(), impulse.rend());
        std::vector<float> window(static_cast<std::size_t>(block + kTaps - 1), 0.0f);
        std::vector<float> output(static_cast<std::size_t>(block));
        int position = 0;
        for (auto _ : state)
        {
            std::copy(window.end() - (kTaps - 1), window.end(), window.begin());
            std::copy_n(input.data() + position, block, window.begin() + (kTaps - 1));
            for (int n = 0; n < block; ++n)
            {
                float sum = 0.0f;
                for (int k = 0; k < kTaps; ++k)
                    sum += reversed[k] * window[n + k];
                output[n] = sum;
            }
            Opaque(output[0]);
            position = position + 2 * block <= kInputLength ? position + block : 0;
        }
        Report(state, block);
    }

    const bool s_registered = [] {
        for (const int seconds : {1, 10})
            for (const int block : {64, 256, 1024})
            {
                const std::string name = "Convolver/" + std::to_string(seconds) + "s/" + std::to_string(block) + "/";
                const int length = seconds * kRate;
                benchmark::RegisterBenchmark((name + "Pellam").c_str(), Ours, length, block)->MeasureProcessCPUTime();
                benchmark::RegisterBenchmark((name + "Zita").c_str(), Zita, length, block)->MeasureProcessCPUTime();
            }
        for (const int block : {64, 256, 1024})
        {
            const std::string name = "Convolver/64taps/" + std::to_string(block) + "/";
            benchmark::RegisterBenchmark((name + "Pellam").c_str(), Ours, 64, block)->MeasureProcessCPUTime();
            benchmark::RegisterBenchmark((name + "DirectLoop").c_str(), DirectFIR, block)->MeasureProcessCPUTime();
        }
        return true;
    }();
} // namespace ConvolverBenchmark

// Closing note, measured on the development machine (8 logical processors at 2.1 GHz, shared with other work), the
// program pinned to one core (taskset -c 0; three runs, each of them finished), median per_sample of ours ÷
// zita-convolver's, target at most 1.2:
//   1 s:  0.022 (blocks of 64), 0.055 (256), 0.22 (1024)
//   10 s: 0.0032 (64), 0.010 (256), 0.038 (1024)
// A uniform level multiplies every block-sized partition of the impulse each block, where ours lets its partitions
// grow along the impulse: the longer the impulse and the smaller the block, the further apart. The 64-tap impulse
// runs at 0.25 to 0.32 of the direct loop's time.
