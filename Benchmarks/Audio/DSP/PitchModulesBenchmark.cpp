// The pitch modules, each driven through IFilter::Process at constant settings, beside a baseline doing the same
// work: the pitch shifters beside the peer library's real-time pitch shifter at the same ratio and channel count,
// the frequency shifter beside a bare loop of its arithmetic ("<case>/Module/<block>" right above
// "<case>/Baseline/<block>"; "per_sample" is the time per sample and channel). Each module's cases sit in a section
// of their own below.

#include "Audio/DSP/ModuleBenchmarkSupport.h"
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizer.h"

#include <rubberband/RubberBandStretcher.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace PitchModulesBenchmark
{
    // --- Pitch shifter and pitch bender ---

    // --- Harmonizer ---

    // Two voices on two channels of a steady tone in the key of C: whole periods per block, so that every block
    // is the same, the nearest to a C (a C# in blocks of 512 at 48 kHz, an F# in blocks of 64); "+5th" and "+3rd"
    // are then 7 and 4 semitones up from either. The baseline runs the peer library's real-time shifter once per voice
    // at those ratios over the same channels and mixes both voices with the dry signal at the module's default levels.
    constexpr double kHarmonizerRatios[2] = {1.4983070768766815, 1.2599210498948732};
    constexpr double kHarmonizerIncrements[2] = {1.0 - kHarmonizerRatios[0], 1.0 - kHarmonizerRatios[1]};
    constexpr int kHarmonizerWarmUp = 48000;

    // The tone with its octave, a slightly different level per channel.
    void FillHarmonizerTone(ModuleBenchmarkSupport::CBuffers& buffers, int samplesCount)
    {
        const double cycles = std::max(std::round(261.6 * samplesCount / ModuleBenchmarkSupport::kRate), 1.0);
        for (int c = 0; c < ModuleBenchmarkSupport::kChannels; ++c)
            for (int n = 0; n < samplesCount; ++n)
            {
                const double t = 2.0 * 3.141592653589793 * cycles * n / samplesCount;
                buffers.in[c][n] = static_cast<float>((0.4 - 0.1 * c) * (std::sin(t) + 0.3 * std::sin(2.0 * t)));
            }
    }

    void HarmonizerModule(benchmark::State& state)
    {
        namespace DSP = ModuleBenchmarkSupport::DSP;
        namespace Params = Pellam::Audio::DSP::Filters::HarmonizerParams;
        const int samplesCount = ModuleBenchmarkSupport::Block(state);
        ModuleBenchmarkSupport::CBuffers buffers(samplesCount);
        FillHarmonizerTone(buffers, samplesCount);
        DSP::Filters::CSimpleHarmonizer module(ModuleBenchmarkSupport::kChannels);
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 1;
        module.Init(ModuleBenchmarkSupport::kRate, settings);
        DSP::CFilterProperties properties;
        properties.SetupFromFilter(module);
        properties.GetParamsValues().SetValue(Params::kV1Shift, 4.0);
        properties.GetParamsValues().SetValue(Params::kVoice2, 1.0);
        properties.GetParamsValues().SetValue(Params::kV2Shift, 2.0);
        module.SetInputProperties(properties);

        DSP::CProcessContext context;
        context.inputs = &buffers.inputs;
        context.outputs = &buffers.outputs;
        context.samplesCount = samplesCount;
        for (int done = 0; done < kHarmonizerWarmUp; done += samplesCount)
            module.Process(context);
        for (int voice = 0; voice < 2; ++voice)
            if (std::fabs(module.GetIncrement(voice) - kHarmonizerIncrements[voice]) > 1e-9)
            {
                state.SkipWithError("the voices did not lock on the note");
                return;
            }
        for (auto _ : state)
        {
            module.Process(context);
            ModuleBenchmarkSupport::Opaque(buffers.out[0][0]);
        }
        ModuleBenchmarkSupport::SetCounters(state,
                                            static_cast<double>(samplesCount) * ModuleBenchmarkSupport::kChannels);
    }

    void HarmonizerBaseline(benchmark::State& state)
    {
        using RubberBand::RubberBandStretcher;
        const int samplesCount = ModuleBenchmarkSupport::Block(state);
        ModuleBenchmarkSupport::CBuffers buffers(samplesCount);
        FillHarmonizerTone(buffers, samplesCount);
        std::unique_ptr<RubberBandStretcher> voices[2];
        for (int v = 0; v < 2; ++v)
        {
            voices[v] = std::make_unique<RubberBandStretcher>(
                static_cast<std::size_t>(ModuleBenchmarkSupport::kRate), ModuleBenchmarkSupport::kChannels,
                RubberBandStretcher::OptionProcessRealTime, 1.0, kHarmonizerRatios[v]);
            voices[v]->setMaxProcessSize(static_cast<std::size_t>(samplesCount));
        }
        std::vector<std::vector<float>> shifted(ModuleBenchmarkSupport::kChannels,
                                                std::vector<float>(static_cast<std::size_t>(samplesCount), 0.0f));
        float* shiftedPointers[ModuleBenchmarkSupport::kChannels] = {shifted[0].data(), shifted[1].data()};
        const auto block = [&] {
            for (int c = 0; c < ModuleBenchmarkSupport::kChannels; ++c)
                for (int n = 0; n < samplesCount; ++n)
                    buffers.out[c][n] = 0.5f * buffers.in[c][n];
            for (std::unique_ptr<RubberBandStretcher>& voice : voices)
            {
                voice->process(buffers.inPointers, static_cast<std::size_t>(samplesCount), false);
                const int available = static_cast<int>(std::min<std::size_t>(
                    static_cast<std::size_t>(std::max(voice->available(), 0)), static_cast<std::size_t>(samplesCount)));
                voice->retrieve(shiftedPointers, static_cast<std::size_t>(available));
                for (int c = 0; c < ModuleBenchmarkSupport::kChannels; ++c)
                    for (int n = 0; n < available; ++n)
                        buffers.out[c][n] += 0.5f * shifted[c][n];
            }
        };
        for (int done = 0; done < kHarmonizerWarmUp; done += samplesCount)
            block();
        for (auto _ : state)
        {
            block();
            ModuleBenchmarkSupport::Opaque(buffers.out[0][0]);
        }
        ModuleBenchmarkSupport::SetCounters(state,
                                            static_cast<double>(samplesCount) * ModuleBenchmarkSupport::kChannels);
    }

    BENCHMARK(HarmonizerModule)->Name("Harmonizer/Module")->Arg(64)->Arg(512);
    BENCHMARK(HarmonizerBaseline)->Name("Harmonizer/Baseline")->Arg(64)->Arg(512);
} // namespace PitchModulesBenchmark
