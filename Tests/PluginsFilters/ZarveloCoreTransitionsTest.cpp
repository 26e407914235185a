#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ZarveloCoreTransitionsTest
{
    using namespace MixerTest;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;

    std::vector<float> Tones(int length)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            samples[static_cast<std::size_t>(i)] =
                static_cast<float>(0.3 * std::sin(6.283185307179586 * 70.0 * i / kRate) +
                                   0.2 * std::sin(6.283185307179586 * 900.0 * i / kRate) +
                                   0.1 * std::sin(6.283185307179586 * 5000.0 * i / kRate));
        return samples;
    }

    std::vector<float> Render(CCoreFixture& fixture, const std::vector<float>& input)
    {
        const int length = static_cast<int>(input.size());
        CChannels inputs(1, length), outputs(1, length);
        inputs[0] = input;
        RunBlocks(*fixture.m_core, inputs, outputs, kBlock);
        return outputs[0];
    }

    // Switches handed over before the first block start at their targets, as the first block's ramps do: a band
    // muted or soloed in a loaded state is not heard for the 20 ms of a fade. The render equals that of the same
    // core after Reset, which ends every fade at its target.
    TEST(ZarveloCoreFirstBlockTest, SwitchesSetBeforeTheFirstBlockStartAtTheirTargets)
    {
        struct CCase
        {
            const char* what;
            std::function<void(CCoreFixture&)> set;
        };
        const CCase cases[] = {
            {"band 1 muted", [](CCoreFixture& f) { f.SetSwitches(0, false, true, false); }},
            {"band 2 soloed", [](CCoreFixture& f) { f.SetSwitches(1, false, false, true); }},
            {"band 3 bypassed and muted", [](CCoreFixture& f) { f.SetSwitches(2, true, true, false); }},
            {"a solo beyond the band count",
             [](CCoreFixture& f) {
                 f.SetBands(2);
                 f.SetSwitches(5, false, false, true);
             }},
        };
        const std::vector<float> input = Tones(4096);
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
            fixture.SetBands(3);
            c.set(fixture);
            fixture.Apply();
            const std::vector<float> first = Render(fixture, input);
            fixture.m_core->Reset();
            const std::vector<float> afterReset = Render(fixture, input);
            for (std::size_t i = 0; i < first.size(); ++i)
                ASSERT_EQ(first[i], afterReset[i]) << i;
        }
    }

    // After sound, the same switch fades over 20 ms as before; Reset re-arms the rule.
    TEST(ZarveloCoreFirstBlockTest, ASwitchAfterSoundFadesAndOneAfterResetDoesNot)
    {
        const std::vector<float> input(static_cast<std::size_t>(2048), 0.5f);
        CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
        fixture.SetBands(1);
        fixture.Apply();
        Render(fixture, input);
        fixture.SetSwitches(0, false, true, false);
        fixture.Apply();
        std::vector<float> output = Render(fixture, input);
        EXPECT_GT(output[0], 0.49f);
        EXPECT_NEAR(output[480], 0.25f, 0.01f);
        EXPECT_EQ(output[1000], 0.0f);

        fixture.SetSwitches(0, false, false, false);
        fixture.Apply();
        fixture.m_core->Reset();
        fixture.SetSwitches(0, false, true, false);
        fixture.Apply();
        output = Render(fixture, input);
        EXPECT_EQ(output[0], 0.0f);
    }

    // A hosted processor that, like many plug-ins, sets its latency only when it first processes: a delay of
    // 240 samples that reports 0 until then.
    class CLateLatencyProcessor : public CFakeProcessor
    {
    public:
        CLateLatencyProcessor() : CFakeProcessor(1, 1, kLatency) { SetLatency(0); }
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override
        {
            SetLatency(kLatency);
            CFakeProcessor::Process(context);
        }

        static constexpr int kLatency = 240;
    };

    class CLateLatencyPlugin : public CFakePlugin
    {
    public:
        CLateLatencyPlugin() : CFakePlugin(1, 1) {}
        Pellam::Audio::Plugin::IAudioProcessor* GetAudioProcessor() override { return &m_late; }

    private:
        CLateLatencyProcessor m_late;
    };

    // The first block after Init or Reset aligns the bands on the latencies their filters have once they ran: a
    // plug-in in band 3 that sets its latency as it first processes leaves the other bands' render delayed by it
    // from the first sample on.
    TEST(ZarveloCoreFirstBlockTest, ALatencySetWhileTheFirstBlockRunsAlignsThatBlock)
    {
        const std::vector<float> input = Tones(4096);
        CCoreFixture plain(kRate, CMixerChannel::kMono, kBlock);
        plain.Apply();
        const std::vector<float> reference = Render(plain, input);

        CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
        auto plugin = std::make_shared<CLateLatencyPlugin>();
        fixture.SetPlugin(2, 0, plugin);
        fixture.Apply();
        EXPECT_EQ(fixture.m_core->GetLatency(), 0);
        for (const bool afterReset : {false, true})
        {
            SCOPED_TRACE(afterReset ? "after Reset" : "after Init");
            if (afterReset)
            {
                fixture.m_core->Reset();
                plugin->GetAudioProcessor()->Reset();
            }
            const std::vector<float> output = Render(fixture, input);
            EXPECT_EQ(fixture.m_core->GetLatency(), CLateLatencyProcessor::kLatency);
            for (std::size_t i = 0; i < output.size(); ++i)
            {
                const float expected =
                    i >= CLateLatencyProcessor::kLatency ? reference[i - CLateLatencyProcessor::kLatency] : 0.0f;
                ASSERT_EQ(output[i], expected) << i;
            }
        }
    }
} // namespace ZarveloCoreTransitionsTest
