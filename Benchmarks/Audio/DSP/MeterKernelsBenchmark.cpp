// The meter kernels per sample, each variant beside the scalar reference (the baseline): a gain stage at a steady
// gain, a meter's levels, and one to eight meters at once over noise levels in rows or in columns, their followers
// at a channel strip's ballistics. Read a variant's time over the reference's, per block size and meter count. The
// meter bank's blocks with their set-up kept from block to block beside the columns kernel making it every block
// (the baseline).

#include "Pellam/Audio/DSP/CMeterBank.h"
#include "Pellam/Audio/DSP/MeterKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MeterKernelsBenchmark
{
    using Pellam::Audio::DSP::CEnvelopeFollower;
    using Pellam::Audio::DSP::CMeterBank;
    using Pellam::Audio::DSP::CMeterKernels;
    using Pellam::Audio::DSP::CMeterLane;

    constexpr int kStride = 8;

    std::vector<float> Noise(int size)
    {
        std::vector<float> samples(static_cast<std::size_t>(size));
        std::uint32_t seed = 12345;
        for (float& sample : samples)
        {
            seed = seed * 1664525u + 1013904223u;
            sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        return samples;
    }

    const CMeterKernels* Variant(benchmark::State& state)
    {
        int count = 0;
        const CMeterKernels* variants = Pellam::Audio::DSP::GetMeterKernelVariants(count);
        if (state.range(0) >= count)
        {
            state.SkipWithError("the processor does not run this variant");
            return nullptr;
        }
        state.SetLabel(variants[state.range(0)].name);
        return &variants[state.range(0)];
    }

    // Arguments: variant, block size.
    void BM_Gain(benchmark::State& state)
    {
        const CMeterKernels* kernels = Variant(state);
        if (kernels == nullptr)
            return;
        const int block = static_cast<int>(state.range(1));
        const std::vector<float> input = Noise(block);
        std::vector<float> output(static_cast<std::size_t>(block));
        std::vector<double> levels(static_cast<std::size_t>(block));
        for (auto _ : state)
        {
            kernels->gain(input.data(), 1, output.data(), 1, levels.data(), 1, block, 0.89125f, 1.0f, false);
            benchmark::DoNotOptimize(output.data());
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    // Arguments: variant, meters, block size; the levels in rows of the lanes side by side, or a column a lane
    // (as the meter bank keeps them).
    void RunMeters(benchmark::State& state, bool columns)
    {
        const CMeterKernels* kernels = Variant(state);
        if (kernels == nullptr)
            return;
        const int metersCount = static_cast<int>(state.range(1));
        const int block = static_cast<int>(state.range(2));
        // Columns apart as the meter bank keeps them: a cache line more than whole lines.
        const int columnStride = block + 8;
        const std::vector<float> noise = Noise(columnStride * kStride);
        std::vector<double> levels(noise.size());
        for (std::size_t i = 0; i < noise.size(); ++i)
            levels[i] = noise[i] < 0.0f ? -noise[i] : noise[i];
        if (columns)
        {
            std::vector<double> rows = levels;
            for (int j = 0; j < block; ++j)
                for (int l = 0; l < kStride; ++l)
                    levels[static_cast<std::size_t>(l * columnStride + j)] =
                        rows[static_cast<std::size_t>(j * kStride + l)];
        }
        std::vector<CEnvelopeFollower> peaks(static_cast<std::size_t>(metersCount));
        std::vector<CEnvelopeFollower> holds(static_cast<std::size_t>(metersCount));
        std::vector<double> maxima(static_cast<std::size_t>(metersCount));
        std::vector<CMeterLane> lanes;
        for (int l = 0; l < metersCount; ++l)
        {
            // 20 dB in 0.6 s without hold; a hold of 1.5 s, then 20 dB in 0.8 s.
            peaks[static_cast<std::size_t>(l)].releaseCoefficient = std::exp(-std::log(10.0) / (0.6 * 48000.0));
            holds[static_cast<std::size_t>(l)].holdLength = 72000;
            holds[static_cast<std::size_t>(l)].releaseCoefficient = std::exp(-std::log(10.0) / (0.8 * 48000.0));
            lanes.push_back({&peaks[static_cast<std::size_t>(l)], &holds[static_cast<std::size_t>(l)],
                             &maxima[static_cast<std::size_t>(l)]});
        }
        for (auto _ : state)
        {
            // The hold never ends: every block takes the same path.
            for (CEnvelopeFollower& hold : holds)
                hold.holdCounter = 0;
            if (columns)
                kernels->columns(lanes.data(), metersCount, levels.data(), columnStride, block);
            else
                kernels->meters(lanes.data(), metersCount, levels.data(), kStride, block);
            benchmark::DoNotOptimize(maxima.data());
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    void BM_Meters(benchmark::State& state)
    {
        RunMeters(state, false);
    }

    void BM_MetersColumns(benchmark::State& state)
    {
        RunMeters(state, true);
    }

    // Arguments: variant, block size.
    void BM_Levels(benchmark::State& state)
    {
        const CMeterKernels* kernels = Variant(state);
        if (kernels == nullptr)
            return;
        const int block = static_cast<int>(state.range(1));
        const std::vector<float> input = Noise(block);
        std::vector<double> levels(static_cast<std::size_t>(block));
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(kernels->levels(input.data(), 1, block, levels.data()));
            benchmark::DoNotOptimize(levels.data());
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    // Arguments: kept (0: the columns kernel every block, 1: the bank), meters, block size. The levels are written
    // once; every block runs the meters over them as the bank runs a block's strips and output meter.
    void BM_MeterBank(benchmark::State& state)
    {
        const bool kept = state.range(0) != 0;
        const int metersCount = static_cast<int>(state.range(1));
        const int block = static_cast<int>(state.range(2));
        state.SetLabel(kept ? "kept" : "every block");
        CMeterBank bank;
        bank.Init(block);
        const std::vector<float> noise = Noise(block * CMeterBank::kLanes);
        std::vector<float> output(static_cast<std::size_t>(block));
        std::vector<CEnvelopeFollower> peaks(CMeterBank::kLanes);
        std::vector<CEnvelopeFollower> holds(CMeterBank::kLanes);
        std::vector<double> maxima(CMeterBank::kLanes);
        std::vector<CMeterLane> lanes(CMeterBank::kLanes);
        // The strips from the first lane, the output meter in the last.
        for (int m = 0; m < metersCount; ++m)
        {
            const int l = m + 1 < metersCount ? m : CMeterBank::kLanes - 1;
            peaks[static_cast<std::size_t>(l)].releaseCoefficient = std::exp(-std::log(10.0) / (0.6 * 48000.0));
            holds[static_cast<std::size_t>(l)].holdLength = 72000;
            holds[static_cast<std::size_t>(l)].releaseCoefficient = std::exp(-std::log(10.0) / (0.8 * 48000.0));
            lanes[static_cast<std::size_t>(l)] = {&peaks[static_cast<std::size_t>(l)],
                                                  &holds[static_cast<std::size_t>(l)],
                                                  &maxima[static_cast<std::size_t>(l)]};
        }
        std::vector<double*> columns(CMeterBank::kLanes);
        for (int l = 0; l < CMeterBank::kLanes; ++l)
        {
            columns[static_cast<std::size_t>(l)] = bank.GetLevels(l, block);
            Pellam::Audio::DSP::GetMeterKernels().gain(noise.data() + l * block, 1, output.data(), 1,
                                                       columns[static_cast<std::size_t>(l)], 1, block, 0.89125f, 1.0f,
                                                       false);
        }
        const double* levels = columns[0];
        const std::ptrdiff_t columnStride = columns[1] - columns[0];
        for (auto _ : state)
        {
            for (CEnvelopeFollower& hold : holds)
                hold.holdCounter = 0;
            if (kept)
            {
                for (int l = 0; l < CMeterBank::kLanes; ++l)
                    if (lanes[static_cast<std::size_t>(l)].peak != nullptr)
                        bank.SetPending(l, lanes[static_cast<std::size_t>(l)], block);
                bank.Run();
            }
            else
                Pellam::Audio::DSP::GetMeterKernels().columns(lanes.data(), CMeterBank::kLanes, levels,
                                                              static_cast<int>(columnStride), block);
            benchmark::DoNotOptimize(maxima.data());
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    BENCHMARK(BM_Gain)->ArgNames({"variant", "block"})->ArgsProduct({{0, 1}, {64, 512}});
    BENCHMARK(BM_Meters)->ArgNames({"variant", "meters", "block"})->ArgsProduct({{0, 1}, {1, 2, 4, 8}, {64, 512}});
    BENCHMARK(BM_MetersColumns)
        ->ArgNames({"variant", "meters", "block"})
        ->ArgsProduct({{0, 1}, {1, 2, 4, 8}, {64, 512}});
    BENCHMARK(BM_Levels)->ArgNames({"variant", "block"})->ArgsProduct({{0, 1}, {64, 512}});
    BENCHMARK(BM_MeterBank)->ArgNames({"kept", "meters", "block"})->ArgsProduct({{0, 1}, {2, 3, 8}, {64, 512}});
} // namespace MeterKernelsBenchmark
