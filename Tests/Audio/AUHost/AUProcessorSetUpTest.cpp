/*
 * Checks how CAUAudioProcessor turns what a unit reports about channels, elements, formats,
 * latency, tail and bypass into its own configurations and state. A test writes settings through
 * Next() before Make(), because an instance takes them when it is created, and then compares the
 * processor's getters or the unit's record with expected numbers. The configuration cases share
 * one parameterised test that flattens configurations to channel counts per bus; several other
 * tests loop over settings with a new processor for each pass. Settings from one pass stay for the
 * next unless they are overwritten or Next() is reset.
 */
#include "Audio/AUHost/AUProcessorTestSupport.h"

#include "Pellam/Audio/DSP/IProcessInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace AUProcessorSetUpTest
{
    using namespace AUProcessorTestSupport;

    // One configuration as channels per bus: inputs, then outputs.
    struct CLayout
    {
        // An empty list means no buses at all, while a single 0 is one bus without channels. The
        // generator case expects the second.
        std::vector<int> inputs;
        std::vector<int> outputs;
        // Compares both vectors element by element, so the order of the buses counts as well as
        // their sizes.
        bool operator==(const CLayout&) const = default;
    };

    // GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch: {{2},
    // {2, 2}} appears as "[2 | 2 2 ]".
    std::ostream& operator<<(std::ostream& out, const CLayout& layout)
    {
        out << "[";
        for (int c : layout.inputs)
            out << c << " ";
        out << "| ";
        for (int c : layout.outputs)
            out << c << " ";
        return out << "]";
    }

    // Copies plain numbers out of the interface, so that a layout can be compared with a literal
    // and does not refer back to the processor.
    CLayout LayoutOf(const DSP::IIOConfiguration& configuration)
    {
        CLayout layout;
        const auto& inputs = configuration.GetInputBuses();
        for (int i = 0; i < inputs.GetCount(); ++i)
            layout.inputs.push_back(inputs.GetItem(i).GetChannelsCount());
        const auto& outputs = configuration.GetOutputBuses();
        for (int i = 0; i < outputs.GetCount(); ++i)
            layout.outputs.push_back(outputs.GetItem(i).GetChannelsCount());
        return layout;
    }

    // Keeps the processor's order, so a position here is the index that Settings() takes for Init.
    // The main configuration is the process info object itself and is read separately.
    std::vector<CLayout> LayoutsOf(CAUAudioProcessor& processor)
    {
        std::vector<CLayout> layouts;
        const auto& configurations = processor.GetProcessInfo().GetIOConfigurations();
        for (int i = 0; i < configurations.GetCount(); ++i)
            layouts.push_back(LayoutOf(configurations.GetItem(i)));
        return layouts;
    }

    // Each entry is a pair of input and output counts. Only the count and the first entries are
    // replaced; entries past the new count keep their earlier values.
    void SetChannelInfos(Protocol::CSettings& settings, std::vector<AU::AUChannelInfo> entries)
    {
        settings.channelInfoCount = static_cast<int>(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            settings.channelInfos[i] = entries[i];
    }

    struct CConfigurationCase
    {
        const char* name;
        // A function rather than a value, so that a case can change any setting on top of the
        // defaults which SetUp has just restored.
        std::function<void(Protocol::CSettings&)> set;
        std::vector<CLayout> expected;
    };

    // TEST_P needs the parameter interface; the base fixture already derives from testing::Test,
    // so only that interface is added.
    class AUProcessorConfigurationTest : public CProcessorFixture,
                                         public ::testing::WithParamInterface<CConfigurationCase>
    {};

    class AUProcessorSetUp : public CProcessorFixture
    {};

    TEST_P(AUProcessorConfigurationTest, CapabilitiesBecomeConfigurationsInOrder)
    {
        const CConfigurationCase& c = GetParam();
        // Has to come before Make(), since the capabilities are read from the settings the new
        // instance was given.
        c.set(Next());
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        // Comparing whole vectors checks the number and the order of the configurations too, not
        // just that each one is present.
        EXPECT_EQ(LayoutsOf(*processor), c.expected) << c.name;
    }

    // The tests are named by index because the case texts hold spaces and punctuation, which
    // GoogleTest does not accept in names. The text appears in the failure message instead.
    INSTANTIATE_TEST_SUITE_P(
        Table, AUProcessorConfigurationTest,
        ::testing::Values(
            CConfigurationCase{
                "any count, one element each: 1 to 8 channels",
                [](Protocol::CSettings& s) {
                    // With -1 on both sides the outputs follow the inputs: the list is 1 in and 1
                    // out up to 8 in and 8 out, not each mix of the two.
                    SetChannelInfos(s, {{-1, -1}});
                },
                {{{1}, {1}}, {{2}, {2}}, {{3}, {3}}, {{4}, {4}}, {{5}, {5}}, {{6}, {6}}, {{7}, {7}}, {{8}, {8}}}},
            CConfigurationCase{"two entries, one input and two output elements",
                               [](Protocol::CSettings& s) {
                                   // Each entry is expanded in turn with one bus and then two
                                   // buses on the output side: 2 entries x 2 bus counts = 4
                                   // layouts.
                                   SetChannelInfos(s, {{1, 1}, {2, 2}});
                                   s.outputElements = 2;
                               },
                               {{{1}, {1}}, {{1}, {1, 1}}, {{2}, {2}}, {{2}, {2, 2}}}},
            CConfigurationCase{"a generator of up to two channels",
                               [](Protocol::CSettings& s) {
                                   // A negative number other than the wildcard pair is an upper
                                   // limit: -2 gives 0, 1 and 2 outputs, each with the one input
                                   // count of 0.
                                   SetChannelInfos(s, {{0, -2}});
                               },
                               {{{0}, {0}}, {{0}, {1}}, {{0}, {2}}}},
            CConfigurationCase{"a mixed entry adds nothing",
                               [](Protocol::CSettings& s) {
                                   // The first entry leaves one side open and fixes the other, and
                                   // is passed over. Only {2, 2} produces a layout.
                                   SetChannelInfos(s, {{-1, 2}, {2, 2}});
                               },
                               {{{2}, {2}}}},
            CConfigurationCase{"any count with an extra entry of other counts",
                               [](Protocol::CSettings& s) {
                                   // The pair -1 and -2 gives the same eight layouts as -1 on both
                                   // sides. {1, 2} is not among them and is added at the end,
                                   // while {3, 3} is already covered and adds nothing.
                                   SetChannelInfos(s, {{-1, -2}, {1, 2}, {3, 3}});
                               },
                               {{{1}, {1}},
                                {{2}, {2}},
                                {{3}, {3}},
                                {{4}, {4}},
                                {{5}, {5}},
                                {{6}, {6}},
                                {{7}, {7}},
                                {{8}, {8}},
                                {{1}, {2}}}},
            CConfigurationCase{"current formats of two elements a side",
                               [](Protocol::CSettings& s) {
                                   // With a count of -1 the layouts come from the current stream
                                   // formats. One or two buses on each side make 2 x 2 = 4
                                   // layouts, with the output count changing fastest.
                                   s.channelInfoCount = -1;
                                   s.inputElements = 2;
                                   s.outputElements = 2;
                               },
                               {{{2}, {2}}, {{2}, {2, 2}}, {{2, 2}, {2}}, {{2, 2}, {2, 2}}}},
            CConfigurationCase{"a format that cannot be read: none",
                               [](Protocol::CSettings& s) {
                                   // Without a readable format there are no channel counts to
                                   // build from, so the list stays empty rather than falling back
                                   // to a guessed layout.
                                   s.channelInfoCount = -1;
                                   s.formatFailsElement = 0;
                               },
                               {}},
            CConfigurationCase{"an empty element count is one element",
                               [](Protocol::CSettings& s) {
                                   s.elementCountEmpty = true;
                                   SetChannelInfos(s, {{2, 2}});
                               },
                               {{{2}, {2}}}},
            CConfigurationCase{"a million channels per frame: as many as a bus takes",
                               [](Protocol::CSettings& s) {
                                   // The count is limited to kMaxChannels on both sides; the
                                   // configuration is kept, not dropped.
                                   s.channelInfoCount = -1;
                                   s.streamChannels = 1000000;
                               },
                               {{{CAUAudioProcessor::kMaxChannels}, {CAUAudioProcessor::kMaxChannels}}}}),
        [](const ::testing::TestParamInfo<CConfigurationCase>& info) { return "Case" + std::to_string(info.index); });

    TEST_F(AUProcessorSetUp, AFailingFormatReadLeavesAMainConfigurationWithoutChannels)
    {
        Next().channelInfoCount = -1;
        Next().formatFailsElement = 0;
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        // Refers to an object inside the processor, so it is valid only while the processor lives.
        const DSP::IIOConfiguration& main = processor->GetCurrentIOConfiguration();
        EXPECT_EQ(main.GetInputsInfo().GetCount(), 0);
        EXPECT_EQ(main.GetOutputsInfo().GetCount(), 0);
        EXPECT_EQ(main.GetInputBuses().GetCount(), 0);
        EXPECT_EQ(main.GetOutputBuses().GetCount(), 0);
    }

    // What a unit claims is read within the processor's limits: the 512-byte list, 16 elements a scope, 256
    // channels a side, 4096 configurations.
    TEST_F(AUProcessorSetUp, OversizedCapabilitiesAreReadWithinLimits)
    {
        {
            // 4096 bytes reported, 160 entries held: only the 128 that fit the buffer count.
            Next().channelInfoCount = Protocol::kChannelInfoRoom;
            // The entries after the first 128 differ on purpose: if one of them were read, a {3,
            // 3} layout would show up. An entry is two 16-bit numbers, so 512 / 4 = 128 fit.
            for (int i = 0; i < Protocol::kChannelInfoRoom; ++i)
                Next().channelInfos[i] = i < 128 ? AU::AUChannelInfo{2, 2} : AU::AUChannelInfo{3, 3};
            Next().channelInfoReportedSize = 4096;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            const std::vector<CLayout> layouts = LayoutsOf(*processor);
            EXPECT_EQ(layouts.size(), 128u);
            // All 128 are equal and all are kept: repeated fixed entries are not merged.
            EXPECT_EQ(std::count(layouts.begin(), layouts.end(), CLayout{{2}, {2}}), 128);
        }
        {
            // Clears the long list and the reported size of the block above, which would otherwise
            // carry over to this instance.
            Next() = Protocol::CSettings();
            Next().inputElements = 0xFFFFFFFFu;
            Next().outputElements = 0xFFFFFFFFu;
            SetChannelInfos(Next(), {{-1, -1}});
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            EXPECT_EQ(processor->GetInputBusCount(), CAUAudioProcessor::kMaxElements);
            EXPECT_EQ(processor->GetOutputBusCount(), CAUAudioProcessor::kMaxElements);
            // Eight channel counts, each with 1 to 16 input buses and 1 to 16 output buses: 2048
            // layouts, still below the limit on configurations.
            EXPECT_EQ(processor->GetProcessInfo().GetIOConfigurations().GetCount(), 8 * 16 * 16);
            // One render callback for each input element that is kept, not for each one claimed.
            EXPECT_EQ(RecordOf(*processor).renderCallbacksSet, CAUAudioProcessor::kMaxElements);
        }
        {
            Next() = Protocol::CSettings();
            // The lowest 16-bit value, whose positive counterpart does not fit in 16 bits. As an
            // upper limit it is cut to 256 a side, which gives 257 x 257 = 66049 pairs, and the
            // list stops at 4096 of them.
            SetChannelInfos(Next(), {{-32768, -32768}});
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            const std::vector<CLayout> layouts = LayoutsOf(*processor);
            ASSERT_EQ(static_cast<int>(layouts.size()), CAUAudioProcessor::kMaxConfigurations);
            // Inputs outer, outputs inner: 0 inputs with 0 to 256 outputs come first.
            EXPECT_EQ(layouts[0], (CLayout{{0}, {0}}));
            EXPECT_EQ(layouts[256], (CLayout{{0}, {256}}));
            // Each input count takes 257 places, for 0 to 256 outputs, so index 257 is the first
            // with one input.
            EXPECT_EQ(layouts[257], (CLayout{{1}, {0}}));
            const DSP::IIOConfiguration& main = processor->GetProcessInfo();
            EXPECT_EQ(main.GetOutputsInfo().GetCount(), CAUAudioProcessor::kMaxChannels);
            // Index 256 is the layout with no inputs and 256 outputs, checked above. The block
            // below offers one input channel all the same, and the unit still renders once.
            processor->Init(48000.0, Settings(64, 256));
            CBlock in(1, 64), out(CAUAudioProcessor::kMaxChannels, 64);
            RunBlock(*processor, &in, &out, 64);
            EXPECT_EQ(RecordOf(*processor).renderCalls, 1);
        }
    }

    struct CInitCase
    {
        int maxBlockSize;
        AU::UInt32 framesPerSlice;
    };

    TEST_F(AUProcessorSetUp, InitTellsTheSliceSizeRateAndFormatsAndInitialisesOnce)
    {
        // A block size of zero or less gives the unit 1024 frames; a positive one is passed on as
        // it is.
        const CInitCase cases[] = {{0, 1024}, {-1, 1024}, {512, 512}, {64, 64}};
        for (const CInitCase& c : cases)
        {
            Next().outputElements = 2;
            SetChannelInfos(Next(), {{2, 2}});
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            // Index 1 is the layout with both output buses: {2, 2} with two output elements gives
            // {2 | 2} at index 0 and {2 | 2 2} at index 1.
            processor->Init(48000.0, Settings(c.maxBlockSize, 1));
            // A reference to the live record, so the checks after ReInit and the second Init see
            // the new counts.
            const Protocol::CRecord& record = RecordOf(*processor);
            EXPECT_EQ(record.maxFramesPerSlice, c.framesPerSlice) << c.maxBlockSize;
            // The first index is the side, 0 for input and 1 for output; the second is the
            // element.
            EXPECT_EQ(record.sampleRates[0][0], 48000.0);
            EXPECT_EQ(record.sampleRates[1][0], 48000.0);
            EXPECT_EQ(record.sampleRates[1][1], 48000.0);
            // One input bus and two output buses of two channels.
            EXPECT_EQ(record.formatSets, 3);
            EXPECT_EQ(record.initializeCalls, 1);
            // Global, one input and two output elements.
            EXPECT_EQ(record.resetCalls, 4);
            EXPECT_TRUE(processor->IsReady());
            // ReInit leaves an initialised unit as it is, whereas the full Init below
            // uninitialises it and initialises it again.
            processor->ReInit();
            EXPECT_EQ(record.initializeCalls, 1);
            processor->Init(48000.0, Settings(c.maxBlockSize, 1));
            EXPECT_EQ(record.initializeCalls, 2);
            EXPECT_EQ(record.uninitializeCalls, 1);
            EXPECT_EQ(record.sampleRateSets, 3) << "an unchanged rate is not set again";
        }
    }

    TEST_F(AUProcessorSetUp, AConfigurationIndexOutsideTheListMeansTheMainOne)
    {
        SetChannelInfos(Next(), {{1, 1}, {2, 2}});
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        // Valid indices run from 0 to count - 1, so the count itself, 2 here, is the first one
        // outside.
        const int count = processor->GetProcessInfo().GetIOConfigurations().GetCount();
        processor->Init(44100.0, Settings(256, count));
        // Compares addresses, since equal contents would not prove which object is current. The
        // cast brings both pointers to the same base type.
        EXPECT_EQ(&processor->GetCurrentIOConfiguration(),
                  static_cast<const DSP::IIOConfiguration*>(&processor->GetProcessInfo()));
        processor->Init(44100.0, Settings(256, 1));
        EXPECT_EQ(&processor->GetCurrentIOConfiguration(),
                  &processor->GetProcessInfo().GetIOConfigurations().GetItem(1));
    }

    TEST_F(AUProcessorSetUp, BypassChangesAreToldOnceWithOrWithoutTheUnitsOwnBypass)
    {
        for (const bool own : {false, true})
        {
            Next().bypassProperty = own;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            EXPECT_EQ(processor->HasBypassProperty(), own);
            CCounter changes;
            processor->GetBypassChangedEvent().AddListener(changes);
            processor->SetBypassed(true);
            // Repeats the state already set; the count below stays at 1 because only a change is
            // announced.
            processor->SetBypassed(true);
            EXPECT_EQ(changes.m_count.load(), 1) << own;
            EXPECT_TRUE(processor->IsBypassed());
            EXPECT_EQ(RecordOf(*processor).bypass, own ? 1u : 0u);
            if (own)
            {
                // The unit switches itself (its editor): its listener tells the processor.
                Protocol::CRecord& record = RecordOf(*processor);
                // The value is changed before the listener is called, because the call names only
                // the property, scope and element and carries no value.
                record.bypass = 0;
                record.bypassListener(record.bypassListenerData, processor->GetUnit(),
                                      AU::kAudioUnitProperty_BypassEffect, AU::kAudioUnitScope_Global, 0);
                EXPECT_EQ(changes.m_count.load(), 2);
                EXPECT_FALSE(processor->IsBypassed());
            }
            // The counter is declared after the processor and is destroyed first, so it must leave
            // the event before the scope ends.
            processor->GetBypassChangedEvent().RemoveListener(changes);
        }
    }

    struct CTimeCase
    {
        const char* name;
        double seconds;
        double sampleRate;
        int latency;
        // In samples; -1 stands for a tail without end.
        int tail;
    };

    TEST_F(AUProcessorSetUp, LatencyAndTailSecondsBecomeSamplesWithinRange)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // For example 0.0001 s x 44100 = 4.41, which becomes 4. Negative seconds give no latency
        // but an unbounded tail, and NaN gives 0 for both. Products too large for an int must be
        // limited before conversion, as converting them is undefined.
        const CTimeCase cases[] = {
            {"half a second", 0.5, 48000.0, 24000, 24000},
            {"unbounded tail", -1.0, 48000.0, 0, -1},
            {"rounded", 0.0001, 44100.0, 4, 4},
            {"NaN", nan, 48000.0, 0, 0},
            {"a million years", 1e12, 48000.0, CAUAudioProcessor::kMaxLatency, -1},
            {"beyond any count", 1e300, 48000.0, CAUAudioProcessor::kMaxLatency, -1},
            {"infinite", std::numeric_limits<double>::infinity(), 48000.0, CAUAudioProcessor::kMaxLatency, -1},
        };
        for (const CTimeCase& c : cases)
        {
            Next().latencySeconds = c.seconds;
            Next().tailSeconds = c.seconds;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            processor->Init(c.sampleRate, Settings(256));
            EXPECT_EQ(processor->GetLatency(), c.latency) << c.name;
            EXPECT_EQ(processor->GetTailSize(), c.tail) << c.name;
            // The bypass line holds what Init found.
            CBlock in(2, 256), out(2, 256);
            // Bypassing sends the block through the delay line, which shows that it has room even
            // for kMaxLatency.
            processor->SetBypassed(true);
            RunBlock(*processor, &in, &out, 256);
            EXPECT_FALSE(processor->WasLatencyCut()) << c.name;
        }
    }

    TEST_F(AUProcessorSetUp, ARefusedFormatOrAFailedInitialiseLeavesTheOutputsUntouched)
    {
        // Exactly one of the two failures is active in each pass, so each is shown to be enough on
        // its own.
        for (const bool refuse : {true, false})
        {
            Next().refuseFormat = refuse;
            Next().initializeFails = !refuse;
            auto processor = Make();
            ASSERT_NE(processor, nullptr);
            processor->Init(48000.0, Settings(64));
            EXPECT_FALSE(processor->IsReady());
            CBlock in(2, 64), out(2, 64);
            in.Fill(0, 1.0f, 0.0f);
            // 7 is neither the input value nor silence, so a copied input or a cleared buffer
            // would both be noticed.
            out.Fill(0, 7.0f, 0.0f);
            out.Fill(1, 7.0f, 0.0f);
            RunBlock(*processor, &in, &out, 64);
            EXPECT_EQ(RecordOf(*processor).renderCalls, 0);
            EXPECT_EQ(out[0], std::vector<float>(64, 7.0f));
            EXPECT_EQ(out[1], std::vector<float>(64, 7.0f));
        }
        // A later Init that the unit accepts makes it ready again.
        Next().refuseFormat = false;
        Next().initializeFails = false;
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        // Changes the settings this instance holds; Next() would affect only instances made later.
        RecordOf(*processor).settings.refuseFormat = true;
        processor->Init(48000.0, Settings(64));
        EXPECT_FALSE(processor->IsReady());
        RecordOf(*processor).settings.refuseFormat = false;
        processor->Init(48000.0, Settings(64));
        EXPECT_TRUE(processor->IsReady());
    }
} // namespace AUProcessorSetUpTest
