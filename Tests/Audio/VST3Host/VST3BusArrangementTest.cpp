/*
 * Checks how CVST3AudioProcessor turns the bus layouts a plug-in accepts into IO configurations,
 * and which of them Init applies. The layouts are found when the processor is built and can be
 * read as configurations and as arrangement sets, both in the same order. Init then picks one by
 * index or by wanted channel count and passes its arrangements and active flags to the plug-in,
 * whose CRecord shows what arrived. The last test covers the conversion between channel counts and
 * speaker masks.
 */
#include "Audio/VST3Host/VST3ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace VST3BusArrangementTest
{
    namespace Support = VST3ProcessorTestSupport;
    namespace VST3 = Pellam::Platform::VST3;
    namespace DSP = Pellam::Audio::DSP;
    namespace Protocol = ProcessorTestPluginProtocol;
    using Pellam::Audio::VST3Host::CVST3AudioProcessor;

    // Sums the channels over all the buses of one side; a side without buses gives 0.
    int Channels(const Pellam::Containers::IConstVector<DSP::IBusInfo>& buses)
    {
        int total = 0;
        for (int i = 0; i < buses.GetCount(); ++i)
            total += buses.GetItem(i).GetChannelsCount();
        return total;
    }

    // (input channels, output channels, input buses, output buses) of every configuration.
    std::vector<std::vector<int>> Layouts(const CVST3AudioProcessor& processor)
    {
        std::vector<std::vector<int>> layouts;
        const auto& configurations = processor.GetProcessInfo().GetIOConfigurations();
        for (int i = 0; i < configurations.GetCount(); ++i)
        {
            const auto& c = configurations.GetItem(i);
            layouts.push_back({Channels(c.GetInputBuses()), Channels(c.GetOutputBuses()), c.GetInputBuses().GetCount(),
                               c.GetOutputBuses().GetCount()});
            // The flat channel list has to agree with the sum over the buses. These are EXPECT
            // checks because GoogleTest's ASSERT macros return without a value and so do not
            // compile in a function that returns one.
            EXPECT_EQ(c.GetInputsInfo().GetCount(), layouts.back()[0]);
            EXPECT_EQ(c.GetOutputsInfo().GetCount(), layouts.back()[1]);
        }
        return layouts;
    }

    // A layout becomes a configuration if the plug-in accepts it, and it is listed once even if
    // several attempts lead to it. Whole lists are compared, so the order counts too: the index
    // given to Init refers to it.
    TEST(VST3BusArrangementTest, AcceptedLayoutsBecomeConfigurationsOnce)
    {
        struct CCase
        {
            const char* name;
            Protocol::CSettings settings;
            std::vector<std::vector<int>> layouts;
        };
        Protocol::CSettings stereoOnly;
        stereoOnly.paramCount = 0;
        Protocol::CSettings monoOrStereo = stereoOnly;
        monoOrStereo.accept = Protocol::eAcceptMonoOrStereo;
        Protocol::CSettings sideChain = stereoOnly;
        sideChain.inputBuses = 2;
        sideChain.inputs[1].defaultActive = false;
        // A plug-in that takes mono or stereo yields all four pairings, its stereo default first.
        // The side chain adds a second layout with both input buses active, 2 + 2 = 4 input
        // channels, after the default one without it.
        const CCase cases[] = {
            {"stereo only", stereoOnly, {{2, 2, 1, 1}}},
            {"mono or stereo", monoOrStereo, {{2, 2, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {1, 2, 1, 1}}},
            {"side chain not default-active", sideChain, {{2, 2, 1, 1}, {4, 2, 2, 1}}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            Support::CHosted hosted(c.settings);
            ASSERT_NE(hosted.processor, nullptr);
            EXPECT_EQ(Layouts(*hosted.processor), c.layouts);
            const auto& sets = hosted.processor->GetArrangementSets();
            ASSERT_EQ(sets.size(), c.layouts.size());
            // The process information describes the widest layout.
            const auto& info = hosted.processor->GetProcessInfo();
            // Only input channels are compared: the widest is 2 in the first two cases and 4 with
            // the side chain.
            int widest = 0;
            for (const auto& layout : c.layouts)
                widest = std::max(widest, layout[0]);
            EXPECT_EQ(info.GetInputsInfo().GetCount(), widest);
        }
    }

    // An inactive bus is missing from the configuration's bus list but keeps its place in the
    // arrangement set, where the first index is the configuration and the second the bus.
    // Selecting a configuration has to switch the buses on the plug-in accordingly.
    TEST(VST3BusArrangementTest, TheSideChainIsInactiveByDefaultAndActiveInItsConfiguration)
    {
        Protocol::CSettings settings;
        settings.paramCount = 0;
        settings.inputBuses = 2;
        settings.inputs[1].defaultActive = false;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        const auto& sets = hosted.processor->GetArrangementSets();
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_TRUE(sets[0][0].active);
        EXPECT_FALSE(sets[0][1].active);
        EXPECT_TRUE(sets[1][1].active);
        Protocol::CRecord& record = hosted.instance.Record();

        hosted.processor->Init(44100.0, Support::Settings(64, -1, -1, 0));
        EXPECT_EQ(record.inputActive[0], 1);
        EXPECT_EQ(record.inputActive[1], 0);
        // Compares addresses: the current configuration is the very item in the list, not an equal
        // copy.
        EXPECT_EQ(&hosted.processor->GetCurrentIOConfiguration(),
                  &hosted.processor->GetProcessInfo().GetIOConfigurations().GetItem(0));
        // A second Init without an Uninit in between has to bring the side chain in, which raises
        // the input count from 2 to 4.
        hosted.processor->Init(44100.0, Support::Settings(64, -1, -1, 1));
        EXPECT_EQ(record.inputActive[1], 1);
        EXPECT_EQ(hosted.processor->GetInputChannelCount(), 4);
    }

    // The index is valid from 0 to count - 1. With any higher one the processor chooses the layout
    // by itself and reports the process information as the current configuration.
    TEST(VST3BusArrangementTest, AnIndexBeyondTheConfigurationsTakesTheBestMatch)
    {
        Protocol::CSettings settings;
        settings.paramCount = 0;
        settings.accept = Protocol::eAcceptMonoOrStereo;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        CVST3AudioProcessor& processor = *hosted.processor;
        Protocol::CRecord& record = hosted.instance.Record();
        const int count = processor.GetProcessInfo().GetIOConfigurations().GetCount();
        ASSERT_EQ(count, 4);

        // Index 1 is the mono to mono layout, the second in the order shown for a mono or stereo
        // plug-in.
        processor.Init(44100.0, Support::Settings(64, -1, -1, 1));
        EXPECT_EQ(&processor.GetCurrentIOConfiguration(), &processor.GetProcessInfo().GetIOConfigurations().GetItem(1));
        EXPECT_EQ(record.inputArrangements[0], VST3::SpeakerArr::kMono);
        EXPECT_EQ(record.outputArrangements[0], VST3::SpeakerArr::kMono);
        EXPECT_EQ(processor.GetOutputChannelCount(), 1);

        // Four configurations have the indices 0 to 3, so 4 is the first one beyond them. The
        // layout goes back from mono to stereo, which shows that the earlier choice does not
        // linger.
        processor.Init(44100.0, Support::Settings(64, -1, -1, count));
        EXPECT_EQ(&processor.GetCurrentIOConfiguration(),
                  static_cast<const DSP::IIOConfiguration*>(&processor.GetProcessInfo()));
        EXPECT_EQ(record.inputArrangements[0], VST3::SpeakerArr::kStereo);
        EXPECT_EQ(record.outputArrangements[0], VST3::SpeakerArr::kStereo);
        EXPECT_EQ(processor.GetOutputChannelCount(), 2);
    }

    // Two wanted input channels are covered by the first bus, so the second is deactivated. It
    // still counts in GetInputChannelCount and is still passed to Process with its two channels,
    // so the plug-in finds a valid entry for each of its buses.
    TEST(VST3BusArrangementTest, AWantedChannelCountDeactivatesLaterBusesThatKeepTheirPointers)
    {
        Protocol::CSettings settings;
        settings.paramCount = 0;
        settings.inputBuses = 2;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        hosted.processor->Init(44100.0, Support::Settings(64, 2));
        Protocol::CRecord& record = hosted.instance.Record();
        EXPECT_EQ(record.inputActive[0], 1);
        EXPECT_EQ(record.inputActive[1], 0);
        EXPECT_EQ(hosted.processor->GetInputChannelCount(), 4);
        Support::CBlock in(4, 64);
        Support::CBlock out(2, 64);
        hosted.processor->Process(Support::Context(&in, &out, 64));
        EXPECT_EQ(record.lastNumInputs, 2);
        EXPECT_EQ(record.lastInputChannels[0], 2);
        EXPECT_EQ(record.lastInputChannels[1], 2);
        EXPECT_EQ(out[1], in[1]);
    }

    TEST(VST3BusArrangementTest, BusesWithoutArrangementTakeTheStandardOne)
    {
        Protocol::CSettings settings;
        settings.paramCount = 0;
        settings.inputs[0].channels = 5;
        settings.inputs[0].reportsArrangement = false;
        Support::CHosted hosted(settings);
        ASSERT_NE(hosted.processor, nullptr);
        // 0x37 is binary 110111 and has five bits set, one for each of the five channels.
        EXPECT_EQ(hosted.processor->GetArrangementSets()[0][0].arrangement, 0x37u);

        // Each mask has as many bits set as it has channels, for instance 0x107 with four. Counts
        // above 64 get the full mask and negative ones the empty mask.
        const std::pair<int, VST3::SpeakerArrangement> table[] = {
            {0, 0x0},       {1, 0x80000},     {2, 0x3},        {3, 0x7},     {4, 0x107},    {5, 0x37},
            {6, 0x3F},      {7, 0x13F},       {8, 0xFF},       {9, 0x2D037}, {14, 0x2FE3F}, {15, 0x7FFF},
            {23, 0x7FFFFF}, {24, 0x7307FFFF}, {25, 0x1FFFFFF}, {64, ~0ull},  {1000, ~0ull}, {-3, 0x0},
        };
        for (const auto& [channels, arrangement] : table)
        {
            EXPECT_EQ(CVST3AudioProcessor::GetStandardArrangement(channels), arrangement) << channels;
            // A negative count cannot come back from its mask: -3 gives 0x0, which counts as 0
            // channels. 1000 comes back as 64.
            if (channels >= 0)
            {
                EXPECT_EQ(CVST3AudioProcessor::GetChannelCount(arrangement), std::min(channels, 64)) << channels;
            }
        }
    }
} // namespace VST3BusArrangementTest
