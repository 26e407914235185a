#include "Audio/VST3Host/ProcessorFixtures/ProcessorTestPluginProtocol.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Pellam/System/ModuleLoading.h"
#include "Platform/VST3/IPluginFactory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

// A block through the hosted processor (model changes, transport, bypass line, pointers, sub-block walk) beside
// the plug-in's own process call on a prepared record over the same buffers: the difference is what hosting adds.
// The plug-in runs a stereo cascade of 8 biquad sections.
namespace VST3HostBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    namespace VST3 = Pellam::Platform::VST3;
    namespace Protocol = ProcessorTestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3AudioProcessor;

    struct CSetUp
    {
        explicit CSetUp(int block)
        {
            bool isNew = false;
            Pellam::System::CFBundleRef bundle = Pellam::System::LoadBundle(VST3_PROCESSOR_TEST_PLUGIN_PATH, &isNew);
            auto entry = reinterpret_cast<VST3::BundleEntryProc>(
                Pellam::System::GetBundleFunction(bundle, VST3::kBundleEntryName));
            auto getFactory = reinterpret_cast<VST3::GetFactoryProc>(
                Pellam::System::GetBundleFunction(bundle, VST3::kGetFactoryName));
            auto getControl = reinterpret_cast<Protocol::GetControlProc>(
                Pellam::System::GetBundleFunction(bundle, Protocol::kControlName));
            if (entry == nullptr || getFactory == nullptr || getControl == nullptr || (isNew && !entry(bundle)))
                return;
            Protocol::CSettings settings;
            settings.processing = Protocol::eBiquadCascade;
            settings.paramCount = 0;
            getControl()->next = settings;
            const VST3::FUID id(Protocol::kClassWords[0], Protocol::kClassWords[1], Protocol::kClassWords[2],
                                Protocol::kClassWords[3]);
            void* object = nullptr;
            if (getFactory()->createInstance(id.data(), VST3::IComponent::iid, &object) != VST3::kResultOk)
                return;
            component = static_cast<VST3::IComponent*>(object);
            component->initialize(nullptr);
            plugin = VST3::QueryInterface<VST3::IAudioProcessor>(component);
            controller = VST3::QueryInterface<VST3::IEditController>(component);
            processor = std::make_unique<CVST3AudioProcessor>(plugin, component, controller);
            DSP::CProcessingSettings setup;
            setup.maxBlockSize = block;
            processor->Init(48000.0, setup);

            std::mt19937 random(3);
            std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
            inputs.assign(2, std::vector<float>(static_cast<std::size_t>(block)));
            outputs = inputs;
            for (auto& channel : inputs)
                for (float& x : channel)
                    x = uniform(random);
            for (std::size_t c = 0; c < 2; ++c)
            {
                inputPointers.push_back(inputs[c].data());
                outputPointers.push_back(outputs[c].data());
            }
            inputStreams = std::make_unique<DSP::CAudioStreams>(inputPointers.data(), 2);
            outputStreams = std::make_unique<DSP::CAudioStreams>(outputPointers.data(), 2);
            inputStreams->SetBuffers(inputPointers.data(), block);
            outputStreams->SetBuffers(outputPointers.data(), block);

            inputBus = {2, 0, {inputPointers.data()}};
            outputBus = {2, 0, {outputPointers.data()}};
            data.processMode = VST3::kRealtime;
            data.symbolicSampleSize = VST3::kSample32;
            data.numSamples = block;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputs = &inputBus;
            data.outputs = &outputBus;
        }

        ~CSetUp()
        {
            if (processor != nullptr)
                processor->ReleasePlugin();
            processor.reset();
            for (VST3::FUnknown* object :
                 {static_cast<VST3::FUnknown*>(controller), static_cast<VST3::FUnknown*>(plugin)})
                if (object != nullptr)
                    object->release();
            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }
        }

        VST3::IComponent* component = nullptr;
        VST3::IAudioProcessor* plugin = nullptr;
        VST3::IEditController* controller = nullptr;
        std::unique_ptr<CVST3AudioProcessor> processor;
        std::vector<std::vector<float>> inputs;
        std::vector<std::vector<float>> outputs;
        std::vector<float*> inputPointers;
        std::vector<float*> outputPointers;
        std::unique_ptr<DSP::CAudioStreams> inputStreams;
        std::unique_ptr<DSP::CAudioStreams> outputStreams;
        VST3::AudioBusBuffers inputBus{};
        VST3::AudioBusBuffers outputBus{};
        VST3::ProcessData data{};
    };

    void Process(benchmark::State& state)
    {
        const int block = static_cast<int>(state.range(0));
        CSetUp setUp(block);
        if (setUp.processor == nullptr)
        {
            state.SkipWithError("the test plug-in did not load");
            return;
        }
        DSP::CProcessContext context;
        context.inputs = setUp.inputStreams.get();
        context.outputs = setUp.outputStreams.get();
        context.samplesCount = block;
        for (auto _ : state)
        {
            setUp.processor->Process(context);
            benchmark::DoNotOptimize(setUp.outputs[0][0]);
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    // Baseline: the plug-in's own call on a prepared record.
    void PluginProcess(benchmark::State& state)
    {
        const int block = static_cast<int>(state.range(0));
        CSetUp setUp(block);
        if (setUp.processor == nullptr)
        {
            state.SkipWithError("the test plug-in did not load");
            return;
        }
        for (auto _ : state)
        {
            setUp.plugin->process(setUp.data);
            benchmark::DoNotOptimize(setUp.outputs[0][0]);
        }
        state.SetItemsProcessed(state.iterations() * block);
    }

    BENCHMARK(PluginProcess)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
    BENCHMARK(Process)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
} // namespace VST3HostBenchmark
