/*
 * Checks a one-parameter gain filter: how it describes itself, its arithmetic down to the bit, and
 * its handling of blocks. Where samples are run, a CGain is wrapped in a CModuleHarness and
 * initialised before its gain is set, because a value sent earlier is dropped. Blocks then go
 * through the harness, or straight to the module in a hand-built context where the streams
 * themselves are under test. A gain arrives either through the harness or through SetGain, which
 * writes the module's input properties. Expected factors follow 10^(dB/20), and bit patterns are
 * compared where == cannot tell two results apart.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace GainTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CGain;

    // The format is printf style and sets how a gain is shown: "%+.2f" turns 6 into "+6.00". The
    // default range of -60 to 60 dB equals the one the first test expects of a plain
    // CGain::Create.
    CGain::Create Record(int channels, double minGain = -60.0, double maxGain = 60.0, const char* format = "%+.2f")
    {
        CGain::Create create;
        create.channelsCount = channels;
        create.minGain = minGain;
        create.maxGain = maxGain;
        create.format = format;
        return create;
    }

    // The converter hands back an array through its second argument and the caller has to release
    // it, so the text is copied into a string before delete[]. A pointer left null gives an empty
    // string.
    std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        const std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // The properties are set up from the module before the one value is written, so the set handed
    // back matches that module. The module must already be initialised for the gain to take
    // effect.
    void SetGain(DSP::IFilter& module, double dB)
    {
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        values.GetParamsValues().SetValue(CGain::kGain, dB);
        module.SetInputProperties(values);
    }

    // Copies the representation with memcpy, which is well defined where a pointer cast would
    // break the aliasing rules. Bits tell -0.0 from +0.0, which compare equal as floats, and let a
    // NaN match itself.
    std::uint32_t Bits(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    TEST(GainTest, RecordsSetTheRangeAndTheDisplayOfTheGain)
    {
        struct Case
        {
            const char* name;
            CGain::Create create;
            double min;
            double max;
            const char* sixdB;
        };
        // The second case differs from the first in both limits and in precision, so a range or
        // format fixed inside the filter would fail it: 6 dB has to read "+6.0" there, not
        // "+6.00".
        const Case cases[] = {{"output stage defaults", CGain::Create(), -60.0, 60.0, "+6.00"},
                              {"catalogue record", Record(1, -40.0, 40.0, "%+.1f"), -40.0, 40.0, "+6.0"}};
        for (const Case& c : cases)
        {
            const CGain gain(c.create);
            ASSERT_EQ(gain.GetParamsInfo().GetCount(), 1) << c.name;
            const auto& info = gain.GetParamsInfo().GetItem(CGain::kGain);
            EXPECT_STREQ(info.GetName(), "Gain") << c.name;
            EXPECT_STREQ(info.GetUnit(), "dB") << c.name;
            EXPECT_EQ(info.GetType(), 2) << c.name;
            EXPECT_EQ(info.GetMin(), c.min) << c.name;
            EXPECT_EQ(info.GetMax(), c.max) << c.name;
            EXPECT_EQ(info.GetDefault(), 0.0) << c.name;
            EXPECT_EQ(ToText(info, 6.0), c.sixdB) << c.name;
        }
    }

    TEST(GainTest, DescribesItselfAndItsFlatResponseCurves)
    {
        // Two channels in the record account for the two inputs and two outputs expected below.
        const CGain gain(Record(2));
        EXPECT_STREQ(gain.GetProductInfo().GetName(), "Gain");
        EXPECT_STREQ(gain.GetProductInfo().GetVersion(), "2.0");
        EXPECT_STREQ(gain.GetProductInfo().GetManufacturer(), "Quenmar Audio");
        EXPECT_EQ(gain.GetProductInfo().GetNumber(), 13);
        EXPECT_EQ(gain.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(gain.GetProcessInfo().GetOutputsInfo().GetCount(), 2);
        EXPECT_EQ(gain.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
        EXPECT_EQ(gain.GetTailSize(), 0);
        EXPECT_EQ(gain.GetLatency(), 0);

        ASSERT_EQ(gain.GetOutputCurvesInfo().GetCount(), 2);
        EXPECT_STREQ(gain.GetOutputCurvesInfo().GetItem(0).GetName(), "Frequency Response (Gain)");
        EXPECT_STREQ(gain.GetOutputCurvesInfo().GetItem(1).GetName(), "Frequency Response (Phase)");
        // The curve's axis is a linear factor: 0.01 to 100 is -40 to +40 dB, narrower than the -60
        // to 60 dB this record allows for the gain itself.
        EXPECT_DOUBLE_EQ(gain.GetOutputCurvesInfo().GetItem(0).GetYInfo().GetMin(), 0.01);
        EXPECT_DOUBLE_EQ(gain.GetOutputCurvesInfo().GetItem(0).GetYInfo().GetMax(), 100.0);
        // At 0 dB the factor is 1.0 and the phase is 0.
        EXPECT_EQ(gain.GetOutputCurves().GetValue(0).Evaluate(1000.0), 1.0);
        EXPECT_EQ(gain.GetOutputCurves().GetValue(1).Evaluate(1000.0), 0.0);
    }

    TEST(GainTest, RampMovesLinearlyInDecibelsAndEndsOnItsEndValue)
    {
        CGain gain;
        ModuleTest::CModuleHarness harness(gain);
        harness.Init(44100.0, 100);
        // 0 to -20 dB over one block of 100 samples: -0.2 dB per sample.
        harness.RampParam(CGain::kGain, -20.0, 100);
        // The 200 samples cover the ramp and then 100 more at the value it ends on.
        const ModuleTest::CSignals out = harness.Process({ModuleTest::Constant(200, 1.0f)});

        // Sample n stands at -0.2 * n dB, and dividing by 20 gives the exponent -0.01 * n. Sample
        // 50 is at -10 dB, about 0.316. Sample 99 is still at -19.8 dB; the end value is first due
        // at sample 100.
        for (int n = 0; n < 100; ++n)
            EXPECT_NEAR(out[0][n], std::pow(10.0, -0.01 * n), 1e-5) << n;
        // Compared exactly, unlike the ramp: once it is over, the factor must be the float nearest
        // 0.1, with no rounding left from the steps.
        for (int n = 100; n < 200; ++n)
            ASSERT_EQ(out[0][n], static_cast<float>(std::pow(10.0, -1.0))) << n;
        EXPECT_TRUE(harness.GetRealTimeCounts().IsClean());
    }

    // Processing a block takes in the new gain but leaves the curve and its dirty flag alone; both
    // change in UpdateOutputs. Whoever draws the curve therefore sees a change only after a
    // refresh.
    TEST(GainTest, GainCurveFollowsTheGainAtTheNextRefreshOnly)
    {
        CGain gain;
        ModuleTest::CModuleHarness harness(gain);
        harness.Init(44100.0, 64);
        auto& flags = gain.GetOutputCurvesDirtyFlags();

        // A first refresh at the unchanged 0 dB must not mark the curve, which gives the later
        // checks a clean start.
        harness.UpdateOutputs();
        EXPECT_FALSE(flags.GetItem(0).IsDirty());

        harness.SetParam(CGain::kGain, 20.0);
        harness.Process({ModuleTest::Constant(64, 1.0f)});
        EXPECT_FALSE(flags.GetItem(0).IsDirty());
        EXPECT_EQ(gain.GetOutputCurves().GetValue(0).Evaluate(100.0), 1.0);
        harness.UpdateOutputs();
        EXPECT_TRUE(flags.GetItem(0).IsDirty());
        // 20 dB is a factor of exactly 10, at 100 Hz as at any other frequency since the curve is
        // flat. The phase curve does not depend on the gain, so its flag stays clean.
        EXPECT_DOUBLE_EQ(gain.GetOutputCurves().GetValue(0).Evaluate(100.0), static_cast<float>(10.0));
        EXPECT_FALSE(flags.GetItem(1).IsDirty());

        // Clears the flag as a reader of the curve would. Another block and refresh at the same 20
        // dB must then leave it clean, so a refresh alone is no reason to redraw.
        flags.GetItem(0).SetClean();
        harness.Process({ModuleTest::Constant(64, 1.0f)});
        harness.UpdateOutputs();
        EXPECT_FALSE(flags.GetItem(0).IsDirty());
    }

    TEST(GainTest, StartsAtUnityAndACopyKeepsItsSourcesGain)
    {
        CGain gain;
        ModuleTest::CModuleHarness harness(gain);
        // With false as the last argument no parameters are sent at the start, so the block shows
        // the gain the module begins with.
        harness.Init(44100.0, 64, -1, -1, false);
        const ModuleTest::CSignal in = ModuleTest::Noise(64, 3);
        EXPECT_EQ(harness.Process({in})[0], in);

        SetGain(gain, -6.0);
        // The copy is taken after the gain is set but before the source has run a block with it,
        // so the setting itself must be carried over. It also has to survive the copy's own Init.
        std::unique_ptr<DSP::IFilter> copy(gain.Clone());
        ModuleTest::CModuleHarness copyHarness(*copy);
        copyHarness.Init(44100.0, 64, -1, -1, false);
        const ModuleTest::CSignal out = copyHarness.Process({ModuleTest::Constant(64, 1.0f)})[0];
        // The very first sample already has the full factor, about 0.501: the copy does not ramp
        // up from unity.
        EXPECT_EQ(out[0], static_cast<float>(std::pow(10.0, -6.0 / 20.0)));
    }

    TEST(GainTest, ParametersBeforeInitAreIgnored)
    {
        CGain gain;
        // Had this been kept, 0.5 would come out as 0.05. The module drops it and starts at unity
        // after Init.
        SetGain(gain, -20.0);
        ModuleTest::CModuleHarness harness(gain);
        harness.Init(44100.0, 64, -1, -1, false);
        EXPECT_EQ(harness.Process({ModuleTest::Constant(8, 0.5f)})[0][7], 0.5f);
    }

    // A gain of 0 dB is not a plain copy: zero and denormal results are still rewritten as +0.0,
    // while normal values pass unchanged.
    TEST(GainTest, ZeroDecibelsFlushesOnlyDenormalsAndNegativeZero)
    {
        CGain gain;
        ModuleTest::CModuleHarness harness(gain);
        harness.Init(44100.0, 8);
        // Eight times the smallest denormal is 2^-146, well under 2^-126, the smallest normal
        // float. The latter is in the input too and must survive, which pins the threshold from
        // both sides.
        const float denormal = std::numeric_limits<float>::denorm_min() * 8.0f;
        const ModuleTest::CSignal in = {0.25f, -0.0f, denormal, -denormal, std::numeric_limits<float>::min(), -1.5f};
        const ModuleTest::CSignal out = harness.Process({in})[0];
        EXPECT_EQ(out[0], 0.25f);
        EXPECT_EQ(Bits(out[1]), 0u);
        EXPECT_EQ(Bits(out[2]), 0u);
        EXPECT_EQ(Bits(out[3]), 0u);
        EXPECT_EQ(out[4], std::numeric_limits<float>::min());
        EXPECT_EQ(out[5], -1.5f);
    }

    // Every sample is the float product, a zero or denormal product written as +0.0, wherever it falls in a block
    // (the blocks are processed sixteen, eight or four samples at a time with the rest one by one), infinities and
    // not-a-numbers included.
    TEST(GainTest, EverySampleOfABlockIsTheFlushedProduct)
    {
        const float denormal = std::numeric_limits<float>::denorm_min() * 8.0f;
        const float tiny = std::numeric_limits<float>::min();
        // The gains move values across the limits. At -6 dB the smallest normal float becomes
        // denormal and is flushed. At 12.5 dB, a factor of about 4.217, tiny * 0.5f grows into a
        // normal number and must be kept, so the flush has to judge the product and not the input;
        // the largest float overflows to infinity.
        for (const double dB : {0.0, -6.0, 12.5})
            for (int size : {1, 3, 4, 5, 8, 13, 16, 23, 24, 31, 40, 64})
            {
                SCOPED_TRACE(testing::Message() << dB << " dB, " << size << " samples");
                CGain gain;
                ModuleTest::CModuleHarness harness(gain);
                harness.Init(44100.0, 64);
                SetGain(gain, dB);
                ModuleTest::CSignal in(static_cast<std::size_t>(size));
                const float values[] = {0.25f,
                                        -0.0f,
                                        denormal,
                                        -tiny,
                                        0.75f,
                                        -denormal,
                                        tiny * 0.5f,
                                        -1.5f,
                                        std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::max()};
                constexpr int kValues = static_cast<int>(sizeof values / sizeof values[0]);
                // Steps of 3 through 11 values visit each one once in any 11 samples in a row, as
                // 3 and 11 share no factor: indices 0, 3, 6, 9, 1, 4 and so on. Special values
                // thus land at varied positions within a group.
                for (int i = 0; i < size; ++i)
                    in[static_cast<std::size_t>(i)] = values[(i * 3) % kValues];
                const ModuleTest::CSignal out = harness.Process({in})[0];
                const float factor = static_cast<float>(std::pow(10.0, dB * 0.05));
                for (int i = 0; i < size; ++i)
                {
                    const float product = in[static_cast<std::size_t>(i)] * factor;
                    // The mask keeps the exponent bits. They are all clear for zeros and denormals
                    // of either sign, and all set for infinities and NaN, which therefore keep
                    // their bits.
                    const bool flushed = (Bits(product) & 0x7F800000u) == 0;
                    EXPECT_EQ(Bits(out[static_cast<std::size_t>(i)]), flushed ? 0u : Bits(product)) << i;
                }
            }
    }

    TEST(GainTest, WritesOnlyItsOwnOutputCountAndSkipsBlocksWithoutStreams)
    {
        CGain gain;
        ModuleTest::CModuleHarness harness(gain);
        harness.Init(44100.0, 16);
        harness.SetParam(CGain::kGain, 20.0);

        PellamTest::CTestChannels in(2, 16);
        PellamTest::CTestChannels out(2, 16);
        // The two inputs differ, so a result taken from the wrong one, or from their sum, would
        // show. The 7.0 marks the second output, which a one-channel module must leave as it was.
        for (int n = 0; n < 16; ++n)
        {
            in[0][n] = 0.01f;
            in[1][n] = 0.02f;
            out[1][n] = 7.0f;
        }
        DSP::CProcessContext context;
        context.inputs = &in.GetStreams();
        context.outputs = &out.GetStreams();
        context.samplesCount = 16;
        gain.Process(context);
        EXPECT_FLOAT_EQ(out[0][15], 0.01f);
        EXPECT_EQ(out[1][0], 7.0f);

        // No output list: nothing is written and nothing fails.
        context.outputs = nullptr;
        gain.Process(context);
        // A list holding no streams is a separate case from a null list. No expectation follows
        // either call: returning normally is the check.
        DSP::CAudioStreams none(0);
        context.outputs = &none;
        gain.Process(context);
    }

    TEST(GainTest, SilentInputGivesSilentOutputsWithoutTheKernel)
    {
        CGain gain;
        ModuleTest::CModuleHarness harness(gain);
        harness.Init(44100.0, 32);
        harness.SetSilentBlocks(true);
        harness.SetParam(CGain::kGain, 12.0);
        const ModuleTest::CSignal out = harness.ProcessSilence(96)[0];
        // 96 samples in blocks of 32 make three silent blocks. None needs processing, as the
        // filter has no tail to play out.
        EXPECT_EQ(harness.GetSilentBlocksCount(), 3);
        EXPECT_EQ(harness.GetProcessedSilentBlocksCount(), 0);
        // A peak of minus infinity means that every sample is zero, since any other value has a
        // finite level.
        EXPECT_EQ(ModuleTest::PeakdB(out), -INFINITY);
        // The parameter still followed the blocks.
        harness.UpdateOutputs();
        // 12 dB is 10^0.6, about 3.98.
        EXPECT_FLOAT_EQ(static_cast<float>(gain.GetOutputCurves().GetValue(0).Evaluate(0.0)),
                        static_cast<float>(std::pow(10.0, 0.6)));
    }

    // A block in place (one vector for inputs and outputs) comes out bit for bit as the same block on separate
    // buffers, on the plain path and, for streams with a stride, on the frame path; the written streams are no
    // longer flagged silent.
    TEST(GainTest, InPlaceBlocksComeOutAsSeparateOnes)
    {
        const float denormal = std::numeric_limits<float>::denorm_min() * 8.0f;
        struct CCase
        {
            const char* name;
            int channels;
            int stride;
            int samples;
        };
        // 37 and 21 are not multiples of four, so those blocks end in leftover samples, on the
        // plain path and the frame path respectively.
        const CCase cases[] = {{"one channel", 1, 1, 37},
                               {"two channels", 2, 1, 64},
                               {"one channel, stride 2", 1, 2, 21},
                               {"two channels, stride 2", 2, 2, 16}};
        for (const CCase& c : cases)
            for (const double dB : {0.0, -9.5})
            {
                SCOPED_TRACE(testing::Message() << c.name << ", " << dB << " dB");
                // The second channel reads the table three places on and is scaled by -2, so
                // swapped channels would show: at i = 0 the first gives 0.5 and the second 1.5.
                auto sample = [&](int channel, int i) {
                    const float values[] = {0.5f, denormal, -0.0f, -0.75f, 1e-30f, 3.0f, -denormal};
                    return values[(i + 3 * channel) % 7] * (channel == 0 ? 1.0f : -2.0f);
                };

                CGain inPlace(Record(c.channels));
                ModuleTest::CModuleHarness inPlaceHarness(inPlace);
                inPlaceHarness.Init(44100.0, 64);
                SetGain(inPlace, dB);
                // Channels lie one after another, each taking samples * stride floats. With two
                // channels, 16 samples and stride 2 there are 64 floats, and sample 1 of channel 1
                // is at (16 + 1) * 2 = 34. The streams point into this vector, so it must not be
                // resized while they are in use.
                std::vector<float> shared(static_cast<std::size_t>(c.channels * c.samples * c.stride), 9.0f);
                DSP::CAudioStream sharedStreams[2];
                for (int ch = 0; ch < c.channels; ++ch)
                {
                    sharedStreams[ch] =
                        DSP::CAudioStream(shared.data() + ch * c.samples * c.stride, c.samples, 0, c.stride);
                    // Flagged silent although real samples follow, so that the check at the end
                    // can see the flag cleared by Process.
                    sharedStreams[ch].m_silent = true;
                    for (int i = 0; i < c.samples; ++i)
                        shared[static_cast<std::size_t>((ch * c.samples + i) * c.stride)] = sample(ch, i);
                }
                // The list works on the streams in sharedStreams themselves, which is why the
                // cleared flags can be read from that array afterwards.
                DSP::CAudioStreams both(c.channels, sharedStreams, false);
                DSP::CProcessContext context;
                context.inputs = &both;
                context.outputs = &both;
                context.samplesCount = c.samples;
                inPlace.Process(context);

                // A fresh module, so nothing left by the first run can affect the reference. Its
                // buffers are made without a stride, so the stride 2 cases compare the two paths
                // with each other.
                CGain separate(Record(c.channels));
                ModuleTest::CModuleHarness separateHarness(separate);
                separateHarness.Init(44100.0, 64);
                SetGain(separate, dB);
                PellamTest::CTestChannels in(c.channels, c.samples);
                PellamTest::CTestChannels out(c.channels, c.samples);
                for (int ch = 0; ch < c.channels; ++ch)
                    for (int i = 0; i < c.samples; ++i)
                        in[ch][i] = sample(ch, i);
                DSP::CProcessContext separateContext;
                separateContext.inputs = &in.GetStreams();
                separateContext.outputs = &out.GetStreams();
                separateContext.samplesCount = c.samples;
                separate.Process(separateContext);

                for (int ch = 0; ch < c.channels; ++ch)
                {
                    EXPECT_FALSE(sharedStreams[ch].IsSilent()) << ch;
                    for (int i = 0; i < c.samples; ++i)
                        ASSERT_EQ(Bits(shared[static_cast<std::size_t>((ch * c.samples + i) * c.stride)]),
                                  Bits(out[ch][i]))
                            << ch << ", " << i;
                }
            }
    }
} // namespace GainTest
