#include "Pellam/Audio/Plugin/IOChannelCounts.h"
#include "Pellam/Audio/DSP/CBusInfo.h"
#include "Pellam/Audio/DSP/CIOConfiguration.h"

#include <gtest/gtest.h>

namespace IOChannelCountsTest
{
    using Pellam::Audio::DSP::CIOConfiguration;
    using Pellam::Audio::Plugin::GetMainIOChannelCounts;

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
} // namespace IOChannelCountsTest
