#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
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

    // The latency of the slowest band's plug-in.
    constexpr int kSlow = 240;

    // A hosted processor that delays by kSlow samples but reports no latency until its process call number
    // reportingFrom, as a plug-in that finds its latency only once it runs.
    class CLateReportingProcessor : public CFakeProcessor
    {
    public:
        explicit CLateReportingProcessor(int reportingFrom) : CFakeProcessor(1, 1, kSlow), m_countdown(reportingFrom)
        {
            SetLatency(0);
        }
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override
        {
            if (--m_countdown <= 0)
                SetLatency(kSlow);
            CFakeProcessor::Process(context);
        }

    private:
        int m_countdown;
    };

    class CLateReportingPlugin : public CFakePlugin
    {
    public:
        explicit CLateReportingPlugin(int reportingFrom) : CFakePlugin(1, 1), m_late(reportingFrom) {}
        Pellam::Audio::Plugin::IAudioProcessor* GetAudioProcessor() override { return &m_late; }

    private:
        CLateReportingProcessor m_late;
    };

    // Each way a band's latency changes while audio runs, the change coming between two blocks of sound or of
    // silence: the core reports the new latency and, once the fades and the delay lines have run through, every
    // band is aligned on it: the output is that of the same bands without plug-ins, delayed by the new latency.
    // Band 1 holds a plug-in of 64 samples throughout; the plug-ins delay by the latency they report.
    TEST(ZarveloCoreLatencyTest, ALatencyChangedWhileAudioRunsRealignsTheBands)
    {
        constexpr double kRate = 48000.0;
        constexpr int kBlock = 256;
        constexpr int kLength = 64 * kBlock;
        constexpr int kChangeAt = 16 * kBlock;
        // After the change: the 20 ms fades, the new delays and the crossovers' ringing.
        constexpr int kSettledAt = kChangeAt + 16 * kBlock;
        using CHeld = std::shared_ptr<CFakePlugin>;
        using CStep = std::function<void(CCoreFixture&, CHeld&)>;
        const auto plugin = [](int latency) { return std::make_shared<CFakePlugin>(1, 1, latency); };
        const CStep nothing = [](CCoreFixture&, CHeld&) {};
        const CStep loadSlow = [&](CCoreFixture& f, CHeld&) { f.SetPlugin(2, 1, plugin(kSlow)); };
        const CStep bypassBand3 = [](CCoreFixture& f, CHeld&) { f.SetSwitches(2, true, false, false); };
        struct CCase
        {
            const char* what;
            // The state before the change, then the change.
            CStep start;
            CStep change;
            int bands;
            int latency;
        };
        const CCase cases[] = {
            {"a plug-in loaded into band 3", nothing, loadSlow, 3, kSlow},
            {"the slowest plug-in unloaded", loadSlow, [](CCoreFixture& f, CHeld&) { f.SetPlugin(2, 1, nullptr); }, 3,
             64},
            {"a plug-in replaced by a slower one", [&](CCoreFixture& f, CHeld&) { f.SetPlugin(2, 1, plugin(100)); },
             loadSlow, 3, kSlow},
            // As after a change in the plug-in's own editor: it delays by kSlow all along and says so only now.
            {"a hosted plug-in reporting a new latency between blocks",
             [](CCoreFixture& f, CHeld& held) {
                 held = std::make_shared<CFakePlugin>(1, 1, kSlow);
                 held->GetProcessor().SetLatency(0);
                 f.SetPlugin(2, 1, held);
             },
             [](CCoreFixture&, CHeld& held) { held->GetProcessor().SetLatency(kSlow); }, 3, kSlow},
            {"a hosted plug-in setting its latency in a later block's process call",
             [](CCoreFixture& f, CHeld&) {
                 f.SetPlugin(2, 1, std::make_shared<CLateReportingPlugin>(kChangeAt / kBlock + 1));
             },
             nothing, 3, kSlow},
            {"the band count lowered below the slowest band", loadSlow, [](CCoreFixture& f, CHeld&) { f.SetBands(2); },
             2, 64},
            {"the band count raised over a slow band",
             [&](CCoreFixture& f, CHeld& held) {
                 loadSlow(f, held);
                 f.SetBands(2);
             },
             [](CCoreFixture& f, CHeld&) { f.SetBands(3); }, 3, kSlow},
            {"the slowest band bypassed, its dry path delayed as much", loadSlow, bypassBand3, 3, kSlow},
            {"a plug-in loaded into a bypassed band", bypassBand3, loadSlow, 3, kSlow},
            {"a bypassed band's plug-in unloaded",
             [&](CCoreFixture& f, CHeld& held) {
                 loadSlow(f, held);
                 bypassBand3(f, held);
             },
             [](CCoreFixture& f, CHeld&) { f.SetPlugin(2, 1, nullptr); }, 3, 64},
        };

        for (const bool silentAtChange : {false, true})
        {
            // Tones, silent for eight blocks around the change in the second run.
            std::vector<float> input(static_cast<std::size_t>(kLength));
            for (int i = 0; i < kLength; ++i)
                input[static_cast<std::size_t>(i)] =
                    static_cast<float>(0.3 * std::sin(6.283185307179586 * 70.0 * i / kRate) +
                                       0.2 * std::sin(6.283185307179586 * 900.0 * i / kRate) +
                                       0.1 * std::sin(6.283185307179586 * 5000.0 * i / kRate));
            if (silentAtChange)
                std::fill(input.begin() + kChangeAt - 4 * kBlock, input.begin() + kChangeAt + 4 * kBlock, 0.0f);
            CChannels inputs(1, kLength), outputs(1, kLength);
            inputs[0] = input;
            const auto render = [&](CCoreFixture& fixture, int first, int last) {
                RunBlockLengths(*fixture.m_core, inputs, outputs, first, last, std::span(&kBlock, 1));
            };
            for (const CCase& c : cases)
            {
                SCOPED_TRACE(std::string(c.what) + (silentAtChange ? ", in silence" : ", in sound"));
                CCoreFixture plain(kRate, CMixerChannel::kMono, kBlock);
                plain.SetBands(c.bands);
                plain.Apply();
                render(plain, 0, kLength);
                const std::vector<float> reference = outputs[0];

                CHeld held;
                CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
                fixture.SetBands(3);
                fixture.SetPlugin(0, 0, plugin(64));
                c.start(fixture, held);
                fixture.Apply();
                render(fixture, 0, kChangeAt);
                c.change(fixture, held);
                fixture.Apply();
                render(fixture, kChangeAt, kLength);
                EXPECT_EQ(fixture.m_core->GetLatency(), c.latency);
                for (int i = kSettledAt; i < kLength; ++i)
                    ASSERT_EQ(outputs[0][static_cast<std::size_t>(i)],
                              reference[static_cast<std::size_t>(i - c.latency)])
                        << i;
            }
        }
    }
} // namespace ZarveloCoreLatencyTest
