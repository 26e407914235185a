#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/VSTHost/CVSTPluginAdapter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

// A block through the hosted processor (time record, MIDI, bypass line, pointers) beside the plug-in's own
// processing call on the same buffers: the difference is what hosting adds.
namespace VSTHostBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::VSTHost::CVSTPluginAdapter;

    const char* const kFreeverb = "/usr/lib/vst/MaFreeverb-vst.so";
    const char* const kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";

    struct CSetUp
    {
        CSetUp(const char* path, int block)
        {
            struct stat info
            {};
            if (::stat(path, &info) != 0)
                return;
            adapter.reset(CVSTPluginAdapter::CreateFromFile(path, 0));
            if (adapter == nullptr)
                return;
            DSP::CProcessingSettings settings;
            settings.maxBlockSize = block;
            adapter->GetProcessor().Init(48000.0, settings);
            const int channels = std::max(adapter->GetEffect()->numInputs, adapter->GetEffect()->numOutputs);
            std::mt19937 random(3);
            std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
            inputs.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(block)));
            outputs = inputs;
            for (auto& channel : inputs)
                for (float& x : channel)
                    x = uniform(random);
            for (std::size_t c = 0; c < inputs.size(); ++c)
            {
                inputPointers.push_back(inputs[c].data());
                outputPointers.push_back(outputs[c].data());
            }
            inputStreams = std::make_unique<DSP::CAudioStreams>(inputPointers.data(), adapter->GetEffect()->numInputs);
            outputStreams =
                std::make_unique<DSP::CAudioStreams>(outputPointers.data(), adapter->GetEffect()->numOutputs);
            inputStreams->SetBuffers(inputPointers.data(), block);
            outputStreams->SetBuffers(outputPointers.data(), block);
        }

        std::unique_ptr<CVSTPluginAdapter> adapter;
        std::vector<std::vector<float>> inputs;
        std::vector<std::vector<float>> outputs;
        std::vector<float*> inputPointers;
        std::vector<float*> outputPointers;
        std::unique_ptr<DSP::CAudioStreams> inputStreams;
        std::unique_ptr<DSP::CAudioStreams> outputStreams;
    };

    void Process(benchmark::State& state, const char* path)
    {
        const int block = static_cast<int>(state.range(0));
        CSetUp setUp(path, block);
        if (setUp.adapter == nullptr)
        {
            state.SkipWithError((std::string("missing ") + path).c_str());
            return;
        }
        DSP::CProcessContext context;
        context.inputs = setUp.inputStreams.get();
        context.outputs = setUp.outputStreams.get();
        context.samplesCount = block;
        for (auto _ : state)
        {
            setUp.adapter->GetProcessor().Process(context);
            benchmark::DoNotOptimize(setUp.outputs[0][0]);
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    // Baseline: the plug-in's own call.
    void ProcessReplacing(benchmark::State& state, const char* path)
    {
        const int block = static_cast<int>(state.range(0));
        CSetUp setUp(path, block);
        if (setUp.adapter == nullptr)
        {
            state.SkipWithError((std::string("missing ") + path).c_str());
            return;
        }
        auto* effect = setUp.adapter->GetEffect();
        for (auto _ : state)
        {
            effect->processReplacing(effect, setUp.inputPointers.data(), setUp.outputPointers.data(), block);
            benchmark::DoNotOptimize(setUp.outputs[0][0]);
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    BENCHMARK_CAPTURE(ProcessReplacing, Freeverb, kFreeverb)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK_CAPTURE(Process, Freeverb, kFreeverb)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK_CAPTURE(ProcessReplacing, ThreeBandEQ, kThreeBandEQ)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK_CAPTURE(Process, ThreeBandEQ, kThreeBandEQ)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
} // namespace VSTHostBenchmark
