#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ZarveloCoreLatencyTest
{
    using namespace MixerTest;

    // The peak of an impulse response: where the bulk of the sound comes out.
    int PeakPosition(const std::vector<double>& response)
    {
        int peak = 0;
        for (int i = 1; i < static_cast<int>(response.size()); ++i)
            if (std::fabs(response[i]) > std::fabs(response[peak]))
                peak = i;
        return peak;
    }

    void ExpectFlat(const std::vector<double>& response, double sampleRate)
    {
        for (double f : PellamTest::ProbeFrequencies(sampleRate, 20, {80.0, 400.0, 2000.0}))
            ASSERT_NEAR(PellamTest::MagnitudeAt(response, f, sampleRate), 1.0, 1e-6) << f << " Hz";
    }

    // Bands whose strips have latencies of 0, 64 and 128 samples are delayed by 128, 64 and 0: aligned, they
    // still add up flat.
    TEST(ZarveloCoreLatencyTest, BandsAreAlignedOnTheSlowestStrip)
    {
        CCoreFixture fixture(48000.0);
        fixture.SetBands(3);
        fixture.SetPlugin(1, 0, std::make_shared<CFakePlugin>(1, 1, 64));
        fixture.SetPlugin(2, 3, std::make_shared<CFakePlugin>(1, 1, 128));
        fixture.Apply();
        EXPECT_EQ(fixture.m_core->GetLatency(), 128);
        const std::vector<double> response = ImpulseResponse(*fixture.m_core, 1);
        ExpectFlat(response, 48000.0);
        EXPECT_GE(PeakPosition(response), 128);
    }

    TEST(ZarveloCoreLatencyTest, FewerBandsReportOnlyTheirOwnLatency)
    {
        CCoreFixture fixture(44100.0);
        fixture.SetBands(7);
        fixture.SetPlugin(5, 1, std::make_shared<CFakePlugin>(1, 1, 300));
        fixture.SetPlugin(1, 2, std::make_shared<CFakePlugin>(1, 1, 40));
        fixture.Apply();
        EXPECT_EQ(fixture.m_core->GetLatency(), 300);
        fixture.SetBands(3);
        fixture.Apply();
        EXPECT_EQ(fixture.m_core->GetLatency(), 40);
        fixture.m_core->Reset();
        ExpectFlat(ImpulseResponse(*fixture.m_core, 1), 44100.0);
    }

    // A difference beyond the lines' room is cut to it and noted, without touching memory beyond the lines;
    // the next set-up makes room, and the bands line up again.
    TEST(ZarveloCoreLatencyTest, ALatencyBeyondTheLinesIsCutUntilTheNextInit)
    {
        CCoreFixture fixture(44100.0, CMixerChannel::kMono, 256);
        fixture.SetBands(2);
        fixture.Apply();
        ASSERT_EQ(fixture.m_core->GetDelayCapacity(), 512);
        auto plugin = std::make_shared<CFakePlugin>(1, 1, 1000);
        fixture.SetPlugin(0, 0, plugin);
        fixture.Apply();
        CChannels inputs(1, 2048), outputs(1, 2048);
        inputs[0][0] = 1.0f;
        RunBlocks(*fixture.m_core, inputs, outputs, 256);
        EXPECT_TRUE(fixture.m_core->HasDelayShortfall());

        fixture.Init(44100.0, CMixerChannel::kMono, 256);
        EXPECT_GE(fixture.m_core->GetDelayCapacity(), 1000);
        EXPECT_FALSE(fixture.m_core->HasDelayShortfall());
        fixture.m_core->Reset();
        plugin->GetProcessor().Reset();
        const std::vector<double> response = ImpulseResponse(*fixture.m_core, 1);
        EXPECT_FALSE(fixture.m_core->HasDelayShortfall());
        ExpectFlat(response, 44100.0);
    }

    TEST(ZarveloCoreLatencyTest, AnInitialisedCloneGivenTheSameValuesProcessesLikeItsSource)
    {
        CCoreFixture source(48000.0, CMixerChannel::kMonoSideChain, 256);
        source.SetBands(5);
        source.SetSlope(0, 1);
        source.SetSlope(2, 7);
        source.SetFrequency(1, 700.0);
        source.SetGain(3, -4.5);
        source.SetSwitches(4, true, false, false);
        source.SetPlugin(2, 1, std::make_shared<CFakePlugin>(2, 1, 32));
        source.Apply();
        CChannels inputs(2, 3000), expected(1, 3000), actual(1, 3000);
        for (int i = 0; i < 3000; ++i)
        {
            inputs[0][i] = std::sin(0.01f * i) * std::cos(0.37f * i);
            inputs[1][i] = 0.1f * std::sin(0.5f * i);
        }

        std::unique_ptr<CZarveloCore> clone(dynamic_cast<CZarveloCore*>(source.m_core->Clone()));
        ASSERT_NE(clone, nullptr);
        clone->Init(48000.0, Settings(CMixerChannel::kMonoSideChain, 256, false));
        // The same values, every one marked changed, as after a set-up; the plug-ins are separate copies.
        CValuesHost host(*clone);
        host.GetValues() = source.m_host.GetValues();
        host.SetPlugin(2 * PluginsFilters::kPluginSlotsCount + 1, std::make_shared<CFakePlugin>(2, 1, 32));
        host.ApplyAll();
        EXPECT_EQ(clone->GetBandsCount(), 5);
        EXPECT_EQ(clone->GetLatency(), 32);

        source.m_core->Reset();
        RunBlocks(*source.m_core, inputs, expected, 256);
        RunBlocks(*clone, inputs, actual, 256);
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(actual[0][i], expected[0][i]) << i;
    }
} // namespace ZarveloCoreLatencyTest
