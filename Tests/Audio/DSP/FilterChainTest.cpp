/*
 * Builds small filter chains from modules with known arithmetic, runs blocks through them and
 * compares the samples, channel layout, call counts and MIDI events with values worked out
 * beforehand. MakeChain turns a table of SSubFilter entries into a chain, Init sizes its channels,
 * FillTagged and FillStale prepare the buffers, and Context ties these to one block for Process or
 * ProcessSilentInput. Set-up follows a fixed order: sub-filters and their parameters first, then
 * process info and fade time, then Init, then blocks. Many tests keep raw pointers to modules that
 * the chain holds, so those pointers are read while the chain is alive.
 */
#include "FilterChainTestSupport.h"
#include "RampModuleTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CFilterChain.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/CoreUtilities/TCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace FilterChainTest
{
    namespace DSP = Pellam::Audio::DSP;
    using PellamTest::CIdentityModule;
    using PellamTest::CMatrixModule;
    using PellamTest::CRampHost;
    using PellamTest::CRampModule;
    using PellamTest::CTestChain;
    using PellamTest::CTestChannels;

    // Bounds both dimensions of the weight tables. Rows and columns a table leaves out are zero by
    // aggregate initialisation, so {{1}} means 1 × input 0 for output 0 and nothing for the other
    // entries.
    constexpr int kMaxMatrix = 3;

    // The io configuration index stays as the settings type constructs it. The re-initialisation
    // test sets that index itself, because there the choice of configuration is what matters.
    DSP::CProcessingSettings Settings(int maxBlockSize)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 1;
        return settings;
    }

    // Input channel c carries its own ramp, exact in float, so that a wrong route shows in every sample.
    float Tag(int channel, int sample)
    {
        // Sample 5 gives 4101 on channel 0 and 8197 on channel 1. The ramps of two channels cannot
        // meet while blocks stay below 4096 samples, so a swapped channel and a shifted sample
        // both give a different number.
        return static_cast<float>((channel + 1) * 4096 + sample);
    }

    // Writing behind the streams' backs: their silent flags must not promise zeros any more.
    void FillTagged(CTestChannels& channels, int channelsCount, int samplesCount)
    {
        for (int c = 0; c < channelsCount; ++c)
        {
            channels.GetStreams().GetItem(c).SetSilent(false);
            for (int i = 0; i < samplesCount; ++i)
                channels[c][i] = Tag(c, i);
        }
    }

    // Fills each channel to its end, however short the next block is. The flag has to be taken off
    // because a stream still marked silent could be treated as zeros, and the stale value would
    // then prove nothing. A caller that wants a silent stream must set the flag after this call.
    void FillStale(CTestChannels& channels, int channelsCount, float value)
    {
        for (int c = 0; c < channelsCount; ++c)
        {
            channels.GetStreams().GetItem(c).SetSilent(false);
            std::fill(channels[c].begin(), channels[c].end(), value);
        }
    }

    // One matrix sub-filter of a table. Only the first outputs rows and inputs columns are read by
    // MakeMatrix, so a table may leave the rest out; a layout-only test passes {} and gets zero
    // weights.
    struct SSubFilter
    {
        int inputs;
        int outputs;
        // weights[o][c]: output o takes weights[o][c] × input c.
        float weights[kMaxMatrix][kMaxMatrix];
    };

    // Returns a raw pointer that the tests pass on to AddFilter and do not delete themselves. A
    // test that wants to inspect the module later keeps a copy of the pointer.
    CMatrixModule* MakeMatrix(const SSubFilter& shape)
    {
        auto* module = new CMatrixModule(shape.inputs, shape.outputs);
        for (int o = 0; o < shape.outputs; ++o)
            for (int c = 0; c < shape.inputs; ++c)
                module->SetWeight(o, c, shape.weights[o][c]);
        return module;
    }

    // The number of sub-filters goes to the chain's constructor, and they are added in table
    // order, which is also the order the signal takes through them. Init is left to the caller, so
    // that each test can choose the block size and read the layout right after it.
    std::unique_ptr<CTestChain> MakeChain(int inputs, int outputs, const std::vector<SSubFilter>& subFilters)
    {
        auto chain = std::make_unique<CTestChain>(static_cast<int>(subFilters.size()));
        for (const SSubFilter& shape : subFilters)
            chain->AddFilter(MakeMatrix(shape), 1);
        chain->SetProcessInfo(DSP::CProcessInfo(inputs, outputs));
        return chain;
    }

    // The context holds pointers to the streams of both arguments, so these must outlive the
    // block. Variations and MIDI are not set here; tests that need them, or a host working in
    // place, change the returned context before processing.
    DSP::CProcessContext Context(CTestChannels& inputs, CTestChannels& outputs, int samplesCount)
    {
        DSP::CProcessContext context;
        context.inputs = &inputs.GetStreams();
        context.outputs = &outputs.GetStreams();
        context.samplesCount = samplesCount;
        return context;
    }

    // --- Channel routing ---

    struct SLayout
    {
        int inputs;
        int outputs;
        // What Init must have sized.
        int capacity;
        // In the tables of this suite the count equals the channel capacity minus the smaller of
        // the chain's inputs and outputs. A chain with 1 input, 2 outputs and capacity 2 gets 2 -
        // 1 = 1; one with 2 inputs, 2 outputs and a three-channel sub-filter gets 3 - 2 = 1.
        int intermediates;
        // Whether the intermediate buffers must still be silent after the block.
        bool intermediatesSilent;
    };

    // Couples a chain with the matrix it must amount to. The expected weights are the product of
    // the sub-filters' matrices, with channels above a sub-filter's outputs passed through and
    // channels the block lacks read as zero.
    struct SRoutingCase
    {
        const char* name;
        SLayout layout;
        std::vector<SSubFilter> subFilters;
        // The chain's output o is the sum over c of expected[o][c] × input c.
        float expected[kMaxMatrix][kMaxMatrix];
    };

    // The expected weights come from following the channels by hand. With 1 input x and 2 outputs,
    // the first sub-filter gives x and 2x; the second gives x + 10 · 2x = 21x and -x + 2x = x. In
    // the three-channel case the weight 7 sits on a channel the block does not have, so anything
    // but silence there would show seven times enlarged.
    TEST(FilterChainTest, RoutesMixedChannelLayoutsInPlace)
    {
        // Layouts: chain inputs and outputs, channel capacity, intermediate buffers, whether they stay silent.
        // Sub-filters: inputs, outputs, weights per output.
        const SRoutingCase cases[] = {
            {"mono chain holding a stereo sub-filter: channel 1 reads silence",
             {1, 1, 2, 1, false},
             {{2, 2, {{1, 3}, {2, 5}}}},
             {{1}}},
            {"mono chain: the intermediate buffer carries channel 1 to the next sub-filter",
             {1, 1, 2, 1, false},
             {{2, 2, {{1, 3}, {2, 5}}}, {2, 2, {{1, 1}, {0, 1}}}},
             {{3}}},
            {"1 in 2 out: mono-to-stereo, then stereo in place",
             {1, 2, 2, 1, true},
             {{1, 2, {{1}, {2}}}, {2, 2, {{1, 10}, {-1, 1}}}},
             {{21}, {1}}},
            {"a sub-filter with fewer outputs passes its input channel through",
             {2, 2, 2, 0, true},
             {{2, 1, {{1, 1}}}},
             {{1, 1}, {0, 1}}},
            {"a later narrow sub-filter keeps what the earlier one wrote",
             {2, 2, 2, 0, true},
             {{2, 2, {{0, 1}, {1, 0}}}, {2, 1, {{4, 0}}}},
             {{0, 4}, {1, 0}}},
            {"a narrow first sub-filter", {2, 2, 2, 0, true}, {{1, 1, {{3}}}}, {{3, 0}, {0, 1}}},
            {"a stereo chain fed by a mono-to-stereo sub-filter",
             {2, 2, 2, 0, true},
             {{1, 2, {{1}, {-1}}}},
             {{1, 0}, {-1, 0}}},
            {"an output channel nothing produces passes the silent intermediate",
             {1, 2, 2, 1, true},
             {{1, 1, {{2}}}},
             {{2}, {0}}},
            {"2 in 1 out: the second output of the first sub-filter reaches the second",
             {2, 1, 2, 1, false},
             {{2, 2, {{1, 1}, {0, 1}}}, {2, 1, {{1, 2}}}},
             {{1, 3}}},
            {"a three-channel sub-filter in a stereo chain",
             {2, 2, 3, 1, false},
             {{3, 3, {{1, 0, 7}, {0, 1, 0}, {1, 1, 0}}}, {3, 2, {{0, 0, 1}, {1, 0, 0}}}},
             {{1, 1}, {1, 0}}},
        };
        // Shorter than the 64 samples Init is told to prepare for, so the tests also cover a block
        // that does not fill the intermediate buffers.
        constexpr int kSamples = 48;
        for (const SRoutingCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::unique_ptr<CTestChain> chain = MakeChain(c.layout.inputs, c.layout.outputs, c.subFilters);
            chain->Init(48000.0, Settings(64));
            EXPECT_EQ(chain->GetChannelsCapacity(), c.layout.capacity);
            EXPECT_EQ(chain->GetIntermediateStreams().GetCount(), c.layout.intermediates);

            CTestChannels inputs(c.layout.inputs, kSamples);
            CTestChannels outputs(c.layout.outputs, kSamples);
            // The inputs are filled once for both blocks. A chain that wrote its results into
            // separate inputs would feed itself altered samples in the second block, and the
            // comparison there would show it.
            FillTagged(inputs, c.layout.inputs, kSamples);
            // Whatever the outputs held before must not leak into the result.
            FillStale(outputs, c.layout.outputs, 12345.0f);
            // Two blocks: the second starts from the state the first left.
            for (int block = 0; block < 2; ++block)
            {
                chain->Process(Context(inputs, outputs, kSamples));
                for (int o = 0; o < c.layout.outputs; ++o)
                    for (int i = 0; i < kSamples; ++i)
                    {
                        // The sum is formed in double and compared for equality as float. This
                        // holds because tags and weights are whole numbers and the sums stay far
                        // below 2^24: the largest here is 21 × 4143 = 87003.
                        double expected = 0.0;
                        for (int in = 0; in < c.layout.inputs; ++in)
                            expected += static_cast<double>(c.expected[o][in]) * Tag(in, i);
                        ASSERT_EQ(outputs[o][i], static_cast<float>(expected))
                            << "block " << block << ", output " << o << ", sample " << i;
                    }
            }
            // The flag sits in the loop condition, so cases that expect a used intermediate buffer
            // skip the loop. Their buffers are not checked for being silent or not; the output
            // samples show whether the right signal went through them.
            for (int k = 0; c.layout.intermediatesSilent && k < chain->GetIntermediateStreams().GetCount(); ++k)
                EXPECT_TRUE(chain->GetIntermediateStreams().GetItem(k).IsSilent()) << "intermediate " << k;
        }
    }

    // The first sub-filter's pass-through fills the channels above its outputs only for a reader: the chain's
    // outputs or a later sub-filter's inputs. A channel nobody reads keeps its silent intermediate buffer, and the
    // views, kept from block to block, follow a context whose vectors change.
    TEST(FilterChainTest, PassesThroughOnlyTheChannelsSomethingReads)
    {
        // The weights show who read channel 1. In the first case the first sub-filter leaves a + b
        // in channel 0 and b in channel 1, and the second gives (a + b) + 2b = a + 3b, hence {1,
        // 3}. With mono sub-filters after the first, b is read by nobody and the result is -2a -
        // 2b.
        const SRoutingCase cases[] = {
            {"2 in 1 out: a later stereo sub-filter reads the passed-through channel 1",
             {2, 1, 2, 1, false},
             {{2, 1, {{1, 1}}}, {2, 1, {{1, 2}}}},
             {{1, 3}}},
            {"2 in 1 out: later mono sub-filters leave channel 1 unread",
             {2, 1, 2, 1, true},
             {{2, 1, {{1, 1}}}, {1, 1, {{2}}}, {1, 1, {{-1}}}},
             {{-2, -2}}},
            {"2 in 1 out: the last of three sub-filters reads channel 1",
             {2, 1, 2, 1, false},
             {{2, 1, {{1, 1}}}, {1, 1, {{2}}}, {2, 1, {{1, 5}}}},
             {{2, 7}}},
            {"3 in 2 out: only channel 1 is read after the first",
             {3, 2, 3, 1, true},
             {{3, 1, {{1, 1, 1}}}, {2, 2, {{1, 1}, {0, 1}}}},
             {{1, 2, 1}, {0, 1, 0}}},
        };
        constexpr int kSamples = 48;
        for (const SRoutingCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::unique_ptr<CTestChain> chain = MakeChain(c.layout.inputs, c.layout.outputs, c.subFilters);
            chain->Init(48000.0, Settings(64));
            ASSERT_EQ(chain->GetChannelsCapacity(), c.layout.capacity);
            ASSERT_EQ(chain->GetIntermediateStreams().GetCount(), c.layout.intermediates);
            // Two sets of vectors taking turns, then the same set again: the views must name the block's own.
            CTestChannels inputs[2] = {CTestChannels(c.layout.inputs, kSamples),
                                       CTestChannels(c.layout.inputs, kSamples)};
            // Both sets must exist for the whole loop, since the chain may keep views from one
            // block to the next. With a single set, views that still named the previous block's
            // streams would give correct samples and go unnoticed.
            CTestChannels outputs[2] = {CTestChannels(c.layout.outputs, kSamples),
                                        CTestChannels(c.layout.outputs, kSamples)};
            for (int block = 0; block < 4; ++block)
            {
                const int set = block == 3 ? 1 : block % 2;
                // Both sides are filled anew before each block, unlike in the routing test.
                // Samples that landed in the other set's outputs would leave the stale 12345 in
                // this one, where the comparison finds it.
                FillTagged(inputs[set], c.layout.inputs, kSamples);
                FillStale(outputs[set], c.layout.outputs, 12345.0f);
                chain->Process(Context(inputs[set], outputs[set], kSamples));
                for (int o = 0; o < c.layout.outputs; ++o)
                    for (int i = 0; i < kSamples; ++i)
                    {
                        double expected = 0.0;
                        for (int in = 0; in < c.layout.inputs; ++in)
                            expected += static_cast<double>(c.expected[o][in]) * Tag(in, i);
                        ASSERT_EQ(outputs[set][o][i], static_cast<float>(expected))
                            << "block " << block << ", output " << o << ", sample " << i;
                    }
                for (int k = 0; c.layout.intermediatesSilent && k < chain->GetIntermediateStreams().GetCount(); ++k)
                    EXPECT_TRUE(chain->GetIntermediateStreams().GetItem(k).IsSilent())
                        << "block " << block << ", intermediate " << k;
            }
        }
    }

    // A sub-filter as wide as the chain gets the block's own vectors when they hold exactly the chain's channels;
    // a wider output vector, a host working in place (for the first sub-filter) or a layout with an intermediate
    // buffer give it views instead. The samples are the same either way.
    TEST(FilterChainTest, SubFiltersAsWideAsTheChainGetTheBlockVectorsWhenTheyFit)
    {
        // A case says how the context differs from the plain one and which sub-filters must then
        // receive the context's own vectors. That is checked by comparing pointers, because the
        // samples alone cannot tell a view from the vector it stands for.
        struct SVectorsCase
        {
            const char* name;
            // Channels of the context's output vector, and whether the host works in place.
            int outputVectorChannels;
            // The context's outputs pointer is set to its inputs, so the result is found in the
            // input channels and the separate output channels stay unused.
            bool hostInPlace;
            // A 3-channel pass-through among them: Init sizes an intermediate buffer.
            bool widerSubFilter;
            // Direct means that both pointers match: the first sub-filter gets the context's
            // inputs and outputs, and a later one gets the context's outputs on both sides, since
            // it works in place on what the earlier ones wrote.
            bool firstDirect;
            bool laterDirect;
        };
        const SVectorsCase cases[] = {{"the chain's channels", 2, false, false, true, true},
                                      {"a wider output vector", 3, false, false, false, false},
                                      {"a host in place", 2, true, false, false, true},
                                      {"an intermediate buffer", 2, false, true, false, false}};
        constexpr int kSamples = 32;
        // Swapping with unequal weights makes in-place work visible: output 0 needs input 1 and
        // output 1 needs input 0, so a module that overwrote a channel before reading it, or a
        // view naming the wrong channel, would change the result.
        const SSubFilter swap = {2, 2, {{0, 2}, {3, 0}}};
        const SSubFilter mix = {2, 2, {{1, 1}, {1, -1}}};
        const SSubFilter wide = {3, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        for (const SVectorsCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::unique_ptr<CTestChain> chain =
                c.widerSubFilter ? MakeChain(2, 2, {swap, mix, wide, swap}) : MakeChain(2, 2, {swap, mix, swap});
            chain->Init(48000.0, Settings(64));
            // The modules record the pointers and counts of their last block. The last one is
            // looked up through the item count because the case with the wider pass-through has
            // four sub-filters and the others have three.
            auto* first = dynamic_cast<CMatrixModule*>(chain->GetItem(0).GetFilter());
            auto* last = dynamic_cast<CMatrixModule*>(chain->GetItem(chain->GetItemsCount() - 1).GetFilter());
            ASSERT_NE(first, nullptr);
            ASSERT_NE(last, nullptr);

            CTestChannels inputs(2, kSamples);
            CTestChannels outputs(c.outputVectorChannels, kSamples);
            FillTagged(inputs, 2, kSamples);
            FillStale(outputs, c.outputVectorChannels, 12345.0f);
            DSP::CProcessContext context = Context(inputs, outputs, kSamples);
            if (c.hostInPlace)
                context.outputs = context.inputs;
            chain->Process(context);

            // Each expectation compares a conjunction with a flag. Where the flag is false it is
            // enough that one of the two pointers differs, so a case with views does not state
            // which side was replaced.
            EXPECT_EQ(first->m_lastInputs == context.inputs && first->m_lastOutputs == context.outputs, c.firstDirect);
            EXPECT_EQ(last->m_lastInputs == context.outputs && last->m_lastOutputs == context.outputs, c.laterDirect);
            EXPECT_EQ(first->m_lastOutputsCount, 2);
            EXPECT_EQ(last->m_lastInputsCount, 2);
            // swap, mix, swap: out0 = 2 (3 in0 - 2 in1), out1 = 3 (2 in1 + 3 in0) (the wide pass-through changes
            // nothing).
            CTestChannels& result = c.hostInPlace ? inputs : outputs;
            for (int i = 0; i < kSamples; ++i)
            {
                const float in0 = Tag(0, i);
                const float in1 = Tag(1, i);
                const float a = 2.0f * in1;
                const float b = 3.0f * in0;
                const float mixed0 = a + b;
                const float mixed1 = a - b;
                ASSERT_EQ(result[0][i], 2.0f * mixed1) << i;
                ASSERT_EQ(result[1][i], 3.0f * mixed0) << i;
            }
            // The third channel of the wider vector does not belong to the chain's two outputs, so
            // it must still hold the stale value after the block.
            if (c.outputVectorChannels > 2)
            {
                EXPECT_EQ(outputs[2][0], 12345.0f);
            }
        }
    }

    // In a mono chain a sub-filter with 2 outputs counts as min(2, 1) = 1. The limit does not work
    // the other way: a two-output sub-filter in a four-channel chain keeps its 2. Indexes just
    // outside the range, -1 and 3 for three sub-filters, give 0.
    TEST(FilterChainTest, SubFilterOutputsCountIsLimitedByTheChainOutputs)
    {
        std::unique_ptr<CTestChain> chain =
            MakeChain(1, 1, {{2, 2, {{1, 0}, {0, 1}}}, {1, 1, {{1}}}, {3, 1, {{1, 0, 0}}}});
        chain->Init(48000.0, Settings(64));
        EXPECT_EQ(chain->GetSubFilterOutputsCount(0), 1);
        EXPECT_EQ(chain->GetSubFilterOutputsCount(1), 1);
        EXPECT_EQ(chain->GetSubFilterOutputsCount(2), 1);
        EXPECT_EQ(chain->GetSubFilterOutputsCount(-1), 0);
        EXPECT_EQ(chain->GetSubFilterOutputsCount(3), 0);

        std::unique_ptr<CTestChain> wide = MakeChain(4, 4, {{2, 2, {{1, 0}, {0, 1}}}});
        wide->Init(48000.0, Settings(64));
        EXPECT_EQ(wide->GetSubFilterOutputsCount(0), 2);
    }

    // The chain's channels are neither a minimum nor a maximum for its sub-filters. The first one
    // has 1 input and must not see the block's second channel; the second has 3 and must get a
    // third stream, although the block brings only two.
    TEST(FilterChainTest, SubFiltersSeeNoMoreChannelsThanTheirConfiguration)
    {
        auto* first = new CMatrixModule(1, 2);
        auto* second = new CMatrixModule(3, 1);
        CTestChain chain(2);
        chain.AddFilter(first, 1);
        chain.AddFilter(second, 1);
        chain.SetProcessInfo(DSP::CProcessInfo(2, 2));
        chain.Init(48000.0, Settings(64));
        ASSERT_EQ(chain.GetChannelsCapacity(), 3);

        CTestChannels inputs(2, 16);
        CTestChannels outputs(2, 16);
        chain.Process(Context(inputs, outputs, 16));
        EXPECT_EQ(first->m_lastInputsCount, 1);
        EXPECT_EQ(first->m_lastOutputsCount, 2);
        EXPECT_EQ(second->m_lastInputsCount, 3);
        EXPECT_EQ(second->m_lastOutputsCount, 1);
    }

    // Without Init there is no channel layout, and the sub-filter gets the context's outputs on
    // both sides. The result comes from what the outputs held, 3 × 2 = 6; the tagged inputs,
    // doubled, would have given 8192 or more.
    TEST(FilterChainTest, BeforeInitEverySubFilterWorksOnTheOutputs)
    {
        auto* module = new CMatrixModule(1, 1);
        module->SetWeight(0, 0, 2.0f);
        CTestChain chain(1);
        chain.AddFilter(module, 1);

        CTestChannels inputs(1, 8);
        CTestChannels outputs(1, 8);
        FillTagged(inputs, 1, 8);
        FillStale(outputs, 1, 3.0f);
        chain.Process(Context(inputs, outputs, 8));
        EXPECT_EQ(module->m_lastInputs, &outputs.GetStreams());
        EXPECT_EQ(module->m_lastOutputs, &outputs.GetStreams());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(outputs[0][i], 6.0f);
    }

    // Contexts the chain cannot serve are refused without reading or writing past their channels.
    TEST(FilterChainTest, ContextsWithMissingChannelsAreHandledSafely)
    {
        // With weights {1, 1} and {1, 0} a missing second input is easy to recognise: output 0 is
        // a + 0 and output 1 is a, so both must equal the tag of channel 0.
        std::unique_ptr<CTestChain> chain = MakeChain(2, 2, {{2, 2, {{1, 1}, {1, 0}}}});
        chain->Init(48000.0, Settings(32));

        // Too few outputs: the block is skipped and what there is, cleared.
        CTestChannels inputs(2, 32);
        CTestChannels oneOutput(1, 32);
        FillTagged(inputs, 2, 32);
        FillStale(oneOutput, 1, 5.0f);
        chain->Process(Context(inputs, oneOutput, 32));
        // The stale 5 must have become zero in the one channel there is. ProcessSilentInput must
        // then report false for the same context, as nothing in the outputs is active.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(oneOutput[0][i], 0.0f);
        EXPECT_FALSE(chain->ProcessSilentInput(Context(inputs, oneOutput, 32)));

        // Too few inputs: the missing one reads silence.
        CTestChannels oneInput(1, 32);
        CTestChannels outputs(2, 32);
        FillTagged(oneInput, 1, 32);
        chain->Process(Context(oneInput, outputs, 32));
        for (int i = 0; i < 32; ++i)
        {
            EXPECT_EQ(outputs[0][i], Tag(0, i));
            EXPECT_EQ(outputs[1][i], Tag(0, i));
        }

        // No inputs at all.
        DSP::CProcessContext context = Context(inputs, outputs, 32);
        // The outputs still hold the tags of the previous block, so finding zeros in channel 0
        // shows that this block was written and not simply skipped.
        context.inputs = nullptr;
        chain->Process(context);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(outputs[0][i], 0.0f);

        // No outputs: nothing to do.
        context.outputs = nullptr;
        // With neither inputs nor outputs there is nothing to compare: the call has to return
        // without following the null pointers, and the silent path has to report no activity.
        chain->Process(context);
        EXPECT_FALSE(chain->ProcessSilentInput(context));
    }

    // --- Null test ---

    std::uint32_t NextRandom(std::uint32_t& seed)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the product may overflow without undefined
        // behaviour. The state lives in the caller's variable: successive fills continue one
        // sequence, and each run of a test repeats the same one.
        seed = seed * 1664525u + 1013904223u;
        return seed;
    }

    // Any bit pattern: NaNs, infinities, denormals and signed zeros included.
    void FillRandomBits(CTestChannels& channels, int channelsCount, int samplesCount, std::uint32_t& seed)
    {
        for (int c = 0; c < channelsCount; ++c)
            for (int i = 0; i < samplesCount; ++i)
            {
                const std::uint32_t bits = NextRandom(seed);
                // Copying the bytes sets the bit pattern without a numeric conversion, which would
                // turn the integer into an ordinary number and give no NaNs or infinities.
                std::memcpy(&channels[c][i], &bits, sizeof bits);
            }
    }

    // Normal numbers of either sign between 2^-10 and 1, as a cross-fade between equal signals leaves them.
    void FillRandomNormals(CTestChannels& channels, int channelsCount, int samplesCount, std::uint32_t& seed)
    {
        for (int c = 0; c < channelsCount; ++c)
            for (int i = 0; i < samplesCount; ++i)
            {
                const std::uint32_t bits = NextRandom(seed);
                // The shift leaves 23 bits, which float holds exactly, and the OR sets the highest
                // of them. The quotient therefore runs from 4194304 / 8388608 = 0.5 to just below
                // 1; bits of 0 give 0.5. Zeros, denormals and NaNs cannot occur, and the lowest
                // random bit gives the sign.
                const float magnitude = static_cast<float>((bits >> 9) | 0x400000u) / static_cast<float>(1 << 23);
                channels[c][i] = (bits & 1u) != 0 ? -magnitude : magnitude;
            }
    }

    // Compares bytes because == would not do: a NaN is unequal to itself, and -0 equals +0.
    // Channels are compared over the block's samples only, so anything after them is ignored.
    bool BitEqual(CTestChannels& a, CTestChannels& b, int channelsCount, int samplesCount)
    {
        for (int c = 0; c < channelsCount; ++c)
            if (std::memcmp(a[c].data(), b[c].data(), sizeof(float) * static_cast<std::size_t>(samplesCount)) != 0)
                return false;
        return true;
    }

    // Block sizes of 1 and 7 are included besides powers of two, so that code working on groups of
    // samples also has to handle a remainder.
    struct SNullCase
    {
        int modulesCount;
        int blockSize;
    };

    // Identity modules must hand on NaN patterns and the sign of a zero untouched. A chain that
    // scaled, summed or cross-faded the samples on the way could alter such bits, even where the
    // numbers would still compare as equal.
    TEST(FilterChainTest, ChainOfIdentitiesIsBitExact)
    {
        const SNullCase cases[] = {{1, 1}, {1, 32}, {4, 32}, {4, 256}, {16, 7}, {16, 1024}};
        constexpr int kChannels = 2;
        for (const SNullCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.modulesCount << " modules, blocks of " << c.blockSize);
            CTestChain chain(c.modulesCount);
            for (int m = 0; m < c.modulesCount; ++m)
                chain.AddFilter(new CIdentityModule(kChannels), 1);
            chain.Init(48000.0, Settings(c.blockSize));

            CTestChannels inputs(kChannels, c.blockSize);
            CTestChannels outputs(kChannels, c.blockSize);
            // Set outside the block loop, so the four blocks of a case carry different patterns,
            // while each case starts from the same sequence.
            std::uint32_t seed = 7;
            for (int block = 0; block < 4; ++block)
            {
                FillRandomBits(inputs, kChannels, c.blockSize, seed);
                chain.Process(Context(inputs, outputs, c.blockSize));
                ASSERT_TRUE(BitEqual(inputs, outputs, kChannels, c.blockSize)) << "block " << block;
            }
        }
    }

    // Switching identities in and out cross-fades between equal signals, which must leave them unchanged.
    TEST(FilterChainTest, ChainOfIdentitiesStaysBitExactWhileSubFiltersAreSwitched)
    {
        constexpr int kModules = 4;
        constexpr int kChannels = 2;
        constexpr int kBlock = 64;
        CTestChain chain(kModules);
        for (int m = 0; m < kModules; ++m)
        {
            chain.AddFilter(new CIdentityModule(kChannels), 1);
            // The switches are the only parameters the chain is given, one for each sub-filter in
            // the order they are added. The block loop relies on this when it uses a sub-filter's
            // index as the parameter index.
            chain.AddBypassParam("On", true, nullptr);
        }
        chain.SetBypassFadeTime(1.0);
        chain.Init(48000.0, Settings(kBlock));
        CRampHost host(chain);

        CTestChannels inputs(kChannels, kBlock);
        CTestChannels outputs(kChannels, kBlock);
        std::uint32_t seed = 11;
        bool faded = false;
        for (int block = 0; block < 200; ++block)
        {
            if (block % 3 == 0)
            {
                // Two draws in a fixed order: the order of evaluation of function arguments is unspecified.
                const bool on = (NextRandom(seed) & 1u) != 0;
                const int module = static_cast<int>(NextRandom(seed) % kModules);
                host.SetParam(module, on ? 1.0 : 0.0);
            }
            // Ordinary numbers are needed here, unlike in the test without switching: during a
            // fade the samples go through arithmetic, which cannot be expected to return arbitrary
            // NaN or denormal patterns bit for bit.
            FillRandomNormals(inputs, kChannels, kBlock, seed);
            chain.Process(host.BeginBlock(&inputs.GetStreams(), &outputs.GetStreams(), kBlock));
            host.EndBlock();
            ASSERT_TRUE(BitEqual(inputs, outputs, kChannels, kBlock)) << "block " << block;
            // Looks for a bypass manager that is not steady after the block. Without this the test
            // would also pass if no switch took effect and the samples just ran through.
            for (int m = 0; m < kModules; ++m)
                faded = faded || chain.GetItem(m).GetBypassManager()->GetState() != DSP::CFilterBypassManager::kSteady;
        }
        EXPECT_TRUE(faded);
    }

    // --- Switched-off sub-filters at rest ---

    // A ramp module whose silence leaves it at rest, counting the blocks it gets. A sink takes the channels and
    // produces none, as a meter or an analyser does.
    class CRestingModule : public PellamTest::CRampModule
    {
    public:
        // The sink's process info has the module's channels as inputs and 0 outputs. It is built
        // in either mode, and the flag decides which info the module reports.
        explicit CRestingModule(int channelsCount, bool sink = false)
            : PellamTest::CRampModule(channelsCount), m_sink(sink), m_sinkInfo(channelsCount, 0)
        {}
        // Clone depends on this copy constructor. A copy takes over the sink flag and also the
        // call counts its source has reached, so it does not start from zero.
        CRestingModule(const CRestingModule&) = default;

        IFilter* Clone() const override { return new CRestingModule(*this); }

        // Returns a reference, so both infos have to be objects that outlive the call: one is a
        // member of this class, the other comes from the base class.
        const DSP::IProcessInfo& GetProcessInfo() const override
        {
            return m_sink ? m_sinkInfo : PellamTest::CRampModule::GetProcessInfo();
        }

        // Counts first and then leaves the work to the ramp module. The two counters tell apart
        // what samples cannot: whether a block reached the module, and whether it came by the
        // normal or by the silent path.
        void Process(const DSP::CProcessContext& context) override
        {
            ++m_processCalls;
            PellamTest::CRampModule::Process(context);
        }

        bool ProcessSilentInput(const DSP::CProcessContext& context) override
        {
            ++m_silentCalls;
            return PellamTest::CRampModule::ProcessSilentInput(context);
        }

        int m_processCalls = 0;
        int m_silentCalls = 0;

    protected:
        // Tells the caller that nothing remains to be flushed once silence has been run. This is
        // what lets the module rest after a single silent block, on which the counts in the tests
        // are built.
        bool IsIdleAfterSilence() override { return true; }

    private:
        bool m_sink;
        DSP::CProcessInfo m_sinkInfo;
    };

    // Two switched-off sub-filters ahead of an identity: the first one takes the chain's inputs (its block copies
    // them), the second one works in place. Once at rest they are left out of the blocks, and every change reaches
    // them at the very next block: variations, a new value, a reset, switching on and off again; blocks of silence
    // and of new input come out exactly as input. Sinks (no outputs) work on the outputs too; switched on, they
    // leave the signal as it is. A last sub-filter wider than the chain gives every sub-filter in place views of
    // its counts (with an intermediate buffer), which the blocks left out build as the others do.
    TEST(FilterChainTest, SwitchedOffSubFiltersAtRestFollowEveryChangeAtTheNextBlock)
    {
        // The four properties select between separate and shared buffers, modules with and without
        // outputs, and direct vectors or views. The same sequence of changes runs for each
        // combination in the table, with the same expected call counts.
        struct SRestCase
        {
            int channels;
            bool hostInPlace;
            bool sinks;
            bool widerLast;
        };
        const SRestCase cases[] = {{1, false, false, false}, {2, false, false, false}, {1, true, false, false},
                                   {2, true, false, false},  {1, false, true, false},  {2, false, true, false},
                                   {1, true, true, false},   {2, true, true, false},   {1, false, true, true},
                                   {2, true, true, true},    {1, true, false, true},   {2, false, false, true}};
        constexpr int kBlock = 32;
        for (const SRestCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.channels << " channels" << (c.hostInPlace ? ", host in place" : "")
                                            << (c.sinks ? ", sinks" : "") << (c.widerLast ? ", wider last" : ""));
            CTestChain chain(3);
            CRestingModule* modules[2] = {new CRestingModule(c.channels, c.sinks),
                                          new CRestingModule(c.channels, c.sinks)};
            int gainParams[2] = {-1, -1};
            int switchParams[2] = {-1, -1};
            for (int m = 0; m < 2; ++m)
            {
                chain.AddFilter(modules[m], 1);
                gainParams[m] = chain.MapInputParam(PellamTest::CRampModule::kGain, nullptr);
                switchParams[m] = chain.AddBypassParam(m == 0 ? "A On" : "B On", false, nullptr);
            }
            // The wider matrix gets no weights and is expected to pass its channels on unchanged,
            // just as the identity does. Its extra channel raises the capacity by one, which
            // accounts for the one intermediate buffer checked below.
            if (c.widerLast)
                chain.AddFilter(new CMatrixModule(c.channels + 1, c.channels + 1), 1);
            else
                chain.AddFilter(new CIdentityModule(c.channels), 1);
            chain.SetProcessInfo(DSP::CProcessInfo(c.channels, c.channels));
            // With no fade time a switch is complete at once. A fade would mix signals over some
            // samples, and the comparison with exactly 1 × or 0.5 × the input would fail during
            // it.
            chain.SetBypassFadeTime(0.0);
            chain.Init(48000.0, Settings(kBlock));
            ASSERT_EQ(chain.GetIntermediateStreams().GetCount(), c.widerLast ? 1 : 0);
            ASSERT_GE(gainParams[1], 0);
            ASSERT_GE(switchParams[1], 0);

            // The values, and a variations record of blocks that change nothing, kept alike.
            DSP::CFilterProperties values;
            // The flags are cleared after set-up because a dirty flag tells the chain that a value
            // changed. Left set, they would hand over the whole set of values with the first
            // change and wake modules that must stay at rest.
            values.SetupFromFilter(chain);
            values.ClearDirtyFlags();
            DSP::CFilterPropertiesVariations variations;
            variations.Setup(chain, 1);
            variations.GetStartProperties().ClearDirtyFlags();
            variations.GetEndProperties().ClearDirtyFlags();
            // Marks just this one parameter dirty, hands the values over and clears the flags
            // again, so the next change does not repeat it. Both variation snapshots take the
            // value without being marked, so start and end stay equal and go on describing a block
            // in which nothing changes.
            auto set = [&](int index, double value) {
                values.GetParamsValues().SetValue(index, value);
                values.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
                chain.SetInputProperties(values);
                values.ClearDirtyFlags();
                for (DSP::CFilterProperties* snapshot :
                     {&variations.GetStartProperties(), &variations.GetEndProperties()})
                    snapshot->GetParamsValues().SetValue(index, value);
            };

            CTestChannels inputs(c.channels, kBlock);
            CTestChannels separate(c.channels, kBlock);
            CTestChannels& outputs = c.hostInPlace ? inputs : separate;
            CTestChannels expected(c.channels, kBlock);
            std::uint32_t seed = 5;
            int block = 0;
            // One block of new input (or silence); the chain's output must be gain × input.
            auto run = [&](bool withVariations = false, bool silent = false, float gain = 1.0f) {
                // The expected samples are computed before the chain runs, because with a host in
                // place the outputs are the inputs and the originals are gone afterwards. A gain
                // of 0.5 halves these floats exactly, which allows the comparison bit by bit.
                FillRandomNormals(inputs, c.channels, kBlock, seed);
                for (int ch = 0; ch < c.channels; ++ch)
                    for (int i = 0; i < kBlock; ++i)
                        expected[ch][i] = silent ? 0.0f : gain * inputs[ch][i];
                DSP::CProcessContext context = Context(inputs, outputs, kBlock);
                if (withVariations)
                    context.variations = &variations;
                if (silent)
                {
                    // The random samples drawn above are overwritten with zeros for a silent
                    // block, so it consumes as many random numbers as any other block.
                    for (int ch = 0; ch < c.channels; ++ch)
                        std::fill(inputs[ch].begin(), inputs[ch].end(), 0.0f);
                    chain.ProcessSilentInput(context);
                }
                else
                {
                    chain.Process(context);
                }
                EXPECT_TRUE(BitEqual(expected, outputs, c.channels, kBlock)) << "block " << block;
                ++block;
            };
            auto silentCalls = [&](int m) { return modules[m]->m_silentCalls; };

            // The first block runs each module's silence once; from then on they rest.
            run();
            EXPECT_EQ(silentCalls(0), 1);
            EXPECT_EQ(silentCalls(1), 1);
            run();
            run();
            EXPECT_EQ(silentCalls(0), 1);
            EXPECT_EQ(silentCalls(1), 1);

            // Variations: both run in that block, then rest again.
            run(true);
            EXPECT_EQ(silentCalls(0), 2);
            EXPECT_EQ(silentCalls(1), 2);
            run();
            EXPECT_EQ(silentCalls(0), 2);
            EXPECT_EQ(silentCalls(1), 2);

            // A new value reaches only its own module, at the next block.
            for (int m = 0; m < 2; ++m)
            {
                set(gainParams[m], 0.5);
                run();
                // For m = 0 the counts are then 3 and 2, as the second module has not been
                // touched; for m = 1 they are 3 and 3. The block after that adds nothing, so the
                // module is back at rest.
                EXPECT_EQ(silentCalls(m), 3);
                EXPECT_EQ(silentCalls(1 - m), m == 0 ? 2 : 3);
                run();
                EXPECT_EQ(silentCalls(m), 3);
            }

            // Silence and new input pass as before and leave the modules at rest.
            run(false, true);
            run();
            // Still 3 after one silent and one normal block: a switched-off module at rest is left
            // out of both paths, and silence at the chain's input does not count as a change.
            EXPECT_EQ(silentCalls(0), 3);
            EXPECT_EQ(silentCalls(1), 3);

            // A reset: both run their silence again at the next block.
            chain.Reset();
            run();
            // Reset may have cleared the state that made the modules count as idle, so each has to
            // run its silence once more, which takes the counts from 3 to 4.
            EXPECT_EQ(silentCalls(0), 4);
            EXPECT_EQ(silentCalls(1), 4);

            // Switched on: the module processes the very next block, at the gain set while it was off.
            for (int m = 0; m < 2; ++m)
            {
                // One module is on at a time, so the output is 0.5 × the input and not 0.25 ×,
                // although both gains were set to 0.5 earlier. A sink produces no outputs, so its
                // gain does not reach the signal and the factor stays 1.
                const int processCalls = modules[m]->m_processCalls;
                set(switchParams[m], 1.0);
                run(false, false, c.sinks ? 1.0f : 0.5f);
                EXPECT_EQ(modules[m]->m_processCalls, processCalls + 1);
                // Off again: its next block is a silent one, then it rests.
                set(switchParams[m], 0.0);
                const int calls = silentCalls(m);
                run();
                EXPECT_EQ(silentCalls(m), calls + 1);
                run();
                EXPECT_EQ(silentCalls(m), calls + 1);
                // Checked after two blocks with the module off: the one normal call came from the
                // single block in which it was on, and the blocks since then used the silent path
                // or left it out.
                EXPECT_EQ(modules[m]->m_processCalls, processCalls + 1);
            }
        }
    }

    // Keeps the events a chain sends.
    class CEventsRecorder : public Pellam::Audio::MIDI::IMIDITarget
    {
    public:
        bool SendEvent(const Pellam::Audio::MIDI::IConstMIDIEvent& event) override
        {
            // Stores an event object of its own, because the chain passes a reference to an
            // interface and the test reads the data after the block has returned.
            m_events.emplace_back(event);
            return true;
        }

        // Goes through SendEvent for each event in order, so the record looks the same whether the
        // chain sends events singly or as a list.
        bool SendEvents(const Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>& events) override
        {
            for (int i = 0; i < events.GetCount(); ++i)
                SendEvent(events.GetItem(i));
            return true;
        }

        std::vector<Pellam::Audio::MIDI::CMIDIEvent> m_events;
    };

    // A host with a MIDI output: the switched-off sub-filter still rests after its first silent block, and every
    // block, rested or not, passes the host's events on around it exactly as the first one did.
    // A first sub-filter narrower than the chain gets the block's own vectors too when its views would name them
    // one for one: as many streams on each side as it has channels, none of them an intermediate buffer, and
    // nothing above its outputs to pass on. The samples are the same either way, also with a switched-off
    // sub-filter at rest after it.
    TEST(FilterChainTest, AFirstSubFilterWhoseViewsWouldNameTheBlockStreamsGetsTheVectors)
    {
        // With restingSecond set, the second matrix is not read and its entry in the table stays
        // {}. The module used instead is switched off and one channel wide, so it must leave the
        // first sub-filter's result as it is.
        struct SFirstCase
        {
            const char* name;
            int inputs;
            int outputs;
            SSubFilter first;
            // After it: a matrix, or a switched-off one-channel module at rest.
            bool restingSecond;
            SSubFilter second;
            bool firstDirect;
            float expected[kMaxMatrix][kMaxMatrix];
        };
        // The second case shows why views are needed: the first sub-filter writes a + 2b to the
        // single output, while b must still reach the second one through an intermediate buffer,
        // giving a + 2b + 5b = a + 7b. In the first case nobody reads channel 1, and 3 × (a + 2b)
        // gives {3, 6} without any buffer.
        const SFirstCase cases[] = {
            {"2 in 1 out, then mono", 2, 1, {2, 1, {{1, 2}}}, false, {1, 1, {{3}}}, true, {{3, 6}}},
            {"2 in 1 out, channel 1 read after it", 2, 1, {2, 1, {{1, 2}}}, false, {2, 1, {{1, 5}}}, false, {{1, 7}}},
            {"a first sub-filter with more outputs than the chain",
             2,
             1,
             {2, 2, {{1, 2}, {0, 1}}},
             false,
             {2, 1, {{1, 5}}},
             false,
             {{1, 7}}},
            {"a first sub-filter with fewer inputs than the block",
             2,
             2,
             {1, 1, {{3}}},
             false,
             {2, 2, {{1, 0}, {0, 1}}},
             false,
             {{3, 0}, {0, 1}}},
            {"3 in 2 out, then a one-channel module at rest",
             3,
             2,
             {3, 2, {{1, 1, 0}, {0, 1, 1}}},
             true,
             {},
             true,
             {{1, 1, 0}, {0, 1, 1}}},
        };
        constexpr int kSamples = 32;
        for (const SFirstCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CTestChain chain(2);
            CMatrixModule* first = MakeMatrix(c.first);
            chain.AddFilter(first, 1);
            if (c.restingSecond)
            {
                chain.AddFilter(new CRestingModule(1), 1);
                ASSERT_GE(chain.AddBypassParam("B On", false, nullptr), 0);
            }
            else
            {
                chain.AddFilter(MakeMatrix(c.second), 1);
            }
            chain.SetProcessInfo(DSP::CProcessInfo(c.inputs, c.outputs));
            chain.SetBypassFadeTime(0.0);
            chain.Init(48000.0, Settings(kSamples));

            // Two sets of vectors taking turns: the views must name the block's own streams. The switched-off
            // module runs its silence in the first block and rests in the others.
            CTestChannels inputSets[2] = {CTestChannels(c.inputs, kSamples), CTestChannels(c.inputs, kSamples)};
            CTestChannels outputSets[2] = {CTestChannels(c.outputs, kSamples), CTestChannels(c.outputs, kSamples)};
            for (int block = 0; block < 4; ++block)
            {
                CTestChannels& inputs = inputSets[block % 2];
                CTestChannels& outputs = outputSets[block % 2];
                FillTagged(inputs, c.inputs, kSamples);
                FillStale(outputs, c.outputs, 12345.0f);
                const DSP::CProcessContext context = Context(inputs, outputs, kSamples);
                chain.Process(context);
                EXPECT_EQ(first->m_lastInputs == context.inputs && first->m_lastOutputs == context.outputs,
                          c.firstDirect)
                    << "block " << block;
                EXPECT_EQ(first->m_lastInputsCount, c.first.inputs);
                // The outputs a sub-filter sees are bounded by the channel capacity, not by the
                // chain's outputs. The case with 2 outputs in a chain of 1 still gets both
                // streams, the second being an intermediate buffer.
                EXPECT_EQ(first->m_lastOutputsCount, std::min(c.first.outputs, chain.GetChannelsCapacity()));
                for (int o = 0; o < c.outputs; ++o)
                    for (int i = 0; i < kSamples; ++i)
                    {
                        double expected = 0.0;
                        for (int in = 0; in < c.inputs; ++in)
                            expected += static_cast<double>(c.expected[o][in]) * Tag(in, i);
                        ASSERT_EQ(outputs[o][i], static_cast<float>(expected))
                            << "block " << block << ", output " << o << ", sample " << i;
                    }
            }
        }
    }

    // Leaving a module out of a block must not cut the events off with it. The first block runs
    // the module's silence and serves as the reference; the later ones skip the module and have to
    // send the same events.
    TEST(FilterChainTest, ASwitchedOffSubFilterAtRestPassesTheBlocksMIDIOnAroundIt)
    {
        using CEvents =
            Pellam::CoreUtilities::TCollection<Pellam::Audio::MIDI::CMIDIEvent, Pellam::Audio::MIDI::IConstMIDIEvent,
                                               Pellam::Containers::IConstVector<Pellam::Audio::MIDI::IConstMIDIEvent>>;
        constexpr int kBlock = 32;
        for (const bool hostInPlace : {false, true})
        {
            SCOPED_TRACE(hostInPlace ? "host in place" : "separate outputs");
            CTestChain chain(2);
            CRestingModule* module = new CRestingModule(1);
            chain.AddFilter(module, 1);
            chain.AddBypassParam("A On", false, nullptr);
            chain.AddFilter(new CIdentityModule(1), 1);
            chain.SetProcessInfo(DSP::CProcessInfo(1, 1));
            chain.SetBypassFadeTime(0.0);
            chain.Init(48000.0, Settings(kBlock));

            // A note-on and the matching note-off for note 60. They differ in status byte and time
            // stamp, so a lost, repeated or reordered event can be recognised from these two
            // fields.
            Pellam::Audio::MIDI::CMIDIEvent notes[2];
            notes[0].m_Data[0] = 0x90;
            notes[0].m_Data[1] = 60;
            notes[0].m_TimeStamp = 3.0;
            notes[1].m_Data[0] = 0x80;
            notes[1].m_Data[1] = 60;
            notes[1].m_TimeStamp = 17.0;
            const CEvents events(notes, 2);
            CEventsRecorder target;

            CTestChannels inputs(1, kBlock);
            CTestChannels separate(1, kBlock);
            CTestChannels& outputs = hostInPlace ? inputs : separate;
            std::uint32_t seed = 11;
            std::size_t firstCount = 0;
            for (int block = 0; block < 6; ++block)
            {
                SCOPED_TRACE(block);
                FillRandomNormals(inputs, 1, kBlock, seed);
                // A copy, because with the host in place the chain writes over the samples it was
                // given, and the comparison below needs the originals.
                const std::vector<float> input = inputs[0];
                DSP::CProcessContext context = Context(inputs, outputs, kBlock);
                context.midiInput = &events;
                context.midiOutput = &target;
                target.m_events.clear();
                chain.Process(context);
                EXPECT_EQ(module->m_silentCalls, 1);
                EXPECT_EQ(std::memcmp(outputs[0].data(), input.data(), kBlock * sizeof(float)), 0);
                // The number sent in the first block is taken as it comes and not fixed at 2. The
                // loop below accepts whole repetitions of the pair: four events, for instance,
                // must be on, off, on, off, as i % 2 runs 0, 1, 0, 1.
                if (block == 0)
                    firstCount = target.m_events.size();
                ASSERT_EQ(target.m_events.size(), firstCount);
                ASSERT_GE(firstCount, 2u);
                for (std::size_t i = 0; i < firstCount; ++i)
                {
                    EXPECT_EQ(target.m_events[i].m_Data[0], notes[i % 2].m_Data[0]);
                    EXPECT_EQ(target.m_events[i].m_TimeStamp, notes[i % 2].m_TimeStamp);
                }
            }
        }
    }

    // --- Tail and latency ---

    struct SSumCase
    {
        const char* name;
        std::vector<int> values;
        int expected;
    };

    TEST(FilterChainTest, TailIsTheSumUnlessOneIsUnbounded)
    {
        // A negative tail stands for an unbounded one and wins over the sum wherever it occurs.
        // Adding it instead would give 10 - 5 = 5 for {10, -5}, where -1 is expected. A sum too
        // large for int stops at INT_MAX and must not wrap into the negative, unbounded range.
        const SSumCase cases[] = {
            {"no sub-filter", {}, 0},
            {"one", {100}, 100},
            {"sum", {100, 200, 3}, 303},
            {"unbounded in the middle", {100, -1, 50}, -1},
            {"unbounded first", {-1, 10}, -1},
            {"unbounded last", {10, -1}, -1},
            {"another negative tail counts as unbounded", {10, -5}, -1},
            {"sum beyond int", {INT_MAX, 1}, INT_MAX},
        };
        for (const SSumCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CTestChain chain(static_cast<int>(c.values.size()));
            for (int value : c.values)
            {
                auto* module = new CMatrixModule(1, 1);
                module->SetTail(value);
                chain.AddFilter(module, 1);
            }
            // Asked without Init, so the sum has to come from the sub-filters as they were added.
            // The empty chain, built for 0 sub-filters, must give 0.
            EXPECT_EQ(chain.GetTailSize(), c.expected);
        }
    }

    TEST(FilterChainTest, LatencyIsTheSumBypassedSubFiltersIncluded)
    {
        // A negative value is treated differently here than for tails: {64, -10} gives 64, so it
        // adds nothing and takes nothing away. The sums are the same with the first sub-filter
        // bypassed, since the delay a host compensates for must not jump when something is
        // switched.
        const SSumCase cases[] = {
            {"no sub-filter", {}, 0},
            {"sum", {64, 128}, 192},
            {"with a zero", {64, 0, 128, 1}, 193},
            {"a negative one counts as none", {64, -10}, 64},
            {"sum beyond int", {INT_MAX, 64}, INT_MAX},
        };
        for (bool bypassed : {false, true})
            for (const SSumCase& c : cases)
            {
                SCOPED_TRACE(testing::Message() << c.name << (bypassed ? ", first bypassed" : ""));
                CTestChain chain(static_cast<int>(c.values.size()));
                for (std::size_t i = 0; i < c.values.size(); ++i)
                {
                    auto* module = new CMatrixModule(2, 2);
                    module->SetLatency(c.values[i]);
                    chain.AddFilter(module, 1);
                    // The call names no sub-filter, so it is made right after the first one has
                    // been added and before the next one joins the chain.
                    if (bypassed && i == 0)
                        chain.BypassFilter();
                }
                // The bypass manager reserves a dry delay line of the latency: none can hold INT_MAX samples.
                if (c.expected < INT_MAX)
                    chain.Init(48000.0, Settings(64));
                EXPECT_EQ(chain.GetLatency(), c.expected);
            }
    }

    // --- Set-up ---

    struct SInitCase
    {
        // Weights are left at {} in this table because only the sizes are compared; the blocks run
        // at the end look at allocations, not at samples.
        const char* name;
        int inputs;
        int outputs;
        std::vector<SSubFilter> subFilters;
        int maxBlockSize;
        int capacity;
        int intermediates;
        // Where no intermediate buffer is expected this is 0 and not compared, as the loop over
        // the buffers does not run.
        int intermediateSamples;
    };

    // The capacity is the widest of the chain's inputs, its outputs and the sub-filters' channels:
    // 3 inputs, 1 output and a mono sub-filter give 3. A block size of -1, meaning unknown, must
    // lead to buffers of 256 samples.
    TEST(FilterChainTest, InitSizesTheChannelCapacityAndIntermediateBuffers)
    {
        const SInitCase cases[] = {
            {"mono chain, stereo sub-filter", 1, 1, {{2, 2, {}}}, 128, 2, 1, 128},
            {"unknown block size", 1, 1, {{2, 2, {}}}, -1, 2, 1, 256},
            {"stereo chain, stereo sub-filters", 2, 2, {{2, 2, {}}, {2, 2, {}}}, 64, 2, 0, 0},
            {"1 in 2 out", 1, 2, {{1, 2, {}}, {2, 2, {}}}, 64, 2, 1, 64},
            {"wider chain than its sub-filters", 3, 1, {{1, 1, {}}}, 32, 3, 2, 32},
            {"three-channel sub-filter", 1, 2, {{3, 3, {}}}, 16, 3, 2, 16},
        };
        for (const SInitCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            std::unique_ptr<CTestChain> chain = MakeChain(c.inputs, c.outputs, c.subFilters);
            chain->Init(48000.0, Settings(c.maxBlockSize));
            EXPECT_EQ(chain->GetChannelsCapacity(), c.capacity);
            ASSERT_EQ(chain->GetIntermediateStreams().GetCount(), c.intermediates);
            for (int k = 0; k < c.intermediates; ++k)
            {
                // Two different things: the length the stream shows must match the prepared block
                // exactly, while the storage behind it may be larger.
                EXPECT_EQ(chain->GetIntermediateStreams().GetItem(k).GetSamplesCount(), c.intermediateSamples);
                EXPECT_GE(chain->GetIntermediateCapacity(k), c.intermediateSamples);
            }

            // A block of the size Init prepared for allocates nothing, the first one included.
            const int samplesCount = c.maxBlockSize >= 0 ? c.maxBlockSize : 256;
            CTestChannels inputs(c.inputs, samplesCount);
            CTestChannels outputs(c.outputs, samplesCount);
            const DSP::CProcessContext context = Context(inputs, outputs, samplesCount);
            // Created after the channels and the context, so that their own allocations stay out
            // of the count. Both the normal and the silent path must work with what Init has
            // reserved.
            PellamTest::CAllocationCounter counter;
            chain->Process(context);
            chain->ProcessSilentInput(context);
            EXPECT_EQ(counter.GetCount(), 0);
        }
    }

    // Each Init lays the channels out again for the configuration it chooses.
    TEST(FilterChainTest, ReinitFollowsTheChosenConfiguration)
    {
        // The same three-channel sub-filter needs a different number of buffers for each
        // configuration: 3 - 1 = 2 when the chain runs in mono and 3 - 2 = 1 in stereo, while the
        // capacity stays 3. A second Init that kept the old layout would still show 2.
        CTestChain chain(1);
        chain.AddFilter(new CMatrixModule(3, 3), 1);
        chain.SetProcessInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(2));
        DSP::CProcessingSettings mono = Settings(64);
        mono.ioConfigurationIndex = 0;
        chain.Init(48000.0, mono);
        EXPECT_EQ(chain.GetChannelsCapacity(), 3);
        EXPECT_EQ(chain.GetIntermediateStreams().GetCount(), 2);

        chain.Init(48000.0, Settings(64));
        EXPECT_EQ(chain.GetChannelsCapacity(), 3);
        EXPECT_EQ(chain.GetIntermediateStreams().GetCount(), 1);

        CTestChannels inputs(2, 64);
        CTestChannels outputs(2, 64);
        FillTagged(inputs, 2, 64);
        // The matrix has been given no weights and must pass its channels on unchanged. Stereo
        // tags coming out in place show that the streams, too, follow the second configuration and
        // not just the counts.
        chain.Process(Context(inputs, outputs, 64));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(outputs[c][i], Tag(c, i));
    }

    // --- Silent input ---

    class FilterChainSilentTest : public testing::Test
    {
    protected:
        static constexpr int kSamples = 32;

        // Three mono sub-filters: the first with a tail, the second a generator or not, the third doubling.
        void Compose(int firstTail, bool generator)
        {
            // The plain pointers are for reading counts and results; the modules belong with the
            // chain that is built below. Calling this again replaces the chain, so the pointers
            // must be set together with it.
            m_first = new CMatrixModule(1, 1);
            m_first->SetTail(firstTail);
            m_second = new CMatrixModule(1, 1);
            m_second->SetTail(0);
            m_second->SetGenerator(generator);
            // The offset is what the generator puts out on silent input. With 0.25 here and the
            // doubling after it, the chain gives 0.5, which also shows that the third sub-filter
            // has run.
            m_second->SetOffset(0, 0.25f);
            m_third = new CMatrixModule(1, 1);
            m_third->SetWeight(0, 0, 2.0f);
            m_third->SetTail(0);
            m_chain = std::make_unique<CTestChain>(3);
            m_chain->AddFilter(m_first, 1);
            m_chain->AddFilter(m_second, 1);
            m_chain->AddFilter(m_third, 1);
            m_chain->Init(48000.0, Settings(kSamples));
        }

        // One block of signal, so that a tail has something to flush.
        void ProcessSignal()
        {
            FillTagged(m_inputs, 1, kSamples);
            m_chain->Process(Context(m_inputs, m_outputs, kSamples));
            // Has to come last, so that the counts the tests read describe the silent block alone
            // and not the block of signal before it.
            ResetCounts();
        }

        bool ProcessSilence()
        {
            // The order matters: filling takes the silent flag off, so the flag is set afterwards.
            // The 99 in the outputs makes sure that zeros found there later were written by the
            // chain.
            FillStale(m_inputs, 1, 0.0f);
            m_inputs.GetStreams().GetItem(0).SetSilent(true);
            FillStale(m_outputs, 1, 99.0f);
            return m_chain->ProcessSilentInput(Context(m_inputs, m_outputs, kSamples));
        }

        void ResetCounts()
        {
            for (CMatrixModule* module : {m_first, m_second, m_third})
            {
                module->m_processCalls = 0;
                module->m_silentCalls = 0;
            }
        }

        CMatrixModule* m_first = nullptr;
        CMatrixModule* m_second = nullptr;
        CMatrixModule* m_third = nullptr;
        std::unique_ptr<CTestChain> m_chain;
        CTestChannels m_inputs{1, kSamples};
        CTestChannels m_outputs{1, kSamples};
    };

    // The silent path goes from one sub-filter to the next until one reports activity. The first
    // has no tail and returns false, the generator returns true, and from there on the third must
    // get a normal Process call, since its input is no longer silence: 0.25 × 2 = 0.5.
    TEST_F(FilterChainSilentTest, AGeneratorAfterAnExpiredTailStartsTheActivePhase)
    {
        Compose(0, true);
        ProcessSignal();
        EXPECT_TRUE(ProcessSilence());
        EXPECT_EQ(m_first->m_silentCalls, 1);
        EXPECT_FALSE(m_first->m_lastSilentResult);
        EXPECT_EQ(m_first->m_processCalls, 0);
        EXPECT_EQ(m_second->m_silentCalls, 1);
        EXPECT_TRUE(m_second->m_lastSilentResult);
        EXPECT_EQ(m_third->m_silentCalls, 0);
        EXPECT_EQ(m_third->m_processCalls, 1);
        for (int i = 0; i < kSamples; ++i)
            ASSERT_EQ(m_outputs[0][i], 0.5f) << "sample " << i;
    }

    // A tail of 1000 samples outlasts the silent block of 32, so the first sub-filter still
    // returns true. The second must therefore process the remains normally, even though it would
    // have nothing to say on silence itself.
    TEST_F(FilterChainSilentTest, ARunningTailMakesEveryLaterSubFilterProcess)
    {
        Compose(1000, false);
        ProcessSignal();
        EXPECT_TRUE(ProcessSilence());
        EXPECT_EQ(m_first->m_silentCalls, 1);
        EXPECT_TRUE(m_first->m_lastSilentResult);
        EXPECT_EQ(m_second->m_silentCalls, 0);
        EXPECT_EQ(m_second->m_processCalls, 1);
        EXPECT_EQ(m_third->m_processCalls, 1);
    }

    // With no tail and no generator each sub-filter returns false, so all three take the silent
    // path once. The chain then returns false as well, and the output has to be both flagged
    // silent and filled with zeros, as a reader may rely on either.
    TEST_F(FilterChainSilentTest, WhenEverySubFilterOnlyClearsTheOutputsAreSilent)
    {
        Compose(0, false);
        ProcessSignal();
        EXPECT_FALSE(ProcessSilence());
        for (CMatrixModule* module : {m_first, m_second, m_third})
        {
            EXPECT_EQ(module->m_silentCalls, 1);
            EXPECT_EQ(module->m_processCalls, 0);
        }
        EXPECT_TRUE(m_outputs.GetStreams().GetItem(0).IsSilent());
        for (int i = 0; i < kSamples; ++i)
            ASSERT_EQ(m_outputs[0][i], 0.0f);
    }

    // Channels above the first sub-filter's outputs are cleared, and a later sub-filter that runs its silent
    // path leaves them so.
    TEST(FilterChainTest, SilentInputClearsChannelsAboveTheFirstSubFilter)
    {
        // Both sub-filters are mono in a chain with 2 outputs, so neither writes output 1. The 42
        // left there must be cleared by the chain itself, while output 0 carries the generator's
        // 0.25 and makes the return value true.
        auto* first = new CMatrixModule(1, 1);
        first->SetTail(0);
        auto* second = new CMatrixModule(1, 1);
        second->SetGenerator(true);
        second->SetOffset(0, 0.25f);
        CTestChain chain(2);
        chain.AddFilter(first, 1);
        chain.AddFilter(second, 1);
        chain.SetProcessInfo(DSP::CProcessInfo(1, 2));
        chain.Init(48000.0, Settings(16));

        CTestChannels inputs(1, 16);
        CTestChannels outputs(2, 16);
        inputs.GetStreams().GetItem(0).SetSilent(true);
        FillStale(outputs, 2, 42.0f);
        EXPECT_TRUE(chain.ProcessSilentInput(Context(inputs, outputs, 16)));
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(outputs[0][i], 0.25f);
            EXPECT_EQ(outputs[1][i], 0.0f);
        }
        EXPECT_TRUE(outputs.GetStreams().GetItem(1).IsSilent());
    }

    // --- Copies ---

    TEST(FilterChainTest, CloneProcessesLikeItsSource)
    {
        // The chain uses an intermediate buffer and several widths, so a copy has much to get
        // right. From input x come x and 2x, then 21x and x; the third sub-filter adds its third
        // input, which is silent, and leaves 21x and x.
        auto source = MakeChain(1, 2, {{1, 2, {{1}, {2}}}, {2, 2, {{1, 10}, {-1, 1}}}, {3, 3, {{1, 0, 1}, {0, 1, 1}}}});
        source->Init(48000.0, Settings(64));

        CTestChannels inputs(1, 64);
        CTestChannels expected(2, 64);
        CTestChannels actual(2, 64);
        FillTagged(inputs, 1, 64);
        source->Process(Context(inputs, expected, 64));

        std::unique_ptr<CTestChain> clone(dynamic_cast<CTestChain*>(source->Clone()));
        EXPECT_EQ(clone->GetChannelsCapacity(), source->GetChannelsCapacity());
        EXPECT_EQ(clone->GetIntermediateStreams().GetCount(), source->GetIntermediateStreams().GetCount());
        // The source is destroyed before the clone runs. A clone whose views still pointed at the
        // source's buffers or sub-filters would now be using freed memory instead of quietly
        // giving the right samples.
        source.reset();

        // Before its own Init: it rebuilds its views from what it copied.
        clone->Process(Context(inputs, actual, 64));
        EXPECT_TRUE(BitEqual(expected, actual, 2, 64));

        clone->Init(48000.0, Settings(64));
        // Wipes the result of the previous run. Without it a block that wrote nothing after the
        // new Init would still match.
        FillStale(actual, 2, 0.0f);
        clone->Process(Context(inputs, actual, 64));
        EXPECT_TRUE(BitEqual(expected, actual, 2, 64));
    }

    // --- Real-time ---

    // Sub-filters switched by their bypass parameters mid-fade, parameter ramps, silent blocks and block sizes up
    // to the maximum: nothing allocates, from the first block on.
    TEST(FilterChainTest, BlocksAllocateNothingWhileSubFiltersChange)
    {
        constexpr int kMaxBlock = 256;
        auto* rampA = new CRampModule(2);
        auto* rampB = new CRampModule(2);
        CTestChain chain(5);
        chain.AddFilter(rampA, 1);
        // A parameter belongs to the sub-filter added last, so each AddBypassParam and
        // MapInputParam call stands directly after the AddFilter it refers to. Moving one below
        // the next AddFilter would tie it to another module.
        const int switchA = chain.AddBypassParam("A On", true, nullptr);
        const int gainA = chain.MapInputParam(CRampModule::kGain, nullptr);
        chain.AddFilter(MakeMatrix({2, 1, {{1, 1}}}), 1);
        chain.AddFilter(MakeMatrix({1, 2, {{1}, {-1}}}), 1);
        chain.AddFilter(rampB, 1);
        const int switchB = chain.AddBypassParam("B On", true, nullptr);
        const int offsetB = chain.MapInputParam(CRampModule::kOffset, nullptr);
        chain.AddFilter(MakeMatrix({3, 3, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}}), 1);
        chain.SetProcessInfo(DSP::CProcessInfo(2, 2));
        chain.SetBypassFadeTime(2.0);
        chain.Init(48000.0, Settings(kMaxBlock));
        CRampHost host(chain);

        CTestChannels inputs(2, kMaxBlock);
        CTestChannels outputs(2, kMaxBlock);
        // The sizes repeat every 6 blocks and the silent blocks every 4. Silent blocks have odd
        // numbers, so they meet the sizes 7, 256 and 33, and the other blocks meet all six.
        const int sizes[] = {1, 7, 64, kMaxBlock, 100, 33};
        bool fadedA = false;
        bool fadedB = false;
        int silentBlocks = 0;
        for (int block = 0; block < 300; ++block)
        {
            const int samplesCount = sizes[block % 6];
            // The buffers are created once at the maximum size and only the visible part changes.
            // The view has to be set before the fill and the context, so that stream length and
            // sample count agree.
            inputs.View(0, samplesCount);
            outputs.View(0, samplesCount);
            // Switch A turns over every 5 blocks and starts with off: block 0 sets 0, block 5 sets
            // 1, block 10 sets 0. Switch B does the same every 7 blocks, so the two drift apart
            // and fades overlap in changing ways.
            if (block % 5 == 0)
                host.SetParam(switchA, (block / 5) % 2 == 0 ? 0.0 : 1.0);
            if (block % 7 == 0)
                host.SetParam(switchB, (block / 7) % 2 == 0 ? 0.0 : 1.0);
            // Both values move in small steps from block to block, the gain between 0.5 and 0.62
            // and the offset between 0 and 0.01, so the ramp modules have something to ramp nearly
            // all the time.
            host.SetParam(gainA, 0.5 + 0.01 * (block % 13));
            host.SetParam(offsetB, 0.001 * (block % 11));
            const bool silent = block % 4 == 3;
            if (silent)
            {
                inputs.GetStreams().GetItem(0).SetSilent(true);
                inputs.GetStreams().GetItem(1).SetSilent(true);
            }
            else
            {
                FillTagged(inputs, 2, samplesCount);
            }
            const DSP::CProcessContext context =
                host.BeginBlock(&inputs.GetStreams(), &outputs.GetStreams(), samplesCount);
            int allocations = 0;
            {
                // The scope holds just the calls that must be real-time safe, UpdateOutputs among
                // them. The host's own preparation is outside, and the count is copied out before
                // the counter ends, so that the assertion and its message cannot add to it.
                PellamTest::CAllocationCounter counter;
                if (silent)
                    chain.ProcessSilentInput(context);
                else
                    chain.Process(context);
                chain.UpdateOutputs();
                allocations = counter.GetCount();
            }
            host.EndBlock();
            ASSERT_EQ(allocations, 0) << "block " << block << (silent ? " (silent)" : "");
            silentBlocks += silent ? 1 : 0;
            // Items 0 and 3 are the two ramp modules; the matrices at 1, 2 and 4 have no switch.
            // The flags collected here prove that fades did run, as a test without them would find
            // no allocations either.
            fadedA = fadedA || chain.GetItem(0).GetBypassManager()->GetState() != DSP::CFilterBypassManager::kSteady;
            fadedB = fadedB || chain.GetItem(3).GetBypassManager()->GetState() != DSP::CFilterBypassManager::kSteady;
        }
        EXPECT_TRUE(fadedA);
        EXPECT_TRUE(fadedB);
        EXPECT_GT(silentBlocks, 0);
    }

    // The values the chain holds for its sub-filters are shared with its copies; blocks and copies on other
    // threads take and drop references to them at the same time, which only atomic counts survive.
    TEST(FilterChainTest, SharedValuesAreCountedAtomically)
    {
        // The string input gives the chain a reference-counted value to hold. Plain numbers would
        // be copied and leave nothing for the threads to share.
        auto* module = new CRampModule(2);
        module->AddStringInput();
        CTestChain chain(1);
        chain.AddFilter(module, 1);
        chain.MapInputParams(nullptr, nullptr, nullptr);
        chain.Init(48000.0, Settings(32));

        using CAtomicTextItem = Pellam::Core::MTRefCountItem<const char*, Pellam::Core::CCharString>;
        Pellam::Core::IRefCountItem<const char*>& shared = chain.GetItem(0).GetProperties().GetStrings().GetValue(0);
        EXPECT_NE(dynamic_cast<CAtomicTextItem*>(&shared), nullptr);
        // Taken after Init, when the chain holds whatever references it needs. The later checks
        // are differences from this number, so the test does not depend on how many that is.
        const int baseline = shared.GetRefCount();

        constexpr int kClones = 16;
        std::vector<std::unique_ptr<DSP::IFilter>> clones;
        for (int i = 0; i < kClones; ++i)
        {
            clones.emplace_back(chain.Clone());
            clones.back()->Init(48000.0, Settings(32));
        }
        // Each clone must add exactly one reference, and its own Init must not add or drop
        // another: 16 clones give baseline + 16. More would mean that a reference is left behind.
        EXPECT_EQ(shared.GetRefCount(), baseline + kClones);

        constexpr int kBlocks = 400;
        // A worker runs the clones' blocks and then deletes them, while this thread runs the source's blocks.
        std::thread worker([&clones]() {
            CTestChannels inputs(2, 32);
            CTestChannels outputs(2, 32);
            for (std::unique_ptr<DSP::IFilter>& clone : clones)
            {
                CRampHost host(*clone);
                // 400 / 16 = 25 blocks for each clone, so the worker runs as many blocks in total
                // as the other thread and the two overlap for long.
                for (int block = 0; block < kBlocks / kClones; ++block)
                    host.Block(&inputs.GetStreams(), &outputs.GetStreams(), 32);
                clone.reset();
            }
        });
        {
            // Each thread has its own channels and host. What they share is the values behind the
            // chain and its copies, so a wrong count at the end points to those and not to the
            // buffers.
            CTestChannels inputs(2, 32);
            CTestChannels outputs(2, 32);
            CRampHost host(chain);
            for (int block = 0; block < kBlocks; ++block)
                host.Block(&inputs.GetStreams(), &outputs.GetStreams(), 32);
        }
        // The join has to come before the count is read: only then are the clones deleted and
        // their changes visible to this thread. With increments and decrements that are not
        // atomic, some could be lost and the count would miss the baseline.
        worker.join();
        EXPECT_EQ(shared.GetRefCount(), baseline);
    }
} // namespace FilterChainTest
