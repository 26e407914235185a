#pragma once

// What the tests of the two-channel builds share: the build's identity and public indexes
// (ZARVELO_TEST_STEREO picks the stereo build, else the dual-mono one), the product made by its class identifier,
// and stereo blocks through a plug-in's processor.

#include "PluginsFilters/TwoChannelStripTestSupport.h"
#include "PluginsFilters/ZarveloTestSupport.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/Plugin/CAudioPluginFromCore.h"
#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Platform/Foundation/SearchPaths.h"
#include "PluginsFilters/CDualZarvelo.h"
#include "PluginsFilters/CStereoZarvelo.h"

#include <algorithm>
#include <memory>
#include <vector>

#ifndef ZARVELO_TEST_STEREO
#error "The two-channel builds' test programs say which build they test."
#endif

namespace VariantTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;

    constexpr const char* kPluginInterfaceID = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    // Processor parameter of the top object's public parameter i: "Bypass" comes first.
    constexpr int ProcessorParam(int publicIndex)
    {
        return publicIndex + 1;
    }

#if ZARVELO_TEST_STEREO
    using CTopObject = PluginsFilters::CStereoZarvelo;
    using CStrip = PluginsFilters::CStereoMixerChannel;
    constexpr bool kStereo = true;
    constexpr const char* kProductGUID = "{0F07051A-C38E-44FC-9CA4-50F48D8FED64}";
    constexpr const char* kVariant = "Stereo";
    constexpr unsigned kRTASTypeID = 0x74376D37u; // 't7m7'
    constexpr unsigned char kUniqueID[16] = {0xEF, 0x67, 0x46, 0x04, 0x7E, 0xB5, 0x4A, 0xF7,
                                             0xA4, 0xD8, 0x04, 0xC1, 0xF5, 0x0F, 0x64, 0x1F};
    constexpr const char* kTopDescription = "Spectrum Shaper";
    // Public inputs: the core's, the master's "Gain", "Spread" and "Reset Max", "Analysis", the controls.
    constexpr int kCoreFirst = 0;
    constexpr int kMasterGain = 62;
    constexpr int kAnalysis = 65;
    constexpr int kFirstControl = 66;
    constexpr int kPublicInputsCount = 82;
    constexpr int kStripParamsCount = 4;
#else
    using CTopObject = PluginsFilters::CDualZarvelo;
    using CStrip = PluginsFilters::CDualMixerChannel;
    constexpr bool kStereo = false;
    constexpr const char* kProductGUID = "{EFF6E00F-2650-4B41-AEB6-89D2F541E0AC}";
    constexpr const char* kVariant = "Dual";
    constexpr unsigned kRTASTypeID = 0x70333266u; // 'p32f'
    constexpr unsigned char kUniqueID[16] = {0xB0, 0x2B, 0xD1, 0xDA, 0x67, 0x08, 0x4C, 0x23,
                                             0xB5, 0x2F, 0x19, 0x92, 0x88, 0x32, 0x68, 0xC5};
    constexpr const char* kTopDescription = "Dual Channels Spectrum Shaper";
    // Public inputs: "M/S", the core's, the master's seven, "Analysis", the controls.
    constexpr int kCoreFirst = 1;
    constexpr int kMasterGain = 84;
    constexpr int kAnalysis = 91;
    constexpr int kFirstControl = 92;
    constexpr int kPublicInputsCount = 108;
    constexpr int kStripParamsCount = 7;
#endif

    // Processor indexes: the core's "Bands", a band strip's parameter k, the inputs count.
    constexpr int kBands = ProcessorParam(kCoreFirst);
    constexpr int StripParam(int band, int k)
    {
        return ProcessorParam(kCoreFirst + 4 + band * (kStripParamsCount + 5) + k);
    }
    constexpr int kInputsCount = kPublicInputsCount + 1;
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

    inline std::unique_ptr<Plugin::IAudioPlugin> CreateByClassID(const char* classID)
    {
        UseTestStandardFolders();
        return std::unique_ptr<Plugin::IAudioPlugin>(
            static_cast<Plugin::IAudioPlugin*>(Pellam::Runtime::CreateObject(classID, kPluginInterfaceID)));
    }

    inline std::unique_ptr<Plugin::IAudioPlugin> CreateProduct()
    {
        return CreateByClassID(kProductGUID);
    }

    inline Plugin::CAudioPluginInternalsBase& InternalsOf(Plugin::IAudioPlugin& plugin)
    {
        return dynamic_cast<Plugin::CAudioPluginFromCore&>(plugin).GetInternals();
    }

    inline CTopObject& TopObjectOf(Plugin::IAudioPlugin& plugin)
    {
        return dynamic_cast<CTopObject&>(*InternalsOf(plugin).GetCore());
    }

    // "Stereo": two inputs, two outputs.
    inline DSP::CProcessingSettings StereoSettings(int maxBlockSize)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 2;
        settings.ioConfigurationIndex = PluginsFilters::CTwoChannelStripBase::kStereo;
        settings.inputsCount = 2;
        settings.outputsCount = 2;
        return settings;
    }

    inline void SetProperty(Plugin::IAudioPlugin& plugin, int index,
                            const Pellam::DataModel::Objects::IDynamicPropertyValue& value)
    {
        InternalsOf(plugin).GetInputCustomProperties().GetFactory(index).SetValue(value);
    }

    using CPair = std::vector<std::vector<float>>;

    // Runs the pair through the processor in blocks whose sizes cycle through blockSizes; answers the output
    // pair (silent blocks as zeros).
    inline CPair RunThrough(Plugin::IAudioProcessor& processor, const CPair& input, const std::vector<int>& blockSizes)
    {
        const int total = static_cast<int>(input[0].size());
        MixerTest::CChannels inputs(2, total), outputs(2, total);
        inputs[0] = input[0];
        inputs[1] = input[1];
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
        return {outputs[0], outputs[1]};
    }

    // Uniform noise in -0.5..0.5 from a fixed seed.
    inline std::vector<float> Noise(int length, unsigned seed)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        for (float& sample : samples)
        {
            seed = seed * 1664525u + 1013904223u;
            sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        return samples;
    }

    // A plug-in made by class identifier and set up in "Stereo".
    struct SInstance
    {
        SInstance(double sampleRate, int maxBlockSize) : plugin(CreateProduct())
        {
            EXPECT_NE(plugin, nullptr);
            Processor().Init(sampleRate, StereoSettings(maxBlockSize));
        }

        Plugin::IAudioProcessor& Processor() { return *plugin->GetAudioProcessor(); }
        double Param(int index) { return Processor().GetParams().GetItem(index).GetValue(); }

        std::unique_ptr<Plugin::IAudioPlugin> plugin;
    };
} // namespace VariantTestSupport
