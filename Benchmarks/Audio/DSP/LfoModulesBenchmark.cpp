// The LFO modules (tremolo, phaser, sweep filter, flanger, chorus), each driven through IFilter::Process on two
// channels at constant settings, beside a bare loop running the same kernel on float arrays with std::sin per
// sample in place of the wave table ("<module>/Module/<block>" right above "<module>/Loop/<block>"; "per_sample" is
// the time per sample and channel).

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleAutoFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleChorus.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFlanger.h"
#include "Pellam/Audio/DSP/Filters/CSimplePhaser.h"
#include "Pellam/Audio/DSP/Filters/CSimpleTremolo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace LfoModulesBenchmark
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    using ModuleBenchmarkSupport::FlushDouble;
    using ModuleBenchmarkSupport::FlushFloat;
    using ModuleBenchmarkSupport::kChannels;
    using ModuleBenchmarkSupport::kRate;
    using ModuleBenchmarkSupport::RunLoop;
    using ModuleBenchmarkSupport::RunModule;

    constexpr double kTwoPi = 2.0 * std::numbers::pi;

    // An LFO in cycles, read through std::sin: what the modules' table stands in for.
    struct CSineLFO
    {
        // Dividing by the sample rate gives cycles per sample: at 48000 Hz, a 3 Hz rate steps by
        // 0.0000625 and repeats after 16000 calls.
        CSineLFO(double rate, double offset) : increment(rate / kRate), offset(offset) {}

        double Next()
        {
            // The offset is added only for the reading, so phase itself stays between 0 and 1 even
            // when the offset is negative. At phase 0, an offset of -0.125 reads about -0.707.
            const double value = std::sin(kTwoPi * (phase + offset));
            phase += increment;
            // One subtraction is enough as long as the rate is below the sample rate; wrapping
            // also keeps the sine argument small over long runs.
            if (phase >= 1.0)
                phase -= 1.0;
            return value;
        }

        double increment;
        double offset;
        double phase = 0.0;
    };

    // Channel offsets at 50 % spread.
    constexpr double kOffsets[kChannels] = {-0.125, 0.125};

    // --- Tremolo: depth 70 %, 3 Hz, -3 dB ---

    struct CTremoloLoop
    {
        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            // Half of 0.7, because the LFO term below spans 2, from -2 to 0.
            const double depth = 70.0 * 0.005;
            for (int c = 0; c < kChannels; ++c)
                for (int i = 0; i < count; ++i)
                {
                    // At the LFO's peak g is 1, at its trough 1 - 2 * 0.35 = 0.3. It is squared on
                    // output, so the level swings between 1 and 0.09 before the fixed gain.
                    const double g = (lfos[c].Next() - 1.0) * depth + 1.0;
                    out[c][i] = FlushFloat(static_cast<float>(g * g * (in[c][i] * gain)));
                }
        }

        CSineLFO lfos[kChannels] = {{3.0, kOffsets[0]}, {3.0, kOffsets[1]}};
        // -3 dB as a factor, about 0.708, computed once rather than per sample.
        double gain = std::pow(10.0, -3.0 / 20.0);
    };

    void TremoloModule(benchmark::State& state)
    {
        Filters::CSimpleTremolo module(Filters::CSimpleTremolo::Config{kChannels});
        // The 70, 3 and -3 recur in CTremoloLoop as depth, rate and gain. Change both places
        // together, or the pair no longer times the same work.
        RunModule(state, module, {70.0, 3.0, 13.0, 50.0, 0.0, 0.0, -3.0});
    }

    void TremoloLoop(benchmark::State& state)
    {
        CTremoloLoop loop;
        // The loop object is captured by reference, so its LFO phases carry on from one block to
        // the next, as they would in a continuous signal.
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Phaser: 16 sections, depth 60 %, feedback 50 %, dry-wet 70 % ---

    struct CPhaserLoop
    {
        static constexpr int kSections = 16;

        struct SState
        {
            // The last section's output from the previous sample, stored at full size and halved
            // only when it is fed back.
            double feedback = 0.0;
            double inputs[kSections] = {};
            double outputs[kSections] = {};
        };

        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            for (int c = 0; c < kChannels; ++c)
            {
                SState& s = states[c];
                for (int i = 0; i < count; ++i)
                {
                    // One coefficient serves all sections of this sample. It stays within -0.6 and
                    // 0.6, and a magnitude below 1 keeps each section's recursion stable.
                    const double k = 0.6 * lfos[c].Next();
                    const double x = in[c][i];
                    double t = FlushDouble(s.feedback * 0.5 + x);
                    for (int j = 0; j < kSections; ++j)
                    {
                        // A first-order all-pass: it shifts phase and leaves the level of a steady
                        // tone alone at a fixed k. With k = 0.6 and empty state, an input of 1
                        // followed by 0 gives -0.6, then 0.64.
                        const double u = FlushDouble((s.outputs[j] - t) * k + s.inputs[j]);
                        // The state is overwritten only after u has used the old values. Passing u
                        // on as t makes each section wait for the one before it, so the sections
                        // cannot run in parallel.
                        s.outputs[j] = u;
                        s.inputs[j] = t;
                        t = u;
                    }
                    s.feedback = t;
                    // Blends 30 % of the dry input with 70 % of the last section's output.
                    out[c][i] = FlushFloat(static_cast<float>((t - x) * 0.7 + x));
                }
            }
        }

        CSineLFO lfos[kChannels] = {{2.0, kOffsets[0]}, {2.0, kOffsets[1]}};
        // Each channel needs its own history, since the channels run one after the other over the
        // whole block.
        SState states[kChannels];
    };

    void PhaserModule(benchmark::State& state)
    {
        Filters::CSimplePhaser module(Filters::CSimplePhaser::Config{kChannels});
        // The 60, 2 and 70 correspond to the loop's 0.6 depth, 2 Hz rate and 0.7 mix, and its
        // feedback factor of 0.5 stands for 50 %.
        RunModule(state, module, {50.0, 60.0, 2.0, 13.0, 50.0, 50.0, 70.0, 0.0, 0.0, 0.0});
    }

    void PhaserLoop(benchmark::State& state)
    {
        CPhaserLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Sweep filter: low-pass at 1000 Hz, resonance 50 %, depth 60 % ---

    struct CSweepLoop
    {
        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            // The cutoff as an angle in radians per sample, the unit the sine and cosine below
            // take.
            const double base = 1000.0 * kTwoPi / kRate;
            // The exponent is 0.425 at 50 % resonance, so q is about 2.66 and the gain after the
            // filter about 0.516, which offsets part of the resonant boost.
            const double q = std::pow(10.0, 0.5 * 1.15 - 0.15);
            const double gain = 1.0 / std::sqrt(q * std::numbers::sqrt2);
            for (int c = 0; c < kChannels; ++c)
            {
                double* m = memories[c];
                for (int i = 0; i < count; ++i)
                {
                    const double v = lfos[c].Next() * 0.6;
                    // Both branches give 1 at v = 0, so the sweep has no jump there. At the
                    // extremes of -0.6 and 0.6 the factors are about 0.632 and 1.36, moving 1000
                    // Hz between roughly 632 and 1360 Hz.
                    const double factor = v < 0.0 ? std::sqrt(v + 1.0) : v * v + 1.0;
                    // The cap keeps the angle well below pi, where the sine, and with it alpha,
                    // would fall to zero.
                    const double w = std::min(factor * base, 0.9);
                    const double sine = std::sin(w);
                    const double cosine = std::cos(w);
                    const double alpha = sine / (2.0 * q);
                    const double a0 = 1.0 + alpha;
                    // The coefficients are rebuilt for every sample because the cutoff moves with
                    // every sample. Dividing by a0 here saves doing it in the recursion.
                    const double b0 = (1.0 - cosine) / 2.0 / a0;
                    const double b1 = (1.0 - cosine) / a0;
                    const double c1 = 2.0 * cosine / a0;
                    const double c2 = -(1.0 - alpha) / a0;
                    const double x = in[c][i];
                    // b0 serves both the current and the second-last input, as the two weights are
                    // equal. c1 and c2 already carry their signs, so all terms are added.
                    const double y = FlushDouble(b0 * x + b1 * m[0] + b0 * m[1] + c1 * m[2] + c2 * m[3]);
                    // m holds the last two inputs, then the last two outputs, newest first. The
                    // older slot of each pair must be filled before the newer one is overwritten.
                    m[1] = m[0];
                    m[0] = x;
                    m[3] = m[2];
                    m[2] = y;
                    // The gain is applied after y has been stored, so it does not enter the
                    // recursion.
                    out[c][i] = FlushFloat(static_cast<float>(y * gain));
                }
            }
        }

        CSineLFO lfos[kChannels] = {{2.0, kOffsets[0]}, {2.0, kOffsets[1]}};
        double memories[kChannels][4] = {};
    };

    void SweepFilterModule(benchmark::State& state)
    {
        Filters::CSimpleAutoFilter module(Filters::CSimpleAutoFilter::Config{kChannels});
        // The 1000, 50, 60 and 2 match the loop's cutoff, resonance, depth and rate.
        RunModule(state, module, {0.0, 1000.0, 50.0, 60.0, 2.0, 13.0, 50.0, 0.0, 0.0, 0.0});
    }

    void SweepFilterLoop(benchmark::State& state)
    {
        CSweepLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Delay lines of the flanger and the chorus: 4096 doubles, masked ---

    struct CLine
    {
        std::vector<double> data = std::vector<double>(4096, 0.0);
        // One less than the size, which must be a power of two. The mask then wraps negative
        // indices too: -3 & 4095 is 4093.
        int mask = 4095;
        // Index of the newest sample; both loops advance it before they write.
        int position = 0;
    };

    // The average delay's glide toward its target, as both modules run it once per frame.
    struct CGlide
    {
        double Next()
        {
            // Each call closes a fixed share of the remaining distance, so the value approaches
            // the target without overshooting.
            current = FlushDouble(current + (target - current) * coefficient);
            return current;
        }

        // The first two members have no defaults and must be given in this order. Both loops start
        // with current equal to target, so the glide's arithmetic is timed while the delay holds
        // still.
        double current;
        double target;
        // After kRate * 0.05 calls, or 50 ms, the exponentials multiply to about 0.1, so a tenth
        // of the distance remains.
        double coefficient = 1.0 - std::exp(2.3025851249694824 / (kRate * -0.05));
    };

    // --- Flanger: 5 ms, depth 50 %, 0.5 Hz, feedback 50 % ---

    struct CFlangerLoop
    {
        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            for (int i = 0; i < count; ++i)
            {
                // The glide is shared by both channels, so frames form the outer loop; with
                // channels outside, it would advance once per channel and sample.
                const double delay = glide.Next();
                for (int c = 0; c < kChannels; ++c)
                {
                    // The factor runs from 0.5 to 1.5, so 5 ms sweeps between 2.5 and 7.5 ms; at
                    // 48000 Hz that is 120 to 360 samples, far inside the line. As d is positive,
                    // the cast rounds down and the fraction stays below 1.
                    const double d = (lfos[c].Next() * 0.5 + 1.0) * delay;
                    const int whole = static_cast<int>(d);
                    const double fraction = d - whole;
                    CLine& line = lines[c];
                    // The tap is read before the write because the stored sample contains the
                    // feedback from this very tap. At this point position still marks the previous
                    // frame's sample.
                    const double s0 = line.data[(line.position - whole) & line.mask];
                    const double s1 = line.data[(line.position - whole - 1) & line.mask];
                    const double x = in[c][i];
                    // Interpolates towards the older neighbour: a fraction of 0.25 takes 75 % of
                    // s0 and 25 % of s1. The result is halved here and again in the output mix, so
                    // the tap is heard at a quarter.
                    const double fedBack = FlushDouble((s0 + (s1 - s0) * fraction) * 0.5);
                    line.position = (line.position + 1) & line.mask;
                    line.data[line.position] = x + fedBack;
                    out[c][i] = FlushFloat(static_cast<float>(FlushDouble(x * 0.5 + fedBack * 0.5)));
                }
            }
        }

        CSineLFO lfos[kChannels] = {{0.5, kOffsets[0]}, {0.5, kOffsets[1]}};
        CLine lines[kChannels];
        // 5 ms in samples, for both the starting value and the target.
        CGlide glide{0.005 * kRate, 0.005 * kRate};
    };

    void FlangerModule(benchmark::State& state)
    {
        Filters::CSimpleFlanger module(Filters::CSimpleFlanger::Config{kChannels});
        // The 5, 50 and 0.5 are the loop's delay in milliseconds, depth in percent and rate in Hz.
        RunModule(state, module, {5.0, 50.0, 0.5, 13.0, 50.0, 50.0, 0.0, 0.0, 0.0});
    }

    void FlangerLoop(benchmark::State& state)
    {
        CFlangerLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Chorus: 20 ms, depth 50 %, 0.5 Hz, dry-wet 50 % ---

    struct CChorusLoop
    {
        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            for (int i = 0; i < count; ++i)
            {
                const double delay = glide.Next();
                for (int c = 0; c < kChannels; ++c)
                {
                    // The sweep covers 10 to 30 ms here, up to 1440 samples at 48000 Hz. A longer
                    // delay must keep whole + 1 below the line's 4096 entries.
                    const double d = (lfos[c].Next() * 0.5 + 1.0) * delay;
                    const int whole = static_cast<int>(d);
                    const double fraction = d - whole;
                    CLine& line = lines[c];
                    const double x = in[c][i];
                    // Without feedback the stored sample does not depend on the tap, so the write
                    // can come first, and a whole delay of 0 would read x itself.
                    line.position = (line.position + 1) & line.mask;
                    line.data[line.position] = x;
                    const int r = line.position - whole;
                    // r can be negative just after position has wrapped, so each access masks it
                    // separately, including the older neighbour at r - 1.
                    const double newer = line.data[r & line.mask];
                    const double y = newer + (line.data[(r - 1) & line.mask] - newer) * fraction;
                    out[c][i] = FlushFloat(static_cast<float>(y * 0.5 + x * 0.5));
                }
            }
        }

        CSineLFO lfos[kChannels] = {{0.5, kOffsets[0]}, {0.5, kOffsets[1]}};
        CLine lines[kChannels];
        CGlide glide{0.02 * kRate, 0.02 * kRate};
    };

    void ChorusModule(benchmark::State& state)
    {
        Filters::CSimpleChorus module(Filters::CSimpleChorus::Config{kChannels});
        // The 20, 50 and 0.5 match the loop's delay, depth and rate; its equal mix of y and x
        // corresponds to 50 % dry-wet.
        RunModule(state, module, {20.0, 50.0, 0.5, 13.0, 0.0, 50.0, 50.0, 0.0, 0.0, 0.0});
    }

    void ChorusLoop(benchmark::State& state)
    {
        CChorusLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }
} // namespace LfoModulesBenchmark

// Benchmarks are listed in the order of registration, so each Loop line must directly follow its
// Module line, with the same block sizes, for the pairs to be compared row by row.
BENCHMARK(LfoModulesBenchmark::TremoloModule)->Name("Tremolo/Module")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::TremoloLoop)->Name("Tremolo/Loop")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::PhaserModule)->Name("Phaser/Module")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::PhaserLoop)->Name("Phaser/Loop")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::SweepFilterModule)->Name("SweepFilter/Module")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::SweepFilterLoop)->Name("SweepFilter/Loop")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::FlangerModule)->Name("Flanger/Module")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::FlangerLoop)->Name("Flanger/Loop")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::ChorusModule)->Name("Chorus/Module")->Arg(64)->Arg(512);
BENCHMARK(LfoModulesBenchmark::ChorusLoop)->Name("Chorus/Loop")->Arg(64)->Arg(512);

// Module time over loop time per sample and channel (Release build, one pinned core of a shared 2.1 GHz machine;
// repeated runs moved the ratios by up to 0.2), blocks of 512 (64):
//   tremolo       0.45 (0.50)   4.9 ns against 10.9 ns
//   phaser        0.45 (0.47)   30 ns against 66 ns (16 sections, each waiting on the one before)
//   sweep filter  0.84 (0.86)   24 ns against 29 ns (both pay for the sine and cosine of the swept frequency)
//   flanger       0.67 (0.72)   9.6 ns against 14.2 ns
//   chorus        0.72 (0.71)   9.7 ns against 13.6 ns
// Every module stays below the 1.5 target: the table read costs less than the frame gathering adds.
