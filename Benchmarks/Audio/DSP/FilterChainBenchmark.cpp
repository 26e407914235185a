// What running modules in a chain costs: N identity modules (N = 1, 4, 16) in a stereo chain, driven as the
// plug-in core drives its top object (with a variations record in which nothing moves), beside one identity
// module driven directly and a bare loop doing the copy that the first identity does; the chain runs once more
// without the variations record, to tell its own work from the hand-over of input values. The counter
// "per_sample_channel" is the time per sample and channel, so the three read as ratios at each block size.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CFilterChain.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace FilterChainBenchmark
{
    namespace DSP = Pellam::Audio::DSP;

    constexpr int kChannels = 2;

    [[gnu::noinline]] void CopySamples(const float* in, float* out, int samplesCount)
    {
        for (int i = 0; i < samplesCount; ++i)
            out[i] = in[i];
    }

    // Copies its inputs to its outputs; in place (every sub-filter after the first in a chain) it has nothing to
    // do.
    class CIdentityModule : public DSP::CBaseCoreDSPFilter
    {
    public:
        CIdentityModule() : m_processInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(kChannels)) {}

        IFilter* Clone() const override { return new CIdentityModule(*this); }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Identity", "1.0", "Copyright", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    protected:
        void CoreProcess(const DSP::CProcessContext& context) override
        {
            if (context.inputs == nullptr || context.outputs == nullptr)
                return;
            const int channels = std::min(context.inputs->GetCount(), context.outputs->GetCount());
            for (int c = 0; c < channels; ++c)
            {
                const DSP::IAudioStream& input = context.inputs->GetItem(c);
                DSP::IAudioStream& output = context.outputs->GetItem(c);
                const float* in = input.GetData();
                if (in == output.GetData())
                    continue;
                float* out = output.GetWritableData();
                const int inStride = input.GetStride();
                const int outStride = output.GetStride();
                if (inStride == 1 && outStride == 1)
                {
                    CopySamples(in, out, context.samplesCount);
                }
                else
                {
                    for (int i = 0; i < context.samplesCount; ++i)
                        out[i * outStride] = in[i * inStride];
                }
            }
        }

    private:
        DSP::CProcessInfo m_processInfo;
    };

    class CIdentityChain : public DSP::CFilterChain
    {
    public:
        explicit CIdentityChain(int modulesCount) : DSP::CFilterChain(modulesCount)
        {
            for (int i = 0; i < modulesCount; ++i)
                AddFilter(new CIdentityModule(), 1);
        }
    };

    // Two channels of noise in, two channels out, as the views a host hands over.
    class CBlockBuffers
    {
    public:
        explicit CBlockBuffers(int samplesCount)
            : m_in(kChannels, std::vector<float>(samplesCount)), m_out(kChannels, std::vector<float>(samplesCount)),
              m_inPointers{m_in[0].data(), m_in[1].data()}, m_outPointers{m_out[0].data(), m_out[1].data()},
              m_inputs(m_inPointers, kChannels), m_outputs(m_outPointers, kChannels)
        {
            std::uint32_t seed = 1;
            for (auto& channel : m_in)
                for (float& sample : channel)
                {
                    seed = seed * 1664525u + 1013904223u;
                    sample = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
                }
            m_inputs.SetBuffers(m_inPointers, samplesCount);
            m_outputs.SetBuffers(m_outPointers, samplesCount);
        }

        std::vector<std::vector<float>> m_in;
        std::vector<std::vector<float>> m_out;
        float* m_inPointers[kChannels];
        float* m_outPointers[kChannels];
        DSP::CAudioStreams m_inputs;
        DSP::CAudioStreams m_outputs;
    };

    void SetCounters(benchmark::State& state, int samplesCount)
    {
        const double items = static_cast<double>(samplesCount) * kChannels;
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
        state.counters["per_sample_channel"] =
            benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void RunFilter(benchmark::State& state, DSP::IFilter& filter, int samplesCount, bool withVariations = true)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 1;
        filter.Init(48000.0, settings);
        DSP::CFilterPropertiesVariations variations;
        variations.Setup(filter, 1);
        variations.ComputeVariations(samplesCount, nullptr);
        variations.EndBlock(true);
        variations.ComputeVariations(samplesCount, nullptr);

        CBlockBuffers buffers(samplesCount);
        DSP::CProcessContext context;
        context.inputs = &buffers.m_inputs;
        context.outputs = &buffers.m_outputs;
        context.samplesCount = samplesCount;
        context.variations = withVariations ? &variations : nullptr;

        for (auto _ : state)
        {
            filter.Process(context);
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        SetCounters(state, samplesCount);
    }

    void BM_Identity_BareLoop(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        CBlockBuffers buffers(samplesCount);
        for (auto _ : state)
        {
            for (int c = 0; c < kChannels; ++c)
                CopySamples(buffers.m_inPointers[c], buffers.m_outPointers[c], samplesCount);
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        SetCounters(state, samplesCount);
    }

    void BM_Identity_Module(benchmark::State& state)
    {
        CIdentityModule module;
        RunFilter(state, module, static_cast<int>(state.range(0)));
    }

    // Arguments: modules in the chain, block size.
    void BM_Identity_Chain(benchmark::State& state)
    {
        CIdentityChain chain(static_cast<int>(state.range(0)));
        RunFilter(state, chain, static_cast<int>(state.range(1)));
    }

    // The same without a variations record: what is left is the chain's own work (views, pass-through checks,
    // intermediate buffers), without the per-sub-filter hand-over of input values.
    void BM_Identity_ChainWithoutVariations(benchmark::State& state)
    {
        CIdentityChain chain(static_cast<int>(state.range(0)));
        RunFilter(state, chain, static_cast<int>(state.range(1)), false);
    }

    BENCHMARK(BM_Identity_BareLoop)->Arg(32)->Arg(256)->Arg(1024);
    BENCHMARK(BM_Identity_Module)->Arg(32)->Arg(256)->Arg(1024);
    BENCHMARK(BM_Identity_Chain)->ArgsProduct({{1, 4, 16}, {32, 256, 1024}});
    BENCHMARK(BM_Identity_ChainWithoutVariations)->ArgsProduct({{1, 4, 16}, {32, 256, 1024}});
} // namespace FilterChainBenchmark
