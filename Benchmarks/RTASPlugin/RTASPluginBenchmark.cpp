// The host adapter's block, Render, beside the plug-in core's bypass manager running the same DSP object (the mono
// product) on the same buffers. Mono noise at 48 kHz; blocks of 32, 64 and 512 samples. Two baselines: the bypass
// manager alone, and the bypass manager with the DSP object's output refresh at the adapter's 50 per second (its
// meters, UpdateOutputs, and its analyser's curves, UpdateOutputObjects: Render runs both). Render over the second
// is what the adapter adds per block: MIDI input, transport, stream set-up, the silence test, the processing lock,
// parameter changes, host controls.

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "PellamExt/RTASPlugin/CRTASEffectProcess.h"
#include "Platform/Foundation/SearchPaths.h"
#include "Platform/RTAS/PlugInEntry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace RTASPluginBenchmark
{
    namespace DSP = Pellam::Audio::DSP;

    // The user's folders inside a folder of the benchmark's own, so that nothing of the user's is read or written.
    const RTASPlugInInterface& Table()
    {
        static const RTASPlugInInterface* table = [] {
            static std::string root = "/tmp/pellam-bench-XXXXXX";
            if (mkdtemp(root.data()) != nullptr)
                Pellam::Platform::Foundation::SetStandardFoldersRoot(root.c_str());
            return NewMachOPlugIn(RTAS_PROTOCOL_VERSION);
        }();
        return *table;
    }

    // One instance of the mono type with its host buffers: a main input of noise, an unconnected side chain.
    class CInstance
    {
    public:
        explicit CInstance(int blockSize)
            : m_Input(static_cast<std::size_t>(blockSize)), m_SideChain(m_Input.size()), m_Output(m_Input.size())
        {
            std::uint32_t seed = 12345;
            for (float& sample : m_Input)
            {
                seed = seed * 1664525u + 1013904223u;
                sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            }
            RTASInstanceSetup setup{};
            setup.sampleRate = 48000;
            setup.maxBlockSize = blockSize;
            setup.inputChannels = 1;
            setup.outputChannels = 1;
            setup.sideChainBuffer = 2;
            setup.midiFlags = RTAS_MIDI_ENVIRONMENT | RTAS_MIDI_INPUT | RTAS_MIDI_OUTPUT;
            setup.transportVersion = 1;
            if (m_Table.CreateInstance(0, &setup, &m_Instance) != RTAS_OK || m_Table.Prepare(m_Instance) != RTAS_OK)
                std::abort();
            m_Inputs[0] = m_Input.data();
            m_Inputs[1] = m_SideChain.data();
            m_Outputs[0] = m_Output.data();
        }
        CInstance(const CInstance&) = delete;
        CInstance& operator=(const CInstance&) = delete;
        ~CInstance() { m_Table.DestroyInstance(m_Instance); }

        // Through the table the instance was made with, as a host calls it.
        void Render(int blockSize) { m_Table.Render(m_Instance, m_Inputs, 2, m_Outputs, 1, blockSize); }

        PellamExt::RTASPlugin::CRTASEffectProcess& Process()
        {
            return dynamic_cast<PellamExt::RTASPlugin::CRTASEffectProcess&>(
                *Pellam::Platform::RTAS::ProcessOf(m_Instance));
        }

        float* Input() { return m_Input.data(); }
        float* Output() { return m_Output.data(); }

    private:
        const RTASPlugInInterface& m_Table = Table();
        std::vector<float> m_Input;
        std::vector<float> m_SideChain;
        std::vector<float> m_Output;
        float* m_Inputs[2] = {};
        float* m_Outputs[1] = {};
        RTASInstance* m_Instance = nullptr;
    };

    void SetCounters(benchmark::State& state, int blockSize)
    {
        state.SetItemsProcessed(state.iterations() * blockSize);
        state.counters["per_sample"] =
            benchmark::Counter(blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void BM_Render(benchmark::State& state)
    {
        const int blockSize = static_cast<int>(state.range(0));
        CInstance instance(blockSize);
        for (auto _ : state)
        {
            instance.Render(blockSize);
            benchmark::DoNotOptimize(instance.Output()[0]);
        }
        SetCounters(state, blockSize);
    }

    // The baselines: the same DSP object of the same instance, through the core's bypass manager, on the streams
    // the adapter would hand it (the main input, silence for the unconnected side chain, the output); with
    // refreshes, its outputs are refreshed as often as the adapter refreshes them.
    void RunBypassManager(benchmark::State& state, bool refreshOutputs)
    {
        const int blockSize = static_cast<int>(state.range(0));
        CInstance instance(blockSize);
        instance.Render(blockSize);
        float zero = 0.0f;
        DSP::CAudioStream inputs[2] = {DSP::CAudioStream(instance.Input(), blockSize),
                                       DSP::CAudioStream(&zero, blockSize, 0, 0)};
        DSP::CAudioStream outputs[1] = {DSP::CAudioStream(instance.Output(), blockSize)};
        DSP::CAudioStreams inputStreams(2, inputs, false);
        DSP::CAudioStreams outputStreams(1, outputs, false);
        DSP::CProcessContext context;
        context.inputs = &inputStreams;
        context.outputs = &outputStreams;
        context.samplesCount = blockSize;
        Pellam::Audio::Plugin::CAudioPluginInternals& core = instance.Process().GetPluginCore();
        DSP::IFilter& dsp = *core.GetCore();
        constexpr int kRefreshPeriod = 48000 / 50;
        int sinceRefresh = 0;
        for (auto _ : state)
        {
            core.LockDSP();
            core.m_BypassManager.Process(context);
            core.UnlockDSP();
            sinceRefresh += blockSize;
            if (refreshOutputs && sinceRefresh >= kRefreshPeriod)
            {
                sinceRefresh -= kRefreshPeriod;
                core.LockDSP();
                dsp.UpdateOutputs();
                dsp.UpdateOutputObjects();
                core.UnlockDSP();
            }
            benchmark::DoNotOptimize(instance.Output()[0]);
        }
        SetCounters(state, blockSize);
    }

    void BM_BypassManagerProcess(benchmark::State& state)
    {
        RunBypassManager(state, false);
    }

    void BM_BypassManagerProcessAndRefresh(benchmark::State& state)
    {
        RunBypassManager(state, true);
    }

    BENCHMARK(BM_Render)->Arg(32)->Arg(64)->Arg(512);
    BENCHMARK(BM_BypassManagerProcess)->Arg(32)->Arg(64)->Arg(512);
    BENCHMARK(BM_BypassManagerProcessAndRefresh)->Arg(32)->Arg(64)->Arg(512);
} // namespace RTASPluginBenchmark
