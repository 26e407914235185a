#include "Pellam/Audio/Plugin/IOChannelCounts.h"
#include "Pellam/Audio/DSP/CBusInfo.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace IOChannelCountsTest
{
    using Pellam::Audio::DSP::CBusInfo;
    using Pellam::Audio::DSP::CIOConfiguration;
    using Pellam::Audio::DSP::CProcessInfo;
    using Pellam::Audio::Plugin::GetIOConfigurations;
    using Pellam::Audio::Plugin::GetMainIOChannelCounts;
    using Pellam::Audio::Plugin::HasSideChainInput;
    using Pellam::Audio::Plugin::NormalizeMainChannelCounts;

    // Channels without any bus, as a processor may describe a configuration.
    class CNoBusesConfiguration : public CIOConfiguration
    {
    public:
        CNoBusesConfiguration(int inputs, int outputs) : CIOConfiguration(inputs, outputs)
        {
            m_InputBuses.m_Elements.SetCount(0, true);
            m_OutputBuses.m_Elements.SetCount(0, true);
        }
    };

    CIOConfiguration WithBuses(std::initializer_list<int> inputBuses, std::initializer_list<int> outputBuses)
    {
        std::vector<CBusInfo> in;
        std::vector<CBusInfo> out;
        for (int channels : inputBuses)
            in.emplace_back(in.empty() ? "Main" : "Side Chain", channels);
        for (int channels : outputBuses)
            out.emplace_back(out.empty() ? "Main" : "Aux", channels);
        return CIOConfiguration(static_cast<int>(in.size()), static_cast<int>(out.size()), in.data(), out.data(), "");
    }

    TEST(IOChannelCountsTest, AnEmptySideTakesTheOtherAndNoChannelsCountAsStereo)
    {
        const struct
        {
            int inputs, outputs;
            int expectedInputs, expectedOutputs;
        } cases[] = {
            {0, 2, 2, 2}, {0, 0, 2, 2}, {1, 0, 1, 1}, {1, 2, 1, 2}, {6, 2, 6, 2},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.inputs << " in, " << c.outputs << " out");
            const CIOConfiguration configuration(c.inputs, c.outputs);
            int inputs = -1;
            int outputs = -1;
            GetMainIOChannelCounts(configuration, &inputs, &outputs);
            EXPECT_EQ(inputs, c.expectedInputs);
            EXPECT_EQ(outputs, c.expectedOutputs);
        }
    }

    TEST(IOChannelCountsTest, EveryBusCounts)
    {
        // A mono input with a mono side chain: two input channels over two buses.
        const Pellam::Audio::DSP::CBusInfo inputBuses[] = {Pellam::Audio::DSP::CBusInfo("Main", 1),
                                                           Pellam::Audio::DSP::CBusInfo("Side Chain", 1)};
        const CIOConfiguration configuration(2, 1, "Mono SC", nullptr, nullptr, 2, 0, inputBuses, nullptr);
        int inputs = 0;
        int outputs = 0;
        GetMainIOChannelCounts(configuration, &inputs, &outputs);
        EXPECT_EQ(inputs, 2);
        EXPECT_EQ(outputs, 1);
    }

    TEST(IOChannelCountsTest, NormalizedCountsFillAnEmptySide)
    {
        const struct
        {
            int inputs, outputs, expectedInputs, expectedOutputs;
        } cases[] = {{0, 0, 2, 2}, {0, 6, 6, 6}, {1, 0, 1, 1}, {1, 2, 1, 2}};
        for (const auto& c : cases)
        {
            int inputs = c.inputs;
            int outputs = c.outputs;
            NormalizeMainChannelCounts(inputs, outputs);
            EXPECT_EQ(inputs, c.expectedInputs) << c.inputs << "/" << c.outputs;
            EXPECT_EQ(outputs, c.expectedOutputs) << c.inputs << "/" << c.outputs;
        }
    }

    TEST(IOChannelCountsTest, OnlyASecondInputBusIsASideChain)
    {
        EXPECT_FALSE(HasSideChainInput(CNoBusesConfiguration(2, 2)));
        EXPECT_FALSE(HasSideChainInput(WithBuses({2}, {2})));
        EXPECT_TRUE(HasSideChainInput(WithBuses({1, 1}, {1})));
    }

    TEST(IOChannelCountsTest, OneConfigurationPerLayoutInLayoutOrder)
    {
        struct SCase
        {
            const char* what;
            std::vector<CIOConfiguration> configurations;
            std::vector<int> expected;
        };
        const SCase cases[] = {
            {"no alternatives: the main configuration", {}, {0}},
            {"ascending by inputs, then outputs",
             {WithBuses({6}, {6}), WithBuses({2}, {2}), WithBuses({2}, {1}), WithBuses({1}, {1})},
             {3, 2, 1, 0}},
            {"a side chain is preferred, whichever comes first",
             {WithBuses({1}, {1}), WithBuses({1, 1}, {1}), WithBuses({1}, {1})},
             {1}},
            {"more output buses are preferred between equals",
             {WithBuses({2}, {2}), WithBuses({2}, {2, 2}), WithBuses({2}, {2})},
             {1}},
            {"but never over a side chain", {WithBuses({2, 2}, {2}), WithBuses({2}, {2, 2})}, {0}},
            {"the layout is the first bus of each side", {WithBuses({2, 1}, {2, 4})}, {0}},
            {"buses of 9 channels are offered, of 10 or none not",
             {WithBuses({9}, {9}), WithBuses({10}, {2}), WithBuses({0}, {2}), WithBuses({1}, {10})},
             {0}},
            {"without buses at most 8 channels a side",
             {CNoBusesConfiguration(9, 2), CNoBusesConfiguration(8, 8), CNoBusesConfiguration(2, 9)},
             {1}},
        };
        for (const SCase& c : cases)
        {
            const CProcessInfo info(static_cast<int>(c.configurations.size()), c.configurations.data(), -1);
            EXPECT_EQ(GetIOConfigurations(info), c.expected) << c.what;
        }
    }
} // namespace IOChannelCountsTest
