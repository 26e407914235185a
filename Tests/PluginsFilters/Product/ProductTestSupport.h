#pragma once

// What the tests of the product-definition unit share: the standard folders moved into a test folder for the
// whole program (the plug-in's static configuration is built once per process), the product made by its class
// identifier, built-in modules offered as plug-ins, and mono blocks through a plug-in's processor.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "PluginsFilters/ZarveloTestSupport.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Platform/Foundation/SearchPaths.h"
#include "PluginsFilters/CZarvelo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace ProductTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;

    constexpr const char* kProductGUID = "{9127B053-6E7D-4F0E-ABCF-2A795D56BF76}";
    constexpr const char* kPluginInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";
    // Processor parameter of the top object's public parameter i: "Bypass" comes first.
    constexpr int ProcessorParam(int publicIndex)
    {
        return publicIndex + 1;
    }
    constexpr int kBands = ProcessorParam(0);
    constexpr int kOutputGain = ProcessorParam(48);
    constexpr int kAnalysis = ProcessorParam(50);
    constexpr int kFirstControl = ProcessorParam(51);
    constexpr int kInputsCount = 68;
    // Output parameter k of the top object.
    constexpr int OutputParam(int k)
    {
        return kInputsCount + k;
    }
    constexpr int kPeak = OutputParam(21);
    constexpr int kMappingProperty = 28;

    // Once per program, before the first plug-in: the user's and the machine's folders inside a test folder.
    inline void UseTestStandardFolders()
    {
        static const PellamTests::CTestFolder root;
        static const bool set = [] {
            Pellam::Platform::Foundation::SetStandardFoldersRoot(root.Path().c_str());
            return true;
        }();
        static_cast<void>(set);
    }

    // The product as a host's slot or the registry's client gets it.
    inline std::unique_ptr<Plugin::IAudioPlugin> CreateProduct()
    {
        UseTestStandardFolders();
        return std::unique_ptr<Plugin::IAudioPlugin>(
            static_cast<Plugin::IAudioPlugin*>(Pellam::Runtime::CreateObject(kProductGUID, kPluginInterfaceID)));
    }

    inline Plugin::CAudioPluginInternalsBase& InternalsOf(Plugin::IAudioPlugin& plugin)
    {
        return dynamic_cast<Plugin::CAudioPluginFromCore&>(plugin).GetInternals();
    }

    inline PluginsFilters::CZarvelo& TopObjectOf(Plugin::IAudioPlugin& plugin)
    {
        return dynamic_cast<PluginsFilters::CZarvelo&>(*InternalsOf(plugin).GetCore());
    }

    // "Mono": one input, one output.
    inline DSP::CProcessingSettings MonoSettings(int maxBlockSize)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 2;
        settings.ioConfigurationIndex = PluginsFilters::CMixerChannel::kMono;
        settings.inputsCount = 1;
        settings.outputsCount = 1;
        return settings;
    }

    // The static configuration of the built-in modules the tests put in slots.
    inline Plugin::CAudioPluginInternalsBase::IStaticSettings& BuiltInSettings()
    {
        static const PellamTests::CTestFolder folder;
        static PluginInternalsTestSupport::CTestStaticSettings settings(folder.Path());
        return settings;
    }

    // A built-in module offered as a plug-in, set up like the product, ready to process.
    inline std::shared_ptr<Plugin::CAudioPluginFromCore> MakeBuiltIn(DSP::IFilter* module, double sampleRate,
                                                                     int maxBlockSize)
    {
        Plugin::CPluginCoreConfig config;
        config.core = module;
        auto plugin = std::make_shared<Plugin::CAudioPluginFromCore>(
            new Plugin::CAudioPluginInternalsBase(config, BuiltInSettings(), "Builtin"));
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 2;
        plugin->GetAudioProcessor()->Init(sampleRate, settings);
        return plugin;
    }

    // A slot or mapping value set through the plug-in's own input property, as its interface would.
    inline void SetProperty(Plugin::IAudioPlugin& plugin, int index,
                            const Pellam::DataModel::Objects::IDynamicPropertyValue& value)
    {
        InternalsOf(plugin).GetInputCustomProperties().GetFactory(index).SetValue(value);
    }

    // Runs the whole of input through the processor in blocks whose sizes cycle through blockSizes; answers the
    // output (silent blocks as zeros).
    inline std::vector<float> RunThrough(Plugin::IAudioProcessor& processor, const std::vector<float>& input,
                                         const std::vector<int>& blockSizes)
    {
        const int total = static_cast<int>(input.size());
        MixerTest::CChannels inputs(1, total), outputs(1, total);
        inputs[0] = input;
        std::size_t next = 0;
        for (int first = 0; first < total;)
        {
            const int n = std::min(blockSizes[next++ % blockSizes.size()], total - first);
            inputs.View(first, n);
            outputs.View(first, n);
            DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = n;
            processor.Process(context);
            outputs.SettleSilentFlags(first, n);
            first += n;
        }
        return outputs[0];
    }
} // namespace ProductTestSupport
