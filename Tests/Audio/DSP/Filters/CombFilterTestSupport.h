#pragma once

// Helpers of the comb filter tests: set-up records, parameter values applied between blocks, and blocks run
// through a module with or without the owner's block protocol.

#include "Audio/DSP/RampModuleTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/Filters/CCombFilter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace CombFilterTestSupport
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CCombFilter;
    using PellamTest::CRampHost;
    using PellamTest::CTestChannels;

    inline constexpr const char* kFunctionID = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    inline constexpr const char* kCombFilterGainID = "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}";

    inline DSP::CProcessingSettings Settings(int inputs = -1, int outputs = -1, bool applyDefaults = true)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = applyDefaults;
        settings.maxBlockSize = 4096;
        settings.maxVariationsCount = 1;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        return settings;
    }

    inline CCombFilter::Config Channels(int count)
    {
        CCombFilter::Config config;
        config.channelsCount = count;
        return config;
    }

    // Applies Freq and Mix between blocks, as a jump: the delay glides towards the new target from the next
    // sample on (or lands on it at the next Reset).
    inline void SetParams(DSP::IFilter& module, double freq, double mix)
    {
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        values.ClearDirtyFlags();
        values.GetParamsValues().SetValue(CCombFilter::kFreq, freq);
        values.GetParamsValues().SetValue(CCombFilter::kMix, mix);
        values.GetDirtyFlags(DSP::kParams).GetItem(CCombFilter::kFreq).SetDirty();
        values.GetDirtyFlags(DSP::kParams).GetItem(CCombFilter::kMix).SetDirty();
        module.SetInputProperties(values);
    }

    // One block over samples first ... first + count - 1 of the channels, without variations.
    inline void RunBlock(DSP::IFilter& module, CTestChannels& inputs, CTestChannels& outputs, int first, int count)
    {
        inputs.View(first, count);
        outputs.View(first, count);
        DSP::CProcessContext context;
        context.inputs = &inputs.GetStreams();
        context.outputs = &outputs.GetStreams();
        context.samplesCount = count;
        module.Process(context);
    }

    inline std::uint32_t Bits(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // What the module's double frame becomes in a float stream: zero exponent bits are written as +0.0.
    inline float ToStream(double value)
    {
        const float sample = static_cast<float>(value);
        return (Bits(sample) & 0x7F800000u) == 0 ? 0.0f : sample;
    }
} // namespace CombFilterTestSupport
