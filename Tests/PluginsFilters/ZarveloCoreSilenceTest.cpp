#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace ZarveloCoreSilenceTest
{
    using namespace MixerTest;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    constexpr int kLength = 48000;
    // What the plug-in core takes for a silent block: every sample within this.
    constexpr float kSilence = 1e-10f;

    // Runs the input through a core in blocks, as the plug-in core does: a block whose samples all lie within
    // 1e-10 goes to the silent path.
    std::vector<float> Render(CCoreFixture& fixture, const std::vector<float>& input)
    {
        CChannels inputs(1, kLength), outputs(1, kLength);
        inputs[0] = input;
        for (int first = 0; first < kLength; first += kBlock)
        {
            const int n = std::min(kBlock, kLength - first);
            inputs.View(first, n);
            outputs.View(first, n);
            Pellam::Audio::DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = n;
            const bool silent = std::all_of(input.begin() + first, input.begin() + first + n,
                                            [](float x) { return std::fabs(x) <= kSilence; });
            if (silent)
                fixture.m_core->ProcessSilentInput(context);
            else
                fixture.m_core->Process(context);
            outputs.SettleSilentFlags(first, n);
        }
        return outputs[0];
    }

    // The same input with a dither of 1e-9 that keeps every block out of the silent path.
    std::vector<float> Dithered(std::vector<float> input)
    {
        unsigned seed = 5;
        for (float& x : input)
        {
            seed = seed * 1664525u + 1013904223u;
            x += (seed & 0x100u) != 0 ? 1e-9f : -1e-9f;
        }
        return input;
    }

    struct CCase
    {
        const char* what;
        std::function<std::vector<float>()> input;
        std::function<void(CCoreFixture&)> setUp;
    };

    // Sound, then silence: the silent path drops nothing that the processed path would have put out. The bands
    // ring below -40 dBFS for long after a burst, and a band's gain or a hosted plug-in's own tail makes that
    // ringing heard.
    TEST(ZarveloCoreSilenceTest, SoundThenSilenceEqualsTheDitheredRender)
    {
        const CCase cases[] = {
            {"a full-scale impulse",
             [] {
                 std::vector<float> input(kLength, 0.0f);
                 input[100] = 1.0f;
                 return input;
             },
             [](CCoreFixture&) {}},
            {"a 60 Hz burst with band 1 at +30 dB",
             [] {
                 std::vector<float> input(kLength, 0.0f);
                 for (int i = 0; i < 4800; ++i)
                     input[static_cast<std::size_t>(i)] =
                         0.5f * static_cast<float>(std::sin(6.283185307179586 * 60.0 * i / kRate));
                 return input;
             },
             [](CCoreFixture& fixture) { fixture.SetGain(0, 30.0); }},
            {"a steep crossover and a latent plug-in with a long tail in band 2",
             [] {
                 std::vector<float> input(kLength, 0.0f);
                 for (int i = 0; i < 2000; ++i)
                     input[static_cast<std::size_t>(i)] =
                         0.5f * static_cast<float>(std::sin(6.283185307179586 * 300.0 * i / kRate));
                 return input;
             },
             [](CCoreFixture& fixture) {
                 fixture.SetSlope(0, 16);
                 fixture.SetSlope(1, 16);
                 fixture.SetPlugin(1, 0, std::make_shared<CFakePlugin>(1, 1, 300, 20000));
             }},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            const std::vector<float> input = c.input();
            std::vector<float> outputs[2];
            for (int run = 0; run < 2; ++run)
            {
                CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
                c.setUp(fixture);
                fixture.Apply();
                outputs[run] = Render(fixture, run == 0 ? input : Dithered(input));
            }
            double largest = 0.0;
            int at = 0;
            for (int i = 0; i < kLength; ++i)
            {
                const double difference = std::fabs(static_cast<double>(outputs[0][static_cast<std::size_t>(i)]) -
                                                    outputs[1][static_cast<std::size_t>(i)]);
                if (difference > largest)
                {
                    largest = difference;
                    at = i;
                }
            }
            EXPECT_LE(largest, 1e-6) << "at sample " << at;
        }
    }

    // Once everything has decayed (the strips' meters fall for a little over four seconds) the core goes quiet:
    // the silent path then costs only the bands' silent calls, and the outputs are cleared.
    TEST(ZarveloCoreSilenceTest, AfterTheRingingEndsTheCoreAnswersSilence)
    {
        CCoreFixture fixture(kRate, CMixerChannel::kMono, kBlock);
        fixture.Apply();
        CChannels inputs(1, kBlock), outputs(1, kBlock);
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &inputs.GetStreams();
        context.outputs = &outputs.GetStreams();
        context.samplesCount = kBlock;
        inputs[0][10] = 1.0f;
        fixture.m_core->Process(context);
        inputs[0][10] = 0.0f;
        int blocks = 0;
        while (fixture.m_core->IsTailActive() && blocks < 5 * 48000 / kBlock)
        {
            fixture.m_core->ProcessSilentInput(context);
            ++blocks;
        }
        EXPECT_FALSE(fixture.m_core->IsTailActive());
        std::fill(outputs[0].begin(), outputs[0].end(), 0.5f);
        outputs.View(0, kBlock);
        EXPECT_FALSE(fixture.m_core->ProcessSilentInput(context));
        outputs.SettleSilentFlags(0, kBlock);
        for (float sample : outputs[0])
            ASSERT_EQ(sample, 0.0f);
    }
} // namespace ZarveloCoreSilenceTest
