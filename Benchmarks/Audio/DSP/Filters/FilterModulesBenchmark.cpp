// The biquad and Butterworth modules driven through IFilter::Process beside a bare direct-form loop over float
// arrays running the same sections with the same coefficients ("<case>/Module/<channels>/<block>" right above
// "<case>/Loop/<channels>/<block>"; "per_sample" is the time per sample, channel and second-order section).
//
// - BandPass: the band-pass module at fixed settings; its loop the section alone.
// - BandPassRamp: every block ramps frequency and bandwidth as the plug-in core hands them over, so the module
//   designs before every sample; its loop recomputes the same coefficients from the same linear ramps.
// - Butterworth8: the low-pass cascade at order 8 (four sections) at fixed settings, and ramping its frequency.
// - Oversampler2x, Oversampler4x: one and two half-band stages (order 6) around an identity kernel; the loop runs
//   the same all-pass paths written out on plain arrays ("per_sample" per host-rate sample and channel).
// - WaveShaper: the module at 48 kHz (one stage of order 3) with a driven soft clip at 80 % mix; the loop the same
//   filters and transfer. BitCrusher: 12 bits and three octaves held; the loop rounds and runs the same pairs and
//   queues on plain arrays.
// - Peak, MultiMode, ButterworthHP20: one peak section, the multimode band-pass with its output gain, the
//   high-pass at order 20 (ten sections), each beside its sections in a loop.
// - EQ3: the equalizer with its three peak bands active, beside the same peak filters, gain and convolver run
//   one after another by hand (the switched-off bands and the analyser not at all).

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/Filters/CBandFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthHighPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CButterworthLowPassFilter.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CPeakFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleBitCrusher.h"
#include "Pellam/Audio/DSP/Filters/CSimpleEQ.h"
#include "Pellam/Audio/DSP/Filters/CSimpleMultiModeFilter.h"
#include "Pellam/Audio/DSP/Filters/CSimpleWaveShaper.h"
#include "Pellam/Math/CBiquadGain.h"
#include "Pellam/Math/CFilterCascadeGainResponse.h"
#include "Pellam/Math/CWaveShapingFunction.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace FilterModulesBenchmark
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Filters = Pellam::Audio::DSP::Filters;
    namespace Functions = Pellam::Audio::DSP::Functions;

    using ModuleBenchmarkSupport::FlushDouble;
    using ModuleBenchmarkSupport::FlushFloat;
    using ModuleBenchmarkSupport::kRate;
    using ModuleBenchmarkSupport::Opaque;
    using ModuleBenchmarkSupport::SetCounters;

    // Turns hertz into radians per sample as frequency * kTwoPi / kRate, the unit in which the two
    // ramping loops design their coefficients.
    constexpr double kTwoPi = 6.283185307179586;
    // Sizes the pointer arrays, the filter memories and the stage states below, none of which
    // check their index. Sizes registers runs with one and two channels; a run with more needs
    // this raised first.
    constexpr int kMaxChannels = 2;

    // The argument positions are fixed by Sizes: position 0 holds the channels, position 1 the
    // block size. Both accessors must follow if that order changes.
    int Channels(const benchmark::State& state)
    {
        return static_cast<int>(state.range(0));
    }

    int Block(const benchmark::State& state)
    {
        return static_cast<int>(state.range(1));
    }

    // Channels of noise in and out, as the views a host hands over.
    struct CBuffers
    {
        // The views are built over pointer arrays that are still null, because the addresses exist
        // only once the vectors have been allocated. The loop fills the arrays, and only then does
        // SetBuffers hand them over together with the block size. A copy of this struct would keep
        // pointers into the vectors of the one it was copied from, so it is passed by reference
        // throughout.
        CBuffers(int channels, int samplesCount)
            : in(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(samplesCount))),
              out(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(samplesCount))),
              inputs(inPointers, channels), outputs(outPointers, channels)
        {
            // A fixed start value gives module and loop the same noise in each run. The sequence
            // runs on from one channel to the next, so the channels differ from each other.
            std::uint32_t seed = 7;
            for (int c = 0; c < channels; ++c)
            {
                for (float& sample : in[c])
                {
                    // Relies on unsigned arithmetic wrapping at 32 bits. From 7 the first result
                    // is 7 * 1664525 + 1013904223 = 1025555898.
                    seed = seed * 1664525u + 1013904223u;
                    // The upper 23 bits, 0 to 8388607, are shifted down by 4194304 and divided by
                    // it, which gives the range from -1 up to, but not including, 1. The first
                    // sample: 1025555898 >> 9 = 2003038, less 4194304 is -2191266, so about
                    // -0.5224.
                    sample = static_cast<float>(static_cast<int>(seed >> 9) - (1 << 22)) / static_cast<float>(1 << 22);
                }
                inPointers[c] = in[c].data();
                outPointers[c] = out[c].data();
            }
            inputs.SetBuffers(inPointers, samplesCount);
            outputs.SetBuffers(outPointers, samplesCount);
        }

        std::vector<std::vector<float>> in;
        std::vector<std::vector<float>> out;
        // Declared ahead of the views because members are initialised in order of declaration, and
        // the views' constructors are given these arrays.
        float* inPointers[kMaxChannels] = {};
        float* outPointers[kMaxChannels] = {};
        DSP::CAudioStreams inputs;
        DSP::CAudioStreams outputs;
    };

    // Brings a module to fixed settings: Init comes first, then a property set is shaped after the
    // module, overwritten by index and handed back. values[i] goes to parameter i, so the lists in
    // this file depend on the parameter order of their module; parameters past the end of the list
    // keep what SetupFromFilter gave them. The loops call this too, with a block size of 64, when
    // they need a module only to read its design.
    void Initialise(DSP::IFilter& module, int samplesCount, const std::vector<double>& values)
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = samplesCount;
        settings.maxVariationsCount = 1;
        module.Init(kRate, settings);
        DSP::CFilterProperties properties;
        properties.SetupFromFilter(module);
        for (std::size_t i = 0; i < values.size(); ++i)
            properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
        module.SetInputProperties(properties);
    }

    // The variations of one block from one value set to another, as the plug-in core hands them over: start
    // values as the previous block left them (clean), end values changed, one entry of per-sample steps.
    void PrepareRamp(DSP::CFilterPropertiesVariations& variations, const DSP::IFilter& module,
                     const std::vector<double>& from, const std::vector<double>& to, int samplesCount)
    {
        // The two lists must be equally long, as the first loop takes its count from one and reads
        // both. Values are written before the flags are cleared, so that the flags set afterwards
        // are the only ones left standing.
        variations.Setup(module, 1);
        for (std::size_t i = 0; i < from.size(); ++i)
        {
            variations.GetStartProperties().GetParamsValues().SetValue(static_cast<int>(i), from[i]);
            variations.GetEndProperties().GetParamsValues().SetValue(static_cast<int>(i), to[i]);
        }
        variations.GetStartProperties().ClearDirtyFlags();
        variations.GetEndProperties().ClearDirtyFlags();
        // Each end value is flagged, even one that does not move: the Butterworth ramp has order 8
        // at both ends and still flags it.
        for (std::size_t i = 0; i < to.size(); ++i)
            variations.GetEndProperties().GetDirtyFlags(DSP::kParams).GetItem(static_cast<int>(i)).SetDirty();
        // Has to come last, when both ends and their flags are in place.
        variations.ComputeVariations(samplesCount, nullptr);
    }

    // The module at constant settings, or, with ramps, moving its parameters between the two value sets block by
    // block. The two blocks' variations are made ahead, so that only the module's own work is timed.
    void RunModule(benchmark::State& state, DSP::IFilter& module, const std::vector<double>& values,
                   const std::vector<double>* other, int sections)
    {
        // The channel count also went into the module's constructor at the caller; both come from
        // the same state, so views and module agree.
        const int channels = Channels(state);
        const int samplesCount = Block(state);
        CBuffers buffers(channels, samplesCount);
        Initialise(module, samplesCount, values);
        DSP::CFilterPropertiesVariations ramps[2];
        if (other != nullptr)
        {
            // The second ramp is the first one reversed. Played in turn they form a closed cycle
            // in which each block starts at the values where the one before it ended, so the
            // parameters never jump.
            PrepareRamp(ramps[0], module, values, *other, samplesCount);
            PrepareRamp(ramps[1], module, *other, values, samplesCount);
        }

        DSP::CProcessContext context;
        context.inputs = &buffers.inputs;
        context.outputs = &buffers.outputs;
        context.samplesCount = samplesCount;
        // Selects the ramp of the coming block and flips between 0 and 1. It starts at 0, the ramp
        // leaving the values that Initialise has just set.
        int next = 0;
        for (auto _ : state)
        {
            if (other != nullptr)
            {
                context.variations = &ramps[next];
                next ^= 1;
            }
            module.Process(context);
            // Done once per block here and in RunLoop alike, so it weighs equally on both sides of
            // a comparison.
            Opaque(buffers.out[0][0]);
        }
        // The item count of one block, by which its time is divided. For 512 samples, two channels
        // and four sections that is 4096, so cascades of different length can be compared per
        // section.
        SetCounters(state, static_cast<double>(samplesCount) * channels * sections);
    }

    // The counterpart of RunModule for hand-written code, with the same buffers and the same
    // counter. The loop is taken by reference, since its filter memories must carry on from block
    // to block as a module's do; a caller therefore needs a named object, not a temporary. The
    // loops work on the vectors directly and leave the stream views alone.
    template <class Loop> void RunLoop(benchmark::State& state, Loop& loop, int sections)
    {
        const int channels = Channels(state);
        const int samplesCount = Block(state);
        CBuffers buffers(channels, samplesCount);
        for (auto _ : state)
        {
            loop(buffers, samplesCount);
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * channels * sections);
    }

    using CCoefficients = std::array<double, 5>;

    // The last two inputs and outputs of one section for one channel. Zeros mean that the filter
    // starts from silence. Sections in a cascade and channels must not share one.
    struct CMemory
    {
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    // One second-order section in direct form. The coefficients are ordered b0, b1, b2, a1, a2,
    // and the feedback terms are added, so a1 and a2 carry the opposite sign to the usual
    // denominator. With {0.5, 0, 0, 0.5, 0} the inputs 1, 0, 0 give 0.5, 0.25, 0.125.
    inline double Section(const CCoefficients& c, CMemory& m, double x)
    {
        const double y = FlushDouble(c[0] * x + c[1] * m.x1 + c[2] * m.x2 + c[3] * m.y1 + c[4] * m.y2);
        // The older value has to move before the newer one replaces it. What goes into y1 is the
        // result after FlushDouble, so the feedback runs on the flushed value.
        m.x2 = m.x1;
        m.x1 = x;
        m.y2 = m.y1;
        m.y1 = y;
        return y;
    }

    // --- The band-pass at fixed settings: 1 kHz, one octave ---

    const std::vector<double> kBandValues = {1000.0, 1.0};
    // The far end of the ramp; the fixed-settings case uses only the first set.
    const std::vector<double> kBandOther = {4000.0, 0.3};

    // Designs a band-pass with unit gain at its centre. w is the centre in radians per sample and
    // h half the bandwidth value, which the caller halves. All terms are divided by 1 + alpha, and
    // the feedback terms come out negated as Section expects. For w = pi/2 and h = 0.5: alpha =
    // 0.5, g = 2/3, and the result is {1/3, 0, -1/3, 0, -1/3}.
    CCoefficients BandCoefficients(double w, double h)
    {
        const double alpha = std::sin(w) * h;
        const double g = 1.0 / (1.0 + alpha);
        return {g * alpha, 0.0, -(g * alpha), 2.0 * std::cos(w) * g, (alpha - 1.0) * g};
    }

    // Passing null as the second value set keeps the settings constant, so the coefficients are
    // not ramped.
    void BandPassModule(benchmark::State& state)
    {
        Filters::CBandFilter module(Filters::CBiquadFilter::Create{Channels(state)});
        RunModule(state, module, kBandValues, nullptr, 1);
    }

    struct CBandPassLoop
    {
        // The coefficients the module designs, read from its gain curve.
        CBandPassLoop()
        {
            // One channel is enough, as this module never processes audio: it exists until the end
            // of the constructor to supply a design.
            Filters::CBandFilter module(Filters::CBiquadFilter::Create{1});
            Initialise(module, 64, kBandValues);
            // Brings the output curves up to date with the values just set, so it must run between
            // Initialise and the read below.
            module.UpdateOutputObjects();
            // The cast is to a reference, so a curve of another type throws std::bad_cast instead
            // of leaving the loop with wrong coefficients.
            const auto& gain = dynamic_cast<const Functions::CBiquadGain&>(module.GetOutputCurves().GetValue(0));
            // Listed in the order Section reads them, and taken over without a change of sign.
            coefficients = {gain.m_b0, gain.m_b1, gain.m_b2, gain.m_a1, gain.m_a2};
        }

        // Kept out of line so that the filter loop is compiled as a function of its own rather
        // than merged into the timing loop.
        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            for (std::size_t c = 0; c < buffers.in.size(); ++c)
            {
                const float* in = buffers.in[c].data();
                float* out = buffers.out[c].data();
                // Works on a local copy, which the compiler can hold in registers, and writes it
                // back after the block. Without the write-back each block would start again from
                // the old memory.
                CMemory m = memories[c];
                for (int i = 0; i < count; ++i)
                    out[i] = FlushFloat(static_cast<float>(Section(coefficients, m, in[i])));
                memories[c] = m;
            }
        }

        CCoefficients coefficients;
        CMemory memories[kMaxChannels];
    };

    void BandPassLoop(benchmark::State& state)
    {
        CBandPassLoop loop;
        RunLoop(state, loop, 1);
    }

    // --- The band-pass ramping between 1 kHz, one octave and 4 kHz, 0.3 octave, block by block ---

    void BandPassRampModule(benchmark::State& state)
    {
        Filters::CBandFilter module(Filters::CBiquadFilter::Create{Channels(state)});
        RunModule(state, module, kBandValues, &kBandOther, 1);
    }

    struct CBandPassRampLoop
    {
        // Plays the ramp there and back on alternate calls, in step with the two prepared ramps of
        // RunModule. Each block starts again from the exact end values, so rounding from the
        // repeated additions cannot build up over blocks.
        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            const std::vector<double>& from = toOther ? kBandValues : kBandOther;
            const std::vector<double>& to = toOther ? kBandOther : kBandValues;
            toOther = !toOther;
            double w = from[0] * kTwoPi / kRate;
            double h = from[1] * 0.5;
            // The steps are per sample, in the units of w and h. On the way out with 64 samples
            // the frequency moves (4000 - 1000) / 64 = 46.875 Hz per sample, and h moves (0.3 -
            // 1.0) / 64 * 0.5 = -0.00546875.
            const double dw = (to[0] - from[0]) / count * kTwoPi / kRate;
            const double dh = (to[1] - from[1]) / count * 0.5;
            const int channels = static_cast<int>(buffers.in.size());
            CCoefficients c = BandCoefficients(w, h);
            // Samples are the outer loop so that one design serves all channels. Sample i uses the
            // start plus i steps: with 64 samples the last one is filtered at 3953.125 Hz, and
            // 4000 Hz is reached by the first sample of the next block.
            for (int i = 0; i < count; ++i)
            {
                for (int ch = 0; ch < channels; ++ch)
                    buffers.out[ch][i] = FlushFloat(static_cast<float>(Section(c, memories[ch], buffers.in[ch][i])));
                w += dw;
                h += dh;
                // Designs for the next sample after both channels have used the current one. The
                // design made after the last sample is dropped, so a block costs count + 1
                // designs.
                c = BandCoefficients(w, h);
            }
        }

        // Starts with the way out, like ramps[0] in RunModule.
        bool toOther = true;
        CMemory memories[kMaxChannels];
    };

    void BandPassRampLoop(benchmark::State& state)
    {
        CBandPassRampLoop loop;
        RunLoop(state, loop, 1);
    }

    // --- The Butterworth low-pass at order 8: four sections ---

    constexpr int kOrder = 8;
    // Each section contributes two poles, so the order has to be even for the division to lose
    // nothing.
    constexpr int kSections = kOrder / 2;
    // The order is a constant, which lets the braces turn it into a double without a narrowing
    // error.
    const std::vector<double> kButterworthValues = {2000.0, kOrder};
    const std::vector<double> kButterworthOther = {6000.0, kOrder};

    std::unique_ptr<Filters::CButterworthLowPassFilter> MakeButterworth(int channels)
    {
        Filters::CButterworthFilter::Create create;
        create.channelsCount = channels;
        // Set to the order that the value lists ask for; raising the order in the lists means
        // raising this too, which the shared constant takes care of.
        create.maxOrder = kOrder;
        return std::make_unique<Filters::CButterworthLowPassFilter>(create);
    }

    // The design for w at the order, which the module may ramp as well: the pole angles are computed, not
    // folded into constants.
    std::array<CCoefficients, kSections> ButterworthCoefficients(double w, double order)
    {
        // All sections share the frequency and differ only in alpha, the sine of their pole angle
        // times sin(w). At order 8 the angles are pi/16, 3pi/16, 5pi/16 and 7pi/16, with sines of
        // about 0.195, 0.556, 0.831 and 0.981, so the first section is the most resonant. Each one
        // has unit gain at zero frequency, hence so does the cascade. The number of sections is
        // fixed at four whatever order is passed.
        const double s = std::sin(w);
        const double k = std::cos(w);
        const double step = 3.141592653589793 / order;
        std::array<CCoefficients, kSections> sections;
        for (int i = 0; i < kSections; ++i)
        {
            const double alpha = std::sin((i + 0.5) * step) * s;
            const double g = 1.0 / (1.0 + alpha);
            const double b1 = (1.0 - k) * g;
            sections[i] = {b1 * 0.5, b1, b1 * 0.5, 2.0 * k * g, (alpha - 1.0) * g};
        }
        return sections;
    }

    void Butterworth8Module(benchmark::State& state)
    {
        const auto module = MakeButterworth(Channels(state));
        RunModule(state, *module, kButterworthValues, nullptr, kSections);
    }

    struct CButterworthLoop
    {
        // The design read here is what the constant case runs with. When ramping, the first block
        // overwrites it before any sample is filtered.
        explicit CButterworthLoop(bool ramp) : ramp(ramp)
        {
            const auto module = MakeButterworth(1);
            Initialise(*module, 64, kButterworthValues);
            module->UpdateOutputObjects();
            const auto& cascade =
                dynamic_cast<const Functions::CFilterCascadeGainResponse&>(module->GetOutputCurves().GetValue(0));
            // The curve holds one biquad per section, and the index is kept, so coefficients[i]
            // belongs to memories[channel][i].
            for (int i = 0; i < kSections; ++i)
            {
                const Functions::CBiquadGain& gain = cascade.m_Biquads[i];
                coefficients[i] = {gain.m_b0, gain.m_b1, gain.m_b2, gain.m_a1, gain.m_a2};
            }
        }

        // With constant settings a channel is run through the whole block before the next one;
        // when ramping, channels are interleaved per sample so that they share each design. The
        // memories persist between calls on both paths.
        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            const int channels = static_cast<int>(buffers.in.size());
            if (!ramp)
            {
                // Coefficients and memories in locals for the block, as a hand-written loop keeps them.
                const std::array<CCoefficients, kSections> c = coefficients;
                for (int ch = 0; ch < channels; ++ch)
                {
                    const float* in = buffers.in[ch].data();
                    float* out = buffers.out[ch].data();
                    CMemory m[kSections];
                    for (int s = 0; s < kSections; ++s)
                        m[s] = memories[ch][s];
                    for (int i = 0; i < count; ++i)
                    {
                        double x = in[i];
                        // The output of one section is the input of the next. The signal stays in
                        // double precision between them and is rounded to float once, after the
                        // last.
                        for (int s = 0; s < kSections; ++s)
                            x = Section(c[s], m[s], x);
                        out[i] = FlushFloat(static_cast<float>(x));
                    }
                    for (int s = 0; s < kSections; ++s)
                        memories[ch][s] = m[s];
                }
                return;
            }
            const std::vector<double>& from = toOther ? kButterworthValues : kButterworthOther;
            const std::vector<double>& to = toOther ? kButterworthOther : kButterworthValues;
            toOther = !toOther;
            double w = from[0] * kTwoPi / kRate;
            // With 512 samples the way out is (6000 - 2000) / 512 = 7.8125 Hz per sample,
            // converted to radians.
            const double dw = (to[0] - from[0]) / count * kTwoPi / kRate;
            double order = kOrder;
            // Keeps the order from being treated as the constant 8, so that the sines of the pole
            // angles are worked out in each design.
            Opaque(order);
            coefficients = ButterworthCoefficients(w, order);
            for (int i = 0; i < count; ++i)
            {
                for (int ch = 0; ch < channels; ++ch)
                {
                    double x = buffers.in[ch][i];
                    for (int s = 0; s < kSections; ++s)
                        x = Section(coefficients[s], memories[ch][s], x);
                    buffers.out[ch][i] = FlushFloat(static_cast<float>(x));
                }
                w += dw;
                // Redesigns all four sections for the next sample; the outcome after the last
                // sample is replaced at the start of the next block.
                coefficients = ButterworthCoefficients(w, order);
            }
        }

        bool ramp;
        bool toOther = true;
        std::array<CCoefficients, kSections> coefficients;
        CMemory memories[kMaxChannels][kSections];
    };

    void Butterworth8Loop(benchmark::State& state)
    {
        CButterworthLoop loop(false);
        RunLoop(state, loop, kSections);
    }

    void Butterworth8RampModule(benchmark::State& state)
    {
        const auto module = MakeButterworth(Channels(state));
        RunModule(state, *module, kButterworthValues, &kButterworthOther, kSections);
    }

    void Butterworth8RampLoop(benchmark::State& state)
    {
        CButterworthLoop loop(true);
        RunLoop(state, loop, kSections);
    }

    // --- Half-band stages written out ---

    // One half-band filter of up to six sections per path on plain arrays, with the coefficients of a table.
    struct CBareHalfBand
    {
        // Copies the coefficients of a real half-band filter, which is then thrown away. The
        // section count is asked back from the filter after SetDesign, and it must not exceed six,
        // the length of the arrays here and in CState. The gain is the caller's choice, because
        // interpolation and decimation need different ones.
        CBareHalfBand(int order, bool design, double filterGain)
        {
            Pellam::Audio::DSP::Algorithm::CHalfBandFilter filter(1, 6);
            filter.SetDesign(order, design);
            sections = filter.GetOrder();
            for (int i = 0; i < sections; ++i)
            {
                a[i] = filter.m_A[static_cast<std::size_t>(i)];
                b[i] = filter.m_B[static_cast<std::size_t>(i)];
            }
            gain = filterGain;
        }

        // Kept apart from the coefficients so that one filter can serve several channels and
        // stages, each with a state of its own.
        struct CState
        {
            double ax1[6] = {}, ax2[6] = {}, ay1[6] = {}, ay2[6] = {};
            double bx1[6] = {}, bx2[6] = {}, by1[6] = {}, by2[6] = {};
            double lastB = 0.0;
        };

        // Sends the input through two chains of all-pass sections and adds them, the second
        // delayed by one sample. Where the chains are in phase they add up, where they are opposed
        // they cancel, which makes the low-pass. At zero frequency each chain passes 1, so a gain
        // of 0.5 gives unity.
        double Process(CState& m, double x) const
        {
            double yA = x;
            for (int i = 0; i < sections; ++i)
            {
                // An all-pass that reaches two samples back. From silence with a coefficient of
                // 0.5, the inputs 1, 0, 0 give 0.5, 0, 0.75.
                const double y = FlushDouble(m.ax2[i] + (yA - m.ay2[i]) * a[i]);
                m.ax2[i] = m.ax1[i];
                m.ax1[i] = yA;
                m.ay2[i] = m.ay1[i];
                m.ay1[i] = y;
                yA = y;
            }
            // Must be formed before lastB is replaced below: the second chain enters with its
            // previous output, and that one-sample delay is part of the filter.
            const double out = FlushDouble((yA + m.lastB) * gain);
            double yB = x;
            for (int i = 0; i < sections; ++i)
            {
                const double y = FlushDouble(m.bx2[i] + (yB - m.by2[i]) * b[i]);
                m.bx2[i] = m.bx1[i];
                m.bx1[i] = yB;
                m.by2[i] = m.by1[i];
                m.by1[i] = y;
                yB = y;
            }
            m.lastB = yB;
            return out;
        }

        double a[6] = {};
        double b[6] = {};
        double gain = 0.5;
        int sections = 0;
    };

    // Stages of up and down filters per channel around kernel (double&), stage Level - 1 the outermost.
    struct CBareStages
    {
        // Up-sampling inserts a zero after each sample, which halves the level, so the up filter
        // has twice the gain of the down filter to make up for it.
        CBareStages(int order, bool design) : up(order, design, 1.0), down(order, design, 0.5) {}

        // Doubles the rate once per level by recursion and runs the kernel at the innermost one,
        // so Run<2> calls it four times per input sample. x is replaced by the result. The states
        // cover two levels, which is the largest Level that may be used.
        template <int Level, class K> void Run(int channel, double& x, K& kernel)
        {
            if constexpr (Level == 0)
                kernel(x);
            else
            {
                CBareHalfBand::CState& u = upStates[Level - 1][channel];
                CBareHalfBand::CState& d = downStates[Level - 1][channel];
                // The sample and then the inserted zero, in that order: both calls advance the
                // same state.
                double u1 = up.Process(u, x);
                double u2 = up.Process(u, 0.0);
                // The first half has to pass all inner levels before the second one starts,
                // because their filters also remember the order in time.
                Run<Level - 1>(channel, u1, kernel);
                Run<Level - 1>(channel, u2, kernel);
                x = down.Process(d, u1);
                // The result is dropped, since only one of two samples is kept on the way down,
                // but the call is still needed to move the filter's state on by one sample.
                down.Process(d, u2);
            }
        }

        CBareHalfBand up;
        CBareHalfBand down;
        // Indexed by Level - 1, then by channel; the filters themselves are shared.
        CBareHalfBand::CState upStates[2][kMaxChannels];
        CBareHalfBand::CState downStates[2][kMaxChannels];
    };

    // --- The oversampler around an identity kernel ---

    template <int Stages> void OversamplerModule(benchmark::State& state)
    {
        const int channels = Channels(state);
        const int samplesCount = Block(state);
        CBuffers buffers(channels, samplesCount);
        // Driven sample by sample without a module around it, so the buffers are read directly and
        // no IFilter::Process is involved.
        Pellam::Audio::DSP::Algorithm::COversampler oversampler(channels, Stages);
        // Does nothing to the sample, so the time measured is that of the filters and the calls
        // around them.
        auto identity = [](int, double&) {};
        for (auto _ : state)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float* in = buffers.in[c].data();
                float* out = buffers.out[c].data();
                for (int i = 0; i < samplesCount; ++i)
                {
                    double x = in[i];
                    oversampler.ProcessSample(identity, c, &x, Stages);
                    out[i] = FlushFloat(static_cast<float>(x));
                }
            }
            Opaque(buffers.out[0][0]);
        }
        // Counted per input sample, not per oversampled one, so the 4x case shows the full cost of
        // both stages in one figure.
        SetCounters(state, static_cast<double>(samplesCount) * channels);
    }

    template <int Stages> void OversamplerLoop(benchmark::State& state)
    {
        // Lives outside the lambda, which captures it by reference, so the filter states last over
        // all blocks of the run.
        CBareStages stages(6, false);
        auto identity = [](double&) {};
        auto loop = [&stages, &identity](CBuffers& buffers, int count) {
            for (std::size_t c = 0; c < buffers.in.size(); ++c)
            {
                const float* in = buffers.in[c].data();
                float* out = buffers.out[c].data();
                for (int i = 0; i < count; ++i)
                {
                    double x = in[i];
                    stages.Run<Stages>(static_cast<int>(c), x, identity);
                    out[i] = FlushFloat(static_cast<float>(x));
                }
            }
        };
        RunLoop(state, loop, 1);
    }

    // --- The wave shaper: "Freak Out", softness 40 %, rectify 30 %, drive 4, mix 80 % ---

    const std::vector<double> kShaperValues = {2.0, 40.0, 30.0, 4.0, 80.0};

    void WaveShaperModule(benchmark::State& state)
    {
        Filters::CSimpleWaveShaper module(Channels(state));
        RunModule(state, module, kShaperValues, nullptr, 1);
    }

    void WaveShaperLoop(benchmark::State& state)
    {
        Functions::CWaveShapingFunction curve;
        // The drive enters as an attenuation of 6 dB per unit: for 4 it is -24 dB, or 10^-1.2,
        // about 0.063. The 0.4 is the softness of 40 %.
        curve.SetShape(0.25, 1.0, 0.75, 0.0, 0.4, std::pow(10.0, -6.0 * 4.0 / 20.0), 1.0);
        // Scales the negative half: 0 % leaves it alone at 1, 50 % would silence it, and 100 %
        // would fold it up at -1. Here 30 % gives 0.4.
        const double rectify = 1.0 - 0.02 * 30.0;
        const double p = 0.8;
        // Shapes the magnitude and puts the sign back, then mixes geometrically: the magnitudes
        // are raised to 1 - p and p and multiplied, the signs blended linearly. Suppose the curve
        // gave 0.8 for x = -0.5: y becomes -0.8, then -0.32 after rectifying, and the result is
        // -(0.5^0.2 * 0.32^0.8), about -0.35.
        auto transfer = [&curve, rectify, p](double& x) {
            const double f = curve.Evaluate(std::fabs(x));
            double y = x >= 0.0 ? f : -f;
            if (y < 0.0)
                y *= rectify;
            const double sx = x >= 0.0 ? 1.0 : -1.0;
            const double sy = y >= 0.0 ? 1.0 : -1.0;
            x = std::pow(std::fabs(x), 1.0 - p) * std::pow(std::fabs(y), p) * (sx + (sy - sx) * p);
        };
        // A shorter filter than in the oversampler case, and the other design; Run<1> below
        // matches it with a single doubling, so the transfer is evaluated twice per input sample.
        CBareStages stages(3, true);
        auto loop = [&stages, &transfer](CBuffers& buffers, int count) {
            const int channels = static_cast<int>(buffers.in.size());
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                {
                    double x = buffers.in[c][i];
                    stages.Run<1>(c, x, transfer);
                    buffers.out[c][i] = FlushFloat(static_cast<float>(x));
                }
        };
        RunLoop(state, loop, 1);
    }

    // --- The bit crusher: 12 bits, three octaves held ---

    const std::vector<double> kCrusherValues = {12.0, 3.0, 0.0};

    void BitCrusherModule(benchmark::State& state)
    {
        Filters::CSimpleBitCrusher module(Channels(state));
        RunModule(state, module, kCrusherValues, nullptr, 1);
    }

    // The rounding, then three octave stages: each keeps the newer sample of every pair, and the deepest value
    // goes back up through queues that double it, queue 0 handing out one sample per input sample.
    struct CBareDecimator
    {
        static constexpr int kStages = 3;

        // Each stage lets every second call through to the next, so the deepest is reached on
        // every eighth sample. That sample then refills the queues with 2, 4 and finally 8 copies,
        // one of which leaves per call. Sample 8 is thus returned for samples 8 to 15, and sample
        // 16 arrives just as queue 0 has run empty.
        double Process(double x)
        {
            bool bottom = true;
            for (int i = 0; i < kStages; ++i)
            {
                pairPositions[i] = (pairPositions[i] + 1) & 1;
                pairs[i][pairPositions[i]] = x;
                // The first call of a pair stops here and leaves the deeper stages untouched; the
                // second resets the counter and goes on.
                if (++pairCounters[i] != 2)
                {
                    bottom = false;
                    break;
                }
                pairCounters[i] = 0;
            }
            if (bottom)
            {
                Push(kStages - 1, x);
                // Works from the deepest queue upwards, emptying each into the one above. Every
                // value is doubled on the way: 2 entries become 4 in queue 1 and 8 in queue 0.
                for (int j = kStages - 2; j >= 0; --j)
                    while (queueCounts[j + 1] > 0)
                        Push(j, Pop(j + 1));
            }
            // Before the eighth sample nothing has been queued yet, so the first seven come back
            // as they went in.
            return queueCounts[0] > 0 ? Pop(0) : x;
        }

        // Writes the value twice and leaves the position on the newest entry. The length in use is
        // 16, 8 or 4 for queues 0, 1 and 2, powers of two so that the mask can wrap the index.
        // There is no check for a full queue; the fills of 8, 4 and 2 stay within half of each.
        void Push(int j, double v)
        {
            const int mask = (16 >> j) - 1;
            queuePositions[j] = (queuePositions[j] + 1) & mask;
            queues[j][queuePositions[j]] = v;
            queuePositions[j] = (queuePositions[j] + 1) & mask;
            queues[j][queuePositions[j]] = v;
            queueCounts[j] += 2;
        }

        // Returns the oldest entry, which lies count - 1 places behind the newest. With position 2
        // and count 2 that is index 1, then index 2. A negative difference wraps through the mask:
        // (1 - 3) & 15 = 14. The queue must not be empty, which both callers test first.
        double Pop(int j)
        {
            const int mask = (16 >> j) - 1;
            return queues[j][(queuePositions[j] - --queueCounts[j]) & mask];
        }

        double pairs[kStages][2] = {};
        int pairPositions[kStages] = {};
        int pairCounters[kStages] = {};
        double queues[kStages][16] = {};
        int queuePositions[kStages] = {};
        int queueCounts[kStages] = {};
    };

    void BitCrusherLoop(benchmark::State& state)
    {
        CBareDecimator decimators[kMaxChannels];
        auto loop = [&decimators](CBuffers& buffers, int count) {
            // 2048 steps per unit make 4096 levels between -1 and 1, which is 12 bits.
            const double q = 2048.0;
            const double step = 1.0 / q;
            const int channels = static_cast<int>(buffers.in.size());
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                {
                    const double x = buffers.in[c][i];
                    // Rounds to the nearest step, halves away from zero, so that positive and
                    // negative samples are treated alike. For 0.3: 614.4 + 0.5 is cut to 614, and
                    // 614 / 2048 = 0.2998046875.
                    const double r = std::trunc(q * x + (x >= 0.0 ? 0.5 : -0.5)) * step;
                    buffers.out[c][i] = FlushFloat(static_cast<float>(FlushDouble(decimators[c].Process(r))));
                }
        };
        RunLoop(state, loop, 1);
    }

    // --- Biquad modules of three parameters against their section ---

    // The section the module designed, read from its gain curve, then run per channel (times a gain).
    struct CSectionLoop
    {
        // Sets the module up itself, reads its design and keeps no reference, so the module is
        // needed only during this call.
        CSectionLoop(DSP::IFilter& module, const std::vector<double>& values, double outputGain) : gain(outputGain)
        {
            Initialise(module, 64, values);
            module.UpdateOutputObjects();
            const auto& response = dynamic_cast<const Functions::CBiquadGain&>(module.GetOutputCurves().GetValue(0));
            coefficients = {response.m_b0, response.m_b1, response.m_b2, response.m_a1, response.m_a2};
        }

        [[gnu::noinline]] void operator()(CBuffers& buffers, int count)
        {
            for (std::size_t c = 0; c < buffers.in.size(); ++c)
            {
                const float* in = buffers.in[c].data();
                float* out = buffers.out[c].data();
                CMemory m = memories[c];
                // The gain is applied outside the section: the memory holds the output before the
                // gain, so the feedback is not affected by it.
                for (int i = 0; i < count; ++i)
                    out[i] = FlushFloat(static_cast<float>(Section(coefficients, m, in[i]) * gain));
                memories[c] = m;
            }
        }

        double gain;
        CCoefficients coefficients;
        CMemory memories[kMaxChannels];
    };

    const std::vector<double> kPeakValues = {1000.0, 1.0, 9.0};
    const std::vector<double> kMultiModeValues = {2.0, 1500.0, 70.0};

    void PeakModule(benchmark::State& state)
    {
        Filters::CPeakFilter module(Filters::CBiquadFilter::Create{Channels(state)});
        RunModule(state, module, kPeakValues, nullptr, 1);
    }

    void PeakLoop(benchmark::State& state)
    {
        Filters::CPeakFilter module(Filters::CBiquadFilter::Create{1});
        // A gain of 1 leaves the signal as it is, but the multiplication is still carried out per
        // sample.
        CSectionLoop loop(module, kPeakValues, 1.0);
        RunLoop(state, loop, 1);
    }

    void MultiModeModule(benchmark::State& state)
    {
        Filters::CSimpleMultiModeFilter module(Filters::CBiquadFilter::Create{Channels(state)});
        RunModule(state, module, kMultiModeValues, nullptr, 1);
    }

    void MultiModeLoop(benchmark::State& state)
    {
        Filters::CSimpleMultiModeFilter module(Filters::CBiquadFilter::Create{1});
        // Needed although CSectionLoop initialises the module again: GetOutputGain is evaluated as
        // an argument, before that constructor runs, and has to see these values.
        Initialise(module, 64, kMultiModeValues);
        CSectionLoop loop(module, kMultiModeValues, module.GetOutputGain());
        RunLoop(state, loop, 1);
    }

    // --- The Butterworth high-pass at order 20: ten sections ---

    constexpr int kHighPassOrder = 20;
    constexpr int kHighPassSections = kHighPassOrder / 2;
    const std::vector<double> kHighPassValues = {300.0, kHighPassOrder};

    std::unique_ptr<Filters::CButterworthHighPassFilter> MakeHighPass(int channels)
    {
        Filters::CButterworthFilter::Create create;
        create.channelsCount = channels;
        create.maxOrder = kHighPassOrder;
        return std::make_unique<Filters::CButterworthHighPassFilter>(create);
    }

    void ButterworthHP20Module(benchmark::State& state)
    {
        const auto module = MakeHighPass(Channels(state));
        RunModule(state, *module, kHighPassValues, nullptr, kHighPassSections);
    }

    void ButterworthHP20Loop(benchmark::State& state)
    {
        // The module lives in the inner block only, so just the ten copied coefficient sets remain
        // when timing starts.
        std::array<CCoefficients, kHighPassSections> coefficients;
        {
            const auto module = MakeHighPass(1);
            Initialise(*module, 64, kHighPassValues);
            module->UpdateOutputObjects();
            const auto& cascade =
                dynamic_cast<const Functions::CFilterCascadeGainResponse&>(module->GetOutputCurves().GetValue(0));
            for (int i = 0; i < kHighPassSections; ++i)
            {
                const Functions::CBiquadGain& gain = cascade.m_Biquads[i];
                coefficients[i] = {gain.m_b0, gain.m_b1, gain.m_b2, gain.m_a1, gain.m_a2};
            }
        }
        // One row per channel, captured by reference so that it carries over between blocks. The
        // lambda updates it in place, where the order 8 loop with constant settings copies its
        // memories to locals.
        CMemory memories[kMaxChannels][kHighPassSections];
        auto loop = [&coefficients, &memories](CBuffers& buffers, int count) {
            for (std::size_t ch = 0; ch < buffers.in.size(); ++ch)
            {
                const float* in = buffers.in[ch].data();
                float* out = buffers.out[ch].data();
                for (int i = 0; i < count; ++i)
                {
                    double x = in[i];
                    for (int s = 0; s < kHighPassSections; ++s)
                        x = Section(coefficients[s], memories[ch][s], x);
                    out[i] = FlushFloat(static_cast<float>(x));
                }
            }
        };
        RunLoop(state, loop, kHighPassSections);
    }

    // --- The equalizer with three active peak bands ---

    const std::vector<double> kBandGains = {-4.0, 6.0, 3.0};

    void EQ3Module(benchmark::State& state)
    {
        Filters::CSimpleEQ::Create create;
        create.channelsCount = Channels(state);
        create.bandsCount = 3;
        Filters::CSimpleEQ module(create);
        std::vector<double> values;
        // Starts from the defaults so that the list covers every parameter and only the band gains
        // differ from a fresh equalizer.
        for (int i = 0; i < module.GetParamsInfo().GetCount(); ++i)
            values.push_back(module.GetParamsInfo().GetItem(i).GetDefault());
        // The band gains sit three places apart from index 6 on: 6, 9 and 12 receive -4, 6 and 3.
        for (int band = 0; band < 3; ++band)
            values[static_cast<std::size_t>(6 + 3 * band)] = kBandGains[static_cast<std::size_t>(band)];
        // Counted as one section, so the figure is the cost of the whole equalizer per sample and
        // channel, as in EQ3ByHand.
        RunModule(state, module, values, nullptr, 1);
    }

    void EQ3ByHand(benchmark::State& state)
    {
        const int channels = Channels(state);
        const int samplesCount = Block(state);
        CBuffers buffers(channels, samplesCount);
        const double frequencies[3] = {210.0, 450.0, 950.0};
        // Owns the five modules in processing order: three peaks, the gain, the convolver. The
        // order matters, since the first is the only one to read the input buffers.
        std::vector<std::unique_ptr<DSP::IFilter>> modules;
        for (int band = 0; band < 3; ++band)
        {
            modules.push_back(std::make_unique<Filters::CPeakFilter>(Filters::CBiquadFilter::Create{channels}));
            Initialise(*modules.back(), samplesCount, {frequencies[band], 1.0, kBandGains[band]});
        }
        Filters::CGain::Create gain;
        gain.channelsCount = channels;
        modules.push_back(std::make_unique<Filters::CGain>(gain));
        Initialise(*modules.back(), samplesCount, {0.0});
        modules.push_back(std::make_unique<Filters::CConvolver>(channels));
        Initialise(*modules.back(), samplesCount, {100.0, 0.0});

        DSP::CProcessContext first;
        first.inputs = &buffers.inputs;
        first.outputs = &buffers.outputs;
        first.samplesCount = samplesCount;
        // Copies the sizes and outputs, then points the inputs at the output buffers, so the later
        // modules overwrite their own input and no intermediate buffers are needed.
        DSP::CProcessContext inPlace = first;
        inPlace.inputs = &buffers.outputs;
        for (auto _ : state)
        {
            // Reads the untouched noise and writes the outputs, which gives each iteration a fresh
            // start; run in place, it would filter the result of the previous iteration again.
            modules[0]->Process(first);
            for (std::size_t i = 1; i < modules.size(); ++i)
                modules[i]->Process(inPlace);
            Opaque(buffers.out[0][0]);
        }
        SetCounters(state, static_cast<double>(samplesCount) * channels);
    }

    // Gives each benchmark four runs: 1 and 2 channels, each with blocks of 64 and 512. The names
    // follow the order of the arguments, which Channels and Block read by position.
    void Sizes(benchmark::internal::Benchmark* benchmark)
    {
        benchmark->ArgNames({"channels", "block"});
        for (const int channels : {1, 2})
            for (const int block : {64, 512})
                benchmark->Args({channels, block});
    }
} // namespace FilterModulesBenchmark

// Registration order is the order of the report, so each module is followed directly by the loop
// it is compared with. The name given here replaces the function's, and the library appends the
// arguments to it.
BENCHMARK(FilterModulesBenchmark::BandPassModule)->Name("BandPass/Module")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BandPassLoop)->Name("BandPass/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BandPassRampModule)
    ->Name("BandPassRamp/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BandPassRampLoop)->Name("BandPassRamp/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8Module)
    ->Name("Butterworth8/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8Loop)->Name("Butterworth8/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8RampModule)
    ->Name("Butterworth8Ramp/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::Butterworth8RampLoop)
    ->Name("Butterworth8Ramp/Loop")
    ->Apply(FilterModulesBenchmark::Sizes);

// The template argument is the number of doublings: 1 stands for 2x, 2 for 4x.
BENCHMARK(FilterModulesBenchmark::OversamplerModule<1>)
    ->Name("Oversampler2x/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::OversamplerLoop<1>)->Name("Oversampler2x/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::OversamplerModule<2>)
    ->Name("Oversampler4x/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::OversamplerLoop<2>)->Name("Oversampler4x/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::WaveShaperModule)->Name("WaveShaper/Module")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::WaveShaperLoop)->Name("WaveShaper/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BitCrusherModule)->Name("BitCrusher/Module")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::BitCrusherLoop)->Name("BitCrusher/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::PeakModule)->Name("Peak/Module")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::PeakLoop)->Name("Peak/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::MultiModeModule)->Name("MultiMode/Module")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::MultiModeLoop)->Name("MultiMode/Loop")->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::ButterworthHP20Module)
    ->Name("ButterworthHP20/Module")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::ButterworthHP20Loop)
    ->Name("ButterworthHP20/Loop")
    ->Apply(FilterModulesBenchmark::Sizes);
BENCHMARK(FilterModulesBenchmark::EQ3Module)->Name("EQ3/Module")->Apply(FilterModulesBenchmark::Sizes);
// Named ByHand because it runs real modules one after another, not a loop over plain arrays.
BENCHMARK(FilterModulesBenchmark::EQ3ByHand)->Name("EQ3/ByHand")->Apply(FilterModulesBenchmark::Sizes);
