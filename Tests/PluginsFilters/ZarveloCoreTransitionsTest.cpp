#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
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

    // What a layout change does to a 200 Hz sine at 0.5: the largest step between neighbouring samples from the
    // change on, and the energy above 6 kHz there, each beside the same stretch of the steady sound before it.
    struct CChangeMeasure
    {
        double step;
        double steadyStep;
        double energy;
        double steadyEnergy;
    };

    constexpr int kChangeAt = 40 * kBlock;
    // The fade and what rings after it.
    constexpr int kChangeSpan = 1536;

    CChangeMeasure Measure(const std::vector<float>& output)
    {
        // Energy above 6 kHz: the high side of a crossover of order 8 there (96 dB per octave).
        Pellam::Audio::DSP::Algorithm::LinkwitzRileyCrossoverProc<double> highPass(16);
        highPass.SetOrder(8);
        highPass.SetFrequency(6.283185307179586 * 6000.0 / kRate);
        Pellam::Audio::DSP::CCrossoverStates states;
        states.m_LowPass1.Setup(8);
        states.m_LowPass2.Setup(8);
        states.m_AllPass.Setup(8);
        std::vector<double> high(output.size());
        for (std::size_t i = 0; i < output.size(); ++i)
        {
            double v = output[i];
            highPass.m_LowPass.ProcessSample(states.m_LowPass1, v);
            highPass.m_LowPass.ProcessSample(states.m_LowPass2, v);
            double a = output[i];
            highPass.m_AllPass.ProcessSample(states.m_AllPass, a);
            high[i] = a - v;
        }
        auto span = [&](int first, double& step, double& energy) {
            step = 0.0;
            energy = 0.0;
            for (int i = first; i < first + kChangeSpan; ++i)
            {
                step = std::max(step, std::fabs(static_cast<double>(output[static_cast<std::size_t>(i)]) -
                                                output[static_cast<std::size_t>(i) - 1]));
                energy += high[static_cast<std::size_t>(i)] * high[static_cast<std::size_t>(i)];
            }
        };
        CChangeMeasure measure{};
        span(kChangeAt, measure.step, measure.energy);
        span(kChangeAt - kChangeSpan, measure.steadyStep, measure.steadyEnergy);
        return measure;
    }

    struct CLayoutChange
    {
        const char* what;
        std::function<void(CCoreFixture&)> before;
        std::function<void(CCoreFixture&)> change;
    };

    // Changing the band count or a slope during playback used to switch the network at once: steps of up to
    // 0.46 on the sine, whose own step is 0.013, and energy above 6 kHz a million times the steady level. The
    // old and the new network now cross-fade over 20 ms: the step stays within twice the sine's own, the energy
    // above 6 kHz within ten times the steady level.
    TEST(ZarveloCoreLayoutFadeTest, BandCountAndSlopeChangesDuringPlaybackCrossFade)
    {
        const CLayoutChange changes[] = {
            {"bands 4 to 5", [](CCoreFixture& f) { f.SetBands(4); }, [](CCoreFixture& f) { f.SetBands(5); }},
            {"bands 5 to 4", [](CCoreFixture& f) { f.SetBands(5); }, [](CCoreFixture& f) { f.SetBands(4); }},
            {"bands 4 to 7", [](CCoreFixture& f) { f.SetBands(4); }, [](CCoreFixture& f) { f.SetBands(7); }},
            {"bands 7 to 1", [](CCoreFixture& f) { f.SetBands(7); }, [](CCoreFixture& f) { f.SetBands(1); }},
            {"bands 1 to 2", [](CCoreFixture& f) { f.SetBands(1); }, [](CCoreFixture& f) { f.SetBands(2); }},
            {"slope 1-2 from 2 to 8", [](CCoreFixture&) {}, [](CCoreFixture& f) { f.SetSlope(0, 8); }},
            {"slope 1-2 from 8 to 1", [](CCoreFixture& f) { f.SetSlope(0, 8); },
             [](CCoreFixture& f) { f.SetSlope(0, 1); }},
            {"slope 2-3 from 2 to 16", [](CCoreFixture&) {}, [](CCoreFixture& f) { f.SetSlope(1, 16); }},
            {"bands 4 to 6 and slope 3-4 to 5", [](CCoreFixture&) {},
             [](CCoreFixture& f) {
                 f.SetBands(6);
                 f.SetSlope(2, 5);
             }},
        };
        constexpr int kLength = kChangeAt + 4 * kChangeSpan;
        std::vector<float> input(kLength);
        for (int i = 0; i < kLength; ++i)
            input[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 * std::sin(6.283185307179586 * 200.0 * i / kRate));
        const double ownStep = 0.5 * 6.283185307179586 * 200.0 / kRate;
        for (const CLayoutChange& c : changes)
        {
            SCOPED_TRACE(c.what);
            CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
            c.before(fixture);
            fixture.Apply();
            CChannels inputs(1, kLength), outputs(1, kLength);
            inputs[0] = input;
            for (int first = 0; first < kLength; first += kBlock)
            {
                if (first == kChangeAt)
                {
                    c.change(fixture);
                    fixture.Apply();
                }
                inputs.View(first, kBlock);
                outputs.View(first, kBlock);
                Pellam::Audio::DSP::CProcessContext context;
                context.inputs = &inputs.GetStreams();
                context.outputs = &outputs.GetStreams();
                context.samplesCount = kBlock;
                fixture.m_core->Process(context);
            }
            outputs.View(0, kLength);
            const CChangeMeasure m = Measure(outputs[0]);
            EXPECT_LE(m.step, 2.0 * ownStep) << "steady " << m.steadyStep;
            EXPECT_LE(m.energy, 10.0 * m.steadyEnergy) << m.energy / m.steadyEnergy << " times the steady level";
            RecordProperty(std::string(c.what) + ": step, energy above 6 kHz over steady",
                           std::to_string(m.step) + ", " + std::to_string(m.energy / m.steadyEnergy));
            printf("%s: step %.5f (steady %.5f), energy ratio %.3g\n", c.what, m.step, m.steadyStep,
                   m.energy / m.steadyEnergy);
        }
    }
} // namespace ZarveloCoreTransitionsTest
