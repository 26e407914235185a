/*
 * Runs a feedforward comb filter beside a plain double-precision model of its equation and demands
 * identical bits and tails. Both are given the same variations record for a block, so ramps, jumps
 * and unflagged values reach them alike. The rest pins down what can be worked out by hand:
 * cancellation of a sine, glide times, the echo during silence, clones, extreme frequencies and
 * rates, and allocations. Parameters move a target that the delay approaches as samples are
 * processed, so tests that need a settled delay set the parameters first and then reset.
 */
#include "CombFilterTestSupport.h"

#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace CombFilterTest
{
    using namespace CombFilterTestSupport;

    constexpr double kPi = 3.141592653589793;

    // ---- The reference ----

    // The comb filter's difference equation written out plainly: every channel keeps its whole input history
    // (zeros before the last reset), the delay is smoothed once per sample, and the ramp levels are stepped the way
    // the module's owner hands them over. Frame processing, in the module's order of operations:
    //   D = D + (target - D)·k, 0 when |D| < 2^-1021; c = trunc(D), f = D - c;
    //   y = dry·x[n] + wet·(x[n - c] + (x[n - c - 1] - x[n - c])·f).
    class CReferenceComb
    {
    public:
        // The smoothing factor closes nine tenths of a gap in 50 ms, 2205 samples at 44.1 kHz.
        // There is one history per channel that has both an input and an output, because other
        // channels have nothing to delay or nowhere to go.
        CReferenceComb(double sampleRate, int inputs, int outputs)
            : m_sampleRate(sampleRate), m_inputs(inputs), m_outputs(outputs),
              m_k(1.0 - std::exp(2.3025851249694824 / (-0.05 * sampleRate))),
              m_history(static_cast<std::size_t>(std::min(inputs, outputs)))
        {}

        // What Init with the defaults does.
        void Init()
        {
            // The values come before the reset, which copies the target into the delay: 20 Hz at
            // 48 kHz starts at 2400 samples. The other way round the delay would start at 0 and
            // glide up.
            SetValues(20.0, 0.0);
            Reset();
        }

        void SetValues(double freq, double mix)
        {
            // Frequency is kept in cycles per sample and Mix as a factor: 1000 Hz at 48 kHz
            // becomes 1/48, and -60 % becomes -0.6. Ramp steps are scaled in the same way, so they
            // can simply be added.
            m_frequency[0] = freq / m_sampleRate;
            m_mix[0] = mix * 0.01;
            Apply();
        }

        void Reset()
        {
            // The delay jumps to the target, and the cleared histories make earlier samples read
            // as zero.
            m_delay = m_target;
            for (auto& history : m_history)
                history.clear();
        }

        // One block as the module's owner hands it over: the start values when flagged, the steps (two levels at
        // most), the samples, then the end values when flagged.
        void Block(const DSP::IConstFilterPropertiesVariations* variations,
                   const std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs, int first,
                   int count)
        {
            int levels = 0;
            if (variations != nullptr)
            {
                // Start values come before the first sample. When they are not flagged, the block
                // goes on from wherever the previous one left the levels.
                ApplyIfFlagged(variations->GetStartProperties());
                const auto& entries = variations->GetVariations(DSP::kParams);
                levels = entries.GetCount();
                // The levels above the value itself have two slots, so further entries are dropped
                // here. The count itself keeps its full size and is capped again where the steps
                // are added.
                for (int i = 0; i < levels && i < 2; ++i)
                {
                    m_frequency[i + 1] = entries.GetItem(i).GetValue(CCombFilter::kFreq) / m_sampleRate;
                    m_mix[i + 1] = entries.GetItem(i).GetValue(CCombFilter::kMix) * 0.01;
                }
            }

            std::vector<double> frame(static_cast<std::size_t>(std::max(m_inputs, m_outputs)));
            for (int n = first; n < first + count; ++n)
            {
                // A frame is as wide as the larger side. With one input and two outputs the second
                // channel is filled with 0, has no history and comes out silent. With two inputs
                // and one output the second channel is not written anywhere.
                for (std::size_t c = 0; c < frame.size(); ++c)
                    frame[c] = static_cast<int>(c) < m_inputs ? inputs[c][n] : 0.0;
                Frame(frame);
                for (int c = 0; c < m_outputs; ++c)
                    outputs[c][n] = ToStream(frame[c]);
                if (levels > 0)
                {
                    // The second level is added to the first before the first is added to the
                    // value. From 100 with steps of 2 and 1 the values run 103, 107, 112. In the
                    // other order they would run 102, 105, 109.
                    for (int level = std::min(levels - 1, 1); level >= 0; --level)
                    {
                        m_frequency[level] += m_frequency[level + 1];
                        m_mix[level] += m_mix[level + 1];
                    }
                    // The target follows the ramp sample by sample. Applying it once per block
                    // would turn the ramp into a staircase.
                    Apply();
                }
            }

            // End values replace the ramp's own result when flagged. Otherwise the stepped values
            // stay and the next block starts from them.
            if (variations != nullptr)
                ApplyIfFlagged(variations->GetEndProperties());
        }

        int GetTail() const { return static_cast<int>(m_delay); }

    private:
        void Apply()
        {
            // A zero frequency keeps the old target. There is no upper limit here, unlike in the
            // module's lines, so the reference is meant for frequencies whose period fits them,
            // such as 20 Hz with 2400 samples at 48 kHz.
            if (m_frequency[0] != 0.0)
                m_target = 1.0 / m_frequency[0];
            m_wet = m_mix[0];
        }

        void ApplyIfFlagged(const DSP::IConstFilterProperties& values)
        {
            // One flag on any parameter is enough to take over both values, so a record that flags
            // Mix alone also brings its Freq.
            if (DSP::IsAnyPropertyDirty(values, DSP::kParams))
                SetValues(values.GetParamsValues().GetValue(CCombFilter::kFreq),
                          values.GetParamsValues().GetValue(CCombFilter::kMix));
        }

        void Frame(std::vector<double>& frame)
        {
            // The delay moves once per frame, before the channels are read, so all channels of a
            // frame share one delay. Moving it inside the channel loop would make the glide faster
            // with more channels.
            double delay = m_delay + (m_target - m_delay) * m_k;
            if (std::fabs(delay) < std::ldexp(1.0, -1021))
                delay = 0.0;
            m_delay = delay;
            const long c = static_cast<long>(delay);
            const double f = delay - static_cast<double>(c);
            for (std::size_t j = 0; j < m_history.size(); ++j)
            {
                std::vector<double>& history = m_history[j];
                // The current sample goes in before the reads, so a delay of 0 finds x itself and
                // a delay below one sample blends x with its predecessor.
                history.push_back(frame[j]);
                const long n = static_cast<long>(history.size()) - 1;
                const double x = history[static_cast<std::size_t>(n)];
                const double e = At(history, n - c);
                const double l = At(history, n - c - 1);
                // The fraction leans towards the older sample: a delay of 44.1 takes 0.9 of the
                // sample 44 back and 0.1 of the one 45 back. The grouping of the terms matters,
                // since the results are compared bit by bit.
                frame[j] = m_dry * x + m_wet * (e + (l - e) * f);
            }
        }

        static double At(const std::vector<double>& history, long index)
        {
            // A lower bound is enough: the delay is not negative, so the index cannot pass the
            // newest sample.
            return index < 0 ? 0.0 : history[static_cast<std::size_t>(index)];
        }

        double m_sampleRate;
        int m_inputs;
        int m_outputs;
        double m_k;
        double m_frequency[3] = {};
        double m_mix[3] = {};
        double m_target = 0.0;
        double m_delay = 0.0;
        // The dry level stays at 1 throughout; Mix changes the delayed path alone. A mix of -100
        // therefore subtracts a full copy, and 100 adds one.
        double m_dry = 1.0;
        double m_wet = 0.0;
        std::vector<std::vector<double>> m_history;
    };

    // A variations record with up to three step entries, which the owner's own record never makes.
    class CSteppedVariations : public DSP::IConstFilterPropertiesVariations
    {
    public:
        // Both records take their layout from the module and start unflagged, so their values
        // count only once Set has flagged them.
        explicit CSteppedVariations(const DSP::IFilter& module)
        {
            m_start.SetupFromFilter(module);
            m_start.ClearDirtyFlags();
            m_end.SetupFromFilter(module);
            m_end.ClearDirtyFlags();
        }

        static void Set(DSP::CFilterProperties& values, double freq, double mix, bool flagged)
        {
            values.GetParamsValues().SetValue(CCombFilter::kFreq, freq);
            values.GetParamsValues().SetValue(CCombFilter::kMix, mix);
            // The clearing stands between writing the values and raising the flag. This way no
            // flag left by the writes remains, and the one raised below is not lost.
            values.ClearDirtyFlags();
            if (flagged)
                values.GetDirtyFlags(DSP::kParams).GetItem(CCombFilter::kMix).SetDirty();
        }

        // The pairs are changes per sample in Hz and in percent, still unscaled; whoever receives
        // them converts them. An empty list gives a block without a ramp.
        void SetSteps(const std::vector<std::pair<double, double>>& steps)
        {
            m_entries.m_Elements.SetCount(static_cast<int>(steps.size()), false);
            for (std::size_t i = 0; i < steps.size(); ++i)
            {
                DSP::CDynamicParamsValues& entry = m_entries.m_Elements[static_cast<int>(i)];
                // An entry needs its size before values can be stored in it by parameter index.
                entry.SetCount(CCombFilter::kParamsCount);
                entry.SetValue(CCombFilter::kFreq, steps[i].first);
                entry.SetValue(CCombFilter::kMix, steps[i].second);
            }
        }

        const DSP::IConstFilterProperties& GetStartProperties() const override { return m_start; }
        const DSP::IConstFilterProperties& GetEndProperties() const override { return m_end; }
        const Pellam::Containers::IConstVector<Pellam::Containers::IConstValueVector<double>>&
        GetVariations(int kind) const override
        {
            // Steps exist for parameters alone; other kinds get the list that stays empty.
            if (kind == DSP::kParams)
                return m_entries;
            return m_none;
        }

        DSP::CFilterProperties m_start;
        DSP::CFilterProperties m_end;
        DSP::CVariationEntries m_entries;
        DSP::CVariationEntries m_none;
    };

    // A fixed seed gives the same samples on every run, so a failure can be repeated. Different
    // seeds keep channels apart, so that swapped channels would be noticed.
    std::vector<float> Noise(int count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> amplitude(-1.0f, 1.0f);
        std::vector<float> samples(static_cast<std::size_t>(count));
        for (float& sample : samples)
            sample = amplitude(random);
        return samples;
    }

    // Comparing bits tells 0 from -0, which == would let pass. Reports stop after five
    // differences, because one early error tends to spread through the rest. The size check leaves
    // this helper alone, and the calling test runs on.
    void ExpectSameSamples(const std::vector<float>& actual, const std::vector<float>& expected, int channel)
    {
        ASSERT_EQ(actual.size(), expected.size());
        int mismatches = 0;
        for (std::size_t n = 0; n < actual.size() && mismatches < 5; ++n)
        {
            if (Bits(actual[n]) != Bits(expected[n]))
            {
                ++mismatches;
                ADD_FAILURE() << "channel " << channel << " sample " << n << ": " << actual[n] << " instead of "
                              << expected[n];
            }
        }
    }

    // ---- Bit-exact against the reference ----

    struct SLayoutCase
    {
        const char* name;
        double sampleRate;
        int channels;
        // A negative count of inputs or outputs stands for the module's channel count.
        int inputs;
        int outputs;
        // Block lengths are drawn from 1 up to this, so 1 forces single-sample blocks.
        int maxBlock;
        int samples;
    };

    // GoogleTest finds this through the type's namespace and prints the name in place of the raw
    // bytes of the struct.
    void PrintTo(const SLayoutCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class CombFilterReference : public ::testing::TestWithParam<SLayoutCase>
    {};

    // Random blocks; before each one Freq and Mix may ramp over the block (the owner's variations), jump at its
    // start, or stay.
    TEST_P(CombFilterReference, MatchesTheDifferenceEquationSampleBySample)
    {
        const SLayoutCase& c = GetParam();
        CCombFilter module(Channels(c.channels));
        module.Init(c.sampleRate, Settings(c.inputs, c.outputs));
        // The reference needs real counts, so the negative placeholder is resolved here, while the
        // module is given it as it stands.
        const int inputs = c.inputs < 0 ? c.channels : c.inputs;
        const int outputs = c.outputs < 0 ? c.channels : c.outputs;
        CReferenceComb reference(c.sampleRate, inputs, outputs);
        reference.Init();

        CTestChannels in(inputs, c.samples);
        CTestChannels out(outputs, c.samples);
        std::vector<std::vector<float>> input(static_cast<std::size_t>(inputs));
        std::vector<std::vector<float>> expected(static_cast<std::size_t>(outputs),
                                                 std::vector<float>(static_cast<std::size_t>(c.samples)));
        for (int ch = 0; ch < inputs; ++ch)
            in[ch] = input[static_cast<std::size_t>(ch)] = Noise(c.samples, 11u + static_cast<unsigned>(ch));

        CRampHost host(module);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> blockLength(1, c.maxBlock);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int first = 0; first < c.samples;)
        {
            // All three numbers are drawn for every block, whether used or not. Changing one
            // branch therefore leaves the random sequence of the later blocks as it was.
            const double choice = unit(random);
            const double freq = 20.0 * std::pow(1100.0, unit(random));
            const double mix = -100.0 + 200.0 * unit(random);
            // A quarter of the blocks ramp both parameters, 15 % jump at the start, 10 % ramp Mix
            // alone and the remaining half hold. Holding gives long glides time to run on across
            // blocks.
            if (choice < 0.25)
            {
                host.SetParam(CCombFilter::kFreq, freq);
                host.SetParam(CCombFilter::kMix, mix);
            }
            else if (choice < 0.4)
            {
                host.SetStartParam(CCombFilter::kFreq, freq);
                host.SetStartParam(CCombFilter::kMix, mix);
            }
            else if (choice < 0.5)
            {
                host.SetParam(CCombFilter::kMix, mix);
            }

            const int count = std::min(blockLength(random), c.samples - first);
            in.View(first, count);
            out.View(first, count);
            const DSP::CProcessContext context = host.BeginBlock(&in.GetStreams(), &out.GetStreams(), count);
            // The reference reads the record that BeginBlock prepared for the module, so both have
            // to run before EndBlock finishes the block.
            reference.Block(context.variations, input, expected, first, count);
            module.Process(context);
            host.EndBlock();
            // Tails are compared after each block, which dates an error in the delay to a block
            // even where a small mix would hide it in the samples.
            ASSERT_EQ(module.GetTailSize(), reference.GetTail()) << "after sample " << first + count;
            first += count;
        }

        for (int ch = 0; ch < outputs; ++ch)
            ExpectSameSamples(out[ch], expected[static_cast<std::size_t>(ch)], ch);
    }

    // The layouts cover what can go wrong separately: state across blocks of one sample, several
    // channels sharing one delay, delays up to 9600 samples at 192 kHz, and unequal inputs and
    // outputs.
    INSTANTIATE_TEST_SUITE_P(Layouts, CombFilterReference,
                             ::testing::Values(SLayoutCase{"Stereo44k", 44100.0, 2, -1, -1, 256, 30000},
                                               SLayoutCase{"MonoSingleSampleBlocks", 48000.0, 1, -1, -1, 1, 6000},
                                               SLayoutCase{"ThreeChannels96k", 96000.0, 3, -1, -1, 700, 30000},
                                               SLayoutCase{"Mono192k", 192000.0, 1, -1, -1, 2048, 40000},
                                               SLayoutCase{"TwoInputsOneOutput", 48000.0, 2, 2, 1, 300, 20000},
                                               SLayoutCase{"OneInputTwoOutputs", 48000.0, 2, 1, 2, 300, 20000}),
                             [](const ::testing::TestParamInfo<SLayoutCase>& info) {
                                 // The name becomes part of the test's name, so it must be unique
                                 // and made of letters and digits.
                                 return std::string(info.param.name);
                             });

    // Two step levels ramp the values quadratically; a third level does not fit the module's store and is
    // ignored. Start and end values are applied only when flagged.
    TEST(CombFilterReference, FollowsTwoRampLevelsAndIgnoresAThird)
    {
        constexpr double kRate = 48000.0;
        constexpr int kSamples = 12000;
        CCombFilter module(Channels(1));
        module.Init(kRate, Settings());
        CReferenceComb reference(kRate, 1, 1);
        reference.Init();

        CTestChannels in(1, kSamples);
        CTestChannels out(1, kSamples);
        std::vector<std::vector<float>> input = {Noise(kSamples, 3u)};
        std::vector<std::vector<float>> expected = {std::vector<float>(kSamples)};
        in[0] = input[0];

        CSteppedVariations variations(module);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // One round of eight blocks has 7999 samples. The second round is cut off at 12000, where
        // its last block shrinks to 2 samples.
        const int blocks[] = {64, 500, 1, 333, 1024, 2000, 77, 4000};
        int first = 0;
        int block = 0;
        while (first < kSamples)
        {
            const int count = std::min(blocks[block % 8], kSamples - first);
            // Both draws are arguments of one call, and C++ leaves their order open. The figures
            // may differ between compilers, but module and reference read the same record either
            // way.
            CSteppedVariations::Set(variations.m_start, 100.0 + 2000.0 * unit(random), -100.0 + 200.0 * unit(random),
                                    block % 3 != 1);
            // Flags for start and end follow different cycles, so their combinations change. Block
            // 3 leaves its end unflagged and block 4 its start, so block 4 has to go on from where
            // the steps of block 3 arrived.
            CSteppedVariations::Set(variations.m_end, 100.0 + 2000.0 * unit(random), -100.0 + 200.0 * unit(random),
                                    block % 2 == 0);
            std::vector<std::pair<double, double>> steps;
            // The number of levels cycles through 0 to 3. Block 7 has three levels over 4000
            // samples, where a third level that was wrongly applied would throw the frequency far
            // off.
            const int levels = block % 4;
            // Per-sample steps of Hz and %; a third level would move Freq by far more, were it not ignored.
            const double scales[3][2] = {{1e-2, 1e-3}, {1e-5, 1e-7}, {1.0, 1.0}};
            for (int level = 0; level < levels; ++level)
                steps.emplace_back((unit(random) - 0.5) * scales[level][0], (unit(random) - 0.5) * scales[level][1]);
            variations.SetSteps(steps);

            in.View(first, count);
            out.View(first, count);
            DSP::CProcessContext context;
            context.inputs = &in.GetStreams();
            context.outputs = &out.GetStreams();
            context.samplesCount = count;
            context.variations = &variations;
            reference.Block(&variations, input, expected, first, count);
            module.Process(context);
            ASSERT_EQ(module.GetTailSize(), reference.GetTail()) << "after block " << block;
            first += count;
            ++block;
        }
        ExpectSameSamples(out[0], expected[0], 0);
    }

    // ---- Behaviour at fixed settings ----

    class CombFilterModule : public ::testing::Test
    {
    protected:
        static constexpr double kRate = 48000.0;
        static constexpr int kLength = 9600;

        CombFilterModule() : m_module(Channels(1)), m_in(1, kLength), m_out(1, kLength) {}

        // The delay lands on the target of Freq at once.
        void Start(double freq, double mix)
        {
            // The order counts: Init brings back the 20 Hz default with 2400 samples of delay, the
            // parameters then move the target, and the reset lands on it and empties the lines.
            m_module.Init(kRate, Settings());
            SetParams(m_module, freq, mix);
            m_module.Reset();
        }

        void Run(int blockLength = 256)
        {
            // 9600 is not a multiple of 256, so the last block is cut to 128 samples.
            for (int first = 0; first < kLength; first += blockLength)
                RunBlock(m_module, m_in, m_out, first, std::min(blockLength, kLength - first));
        }

        void Sine(double frequency)
        {
            // Half amplitude leaves room for the doubled sine, which then peaks at 1.
            for (int n = 0; n < kLength; ++n)
                m_in[0][n] = static_cast<float>(0.5 * std::sin(2.0 * kPi * frequency * n / kRate));
        }

        CCombFilter m_module;
        CTestChannels m_in;
        CTestChannels m_out;
    };

    TEST_F(CombFilterModule, MixZeroPassesTheInputUnchangedWhileTheDelayGlides)
    {
        m_module.Init(kRate, Settings());
        m_in[0] = Noise(kLength, 9u);
        // There is no reset after this, so the delay glides from 2400 towards 16 samples during
        // the run. With Mix at 0 none of that may reach the output.
        SetParams(m_module, 3000.0, 0.0);
        Run(100);
        for (int n = 0; n < kLength; ++n)
            ASSERT_EQ(Bits(m_out[0][n]), Bits(m_in[0][n])) << n;
    }

    // The delay is exactly one period (48 samples at 1000 Hz): once the line has filled, a negative mix cancels
    // the sine and a positive one doubles it.
    TEST_F(CombFilterModule, FullMixCancelsOrDoublesASineAtFreq)
    {
        Sine(1000.0);
        Start(1000.0, -100.0);
        Run();
        double residual = 0.0;
        // For the first 48 samples the line still returns zeros, and the sine passes without being
        // cancelled. They are left out of the check.
        for (int n = 48; n < kLength; ++n)
            residual = std::max(residual, std::fabs(static_cast<double>(m_out[0][n])));
        EXPECT_LT(residual, 1e-6);

        // The restart empties the line as well, so nothing of the first run is mixed into the
        // second.
        Start(1000.0, 100.0);
        Run();
        for (int n = 48; n < kLength; ++n)
            ASSERT_NEAR(m_out[0][n], 2.0 * m_in[0][n], 1e-6) << n;
    }

    // From the 20 Hz default the delay glides to one period of the sine; once it has settled the notch holds.
    TEST_F(CombFilterModule, NotchSettlesAfterTheDelayGlides)
    {
        CTestChannels in(1, 48000);
        CTestChannels out(1, 48000);
        for (int n = 0; n < 48000; ++n)
            in[0][n] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 1000.0 * n / kRate));
        m_module.Init(kRate, Settings());
        SetParams(m_module, 1000.0, -100.0);
        // The glide has 2352 samples to cover and loses a factor of ten every 2400 samples. By
        // sample 36000 that is fifteen factors of ten, which leaves far less than the allowed
        // residual.
        for (int first = 0; first < 48000; first += 512)
            RunBlock(m_module, in, out, first, std::min(512, 48000 - first));
        // The delay comes down from above, so truncation already gives 48 when a fraction of a
        // sample is left. From below it would read 47.
        EXPECT_EQ(m_module.GetTailSize(), 48);
        double residual = 0.0;
        for (int n = 36000; n < 48000; ++n)
            residual = std::max(residual, std::fabs(static_cast<double>(out[0][n])));
        EXPECT_LT(residual, 1e-5);
    }

    TEST(CombFilterTail, IsTheTargetAfterResetAndTheTruncatedDelayWhileGliding)
    {
        constexpr double kRate = 44100.0;
        CCombFilter module(Channels(1));
        EXPECT_EQ(module.GetTailSize(), 0);
        module.Init(kRate, Settings());
        // The 20 Hz default: 44100 / 20.
        EXPECT_EQ(module.GetTailSize(), 2205);

        // 44.1 samples at 1000 Hz: after 50 ms (2205 samples) the delay has covered 90 % of the jump, so
        // 44.1 + 0.1 · 2160.9 = 260.19 remain.
        SetParams(module, 1000.0, 50.0);
        CTestChannels in(1, 2205);
        CTestChannels out(1, 2205);
        int previous = module.GetTailSize();
        for (int first = 0; first < 2205; first += 105)
        {
            RunBlock(module, in, out, first, 105);
            // A strict fall is a fair demand: even in the last of the 21 blocks the delay still
            // shrinks by about 25 samples.
            EXPECT_LT(module.GetTailSize(), previous);
            previous = module.GetTailSize();
        }
        EXPECT_EQ(module.GetTailSize(), 260);

        module.Reset();
        // The reset drops the rest of the glide: 44.1 samples, truncated to 44.
        EXPECT_EQ(module.GetTailSize(), 44);
    }

    // Once the input turns silent the base keeps processing until the silence reaches the tail, so the delayed
    // copy is played out; later silent blocks are skipped and their outputs cleared.
    TEST(CombFilterTail, PlaysTheEchoOutDuringSilenceThenStops)
    {
        CCombFilter module(Channels(1));
        module.Init(48000.0, Settings());
        SetParams(module, 1000.0, 100.0);
        module.Reset();

        CTestChannels in(1, 32);
        CTestChannels out(1, 32);
        in[0][20] = 1.0f;
        RunBlock(module, in, out, 0, 32);
        EXPECT_EQ(out[0][20], 1.0f);

        // ProcessSilentInput is told that the input is silent, so the impulse has to be taken out
        // of the stream first.
        in[0][20] = 0.0f;
        DSP::CProcessContext context;
        context.inputs = &in.GetStreams();
        context.outputs = &out.GetStreams();
        context.samplesCount = 32;
        const float expectedEcho[3] = {0.0f, 1.0f, 0.0f};
        const bool expectedProcessed[3] = {true, true, false};
        for (int block = 0; block < 3; ++block)
        {
            SCOPED_TRACE(block);
            // The marker of 0.5 shows that the outputs are written in each round. Without it a
            // skipped block that left its output alone could pass for a cleared one.
            std::fill(out[0].begin(), out[0].end(), 0.5f);
            // Before the second silent block 32 silent samples have passed, fewer than the tail of
            // 48, so it is processed. Before the third there are 64, and it is skipped.
            EXPECT_EQ(module.ProcessSilentInput(context), expectedProcessed[block]);
            // The echo of sample 20 arrives 48 samples later: sample 4 of the second silent block.
            EXPECT_EQ(out[0][4], expectedEcho[block]);
            EXPECT_EQ(out[0][5], 0.0f);
        }
    }

    TEST(CombFilterClone, ProcessesLikeItsSourceFromTheNextBlockOn)
    {
        constexpr int kLength = 6000;
        CCombFilter source(Channels(2));
        source.Init(44100.0, Settings());
        CTestChannels in(2, kLength);
        CTestChannels out(2, kLength);
        in[0] = Noise(kLength, 1u);
        in[1] = Noise(kLength, 2u);
        SetParams(source, 700.0, -60.0);
        // The glide runs from 2205 towards 63 samples. After 3000 samples about 93 of the
        // difference remain, so the clone has to take over a moving delay and not just a target.
        for (int first = 0; first < 3000; first += 500)
            RunBlock(source, in, out, first, 500);

        // Mid-glide, with full lines.
        std::unique_ptr<DSP::IFilter> clone(source.Clone());
        EXPECT_EQ(clone->GetTailSize(), source.GetTailSize());
        CTestChannels cloneOut(2, kLength);
        for (int first = 3000; first < kLength; first += 250)
        {
            // The source goes first in each round. Were the lines shared, its writes would disturb
            // the clone's output.
            RunBlock(source, in, out, first, 250);
            RunBlock(*clone, in, cloneOut, first, 250);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 3000; n < kLength; ++n)
                ASSERT_EQ(Bits(cloneOut[ch][n]), Bits(out[ch][n])) << ch << " " << n;
    }

    TEST(CombFilterChannels, ABlockWithTooFewStreamsIsSkipped)
    {
        CCombFilter module(Channels(2));
        module.Init(48000.0, Settings());
        SetParams(module, 500.0, 40.0);
        CTestChannels in(2, 64);
        CTestChannels out(1, 64);
        std::fill(out[0].begin(), out[0].end(), 0.25f);
        // The new Freq has set a target of 96 samples while the delay still stands at 2400. A
        // block that was processed would move the tail, so an unchanged tail shows that the glide
        // did not advance either.
        const int tail = module.GetTailSize();
        RunBlock(module, in, out, 0, 64);
        EXPECT_EQ(module.GetTailSize(), tail);
        for (float sample : out[0])
            EXPECT_EQ(sample, 0.25f);
    }

    // ---- Values outside the ranges ----

    // Frequencies the parameter cannot take leave the delay in the lines: a target beyond them is cut to what
    // they hold, and a negative or NaN one leaves the target where it was.
    TEST(CombFilterRobustness, OutOfRangeFrequenciesKeepTheDelayInsideTheLines)
    {
        struct SCase
        {
            double freq;
            int expectedTail;
        };
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        // At 48000 Hz the lines hold 4096 samples; the previous target is 480 (100 Hz). 1e-310 Hz gives an
        // infinite delay; infinite frequencies give delays of +0 and -0.
        const SCase cases[] = {{1e-3, 4095}, {1e-300, 4095}, {1e-310, 4095}, {-50.0, 480},
                               {nan, 480},   {infinity, 0},  {-infinity, 0}, {1e9, 0}};
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.freq);
            CCombFilter module(Channels(1));
            module.Init(48000.0, Settings());
            SetParams(module, 100.0, 100.0);
            module.Reset();
            CTestChannels in(1, 512);
            CTestChannels out(1, 512);
            in[0] = Noise(512, 4u);
            SetParams(module, c.freq, 100.0);
            // The reset puts the delay on the target at once. The tail then shows what became of
            // the frequency, without waiting for a glide.
            module.Reset();
            EXPECT_EQ(module.GetTailSize(), c.expectedTail);
            RunBlock(module, in, out, 0, 512);
            for (float sample : out[0])
                ASSERT_TRUE(std::isfinite(sample));
        }
    }

    // A lower rate without fresh defaults keeps the previous target in samples; it is cut to the shorter lines.
    TEST(CombFilterRobustness, ARateChangeCutsAStaleDelayToTheNewLines)
    {
        CCombFilter module(Channels(1));
        module.Init(192000.0, Settings());
        // 192000 / 20 = 9600 samples, more than the 4095 available after the change to 44.1 kHz.
        EXPECT_EQ(module.GetTailSize(), 9600);
        module.Init(44100.0, Settings(-1, -1, false));
        EXPECT_EQ(module.GetTailSize(), 4095);
        CTestChannels in(1, 256);
        CTestChannels out(1, 256);
        in[0] = Noise(256, 8u);
        RunBlock(module, in, out, 0, 256);
        // A block of processing must not carry the delay beyond the lines again, as gliding on
        // towards the old 9600 would.
        EXPECT_EQ(module.GetTailSize(), 4095);
    }

    // Without a sample rate parameters are not applied and the delay stays 0: the input passes unchanged.
    TEST(CombFilterRobustness, ARateOfZeroPassesTheInput)
    {
        CCombFilter module(Channels(1));
        module.Init(0.0, Settings());
        SetParams(module, 1000.0, 100.0);
        CTestChannels in(1, 256);
        CTestChannels out(1, 256);
        in[0] = Noise(256, 6u);
        RunBlock(module, in, out, 0, 256);
        EXPECT_EQ(module.GetTailSize(), 0);
        // At a delay of 0 a mix of 100 % would add the input to itself. Identical bits therefore
        // show that Mix was held back too, and not just Freq.
        for (int n = 0; n < 256; ++n)
            ASSERT_EQ(Bits(out[0][n]), Bits(in[0][n])) << n;
    }

    // ---- Real-time ----

    TEST(CombFilterRealTime, BlocksAndOutputRefreshesAllocateNothing)
    {
        constexpr int kLength = 8192;
        CCombFilter module(Channels(2));
        module.Init(48000.0, Settings());
        CTestChannels in(2, kLength);
        CTestChannels out(2, kLength);
        in[0] = Noise(kLength, 1u);
        in[1] = Noise(kLength, 2u);
        CRampHost host(module);
        int allocations = 0;
        int first = 0;
        for (int block = 0; first < kLength; ++block)
        {
            // Lengths cycle through 37, 137, 237, 337 and 437, so blocks differ in size and start
            // at uneven positions.
            const int count = std::min(37 + 100 * (block % 5), kLength - first);
            if (block % 3 == 0)
                host.SetParam(CCombFilter::kFreq, 50.0 + 300.0 * block);
            if (block % 4 == 1)
                host.SetParam(CCombFilter::kMix, -90.0 + 10.0 * block);
            in.View(first, count);
            out.View(first, count);
            const DSP::CProcessContext context = host.BeginBlock(&in.GetStreams(), &out.GetStreams(), count);
            {
                // The counter lives just around the module's own calls, so allocations by the host
                // or the stream views are not charged to the module.
                const PellamTest::CAllocationCounter counter;
                module.Process(context);
                module.UpdateOutputObjects();
                module.GetTailSize();
                allocations += counter.GetCount();
            }
            host.EndBlock();
            first += count;
        }
        EXPECT_EQ(allocations, 0);
    }
} // namespace CombFilterTest
