// The band network's split and sum per sample, each kernel variant beside the scalar reference (the baseline) on
// the same network: Linkwitz-Riley crossovers of one order, one block of mono noise at a time. Read the ratio of a
// variant's time to the reference's, per crossover count, order and block size.

#include "Pellam/Audio/DSP/CrossoverNetworkKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

namespace CrossoverNetworkKernelsBenchmark
{
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;

    // Owns everything the two stage lists point to. The stages hold raw addresses inside proc,
    // memories and bands, so those containers must outlive the kernel calls and must not be
    // resized once the lists are built; a copied network's stages would still point into its
    // source.
    struct CNetwork
    {
        CNetwork(int crossovers, int order, int block)
            : bands(static_cast<std::size_t>(crossovers), std::vector<float>(static_cast<std::size_t>(block))),
              signal(static_cast<std::size_t>(block))
        {
            std::uint32_t seed = 12345;
            for (float& sample : signal)
            {
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits of the seed fit a float exactly; divided by 2^24 and shifted
                // they give noise from -0.5 up to, but not including, 0.5.
                sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            }
            for (int k = 0; k < crossovers; ++k)
            {
                proc.emplace_back(16);
                proc.back().SetOrder(order);
                // Radians per sample at 48 kHz, each crossover 2.5 times above the last: six of
                // them lie at 80, 200, 500, 1250, 3125 and 7812.5 Hz.
                proc.back().SetFrequency(6.283185307179586 * 80.0 * std::pow(2.5, k) / 48000.0);
                // Crossover k owns memories 4k to 4k + 3: the first three go to its split stage,
                // and from k = 1 on the fourth goes to its sum stage.
                for (int m = 0; m < 4; ++m)
                {
                    memories.emplace_back();
                    memories.back().Setup(order);
                }
            }
            for (int k = 0; k < crossovers; ++k)
                split.push_back(
                    {&proc[k], &memories[4 * k], &memories[4 * k + 1], &memories[4 * k + 2], bands[k].data()});
            // With three crossovers the sum list takes bands 1, 2 and then 0, the last with
            // neither all-pass nor memory.
            for (int k = 1; k < crossovers; ++k)
                sum.push_back({&proc[k].m_AllPass, &memories[4 * k + 3], bands[k].data()});
            sum.push_back({nullptr, nullptr, bands[0].data()});
        }

        // A deque keeps its elements in place as emplace_back adds more, which the addresses held
        // by the stages rely on.
        std::deque<Algorithm::LinkwitzRileyCrossoverProc<double>> proc;
        std::deque<Algorithm::BiquadFiltersCascadeState<double>> memories;
        std::vector<std::vector<float>> bands;
        std::vector<float> signal;
        std::vector<Algorithm::CSplitStage> split;
        std::vector<Algorithm::CSumStage> sum;
    };

    // Arguments: variant (0 the reference), crossovers, order, block size.
    void BM_SplitAndSum(benchmark::State& state)
    {
        int count = 0;
        const Algorithm::CCrossoverNetworkKernels* variants = Algorithm::GetCrossoverNetworkKernelVariants(count);
        const int variant = static_cast<int>(state.range(0));
        // All five variant numbers are registered whatever the processor, so the index is checked
        // before the table is read.
        if (variant >= count)
        {
            state.SkipWithError("the processor does not run this variant");
            return;
        }
        const int block = static_cast<int>(state.range(3));
        CNetwork network(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), block);
        const std::vector<float> input = network.signal;
        for (auto _ : state)
        {
            // Both kernels are handed this buffer, so the noise is restored for each pass. The
            // copy is timed too, equally for every variant, and draws the ratios slightly towards
            // 1.
            network.signal = input;
            variants[variant].split(network.split.data(), static_cast<int>(network.split.size()), network.signal.data(),
                                    block);
            variants[variant].sum(network.sum.data(), static_cast<int>(network.sum.size()), network.signal.data(),
                                  block);
            benchmark::DoNotOptimize(network.signal.data());
        }
        state.SetItemsProcessed(state.iterations() * block);
        state.SetLabel(variants[variant].name);
    }

    void Arguments(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"variant", "crossovers", "order", "block"});
        // The variant varies fastest, so each network's reference is listed directly above its
        // rivals.
        for (int crossovers : {1, 2, 3, 6})
            for (int order : {2, 4})
                for (int block : {64, 512})
                    for (int variant : {0, 1, 2, 3, 4})
                        benchmark->Args({variant, crossovers, order, block});
    }

    BENCHMARK(BM_SplitAndSum)->Apply(Arguments);
} // namespace CrossoverNetworkKernelsBenchmark
