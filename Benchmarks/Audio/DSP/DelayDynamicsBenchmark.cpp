// The dynamics modules (ducker, gate, compressor), the multi-tap delay, the echo, the reverb (4, 16 and 32 lines)
// and the wah, each driven through IFilter::Process on two channels at constant settings, beside a bare loop
// running the same kernel on float arrays, with the same arithmetic and the same shortcuts ("<module>/Module/<block>"
// beside "<module>/Loop/<block>", the reverb's as "<block>/lines:<count>"; "per_sample" is the time per sample and
// channel).

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/Filters/CEcho.h"
#include "Pellam/Audio/DSP/Filters/CMultiTapDelay.h"
#include "Pellam/Audio/DSP/Filters/CQuorraWah.h"
#include "Pellam/Audio/DSP/Filters/CSimpleCompressor.h"
#include "Pellam/Audio/DSP/Filters/CSimpleDucker.h"
#include "Pellam/Audio/DSP/Filters/CSimpleFDNReverb.h"
#include "Pellam/Audio/DSP/Filters/CSimpleGate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

namespace DelayDynamicsBenchmark
{
    namespace Filters = Pellam::Audio::DSP::Filters;
    using ModuleBenchmarkSupport::FlushDouble;
    using ModuleBenchmarkSupport::FlushFloat;
    using ModuleBenchmarkSupport::kChannels;
    using ModuleBenchmarkSupport::kRate;
    using ModuleBenchmarkSupport::RunLoop;
    using ModuleBenchmarkSupport::RunModule;

    // Returns the share of the gap between follower and input that is kept per sample. The
    // constant is ln 10, so after the given number of milliseconds a tenth of the gap is left: 10
    // ms means 90 % of a step is covered after 10 ms. A longer time gives a value nearer to 1 and
    // a slower follower.
    double FollowerCoefficient(double ms)
    {
        return std::exp(-2.302585092994046 / (ms * 0.001 * kRate));
    }

    // A delay line of doubles, masked.
    struct CLine
    {
        // The size must be a power of two, since size - 1 serves as the bit mask. An index such as
        // position - delay may then go negative and still wraps to the right cell, as long as the
        // delay is smaller than the size.
        explicit CLine(int size) : data(static_cast<std::size_t>(size), 0.0), mask(size - 1) {}

        std::vector<double> data;
        int mask;
        // Index of the newest value; writers advance it first and store afterwards.
        int position = 0;
    };

    // --- Dynamics: linked peak followers, one gain law for both channels ---

    // above: the law acts above the threshold (ducker, compressor), else below it (gate).
    template <bool above> struct TDynamicsLoop
    {
        // Turns the threshold from decibels into a linear level (-20 dB becomes 0.1), so that the
        // envelopes can be compared with it without a logarithm per sample.
        TDynamicsLoop(double thresholddB, double exponent, double attackMs, double releaseMs)
            : threshold(std::pow(10.0, thresholddB / 20.0)), exponent(exponent), attack(FollowerCoefficient(attackMs)),
              release(FollowerCoefficient(releaseMs))
        {}

        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                const double x[kChannels] = {inL[i], inR[i]};
                double loudest = 0.0;
                for (int c = 0; c < kChannels; ++c)
                {
                    const double a = std::fabs(x[c]);
                    // A rising level uses the attack coefficient, a falling one the release. When
                    // both are equal the choice does not matter, because the gap multiplied by k
                    // is zero.
                    const double k = a > envelopes[c] ? attack : release;
                    envelopes[c] = FlushDouble((envelopes[c] - a) * k + a);
                    // The louder envelope drives the gain of both channels, so a peak on one side
                    // does not shift the stereo balance.
                    loudest = std::max(loudest, envelopes[c]);
                }
                // Both comparisons are strict, so a level exactly at the threshold passes
                // unchanged and skips the pow call. Silence never acts in the above form; in the
                // below form it gives pow(0, exponent), which is 0 for the gate's positive
                // exponent.
                const bool acts = above ? loudest > threshold : loudest < threshold;
                // The exponent is the output slope minus one. With threshold 0.1 and envelope 0.2,
                // an exponent of -1 gives gain 0.5 and brings the level back to 0.1, while -0.75
                // gives about 0.595, so 6 dB over the threshold become about 1.5 dB over.
                const double gain = acts ? std::pow(loudest / threshold, exponent) : 1.0;
                outL[i] = FlushFloat(static_cast<float>(FlushDouble(x[0] * gain)));
                outR[i] = FlushFloat(static_cast<float>(FlushDouble(x[1] * gain)));
            }
        }

        double threshold;
        double exponent;
        double attack;
        double release;
        double envelopes[kChannels] = {};
    };

    // Ducker: -20 dB, 100 %, 10 ms / 100 ms.
    void DuckerModule(benchmark::State& state)
    {
        Filters::CSimpleDucker module(Filters::CSimpleDucker::Create{kChannels});
        // The loop cannot read these settings; it repeats them as its own constructor arguments,
        // so a change here has to be made there as well or the two timings no longer compare.
        RunModule(state, module, {-20.0, 100.0, 10.0, 100.0});
    }

    void DuckerLoop(benchmark::State& state)
    {
        // Full ducking is exponent -1: the gain is threshold / envelope, which holds the
        // envelope's level at the threshold.
        TDynamicsLoop<true> loop(-20.0, -1.0, 10.0, 100.0);
        // The lambda captures the loop by reference, so envelopes carry on from one block to the
        // next instead of restarting at zero.
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // Gate: 0 dB (the noise's envelope stays below full scale, so the law acts on every sample), 1:4, 10 ms /
    // 100 ms.
    void GateModule(benchmark::State& state)
    {
        Filters::CSimpleGate module(Filters::CSimpleGate::Create{kChannels});
        RunModule(state, module, {0.0, 4.0, 10.0, 100.0});
    }

    void GateLoop(benchmark::State& state)
    {
        // A 1:4 slope gives exponent 4 - 1 = 3. At a 0 dB threshold an envelope of 0.5 yields gain
        // 0.125, so -6 dB goes out at about -24 dB.
        TDynamicsLoop<false> loop(0.0, 3.0, 10.0, 100.0);
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // Compressor: -20 dB, 4:1, 10 ms / 100 ms.
    void CompressorModule(benchmark::State& state)
    {
        Filters::CSimpleCompressor module(kChannels);
        RunModule(state, module, {-20.0, 0.25, 10.0, 100.0});
    }

    void CompressorLoop(benchmark::State& state)
    {
        // The module takes the slope 0.25 for 4:1; the exponent here is 0.25 - 1 = -0.75.
        TDynamicsLoop<true> loop(-20.0, -0.75, 10.0, 100.0);
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Multi-tap delay: 4 repeats of 10 ms, decay +50 %, spread 50 %, mix 50 %, -3 dB ---

    struct CMultiTapLoop
    {
        // Bounds the per-tap arrays; taps must not exceed it.
        static constexpr int kMaxTaps = 8;

        // Each line holds 2^21 doubles, 16 MiB, and the write position walks through all of it, so
        // memory traffic is part of what is timed.
        CMultiTapLoop() : lines{CLine(1 << 21), CLine(1 << 21)}
        {
            // The gains fall geometrically from 1 at the first tap: with q = 0.25075 they are
            // about 1, 0.708, 0.501 and 0.354. The divisor 4.0 equals taps and has to follow it.
            // Even taps are full on the left and halved on the right, odd taps the other way
            // round.
            const double q = 0.25 * 0.999 + 0.001;
            for (int c = 0; c < kChannels; ++c)
                for (int k = 0; k < taps; ++k)
                    gains[c][k] = std::pow(q, k / 4.0) * (k % kChannels == c ? 1.0 : 0.5);
        }

        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            for (int i = 0; i < count; ++i)
            {
                // The glide toward the target; the taps' whole and fractional delays move only with it.
                const double d = delay - current;
                // The delay starts at its target, so at constant settings this branch is never
                // taken and the tap positions are worked out just once.
                if (d != 0.0)
                {
                    // Snaps to the target once the distance is under 0.01 sample (its square under
                    // 0.0001). A purely exponential approach would keep d nonzero far longer and
                    // force the taps to be recomputed on every frame.
                    current = d * d < 0.0001 ? delay : current + smoothing * d;
                    stale = true;
                }
                // The flag starts out true, so the first frame fills whole and fraction even
                // though the delay does not move.
                if (stale)
                {
                    for (int k = 0; k < taps; ++k)
                    {
                        // Tap k sits at k + 1 times the base delay, and the truncated part and its
                        // remainder are stored apart for the interpolation below.
                        const double tap = (k + 1) * current;
                        whole[k] = static_cast<int>(tap);
                        fraction[k] = tap - whole[k];
                    }
                    stale = false;
                }
                for (int c = 0; c < kChannels; ++c)
                {
                    CLine& line = lines[c];
                    const double x = in[c][i];
                    line.position = (line.position + 1) & line.mask;
                    line.data[line.position] = x;
                    double sum = 0.0;
                    for (int k = 0; k < taps; ++k)
                    {
                        // Linear interpolation with one memory read per tap: while whole stays
                        // put, the value read on the previous frame is exactly the one a sample
                        // older. A fraction of 0.25 gives 0.75 * s + 0.25 * last. The update of
                        // last must therefore come after the sum.
                        const double s = line.data[(line.position - whole[k]) & line.mask];
                        sum += (s + fraction[k] * (last[c][k] - s)) * gains[c][k];
                        last[c][k] = s;
                    }
                    // Equal to half dry plus half wet, written with a single multiplication by the
                    // mix, then scaled by the -3 dB output gain.
                    out[c][i] = FlushFloat(static_cast<float>(((sum - x) * 0.5 + x) * gain));
                }
            }
        }

        // The repeats and the delay, settings the loop does not know in advance, as the module does not.
        int taps = 4;
        double delay = 0.01 * kRate;
        bool stale = true;
        int whole[kMaxTaps] = {};
        double fraction[kMaxTaps] = {};
        CLine lines[kChannels];
        double gains[kChannels][kMaxTaps] = {};
        double last[kChannels][kMaxTaps] = {};
        double current = 0.01 * kRate;
        // The exponent is 10 * ln 10 per second, so the remaining distance shrinks tenfold every
        // 0.1 s.
        double smoothing = 1.0 - std::exp(-23.025850929940457 / kRate);
        double gain = std::pow(10.0, -3.0 / 20.0);
    };

    void MultiTapModule(benchmark::State& state)
    {
        Filters::CMultiTapDelay module(Filters::CMultiTapDelay::Create{kChannels, 8, 5000.0});
        RunModule(state, module, {4.0, 10.0, 13.0, 50.0, 50.0, 50.0, 0.0, -3.0});
    }

    void MultiTapLoop(benchmark::State& state)
    {
        CMultiTapLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Echo: 10 ms, feedback 50 %, mix 50 % ---

    struct CEchoLoop
    {
        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            const double target = 0.01 * kRate;
            for (int i = 0; i < count; ++i)
            {
                // The glide is computed on every frame even at the target, where the difference is
                // zero and current keeps its value. One delay serves both channels.
                current = FlushDouble(current + (target - current) * smoothing);
                const int delay = static_cast<int>(current);
                const double fraction = current - delay;
                for (int c = 0; c < kChannels; ++c)
                {
                    CLine& line = lines[c];
                    // Both reads come before the position advances, so position still marks the
                    // previous frame's value and a was stored delay + 1 frames ago. Moving the
                    // write ahead of them would shorten the feedback loop by one frame.
                    const double a = line.data[(line.position - delay) & line.mask];
                    const double b = line.data[(line.position - delay - 1) & line.mask];
                    const double x = in[c][i];
                    // The feedback factor is applied once and the result serves both as output and
                    // as recirculated signal. Leaving the interpolation aside, a unit impulse
                    // comes out as 0.5 dry, then 0.25, 0.125 and so on.
                    const double e = FlushDouble((a + (b - a) * fraction) * 0.5);
                    line.position = (line.position + 1) & line.mask;
                    line.data[line.position] = x + e;
                    out[c][i] = FlushFloat(static_cast<float>(FlushDouble(x * 0.5 + e * 0.5)));
                }
            }
        }

        CLine lines[kChannels] = {CLine(1 << 19), CLine(1 << 19)};
        double current = 0.01 * kRate;
        double smoothing = 1.0 - std::exp(-23.025850929940457 / kRate);
    };

    void EchoModule(benchmark::State& state)
    {
        Filters::CEcho module(Filters::CEcho::Settings{kChannels, 8000.0});
        RunModule(state, module, {10.0, 13.0, 50.0, 50.0, 0.0, 0.0});
    }

    void EchoLoop(benchmark::State& state)
    {
        CEchoLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Reverb: 10 ms pre-delay, 2 s, reflectivity 50 %, lo-cut 100 Hz, hi-cut 8000 Hz, dry 80 %, wet 50 %; 4, 16 or
    // 32 lines ---

    // The network on its own arrays: the same taps, pre-delay, modulated lines, transform and damping.
    struct CReverbLoop
    {
        // Density 0 gives 4 lines, 2 gives 16 and 3 gives 32. Larger values would read past the
        // end of the exponent table, which is indexed up to lineCount.
        explicit CReverbLoop(int density) : lineCount(1 << (density + 2))
        {
            static const int exponents[33] = {0,  0,  1,  2,  3,  5,  7,  11, 13, 17, 19, 23,  29,  31,  37,  41, 43,
                                              47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113};
            const double length = 2.0 * kRate;
            const double minDelay = 0.015 * kRate;
            // With a 2 s reverb the last term is 0.2 s, above the other lower bound at 4, 16 and
            // 32 lines, so the longest line is 200 ms in each case.
            const double maxDelay =
                std::min(0.2 * kRate, std::max(minDelay + 0.00025 * kRate * lineCount, 0.1 * length));
            const double norm = 1.0 / std::sqrt(static_cast<double>(lineCount));
            for (int l = 0; l < lineCount; ++l)
            {
                // Spreads the delays geometrically: the first line has p = 0 and gets minDelay,
                // the last has p = 1 and gets maxDelay. Four lines use p = 0, 1/3, 2/3 and 1.
                const double p = exponents[l + 1] / static_cast<double>(exponents[lineCount]);
                baseDelays.push_back(std::pow(maxDelay, p) * std::pow(minDelay, 1.0 - p));
                // A decay of 60 dB over the reverb length, taken at the midpoint between the
                // line's own delay and the longest one. Before norm, the 15 ms line counts as
                // 107.5 ms and gets about 0.69, the 200 ms line about 0.50. The factor norm is
                // what makes a Hadamard matrix of plus and minus ones preserve energy; without it
                // the feedback would grow with the line count.
                gains.push_back(std::pow(10.0, -3.0 * (maxDelay + 0.5 * (baseDelays[l] - maxDelay)) / length) * norm);
                // The capacity must exceed the longest modulated read, 1.1 * 0.2 s plus one sample
                // for the interpolation, or the mask would wrap onto newer data.
                lines.emplace_back(16384);
            }
            currentDelays.resize(static_cast<std::size_t>(lineCount));
            matrix.resize(static_cast<std::size_t>(lineCount));
            loStates.resize(static_cast<std::size_t>(lineCount));
            hiStates.resize(static_cast<std::size_t>(lineCount));
            const double seconds[4] = {0.014196, 0.03354, 0.073476, 0.134745};
            const double factors[4] = {0.1734, 0.14415, 0.03375, 0.0630375};
            for (int k = 0; k < 4; ++k)
            {
                // Adding 0.5 before the cast rounds to the nearest sample. The longest of these
                // delays, about 0.135 s, has to fit in the 8192 cells of its tap line.
                tapDelays[k] = static_cast<int>(seconds[k] * kRate + 0.5);
                tapGains[k] = factors[k] * kChannels;
            }
            const double hi = 2.0 * std::numbers::pi * 8000.0 / kRate;
            // Pole of a first-order filter from the bilinear transform, nearer to 1 the lower the
            // cutoff. A cutoff at exactly a quarter of the sample rate would divide by a cosine of
            // practically zero.
            hiPole = (1.0 - std::sin(hi)) / std::cos(hi);
            const double lo = 2.0 * std::numbers::pi * 100.0 / kRate;
            loPole = (1.0 - std::sin(lo)) / std::cos(lo);
            for (int i = 0; i < 256; ++i)
                table[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 256.0));
            // Table steps per sample. The modulation runs at 0.01 Hz for density 0 and 0.02 Hz for
            // density 3, so one cycle takes 100 s and 50 s.
            increment = (density * 0.003333333333333333 + 0.01) * 256.0 / kRate;
        }

        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            const int perChannel = lineCount / kChannels;
            for (int i = 0; i < count; ++i)
            {
                const int t = static_cast<int>(phase);
                // Interpolates between neighbouring table entries; the mask lets entry 255 blend
                // into entry 0.
                const float a = table[t & 255];
                const float m = (a + (table[(t + 1) & 255] - a) * static_cast<float>(phase - t));
                const double depth = m * 0.1;
                phase += increment;
                // One subtraction is enough, because the increment is a tiny part of the table
                // length.
                if (phase >= 256.0)
                    phase -= 256.0;
                // Even and odd lines swing in opposite directions by up to 10 %. As even lines
                // belong to the left channel and odd ones to the right, one side lengthens while
                // the other shortens.
                for (int l = 0; l < lineCount; ++l)
                    currentDelays[l] = (l % 2 == 0 ? 1.0 + depth : 1.0 - depth) * baseDelays[l];

                double acc[kChannels];
                for (int c = 0; c < kChannels; ++c)
                {
                    const double x = in[c][i];
                    double sum = 0.25 * x;
                    for (int k = 0; k < 2; ++k)
                    {
                        // Channel 0 uses taps 1 and 3, channel 1 taps 0 and 2. No tap line is
                        // shared, so each one advances exactly once per frame.
                        const int tap = kChannels - 1 - c + k * kChannels;
                        CLine& line = taps[tap];
                        line.position = (line.position + 1) & line.mask;
                        line.data[line.position] = x;
                        sum += tapGains[tap] * line.data[(line.position - tapDelays[tap]) & line.mask];
                    }
                    CLine& preDelay = preDelays[c];
                    preDelay.position = (preDelay.position + 1) & preDelay.mask;
                    preDelay.data[preDelay.position] = sum;
                    const double y = preDelay.data[(preDelay.position - preDelayWhole) & preDelay.mask];
                    // The same one-read interpolation as in the multi-tap loop. The whole part is
                    // constant here, so the previous read is the neighbouring sample on every
                    // frame after the first.
                    acc[c] = y + preDelayFraction * (lastPreDelayReads[c] - y);
                    lastPreDelayReads[c] = y;
                    double wet = 0.0;
                    for (int j = 0; j < perChannel; ++j)
                    {
                        const int l = c + j * kChannels;
                        const CLine& line = lines[l];
                        const double d = currentDelays[l];
                        const int whole = static_cast<int>(d);
                        // The line positions have not moved yet in this frame, so these reads see
                        // only values fed back in earlier frames.
                        const double s0 = line.data[(line.position - whole) & line.mask];
                        const double s1 = line.data[(line.position - whole - 1) & line.mask];
                        matrix[l] = s0 + (s1 - s0) * (d - whole);
                        wet += matrix[l];
                    }
                    out[c][i] = FlushFloat(static_cast<float>(wet * 0.5 + x * 0.8));
                }
                // Mixes the lines in place and carries sound between left and right. It has to
                // wait until both channels have filled their entries, and the wet sums have to be
                // taken before it overwrites them.
                Filters::FastHadamardTransform(matrix.data(), static_cast<unsigned>(lineCount));
                for (int l = 0; l < lineCount; ++l)
                {
                    // From here on the signal is the channel's pre-delayed input plus the mixed
                    // feedback. It passes the low-pass and then the high-pass before it is stored.
                    double w = acc[l % kChannels] + matrix[l];
                    // Low-pass with gain 1 at zero frequency: the weights on the current and
                    // previous input add up to 1 - hiPole, matching the feedback term. In each
                    // state pair, entry 0 is the last input and entry 1 the last output.
                    double y = FlushDouble(hiPole * hiStates[l][1] + (1.0 - hiPole) * 0.5 * (hiStates[l][0] + w));
                    hiStates[l][0] = w;
                    hiStates[l][1] = y;
                    w = y;
                    // High-pass: it works on the difference of successive inputs, so a constant
                    // offset dies away instead of circulating in the network.
                    y = FlushDouble(loPole * loStates[l][1] + (1.0 + loPole) * 0.5 * (w - loStates[l][0]));
                    loStates[l][0] = w;
                    loStates[l][1] = y;
                    CLine& line = lines[l];
                    line.position = (line.position + 1) & line.mask;
                    line.data[line.position] = y * gains[l];
                }
            }
        }

        int lineCount;
        std::vector<double> baseDelays;
        std::vector<double> currentDelays;
        std::vector<double> gains;
        std::vector<CLine> lines;
        std::vector<double> matrix;
        std::vector<std::array<double, 2>> loStates;
        std::vector<std::array<double, 2>> hiStates;
        CLine taps[4] = {CLine(8192), CLine(8192), CLine(8192), CLine(8192)};
        CLine preDelays[kChannels] = {CLine(16384), CLine(16384)};
        // Must stay declared before preDelayFraction, whose initialiser uses it; members are
        // initialised in declaration order.
        int preDelayWhole = static_cast<int>(0.01 * kRate);
        // Opaque to the optimiser, as the module's settings are.
        double preDelayFraction = 0.01 * kRate - preDelayWhole;
        double lastPreDelayReads[kChannels] = {};
        int tapDelays[4];
        double tapGains[4];
        double hiPole;
        double loPole;
        float table[256];
        double increment;
        double phase = 0.0;
    };

    // The "Density" index of the benchmark's line count (4, 16 or 32).
    int ReverbDensity(const benchmark::State& state)
    {
        // Inverts the shift in the CReverbLoop constructor: 32 has five trailing zero bits and
        // gives 3. The line count is the second benchmark argument and must be a power of two of
        // at least 4.
        return std::countr_zero(static_cast<unsigned>(state.range(1))) - 2;
    }

    void ReverbModule(benchmark::State& state)
    {
        Filters::CSimpleFDNReverb module(kChannels);
        // Apart from the density, these values are hard-coded inside CReverbLoop, so both places
        // have to change together.
        RunModule(state, module,
                  {static_cast<double>(ReverbDensity(state)), 10.0, 2.0, 50.0, 100.0, 8000.0, 80.0, 50.0});
    }

    void ReverbLoop(benchmark::State& state)
    {
        CReverbLoop loop(ReverbDensity(state));
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }

    // --- Wah: auto mode, depth 40 %, position 30 %, both peaks +12 dB (the filter moves every sample; the pedal never
    // reaches the toe) ---

    // A point p of the way along the geometric path from lo, logRatio = ln (hi / lo) (a path that does not move
    // costs nothing).
    inline double PathPoint(double lo, double logRatio, double p)
    {
        // p = 0 gives lo and p = 1 gives hi, with equal ratios for equal steps. Both ends must be
        // positive for the logarithm of their ratio to exist.
        return logRatio == 0.0 ? lo : lo * std::exp(p * logRatio);
    }

    struct CWahLoop
    {
        CWahLoop()
        {
            // Taking the logarithms once leaves at most one exponential per setting and frame.
            // Bandwidth, peak and gain have equal ends here, so their ratios are zero and only the
            // frequency needs one.
            logFrequency = std::log(hiW / loW);
            logHalfBandwidth = std::log(hiHalfBandwidth / loHalfBandwidth);
            logPeak = std::log(hiPeak / loPeak);
            logGain = std::log(hiGain / loGain);
            // Chosen so that an envelope of 1 maps to m = 1: the numerator in the loop is then
            // log(2 + sensitivity²) too.
            logSensitivity = std::log(2.0 + sensitivity * sensitivity);
        }

        [[gnu::noinline]] void operator()(const float* inL, const float* inR, float* outL, float* outR, int count)
        {
            const float* in[kChannels] = {inL, inR};
            float* out[kChannels] = {outL, outR};
            for (int i = 0; i < count; ++i)
            {
                double x[kChannels] = {in[0][i] * inGain, in[1][i] * inGain};
                // The channels are averaged before the absolute value, so opposite signals cancel
                // and do not open the wah.
                const double level = std::fabs((x[0] + x[1]) / kChannels);
                envelope = FlushDouble(level + (envelope - level) * (level > envelope ? attack : release));
                // Logarithmic response that lifts quiet levels. With sensitivity 2.5 an envelope
                // of 0.1 gives log(1.725) / log(8.25), about 0.26.
                const double m = std::log(1.0 + (1.0 + sensitivity * sensitivity) * envelope) / logSensitivity;
                const double a = std::clamp(m * depth, -1.0, 1.0);
                // A positive depth moves the pedal from its rest position toward 1, a negative one
                // toward 0, and the clamp on a keeps p between 0 and 1. For the envelope of 0.1, a
                // is about 0.21 and p = 0.3 + 0.7 * 0.21, about 0.445, which puts the peak near
                // 854 Hz.
                const double p = depth > 0.0 ? position + (1.0 - position) * a : position + position * a;
                // Every setting on its geometric path between Lo and Hi.
                const double w = std::min(PathPoint(loW, logFrequency, p), 6.283185307179586 * 0.499);
                const double h = PathPoint(loHalfBandwidth, logHalfBandwidth, p);
                const double amplitude = PathPoint(loPeak, logPeak, p);
                const double gain = PathPoint(loGain, logGain, p);
                const double alpha = std::sin(w) * h;
                // Peaking biquad with all coefficients divided by the leading denominator term.
                // The gain at the centre frequency is amplitude squared, which is why the peak
                // settings use dB / 40: 12 dB gives about 1.995, squared about 3.98.
                const double k = 1.0 / (1.0 + alpha / amplitude);
                const double b0 = (1.0 + alpha * amplitude) * k;
                const double b1 = -2.0 * std::cos(w) * k;
                const double b2 = (1.0 - alpha * amplitude) * k;
                const double a2 = (1.0 - alpha / amplitude) * k;
                for (int c = 0; c < kChannels; ++c)
                {
                    double* s = states[c];
                    // This filter has equal first-order coefficients in numerator and denominator,
                    // so b1 also serves the feedback path. The state holds the last two inputs,
                    // then the last two outputs, newest first; the older of each pair must be
                    // overwritten first.
                    const double y = FlushDouble(b0 * x[c] + b1 * s[0] + b2 * s[1] - b1 * s[2] - a2 * s[3]);
                    s[1] = s[0];
                    s[0] = x[c];
                    s[3] = s[2];
                    s[2] = y;
                    out[c][i] = FlushFloat(static_cast<float>(y * gain * outGain));
                }
            }
        }

        // Opaque to the optimiser, as the module's settings are.
        double inGain = 1.0;
        double outGain = 1.0;
        double position = 0.3;
        double loW = 2.0 * std::numbers::pi * 400.0 / kRate;
        double hiW = 2.0 * std::numbers::pi * 2200.0 / kRate;
        double depth = 0.8;
        double sensitivity = 2.5;
        double loHalfBandwidth = 0.5;
        double hiHalfBandwidth = 0.5;
        double loGain = 1.0;
        double hiGain = 1.0;
        double loPeak = std::pow(10.0, 12.0 / 40.0);
        double hiPeak = std::pow(10.0, 12.0 / 40.0);
        // The logarithms have no initialisers of their own; the constructor body sets them after
        // the settings above have their values.
        double logFrequency;
        double logHalfBandwidth;
        double logPeak;
        double logGain;
        double logSensitivity;
        double envelope = 0.0;
        double attack = FollowerCoefficient(10.0);
        double release = FollowerCoefficient(500.0);
        double states[kChannels][4] = {};
    };

    void WahModule(benchmark::State& state)
    {
        Filters::CQuorraWah module(kChannels);
        // CWahLoop carries its own copy of these settings as member values, in converted units
        // such as radians per sample for 400 and 2200 Hz.
        RunModule(state, module,
                  {0.0, 0.0, 30.0, 1.0, 40.0, 50.0, 10.0, 500.0, 400.0, 1.0, 12.0, 0.0, 2200.0, 1.0, 12.0, 0.0});
    }

    void WahLoop(benchmark::State& state)
    {
        CWahLoop loop;
        RunLoop(state, [&](const float* a, const float* b, float* c, float* d, int n) { loop(a, b, c, d, n); });
    }
} // namespace DelayDynamicsBenchmark

// The argument is the block length. Each module is registered directly before its loop, so their
// results stand next to each other in the report.
BENCHMARK(DelayDynamicsBenchmark::DuckerModule)->Name("Ducker/Module")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::DuckerLoop)->Name("Ducker/Loop")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::GateModule)->Name("Gate/Module")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::GateLoop)->Name("Gate/Loop")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::CompressorModule)->Name("Compressor/Module")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::CompressorLoop)->Name("Compressor/Loop")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::MultiTapModule)->Name("MultiTap/Module")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::MultiTapLoop)->Name("MultiTap/Loop")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::EchoModule)->Name("Echo/Module")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::EchoLoop)->Name("Echo/Loop")->Arg(64)->Arg(512);
// The product gives six runs, two block lengths by three line counts. The empty first name leaves
// the block length bare, while the second argument is printed with its label and is the one
// ReverbDensity reads.
BENCHMARK(DelayDynamicsBenchmark::ReverbModule)
    ->Name("Reverb/Module")
    ->ArgNames({"", "lines"})
    ->ArgsProduct({{64, 512}, {4, 16, 32}});
BENCHMARK(DelayDynamicsBenchmark::ReverbLoop)
    ->Name("Reverb/Loop")
    ->ArgNames({"", "lines"})
    ->ArgsProduct({{64, 512}, {4, 16, 32}});
BENCHMARK(DelayDynamicsBenchmark::WahModule)->Name("Wah/Module")->Arg(64)->Arg(512);
BENCHMARK(DelayDynamicsBenchmark::WahLoop)->Name("Wah/Loop")->Arg(64)->Arg(512);

// Module time over loop time per sample and channel (Release build, one pinned core of a shared 2.1 GHz machine
// that other jobs loaded too; medians of 12 randomly interleaved repetitions, whose spread was 2 to 8 %, up to 17 %
// for the 16-line reverb; runs on other occasions moved the ratios by up to 0.15), blocks of 512 (64):
//   ducker          1.09 (1.08)   14.1 ns against 12.9 ns
//   gate            1.11 (1.13)   14.3 ns against 12.9 ns
//   compressor      1.10 (1.11)   14.2 ns against 12.9 ns
//   multi-tap       1.26 (1.30)   9.2 ns against 7.3 ns (4 taps; the frame gathering weighs on a light kernel)
//   echo            1.11 (1.24)   4.7 ns against 4.3 ns
//   reverb, 4 lines 1.21 (1.29)   33 ns against 27 ns
//   reverb, 16      1.10 (1.06)   102 ns against 93 ns
//   reverb, 32      1.05 (1.14)   245 ns against 232 ns
//   wah             1.10 (1.10)   33 ns against 30 ns (a sine, a cosine, a logarithm and an exponential per frame)
// Every module stays below the 1.5 target.
