/*
 * Drives the frame processor with small kernels and compares what reaches the output streams,
 * value by value and often bit by bit. A test calls Prepare, which checks the streams and hands
 * start values and ramp steps to the module, and then Process with the same context, which passes
 * each sample's channels to the kernel as one frame and moves the ramps on between frames. The
 * light module and gain kernel share state: the module holds the gain being applied, the kernel
 * reads it and counts the frames. The later tests run a full ramp module through a host block by
 * block, so that end values, rate limits and block sizes come into play.
 */
#include "RampModuleTestSupport.h"

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

namespace FrameProcessorTest
{
    namespace DSP = Pellam::Audio::DSP;
    using PellamTest::CRampHost;
    using PellamTest::CRampModule;
    using PellamTest::CTestChannels;

    // The comparison has to be on bits wherever the sign of zero matters, because == takes -0.0f
    // and 0.0f as equal. Copying the bytes avoids the undefined behaviour of reading a float
    // through an integer pointer.
    std::uint32_t Bits(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    DSP::CProcessingSettings Settings(int inputs = -1, int outputs = -1)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = 512;
        settings.maxVariationsCount = 1;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        return settings;
    }

    // A variations record with as many parameter entries as a test wants (the owner's record makes at most one).
    class CTestVariations : public DSP::IConstFilterPropertiesVariations
    {
    public:
        // Both ends start as the module's own values with no flag set. A test that wants a
        // different start value seen must therefore set the value and also its dirty flag.
        explicit CTestVariations(const DSP::IFilter& module)
        {
            m_start.SetupFromFilter(module);
            m_start.ClearDirtyFlags();
            m_end.SetupFromFilter(module);
            m_end.ClearDirtyFlags();
        }

        // The order of the calls gives the meaning: the first entry is the step added per sample,
        // the second the change of that step per sample. Each entry holds one value per parameter.
        void AddParamsEntry(std::initializer_list<double> values)
        {
            // Read before the list grows, so that it is the index of the new last element.
            const int index = m_entries.m_Elements.GetCount();
            m_entries.m_Elements.SetCount(index + 1, false);
            DSP::CDynamicParamsValues& entry = m_entries.m_Elements[index];
            entry.SetCount(static_cast<int>(values.size()));
            int i = 0;
            for (double value : values)
                entry.SetValue(i++, value);
        }

        const DSP::IConstFilterProperties& GetStartProperties() const override { return m_start; }
        const DSP::IConstFilterProperties& GetEndProperties() const override { return m_end; }
        // The result is a reference, so kinds other than the parameters need an empty list that
        // lives as long as the record. m_none serves for that and must stay empty.
        const Pellam::Containers::IConstVector<Pellam::Containers::IConstValueVector<double>>&
        GetVariations(int kind) const override
        {
            if (kind == DSP::kParams)
                return m_entries;
            return m_none;
        }

        DSP::CFilterProperties m_start;
        DSP::CFilterProperties m_end;
        DSP::CVariationEntries m_entries;
        DSP::CVariationEntries m_none;
    };

    // A module reduced to the ramp hooks: one parameter with up to three ramp levels, whose level 0 is applied
    // as the kernel's gain.
    struct CLightModule
    {
        // Counts each call but takes the value only if it is flagged. Without a flag the level and
        // the applied gain stay as the previous block or the test left them.
        void SetInputProperties(const DSP::IConstFilterProperties& values)
        {
            ++startCalls;
            if (DSP::IsAnyPropertyDirty(values, DSP::kParams))
                level[0] = applied = values.GetParamsValues().GetValue(0);
        }

        // Only the first parameter is read, so further values in an entry have no effect here.
        // Level 0 is refused as well, since it is the value itself and comes through
        // SetInputProperties.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values, int which)
        {
            if (which >= 1 && which <= 2)
                level[which] = values.GetValue(0);
            else
                ++ignored;
        }

        // Adds the level above to this one. The caller must advance level 1 before level 0 for the
        // value to move by the already updated step; level 2 has nothing above it and stays
        // constant.
        void AdvanceVariation(int which)
        {
            if (which >= 0 && which < 2)
                level[which] += level[which + 1];
        }

        // Until this call the kernel keeps using the old gain, however far level 0 has moved. That
        // gap lets a test tell advancing a ramp from applying it.
        void ApplyParamsVariation()
        {
            applied = level[0];
            // The log has 16 places, while a 32-sample block that applies at every sample makes 32
            // calls. Later calls are still counted but not logged.
            if (appliesCount < 16)
                appliedAfter[appliesCount] = *samplesDone;
            ++appliesCount;
        }

        // Must point at the kernel's frame counter before a block with variations runs, because
        // ApplyParamsVariation reads through it. Blocks without variations may leave it null.
        const int* samplesDone = nullptr;
        // Value, step per sample and change of the step. All begin at 0 while the applied gain
        // begins at 1, so a ramp without a flagged start value runs from 0.
        double level[3] = {};
        double applied = 1.0;
        int startCalls = 0;
        int ignored = 0;
        int appliesCount = 0;
        int appliedAfter[16] = {};
    };

    // Multiplies every frame entry by the module's applied gain, after adding what the test asks for.
    template <class T> struct CGainKernel
    {
        // The frame is both input and output: it arrives with the input samples and leaves with
        // the results in the same entries.
        void ProcessFrame(T* frame)
        {
            for (int c = 0; c < width; ++c)
            {
                // Stored before the addition, so it shows what the processor delivered; after a
                // block it holds the values of the last frame.
                if (c < 4)
                    seen[c] = frame[c];
                frame[c] = static_cast<T>((frame[c] + add[c]) * module->applied);
            }
            ++samples;
        }

        CLightModule* module = nullptr;
        // At most 4, because add is read for each channel below it.
        int width = 0;
        T add[4] = {};
        T seen[4] = {};
        // Raised after the frame is done, so an apply that follows sample 0 logs 1.
        int samples = 0;
    };

    // --- Channels and layouts ---

    TEST(FrameProcessorTest, OutputsWithoutAnInputSeeSilence)
    {
        // One input, two outputs, and a sub-block exponent of 0, which means the ramps are applied
        // after each sample.
        DSP::TFrameProcessor<double> processor({1, 2, 0});
        CLightModule module;
        // The second channel adds 0.25 to its entry. With silence there and a gain of 1 the output
        // is exactly 0.25, so anything left over from the previous frame would show.
        CGainKernel<double> kernel{&module, 2, {0.0, 0.25}};
        CTestChannels in(1, 4), out(2, 4);
        in[0] = {1.0f, 2.0f, 3.0f, 4.0f};
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 4};

        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        EXPECT_EQ(out[0], (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
        EXPECT_EQ(out[1], (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
        EXPECT_EQ(kernel.seen[1], 0.0);
    }

    TEST(FrameProcessorTest, InputsBeyondTheOutputsAreReadButNotWritten)
    {
        // The frame must be as wide as the larger of the two counts, here 2, or the kernel could
        // not read the second input. Sample 0 gives 1 + 10 = 11.
        DSP::TFrameProcessor<double> processor({2, 1, 0});
        CLightModule module;
        struct CSumKernel
        {
            void ProcessFrame(double* frame) { frame[0] += frame[1]; }
        } kernel;
        CTestChannels in(2, 3), out(1, 3);
        in[0] = {1.0f, 2.0f, 3.0f};
        in[1] = {10.0f, 20.0f, 30.0f};
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 3};

        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        EXPECT_EQ(out[0], (std::vector<float>{11.0f, 22.0f, 33.0f}));
        EXPECT_EQ(in[1], (std::vector<float>{10.0f, 20.0f, 30.0f}));
    }

    TEST(FrameProcessorTest, InterleavedAndConstantStreams)
    {
        DSP::TFrameProcessor<double> processor({3, 2, 0});
        CLightModule module;
        CGainKernel<double> kernel{&module, 3};
        std::vector<float> inBuffer = {1, -1, 2, -2, 3, -3, 4, -4};
        // Filled with 9, a value the kernel does not produce, so that a position left unwritten
        // would fail the comparison.
        std::vector<float> outBuffer(8, 9.0f);
        float constant = 0.5f;
        // The last two arguments are the offset and the stride in floats: offsets 0 and 1 with
        // stride 2 pick the two interleaved channels, and stride 0 stays on a single float.
        DSP::CAudioStream inputs[3] = {DSP::CAudioStream(inBuffer.data(), 4, 0, 2),
                                       DSP::CAudioStream(inBuffer.data(), 4, 1, 2),
                                       DSP::CAudioStream(&constant, 4, 0, 0)};
        // Output 0 begins at offset 1. The first frame, 1 and -1 at gain 2, therefore lands in the
        // buffer as -2, 2.
        DSP::CAudioStream outputs[2] = {DSP::CAudioStream(outBuffer.data(), 4, 1, 2),
                                        DSP::CAudioStream(outBuffer.data(), 4, 0, 2)};
        DSP::CAudioStreams in(3, inputs, false), out(2, outputs, false);
        DSP::CProcessContext context{&in, &out, 4};
        module.applied = 2.0;

        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        // Left and right swapped on the way out; the stride-0 input gave the same value at every sample.
        EXPECT_EQ(outBuffer, (std::vector<float>{-2, 2, -4, 4, -6, 6, -8, 8}));
        EXPECT_EQ(kernel.seen[2], 0.5);
    }

    TEST(FrameProcessorTest, TooFewStreamsLeaveTheBlockAlone)
    {
        struct SCase
        {
            const char* name;
            int inputStreams;
            int outputStreams;
            bool inputVector;
            bool outputVector;
        };
        const SCase cases[] = {
            {"one output stream short", 2, 1, true, true},
            {"one input stream short", 1, 2, true, true},
            {"no output vector", 2, 2, true, false},
            {"no input vector", 2, 2, false, true},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            DSP::TFrameProcessor<double> processor({2, 2, 0});
            CLightModule module;
            // The light module is not a filter, so this one only provides the parameter layout for
            // the variations record.
            CRampModule owner;
            CTestVariations variations(owner);
            CTestChannels in(c.inputStreams, 8), out(c.outputStreams, 8);
            for (int ch = 0; ch < c.outputStreams; ++ch)
                out[ch].assign(8, 3.0f);
            DSP::CProcessContext context{c.inputVector ? &in.GetStreams() : nullptr,
                                         c.outputVector ? &out.GetStreams() : nullptr, 8, &variations};
            // Variations are supplied on purpose: without them the start hook would not be called
            // in any case, and the count of 0 would not show that the streams are checked first.
            EXPECT_FALSE(processor.Prepare(module, context));
            EXPECT_EQ(module.startCalls, 0);
            for (int ch = 0; ch < c.outputStreams; ++ch)
                EXPECT_EQ(out[ch][0], 3.0f);
        }
    }

    TEST(FrameProcessorTest, ChannelsWithoutAnyStreamsNeedNoVector)
    {
        DSP::TFrameProcessor<double> processor({0, 1, 0});
        CLightModule module;
        CGainKernel<double> kernel{&module, 1, {0.5}};
        CTestChannels out(1, 2);
        // A null vector is accepted here because the processor has no inputs. With two inputs, as
        // in the test above, the same null makes Prepare fail.
        DSP::CProcessContext context{nullptr, &out.GetStreams(), 2};
        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        EXPECT_EQ(out[0], (std::vector<float>{0.5f, 0.5f}));
    }

    TEST(FrameProcessorTest, StreamsWithoutMemoryReadSilenceAndTakeNothing)
    {
        DSP::TFrameProcessor<double> processor({2, 2, 0});
        CLightModule module;
        CGainKernel<double> kernel{&module, 2, {1.0, 1.0}};
        // These streams have a count but no sample memory. The kernel must still run for all 16
        // frames, so that a module's internal state advances as it would with real streams.
        DSP::CAudioStreams in(2), out(2);
        DSP::CProcessContext context{&in, &out, 16};
        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        EXPECT_EQ(kernel.samples, 16);
        EXPECT_EQ(kernel.seen[0], 0.0);
    }

    // --- Sample conversion ---

    TEST(FrameProcessorTest, DoubleFramesFlushResultsThatAreNotNormalFloats)
    {
        // Normal as a double but below the smallest normal float, about 1.2e-38, so it would
        // become a denormal on conversion. 2^-100 is small too, about 8e-31, yet still a normal
        // float, and must pass unchanged.
        const double denormal = 1e-40;
        const double results[] = {denormal, -denormal, -0.0, 0x1p-100, -2.5, std::numeric_limits<double>::infinity()};
        // Both denormals and the negative zero become positive zero, which only a comparison of
        // bits can confirm.
        const std::uint32_t expected[] = {Bits(0.0f),      Bits(0.0f),  Bits(0.0f),
                                          Bits(0x1p-100f), Bits(-2.5f), Bits(std::numeric_limits<float>::infinity())};
        DSP::TFrameProcessor<double> processor({0, 1, 0});
        CLightModule module;
        int index = 0;
        struct CListKernel
        {
            void ProcessFrame(double* frame) { frame[0] = values[(*index)++]; }
            const double* values;
            // The position is kept outside the kernel and moves by one per frame. The block length
            // must not exceed the number of listed results.
            int* index;
        } kernel{results, &index};
        CTestChannels out(1, 6);
        DSP::CProcessContext context{nullptr, &out.GetStreams(), 6};
        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Bits(out[0][i]), expected[i]) << i;
    }

    TEST(FrameProcessorTest, FloatFramesAreWrittenAsTheyAre)
    {
        // With float frames there is no conversion on the way out, so the denormal and the sign of
        // the zero have to survive.
        const float denormal = 1e-40f;
        const float results[] = {denormal, -0.0f, 0.75f};
        DSP::TFrameProcessor<float> processor({1, 1, 0});
        CLightModule module;
        int index = 0;
        struct CListKernel
        {
            void ProcessFrame(float* frame) { frame[0] = values[(*index)++]; }
            const float* values;
            int* index;
        } kernel{results, &index};
        CTestChannels in(1, 3), out(1, 3);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 3};
        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Bits(out[0][i]), Bits(results[i])) << i;
    }

    // --- Ramps ---

    TEST(FrameProcessorTest, TwoVariationVectorsRampQuadratically)
    {
        CRampModule owner;
        CTestVariations variations(owner);
        variations.m_start.GetParamsValues().SetValue(0, 1.0);
        // Without the flag the module would ignore the start value and the ramp would begin at
        // level 0's initial 0.
        variations.m_start.GetDirtyFlags(DSP::kParams).GetItem(0).SetDirty();
        variations.AddParamsEntry({0.01, 0.0});
        variations.AddParamsEntry({0.002, 0.0});

        DSP::TFrameProcessor<double> processor({1, 1, 0});
        CLightModule module;
        CGainKernel<double> kernel{&module, 1};
        module.samplesDone = &kernel.samples;
        CTestChannels in(1, 32), out(1, 32);
        in[0].assign(32, 1.0f);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 32, &variations};

        ASSERT_TRUE(processor.Prepare(module, context));
        EXPECT_EQ(module.startCalls, 1);
        // Both steps have to be in place after Prepare, before the first frame is processed.
        EXPECT_EQ(module.level[1], 0.01);
        EXPECT_EQ(module.level[2], 0.002);
        processor.Process(module, kernel, context);

        double gain = 1.0;
        double slope = 0.01;
        for (int s = 0; s < 32; ++s)
        {
            // Compared before the ramp moves, so sample 0 has the start value itself. Exact
            // equality holds only because the additions below are made in the processor's order
            // and round alike.
            EXPECT_EQ(out[0][s], static_cast<float>(1.0 * gain)) << s;
            // Closed form of the same ramp: start + s × first + s (s + 1) / 2 × second.
            EXPECT_NEAR(gain, 1.0 + s * 0.01 + 0.002 * s * (s + 1) / 2.0, 1e-12) << s;
            // The slope moves first, so sample 1 has 1 + 0.012 = 1.012. The other order would give
            // 1.01 and disagree with the closed form.
            slope += 0.002;
            gain += slope;
        }
        EXPECT_EQ(module.appliesCount, 32);
    }

    TEST(FrameProcessorTest, CoefficientsFollowTheRampsOncePerSubBlock)
    {
        CRampModule owner;
        CTestVariations variations(owner);
        variations.AddParamsEntry({0.5, 0.0});

        // The exponent 4 gives sub-blocks of 2^4 = 16 samples. The ramps still advance at each
        // sample; only applying them is thinned out.
        DSP::TFrameProcessor<double> processor({1, 1, 4});
        CLightModule module;
        CGainKernel<double> kernel{&module, 1};
        module.samplesDone = &kernel.samples;
        // The record flags no start value, so the level and the applied gain are both set to 0 by
        // hand.
        module.level[0] = 0.0;
        module.applied = 0.0;
        CTestChannels in(1, 48), out(1, 48);
        in[0].assign(48, 1.0f);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 48, &variations};

        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);

        // Applied after samples 0, 16 and 32, each time with the value of the following sample.
        ASSERT_EQ(module.appliesCount, 3);
        EXPECT_EQ(module.appliedAfter[0], 1);
        EXPECT_EQ(module.appliedAfter[1], 17);
        EXPECT_EQ(module.appliedAfter[2], 33);
        EXPECT_EQ(out[0][0], 0.0f);
        for (int s = 1; s <= 16; ++s)
            EXPECT_EQ(out[0][s], 0.5f) << s;
        // By the end of sample 16 the ramp has advanced 17 times: 17 × 0.5 = 8.5. In the same way
        // the last stretch has 33 × 0.5 = 16.5.
        for (int s = 17; s <= 32; ++s)
            EXPECT_EQ(out[0][s], 8.5f) << s;
        for (int s = 33; s < 48; ++s)
            EXPECT_EQ(out[0][s], 16.5f) << s;

        // A copy keeps the sub-block length.
        DSP::TFrameProcessor<double> copy(processor);
        EXPECT_EQ(copy.GetInputsCount(), 1);
        EXPECT_EQ(copy.GetOutputsCount(), 1);
        CLightModule second;
        CGainKernel<double> secondKernel{&second, 1};
        second.samplesDone = &secondKernel.samples;
        ASSERT_TRUE(copy.Prepare(second, context));
        copy.Process(second, secondKernel, context);
        EXPECT_EQ(second.appliesCount, 3);
        EXPECT_EQ(second.appliedAfter[1], 17);
    }

    TEST(FrameProcessorTest, BlocksWithoutVariationsLeaveTheRampsAlone)
    {
        DSP::TFrameProcessor<double> processor({1, 1, 0});
        CLightModule module;
        // A step left from an earlier ramp. If the processor advanced it without variations, the
        // gain would drift away from 1.
        module.level[1] = 0.5;
        CGainKernel<double> kernel{&module, 1};
        CTestChannels in(1, 8), out(1, 8);
        in[0].assign(8, 1.0f);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 8};
        ASSERT_TRUE(processor.Prepare(module, context));
        processor.Process(module, kernel, context);
        EXPECT_EQ(module.appliesCount, 0);
        EXPECT_EQ(module.startCalls, 0);
        EXPECT_EQ(out[0][7], 1.0f);
    }

    TEST(FrameProcessorTest, ChannelCountsChangeAndCopiesAreIndependent)
    {
        DSP::TFrameProcessor<float> processor({2, 2, 0});
        processor.SetChannelsCount(1, 3);
        EXPECT_EQ(processor.GetInputsCount(), 1);
        EXPECT_EQ(processor.GetOutputsCount(), 3);
        DSP::TFrameProcessor<float> copy(processor);
        copy.SetChannelsCount(4, 0);
        EXPECT_EQ(processor.GetInputsCount(), 1);
        EXPECT_EQ(processor.GetOutputsCount(), 3);
        EXPECT_EQ(copy.GetInputsCount(), 4);
        EXPECT_EQ(copy.GetOutputsCount(), 0);
        // Negative counts are taken as 0.
        copy.SetChannelsCount(-1, -1);
        EXPECT_EQ(copy.GetInputsCount(), 0);
    }

    // --- A module on the base class, through the owner's block protocol ---

    class RampedModuleTest : public ::testing::Test
    {
    protected:
        // A ramp is spread over the whole block, so a change of 0.3 moves by 0.003 per sample.
        static constexpr int kBlock = 100;

        RampedModuleTest() : m_host(InitModule()), m_in(2, kBlock), m_out(2, kBlock)
        {
            m_in[0].assign(kBlock, 1.0f);
            m_in[1].assign(kBlock, -2.0f);
            // A first block at the defaults: gain 1, offset 0.
            Run();
        }

        // Runs inside the constructor's initializer list, before the host and the channels exist,
        // so it may touch only m_module.
        CRampModule& InitModule()
        {
            m_module.Init(48000.0, Settings());
            return m_module;
        }

        // The rates are one limit per parameter, as a change per sample; null sets no limit.
        void Run(const Pellam::Containers::IConstValueVector<double>* maxRates = nullptr)
        {
            m_host.Block(&m_in.GetStreams(), &m_out.GetStreams(), kBlock, maxRates);
        }

        // Must be declared before m_host: members are built in this order, and the host is given
        // the module already initialized.
        CRampModule m_module;
        CRampHost m_host;
        CTestChannels m_in;
        CTestChannels m_out;
    };

    TEST_F(RampedModuleTest, LinearRampsMoveBySampleExactSteps)
    {
        m_host.SetParam(CRampModule::kGain, 1.3);
        m_host.SetParam(CRampModule::kOffset, -0.2);
        Run();

        // Multiplying by the reciprocal instead of dividing by 100 is deliberate, since the two
        // can round differently and the outputs are compared exactly.
        const double gainStep = (1.3 - 1.0) * (1.0 / kBlock);
        const double offsetStep = (-0.2 - 0.0) * (1.0 / kBlock);
        double gain = 1.0;
        double offset = 0.0;
        for (int s = 0; s < kBlock; ++s)
        {
            // The product of zeros takes the place of the kernel's feedback term, which adds
            // nothing here.
            EXPECT_EQ(m_out[0][s], static_cast<float>(1.0 * gain + offset + 0.0 * 0.0)) << s;
            EXPECT_EQ(m_out[1][s], static_cast<float>(-2.0 * gain + offset + 0.0 * 0.0)) << s;
            EXPECT_NEAR(gain, 1.0 + s * 0.003, 1e-12);
            gain += gainStep;
            offset += offsetStep;
        }
        // The last sample is one step short of the end value, which the next block starts from.
        EXPECT_NEAR(m_out[0][kBlock - 1], 1.297f - 0.198f, 1e-6f);
        // Exact equality: the module has to hold the target itself, not the sum of 100 rounded
        // steps.
        EXPECT_EQ(m_module.GetGain(), 1.3);
        EXPECT_EQ(m_module.GetOffset(), -0.2);

        Run();
        EXPECT_EQ(m_out[0][0], static_cast<float>(1.3 - 0.2));
        EXPECT_EQ(m_out[0][kBlock - 1], static_cast<float>(1.3 - 0.2));
    }

    TEST_F(RampedModuleTest, RampsEndOnTheExactEndValues)
    {
        const int applies = m_module.m_applyCount;
        // Clears what the fixture's first block recorded, so the count below belongs to this ramp
        // alone.
        m_module.ForgetChangedValues();
        m_host.SetParam(CRampModule::kGain, 0.7);
        Run();
        // The end values arrive flagged after the block: the hook sees them once the ramp is done.
        ASSERT_EQ(m_module.m_paramsChanged.count, 1);
        EXPECT_EQ(m_module.m_changedValues[CRampModule::kGain], 0.7);
        EXPECT_EQ(m_module.GetLevel(0, CRampModule::kGain), 0.7);
        // One apply per sample and no extra one for the end values that arrive after the block.
        EXPECT_EQ(m_module.m_applyCount, applies + kBlock);

        // A block without changes carries no entry and no flag: nothing is re-applied or ramped.
        Run();
        EXPECT_EQ(m_module.m_paramsChanged.count, 1);
        EXPECT_EQ(m_module.m_applyCount, applies + kBlock);
        EXPECT_EQ(m_out[0][50], static_cast<float>(0.7));
    }

    TEST_F(RampedModuleTest, MaximumRatesLimitTheRamps)
    {
        struct SCase
        {
            const char* name;
            double target;
            double rate;
            double expectedStep;
        };
        // Going from 1 to 2 needs 0.01 per sample without a limit. A limit of 0.001 cuts that to a
        // tenth, so the ramp ends at 1.1 instead of 2.
        const SCase cases[] = {
            {"upwards, limited", 2.0, 0.001, 0.001},
            {"downwards, limited", 0.0, 0.001, -0.001},
            {"rate 0 means no limit", 2.0, 0.0, 0.01},
            {"slow enough already", 1.05, 0.001, (1.05 - 1.0) * (1.0 / kBlock)},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Back to gain 1 without a limit.
            m_host.SetParam(CRampModule::kGain, 1.0);
            // The first block ramps gain and offset back; the second plays with nothing changed,
            // so the case begins with no ramp under way.
            Run();
            Run();
            ASSERT_EQ(m_module.GetGain(), 1.0);

            // The 0 leaves the offset unlimited, which shows that one parameter's limit does not
            // slow the other: it still reaches 0.5 in one block.
            const double rates[] = {c.rate, 0.0};
            const DSP::CParamsValues maxRates(2, rates);
            m_host.SetParam(CRampModule::kGain, c.target);
            m_host.SetParam(CRampModule::kOffset, 0.5);
            Run(&maxRates);

            double gain = 1.0;
            double offset = 0.0;
            const double offsetStep = 0.5 * (1.0 / kBlock);
            for (int s = 0; s < kBlock; ++s)
            {
                EXPECT_EQ(m_out[0][s], static_cast<float>(1.0 * gain + offset + 0.0 * 0.0)) << s;
                gain += c.expectedStep;
                offset += offsetStep;
            }
            // The end value is where the limited ramp arrives, and the module stays there.
            const double end = 1.0 + c.expectedStep * kBlock;
            EXPECT_NEAR(m_module.GetGain(), end, 1e-12);
            EXPECT_EQ(m_module.GetOffset(), 0.5);
            // A further block without a new target: the gain must stay at 1.1 and not resume its
            // way to 2.
            Run();
            EXPECT_NEAR(m_module.GetGain(), end, 1e-12);
            EXPECT_EQ(m_out[0][kBlock - 1], static_cast<float>(m_module.GetGain() + 0.5));
            m_host.SetParam(CRampModule::kOffset, 0.0);
        }
    }

    TEST(CoreModuleRampTest, ResultsDoNotDependOnTheBlockSize)
    {
        constexpr int kLength = 1500;
        constexpr double kGain = 0.75;
        constexpr double kOffset = 0.01;
        constexpr double kFeedback = 0.5;

        std::vector<float> input[2];
        std::uint32_t seed = 12345;
        for (auto& channel : input)
        {
            channel.resize(kLength);
            for (float& sample : channel)
            {
                // A fixed seed and unsigned arithmetic, which wraps by definition, make the noise
                // the same on each run.
                seed = seed * 1664525u + 1013904223u;
                // After the shift 24 bits remain, so the int is not negative and the remainder
                // lies in 0 to 20000. The samples therefore run from -1 to 1 in steps of 0.0001.
                sample = static_cast<float>(static_cast<int>(seed >> 8) % 20001 - 10000) * 1e-4f;
            }
        }

        // The kernel worked out sample by sample without the framework.
        std::vector<float> expected[2];
        for (int c = 0; c < 2; ++c)
        {
            // Each channel has its own memory, kept as a double. Only the output is rounded to
            // float; feeding back the rounded value would change the later bits.
            double memory = 0.0;
            for (float x : input[c])
            {
                const double y = x * kGain + kOffset + kFeedback * memory;
                memory = y;
                expected[c].push_back(static_cast<float>(y));
            }
        }

        // Neither 7, 64 nor 512 divides 1500, so those runs end on a shorter block: 2, 28 and 476
        // samples.
        for (int blockSize : {1, 7, 64, 512})
        {
            SCOPED_TRACE(blockSize);
            CRampModule module;
            module.SetFeedback(kFeedback);
            module.Init(48000.0, Settings());
            CRampHost host(module);
            // Set as start values so that they hold from the first sample. A ramp towards them
            // would last one block, and the result would then depend on the block size.
            host.SetStartParam(CRampModule::kGain, kGain);
            host.SetStartParam(CRampModule::kOffset, kOffset);
            CTestChannels in(2, kLength), out(2, kLength);
            in[0] = input[0];
            in[1] = input[1];

            for (int first = 0; first < kLength; first += blockSize)
            {
                const int count = std::min(blockSize, kLength - first);
                // Moves the streams to the current slice, so the host sees a short block while the
                // samples stay in one long buffer.
                in.View(first, count);
                out.View(first, count);
                host.Block(&in.GetStreams(), &out.GetStreams(), count);
            }
            for (int c = 0; c < 2; ++c)
            {
                // Counting gives one message per channel instead of up to 1500, and comparing bits
                // leaves no tolerance for differences between block sizes.
                int mismatches = 0;
                for (int s = 0; s < kLength; ++s)
                    mismatches += Bits(out[c][s]) != Bits(expected[c][s]) ? 1 : 0;
                EXPECT_EQ(mismatches, 0) << "channel " << c;
            }
        }
    }

    TEST(CoreModuleRampTest, ExcessVariationVectorsAreLeftToTheModule)
    {
        CRampModule module(1);
        module.Init(48000.0, Settings());
        // The record goes to the module directly, because the host's own record holds at most one
        // entry.
        CTestVariations variations(module);
        variations.AddParamsEntry({0.1, 0.0});
        variations.AddParamsEntry({0.0, 0.0});
        // Large enough to show at once in the output if it were used as a step. The zero entry
        // before it fills level 2 without bending the ramp.
        variations.AddParamsEntry({5.0, 0.0});
        CTestChannels in(1, 4), out(1, 4);
        in[0].assign(4, 1.0f);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 4, &variations};
        module.Process(context);
        // The third vector had no room: the ramp stays linear.
        EXPECT_EQ(module.m_ignoredLevels, 1);
        // Sample 3 comes after three steps, about 1.3. The steps are added one at a time to round
        // as the ramp does.
        EXPECT_EQ(out[0][3], static_cast<float>(1.0 + 0.1 + 0.1 + 0.1));
    }
} // namespace FrameProcessorTest
