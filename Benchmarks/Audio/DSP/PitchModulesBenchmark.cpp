// The pitch modules, each driven through IFilter::Process at constant settings, beside a baseline doing the same
// work: the pitch shifters beside the peer library's real-time pitch shifter at the same ratio and channel count,
// the frequency shifter beside a bare loop of its arithmetic ("<case>/Module/<block>" right above
// "<case>/Baseline/<block>"; "per_sample" is the time per sample and channel). Each module's cases sit in a section
// of their own below.

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/Filters/CPitchBender.h"
#include "Pellam/Audio/DSP/Filters/CSimplePitchShifter.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace PitchModulesBenchmark
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    using ModuleBenchmarkSupport::Block;
    using ModuleBenchmarkSupport::CBuffers;
    using ModuleBenchmarkSupport::kChannels;
    using ModuleBenchmarkSupport::kRate;
    using ModuleBenchmarkSupport::Opaque;
    using ModuleBenchmarkSupport::RunModule;
    using ModuleBenchmarkSupport::SetCounters;

    // --- Pitch shifter and pitch bender: +7 semitones on two channels ---

    constexpr double kSemitones = 7.0;

    // The peer library's real-time stretcher at the same pitch ratio and channel count, fed and emptied block by
    // block as a plug-in would run it (its start-up latency filled before timing).
    void PitchPeer(benchmark::State& state)
    {
        const int samplesCount = Block(state);
        CBuffers buffers(samplesCount);
        RubberBand::RubberBandStretcher stretcher(static_cast<std::size_t>(kRate), kChannels,
                                                  RubberBand::RubberBandStretcher::OptionProcessRealTime, 1.0,
                                                  std::exp2(kSemitones / 12.0));
        stretcher.setMaxProcessSize(static_cast<std::size_t>(samplesCount));
        const auto run = [&] {
            stretcher.process(buffers.inPointers, static_cast<std::size_t>(samplesCount), false);
            const int available = std::min(stretcher.available(), samplesCount);
            if (available > 0)
                stretcher.retrieve(buffers.outPointers, static_cast<std::size_t>(available));
        };
        for (int i = 0; i < 64 + 16384 / samplesCount; ++i)
            run();
        for (auto _ : state)
        {
            run();
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * kChannels);
    }

    void PitchShifterModule(benchmark::State& state, double antialias)
    {
        Filters::CSimplePitchShifter module(kChannels);
        RunModule(state, module, {kSemitones, 25.0, 0.0, 100.0, 0.0, antialias, 0.0, 0.0});
    }

    void PitchShifterAntialias(benchmark::State& state)
    {
        PitchShifterModule(state, 1.0);
    }

    void PitchShifterPlain(benchmark::State& state)
    {
        PitchShifterModule(state, 0.0);
    }

    void PitchBenderModule(benchmark::State& state)
    {
        Filters::CPitchBender module(kChannels);
        RunModule(state, module, {0.0, kSemitones, kSemitones, 100.0, 30.0, 1.0});
    }

    BENCHMARK(PitchShifterAntialias)->Name("PitchShifter/Antialias/Module")->Arg(64)->Arg(512);
    BENCHMARK(PitchShifterPlain)->Name("PitchShifter/Plain/Module")->Arg(64)->Arg(512);
    BENCHMARK(PitchBenderModule)->Name("PitchBender/Module")->Arg(64)->Arg(512);
    BENCHMARK(PitchPeer)->Name("PitchShift/Peer")->Arg(64)->Arg(512);

    // Module time over the peer's per sample and channel, +7 semitones on two channels (RelWithDebInfo, cores 1-7
    // of a shared 2.1 GHz machine under a load of about 20: medians of 5 repetitions), blocks of 512 (64):
    //   pitch shifter, "Antialias" on   0.26 (0.26)   101 ns against 395 ns
    //   pitch shifter, "Antialias" off  0.08 (0.08)   32 ns against 395 ns
    //   pitch bender (4x, "Regular")    0.66 (0.63)   262 ns against 395 ns
    // The delay-line heads cost far less than the peer's phase vocoder; the bender pays for its two oversampling
    // stages, four engine samples per host sample.
} // namespace PitchModulesBenchmark
