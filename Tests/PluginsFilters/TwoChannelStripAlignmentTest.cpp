#include "PluginsFilters/TwoChannelStripTestSupport.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace TwoChannelStripAlignmentTest
{
    using namespace TwoChannelStripTestSupport;

    // Where the largest sample of a response lies, and how large it is.
    struct SPeak
    {
        int position = -1;
        double value = 0.0;
    };

    SPeak Peak(const std::vector<double>& response)
    {
        SPeak peak;
        for (int i = 0; i < static_cast<int>(response.size()); ++i)
            if (std::fabs(response[i]) > std::fabs(peak.value))
                peak = {i, response[i]};
        return peak;
    }

    template <class TStrip> class TwoChannelStripAlignmentFixture : public ::testing::Test
    {
    protected:
        void SetUp() override { m_strip.Init(48000.0, Settings(TStrip::kStereo, 1024, true)); }

        // Input channel c at defaults comes out on output c (the dual strip pans channel 1 left and 2 right).
        SPeak ResponsePeak(int channel)
        {
            m_strip.Reset();
            return Peak(ImpulseResponses(m_strip, 2, channel, 8192)[channel]);
        }

        TStrip m_strip;
        CValuesHost m_host{m_strip};
    };

    using Strips = ::testing::Types<CDualMixerChannel, CStereoMixerChannel>;
    TYPED_TEST_SUITE(TwoChannelStripAlignmentFixture, Strips);

    // Both channels come out with the latency the strip reports, whichever plug-ins delay them.
    TYPED_TEST(TwoChannelStripAlignmentFixture, EachChannelIsDelayedByWhatTheOtherOnesPluginsAdd)
    {
        struct SCase
        {
            const char* what;
            // Slot, channel and latency of each plug-in.
            std::vector<std::tuple<int, int, int>> plugins;
            int latency;
        };
        const SCase cases[] = {
            {"nothing latent", {}, 0},
            {"N on channel 1 only", {{0, 0, 100}}, 100},
            {"N on channel 2 only, after the gain", {{3, 1, 37}}, 37},
            {"N1 on channel 1 and N2 on channel 2", {{1, 0, 64}, {2, 1, 300}}, 364},
            {"both channels through plug-ins of their own and the same one", {{0, 0, 10}, {1, 1, 20}, {2, 0, 5}},
             35},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            for (int slot = 0; slot < 4; ++slot)
                this->m_host.SetPlugin(slot, nullptr);
            for (const auto& [slot, channel, latency] : c.plugins)
                SetRoutedPlugin(this->m_host, slot, std::make_shared<CFakePlugin>(1, 1, latency), channel);
            this->m_host.Apply();
            EXPECT_EQ(this->m_strip.GetLatency(), c.latency);
            for (int channel = 0; channel < 2; ++channel)
            {
                const SPeak peak = this->ResponsePeak(channel);
                EXPECT_EQ(peak.position, c.latency) << "channel " << channel + 1;
                EXPECT_NEAR(peak.value, 1.0, 1e-6) << "channel " << channel + 1;
            }
            EXPECT_FALSE(this->m_strip.HasAlignmentShortfall());
        }
    }

    // A latency that arrives beyond the lines is cut to what they hold, without allocating on the audio thread,
    // and noted; the next set-up makes room and the channels line up again.
    TYPED_TEST(TwoChannelStripAlignmentFixture, ALatencyBeyondTheLinesWaitsForTheNextSetUp)
    {
        EXPECT_EQ(this->m_strip.GetAlignmentCapacity(), 512);
        SetRoutedPlugin(this->m_host, 0, std::make_shared<CFakePlugin>(1, 1, 1500), 0);
        this->m_host.Apply();
        CChannels inputs(2, 256), outputs(2, 256);
        {
            PellamTest::CAllocationCounter allocations;
            MixerTest::RunBlocks(this->m_strip, inputs, outputs, 256);
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        EXPECT_TRUE(this->m_strip.HasAlignmentShortfall());
        EXPECT_EQ(this->m_strip.GetAlignmentCapacity(), 512);
        EXPECT_EQ(this->ResponsePeak(1).position, 512);

        this->m_strip.Init(48000.0, Settings(TypeParam::kStereo, 1024, false));
        EXPECT_FALSE(this->m_strip.HasAlignmentShortfall());
        EXPECT_GE(this->m_strip.GetAlignmentCapacity(), 1500);
        EXPECT_EQ(this->ResponsePeak(0).position, 1500);
        EXPECT_EQ(this->ResponsePeak(1).position, 1500);
    }

    // A strip set up with its plug-in already latent makes room at once.
    TYPED_TEST(TwoChannelStripAlignmentFixture, SetUpMakesRoomForTheStripsLatency)
    {
        SetRoutedPlugin(this->m_host, 2, std::make_shared<CFakePlugin>(1, 1, 2000), 1);
        this->m_host.Apply();
        this->m_strip.Init(48000.0, Settings(TypeParam::kStereo, 1024, false));
        EXPECT_GE(this->m_strip.GetAlignmentCapacity(), 2000);
        EXPECT_EQ(this->ResponsePeak(0).position, 2000);
        EXPECT_FALSE(this->m_strip.HasAlignmentShortfall());
    }

    // When the latent plug-in goes, what the lines still hold is not heard after it.
    TYPED_TEST(TwoChannelStripAlignmentFixture, RemovingTheLatencyLeavesNothingBehind)
    {
        SetRoutedPlugin(this->m_host, 0, std::make_shared<CFakePlugin>(1, 1, 50), 0);
        this->m_host.Apply();
        CChannels loud(2, 100), outputs(2, 100);
        loud[1] = std::vector<float>(100, 0.5f);
        MixerTest::RunBlocks(this->m_strip, loud, outputs, 100);
        this->m_host.SetPlugin(0, nullptr);
        this->m_host.Apply();
        EXPECT_EQ(this->m_strip.GetLatency(), 0);
        CChannels quiet(2, 100);
        MixerTest::RunBlocks(this->m_strip, quiet, outputs, 100);
        for (int j = 0; j < 100; ++j)
            ASSERT_EQ(outputs[1][j], 0.0f) << j;
        // Back again, the channel starts from silence.
        SetRoutedPlugin(this->m_host, 0, std::make_shared<CFakePlugin>(1, 1, 50), 0);
        this->m_host.Apply();
        MixerTest::RunBlocks(this->m_strip, quiet, outputs, 100);
        for (int j = 0; j < 100; ++j)
            ASSERT_EQ(outputs[1][j], 0.0f) << j;
    }
} // namespace TwoChannelStripAlignmentTest
