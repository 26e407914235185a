// What the bypass manager costs around a module, in each of its states, beside the same module driven directly:
// processing (steady, active), bypassed (steady: the module runs on silence, the dry path is copied out),
// output fade (module and dry path cross-faded) and input fade (the module's input faded, the dry path copied
// out). The fades are held by reversing a long ramp after every block. The counter "per_sample" is the time per
// sample frame of two channels; the second argument is the module's latency, which the dry path follows.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/IAudioStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace BypassManagerBenchmark
{
    namespace DSP = Pellam::Audio::DSP;

    constexpr int kChannels = 2;
    constexpr float kGain = 0.5f;

    [[gnu::noinline]] void ApplyGain(const float* in, float* out, int samplesCount, float gain)
    {
        for (int i = 0; i < samplesCount; ++i)
            out[i] = in[i] * gain;
    }

    // A gain that reports a latency: the manager delays its dry path by it whatever the module does.
    class CGainModule : public DSP::CBaseCoreDSPFilter
    {
    public:
        explicit CGainModule(int latency) : m_processInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(kChannels))
        {
            m_latency = latency;
        }

        IFilter* Clone() const override { return new CGainModule(*this); }

        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Maker", "Gain", "1.0", "Copyright", "", 13, "");
            return info;
        }

        const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    protected:
        void CoreProcess(const DSP::CProcessContext& context) override
        {
            if (context.inputs == nullptr || context.outputs == nullptr)
                return;
            for (int c = 0; c < m_outputsCount && c < context.outputs->GetCount(); ++c)
            {
                DSP::IAudioStream& output = context.outputs->GetItem(c);
                if (c >= context.inputs->GetCount())
                {
                    output.SetSilent(true);
                    continue;
                }
                const DSP::IAudioStream& input = context.inputs->GetItem(c);
                const float* in = input.GetData();
                float* out = output.GetWritableData();
                if (input.GetStride() == 1 && output.GetStride() == 1)
                    ApplyGain(in, out, context.samplesCount, kGain);
                else
                    for (int i = 0; i < context.samplesCount; ++i)
                        out[i * output.GetStride()] = in[i * input.GetStride()] * kGain;
            }
        }

    private:
        DSP::CProcessInfo m_processInfo;
    };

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
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * samplesCount);
        state.counters["per_sample"] = benchmark::Counter(samplesCount, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
    }

    enum class EState
    {
        kProcessing,
        kBypassed,
        kOutputFade,
        kInputFade
    };

    template <EState State> void RunManager(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        const int latency = static_cast<int>(state.range(1));
        CGainModule module(latency);
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = samplesCount;
        module.Init(48000.0, settings);
        DSP::CFilterBypassManager manager;
        manager.SetFadeTime(20.0);
        manager.Init(&module, 48000.0, samplesCount);

        CBlockBuffers buffers(samplesCount);
        DSP::CProcessContext context;
        context.inputs = &buffers.m_inputs;
        context.outputs = &buffers.m_outputs;
        context.samplesCount = samplesCount;

        manager.Process(context);
        if (State == EState::kBypassed)
        {
            manager.SetBypassed(true);
            // Through both ramps into the steady bypassed state.
            while (manager.GetState() != DSP::CFilterBypassManager::kSteady)
                manager.Process(context);
        }
        else if (State == EState::kOutputFade || State == EState::kInputFade)
        {
            if (State == EState::kInputFade)
            {
                // Bypassed at once, so that the next switch starts with the input fade.
                manager.SetFadeTime(0.0);
                manager.SetBypassed(true);
                manager.Process(context);
            }
            // A ramp of ten seconds, two blocks into it: reversing it after every block then keeps it between
            // two and three blocks from its start, whatever the block size and the latency.
            manager.SetFadeTime(10000.0);
            manager.SetBypassed(State == EState::kOutputFade);
            manager.Process(context);
            manager.Process(context);
        }

        bool toggle = State == EState::kInputFade;
        for (auto _ : state)
        {
            manager.Process(context);
            if (State == EState::kOutputFade || State == EState::kInputFade)
            {
                manager.SetBypassed(toggle);
                toggle = !toggle;
            }
            benchmark::DoNotOptimize(buffers.m_out[0].data());
            benchmark::DoNotOptimize(buffers.m_out[1].data());
            benchmark::ClobberMemory();
        }
        const int expected = State == EState::kOutputFade  ? DSP::CFilterBypassManager::kOutputFade
                             : State == EState::kInputFade ? DSP::CFilterBypassManager::kInputFade
                                                           : DSP::CFilterBypassManager::kSteady;
        if (manager.GetState() != expected)
            state.SkipWithError("the manager left the state under measure");
        SetCounters(state, samplesCount);
    }

    // The baseline: the module driven directly, as an owner without a bypass switch does.
    void BM_Bypass_ModuleAlone(benchmark::State& state)
    {
        const int samplesCount = static_cast<int>(state.range(0));
        CGainModule module(static_cast<int>(state.range(1)));
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = samplesCount;
        module.Init(48000.0, settings);
        CBlockBuffers buffers(samplesCount);
        DSP::CProcessContext context;
        context.inputs = &buffers.m_inputs;
        context.outputs = &buffers.m_outputs;
        context.samplesCount = samplesCount;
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

    void BM_Bypass_Processing(benchmark::State& state)
    {
        RunManager<EState::kProcessing>(state);
    }

    void BM_Bypass_Bypassed(benchmark::State& state)
    {
        RunManager<EState::kBypassed>(state);
    }

    void BM_Bypass_OutputFade(benchmark::State& state)
    {
        RunManager<EState::kOutputFade>(state);
    }

    void BM_Bypass_InputFade(benchmark::State& state)
    {
        RunManager<EState::kInputFade>(state);
    }

    void Arguments(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"block", "latency"});
        for (int latency : {0, 64, 1024})
            for (int block : {32, 64, 256, 1024})
                benchmark->Args({block, latency});
    }

    BENCHMARK(BM_Bypass_ModuleAlone)->Apply(Arguments);
    BENCHMARK(BM_Bypass_Processing)->Apply(Arguments);
    BENCHMARK(BM_Bypass_Bypassed)->Apply(Arguments);
    BENCHMARK(BM_Bypass_OutputFade)->Apply(Arguments);
    BENCHMARK(BM_Bypass_InputFade)->Apply(Arguments);
} // namespace BypassManagerBenchmark
