// The pitch modules, each driven through IFilter::Process at constant settings, beside a baseline doing the same
// work: the pitch shifters beside the peer library's real-time pitch shifter at the same ratio and channel count,
// the frequency shifter beside a bare loop of its arithmetic ("<case>/Module/<block>" right above
// "<case>/Baseline/<block>"; "per_sample" is the time per sample and channel). Each module's cases sit in a section
// of their own below.

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/Filters/CPitchBender.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFrequencyShifter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleHarmonizer.h"
#include "Pellam/Audio/DSP/Filters/CSimplePitchShifter.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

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

namespace PitchModulesBenchmark
{
    // --- Frequency shifter ---
    //
    // Two channels at 48 kHz shifted by +200 Hz (the high-pass after the shift switched in), spread 0, full mix:
    // the module beside the same per-sample arithmetic written out on the float arrays: the high-pass cascades, the
    // 2x half-band stage around the Weaver modulator with its two quadrature low-passes, the weights, the phase lock
    // and the phase wrap at the block's end.

    namespace FrequencyShifter
    {
        namespace Support = ModuleBenchmarkSupport;

        constexpr double kShift = 200.0;
        constexpr double kTwoPi = 2.0 * std::numbers::pi;
        const std::vector<double> kValues = {0.0, kShift, 0.0, 100.0, 0.0};

        // A half-band low-pass of N all-pass sections per path, with the coefficients of the module's tables.
        template <int N> struct CBareHalfBand
        {
            CBareHalfBand(bool design, double filterGain) : gain(filterGain)
            {
                Pellam::Audio::DSP::Algorithm::CHalfBandFilter filter(0, N);
                filter.SetDesign(N, design);
                for (int i = 0; i < N; ++i)
                {
                    a[i] = filter.m_A[static_cast<std::size_t>(i)];
                    b[i] = filter.m_B[static_cast<std::size_t>(i)];
                }
            }

            struct CState
            {
                double ax1[N] = {}, ax2[N] = {}, ay1[N] = {}, ay2[N] = {};
                double bx1[N] = {}, bx2[N] = {}, by1[N] = {}, by2[N] = {};
                double lastB = 0.0;
            };

            double Process(CState& m, double x) const
            {
                double yA = x;
                for (int i = 0; i < N; ++i)
                {
                    const double y = Support::FlushDouble(m.ax2[i] + (yA - m.ay2[i]) * a[i]);
                    m.ax2[i] = m.ax1[i];
                    m.ax1[i] = yA;
                    m.ay2[i] = m.ay1[i];
                    m.ay1[i] = y;
                    yA = y;
                }
                const double out = Support::FlushDouble((yA + m.lastB) * gain);
                double yB = x;
                for (int i = 0; i < N; ++i)
                {
                    const double y = Support::FlushDouble(m.bx2[i] + (yB - m.by2[i]) * b[i]);
                    m.bx2[i] = m.bx1[i];
                    m.bx1[i] = yB;
                    m.by2[i] = m.by1[i];
                    m.by1[i] = y;
                    yB = y;
                }
                m.lastB = yB;
                return out;
            }

            double a[N] = {};
            double b[N] = {};
            double gain;
        };

        // The 12th-order high-pass as six bilinear sections at the cut-off (Hz).
        struct CBareHighPass
        {
            CBareHighPass(double cutoff, double rate)
            {
                const double w = cutoff / rate * kTwoPi;
                const double s = std::sin(w);
                const double c = std::cos(w);
                for (int j = 0; j < 6; ++j)
                {
                    const double alpha = std::sin((j + 0.5) * std::numbers::pi / 12.0) * s;
                    const double a0 = 1.0 + alpha;
                    b0[j] = (1.0 + c) / (2.0 * a0);
                    b1[j] = -(1.0 + c) / a0;
                    b2[j] = b0[j];
                    a1[j] = 2.0 * c / a0;
                    a2[j] = (alpha - 1.0) / a0;
                }
            }

            struct CState
            {
                double x1[6] = {}, x2[6] = {}, y1[6] = {}, y2[6] = {};
            };

            double Process(CState& m, double x) const
            {
                for (int j = 0; j < 6; ++j)
                {
                    const double y = Support::FlushDouble(b0[j] * x + b1[j] * m.x1[j] + b2[j] * m.x2[j] +
                                                          a1[j] * m.y1[j] + a2[j] * m.y2[j]);
                    m.x2[j] = m.x1[j];
                    m.x1[j] = x;
                    m.y2[j] = m.y1[j];
                    m.y1[j] = y;
                    x = y;
                }
                return x;
            }

            double b0[6], b1[6], b2[6], a1[6], a2[6];
        };

        struct CBareChannel
        {
            CBareHalfBand<6>::CState sine;
            CBareHalfBand<6>::CState cosine;
            CBareHalfBand<3>::CState up;
            CBareHalfBand<3>::CState down;
            CBareHighPass::CState pre;
            CBareHighPass::CState post;
            double p1 = 0.0;
            double p2 = 0.0;
            double preWeight = 0.0;
            double postWeight = 1.0;
        };

        void Module(benchmark::State& state)
        {
            Pellam::Audio::DSP::Filters::CSimpleFrequencyShifter module(Support::kChannels);
            Support::RunModule(state, module, kValues);
        }

        void Baseline(benchmark::State& state)
        {
            const double rate = Support::kRate;
            const CBareHalfBand<6> lowPass(true, 0.5);
            const CBareHalfBand<3> up(true, 1.0);
            const CBareHalfBand<3> down(true, 0.5);
            const CBareHighPass pre(kShift * 1.3 + 10.0, rate);
            const CBareHighPass post(kShift * 1.05 + 10.0, rate);
            const double i1 = 0.5 * std::numbers::pi;
            const double i2 = (0.5 * kShift / rate + 0.25) * kTwoPi;
            const double k = 1.0 - std::exp(-2.3025851249694824 / (0.01 * rate));
            CBareChannel channels[Support::kChannels];
            double lockWeight = 0.0;
            const double lockTarget = 0.0;
            const double mix = 1.0;
            const double gain = 1.0;

            auto weaver = [&lowPass, i1, i2](CBareChannel& m, double& s) {
                const double a = std::sin(m.p1) * s;
                const double b = std::cos(m.p1) * s;
                const double sine = lowPass.Process(m.sine, a);
                const double cosine = lowPass.Process(m.cosine, b);
                s = 2.0 * (cosine * std::cos(m.p2) + sine * std::sin(m.p2));
                m.p1 += i1;
                m.p2 += i2;
            };
            auto loop = [&](const float* in0, const float* in1, float* out0, float* out1, int count) {
                const float* in[Support::kChannels] = {in0, in1};
                float* out[Support::kChannels] = {out0, out1};
                for (int n = 0; n < count; ++n)
                {
                    lockWeight = Support::FlushDouble(lockWeight + (lockTarget - lockWeight) * k);
                    if (std::fabs(lockWeight - lockTarget) < 0.001)
                        lockWeight = lockTarget;
                    for (int c = 0; c < Support::kChannels; ++c)
                    {
                        CBareChannel& m = channels[c];
                        const double x = in[c][n];
                        m.preWeight = Support::FlushDouble(m.preWeight + (0.0 - m.preWeight) * k);
                        m.postWeight = Support::FlushDouble(m.postWeight + (1.0 - m.postWeight) * k);
                        double v = x + (pre.Process(m.pre, x) - x) * m.preWeight;
                        double u1 = up.Process(m.up, v);
                        double u2 = up.Process(m.up, 0.0);
                        weaver(m, u1);
                        weaver(m, u2);
                        v = down.Process(m.down, u1);
                        down.Process(m.down, u2);
                        v += (post.Process(m.post, v) - v) * m.postWeight;
                        out[c][n] = Support::FlushFloat(static_cast<float>(((v - x) * mix + x) * gain));
                        if (c > 0)
                            m.p2 = channels[0].p2 + (m.p2 - channels[0].p2) * lockWeight;
                    }
                }
                for (CBareChannel& m : channels)
                {
                    m.p1 = std::fmod(m.p1, kTwoPi);
                    m.p2 = std::fmod(m.p2, kTwoPi);
                }
            };
            Support::RunLoop(state, loop);
        }
        // Module / Baseline, medians of 5 repetitions on a busy machine: about 1.03 at 64 samples and 1.08 at 512
        // (target 1.3). Four sines or cosines per processing sample dominate both.
    } // namespace FrequencyShifter
} // namespace PitchModulesBenchmark

BENCHMARK(PitchModulesBenchmark::FrequencyShifter::Module)->Name("FrequencyShifter/Module")->Arg(64)->Arg(512);
BENCHMARK(PitchModulesBenchmark::FrequencyShifter::Baseline)->Name("FrequencyShifter/Baseline")->Arg(64)->Arg(512);

namespace PitchModulesBenchmark
{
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

    // Module time over the peer's per sample and channel, two voices (+7 and +4 semitones, "Antialias" on, "Smooth")
    // on two channels (RelWithDebInfo, cores 1-7 of a shared machine under a load of 10 to 16: medians of 5
    // repetitions), blocks of 512 (64):
    //   harmonizer  0.22 (0.22)   264 ns against 1197 ns (277 ns against 1264 ns)
    // The peer runs one real-time stretcher per voice. In the module the voices' heads take about a third of the
    // time, the 2x stages a sixth, the pitch analysis (its lag sums and peak search every fourth sample) a quarter.
    BENCHMARK(HarmonizerModule)->Name("Harmonizer/Module")->Arg(64)->Arg(512);
    BENCHMARK(HarmonizerBaseline)->Name("Harmonizer/Baseline")->Arg(64)->Arg(512);
} // namespace PitchModulesBenchmark
