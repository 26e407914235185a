#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include "Audio/DSP/RampModuleTestSupport.h"

#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ZarveloCoreLayoutTest
{
    using namespace MixerTest;
    using Pellam::Audio::DSP::CCrossoverChannelState;

    // Drives some sound through the core, so that the crossover memories hold something.
    void Drive(CZarveloCore& core, int inputsCount = 1)
    {
        CChannels inputs(inputsCount, 256), outputs(1, 256);
        for (int i = 0; i < 256; ++i)
            inputs[0][i] = static_cast<float>((i * 7919 % 200) - 100) * 0.01f;
        RunBlocks(core, inputs, outputs, 256);
    }

    TEST(ZarveloCoreLayoutTest, ValuesNotMarkedChangedChangeNothing)
    {
        CCoreFixture fixture(44100.0);
        fixture.SetBands(3);
        fixture.Apply();
        Drive(*fixture.m_core);
        const auto& bank = fixture.m_core->GetCrossoverBank();
        const double coefficient = bank.GetCrossover(0).m_LowPass.m_Sections[0].b0;
        const double memory = bank.GetChannel(0).m_Crossovers[0].m_LowPass1.m_Sections[0].y1;
        ASSERT_NE(memory, 0.0);

        // New layout values, none of them flagged; a band strip's own parameter flagged.
        auto& values = fixture.m_host.GetValues();
        values.GetParamsValues().SetValue(CZarveloCore::kBandsParam, 7.0);
        values.GetParamsValues().SetValue(fixture.m_core->GetFrequencyParam(0), 5000.0);
        values.GetParamsValues().SetValue(fixture.m_core->GetSlopeParam(0), 9.0);
        fixture.SetGain(1, -3.0);
        fixture.Apply();
        EXPECT_EQ(fixture.m_core->GetBandsCount(), 3);
        EXPECT_EQ(bank.GetCrossover(0).m_LowPass.m_Sections[0].b0, coefficient);
        EXPECT_EQ(bank.GetCrossover(0).GetOrder(), 2);
        EXPECT_EQ(bank.GetChannel(0).m_Crossovers[0].m_LowPass1.m_Sections[0].y1, memory);
        EXPECT_EQ(fixture.m_core->GetBandFilter(1).GetGain(),
                  static_cast<float>(Pellam::Math::FunctionsLibrary::FromdB(-3.0)));
    }

    TEST(ZarveloCoreLayoutTest, AnOrderChangeKeepsTheSectionsThatRemain)
    {
        CCoreFixture fixture(48000.0);
        fixture.SetBands(3);
        fixture.SetSlope(1, 4);
        fixture.Apply();
        Drive(*fixture.m_core);
        const CCrossoverChannelState& channel = fixture.m_core->GetCrossoverBank().GetChannel(0);
        const auto before = channel.m_Crossovers[1].m_AllPass.m_Sections[1];
        const auto compensation = channel.m_Compensation[0].m_Sections[0];
        ASSERT_NE(before.y1, 0.0);

        fixture.SetSlope(1, 7);
        fixture.Apply();
        const auto& after = channel.m_Crossovers[1].m_AllPass;
        ASSERT_EQ(after.m_Sections.GetCount(), 3);
        EXPECT_EQ(after.m_Sections[1].y1, before.y1);
        EXPECT_EQ(after.m_Sections[1].x2, before.x2);
        EXPECT_EQ(after.m_Sections[2].y1, 0.0);
        EXPECT_EQ(after.m_FirstOrder.y1, 0.0);
        EXPECT_EQ(channel.m_Compensation[0].m_Sections[0].y1, compensation.y1);

        // A frequency change keeps every memory.
        const auto first = after.m_Sections[0];
        fixture.SetFrequency(1, 950.0);
        fixture.Apply();
        EXPECT_EQ(after.m_Sections[0].y1, first.y1);
        EXPECT_EQ(after.m_Sections[0].x1, first.x1);
    }

    struct CSwitchesCase
    {
        const char* name;
        int bands;
        // Per band: 'b' bypass, 'm' mute, 's' solo, 'M' mute and solo, 'B' bypass and solo, '-' nothing.
        const char* switches;
        // Per band: 'a' active (heard through its strip), 'b' bypassed, 'm' muted.
        const char* expected;
    };

    const CSwitchesCase kSwitchesCases[] = {
        {"nothing on", 7, "-------", "aaaaaaa"},
        {"bypass passes the band around its strip", 7, "-b-----", "abaaaaa"},
        {"mute silences the band", 7, "--m----", "aamaaaa"},
        {"solo mutes every other band", 7, "-s-----", "mammmmm"},
        {"solo beyond the active count still mutes", 3, "-----s-", "mmmmmam"},
        {"mute and solo together are silent", 7, "M------", "mmmmmmm"},
        {"two soloed bands are both heard", 7, "-s-s---", "mamammm"},
        {"a soloed band can still be bypassed", 7, "-B-s---", "mbmammm"},
        {"a bypassed band without solo is muted by another's", 7, "-s-b---", "mammmmm"},
    };

    class ZarveloCoreSwitchesTest : public ::testing::TestWithParam<CSwitchesCase>
    {};

    TEST_P(ZarveloCoreSwitchesTest, SwitchesSetTheBandsBypassAndMute)
    {
        const CSwitchesCase& c = GetParam();
        CCoreFixture fixture(44100.0);
        fixture.SetBands(c.bands);
        for (int b = 0; b < 7; ++b)
        {
            const char s = c.switches[b];
            fixture.SetSwitches(b, s == 'b' || s == 'B', s == 'm' || s == 'M', s == 's' || s == 'M' || s == 'B');
        }
        fixture.Apply();
        const CZarveloCore& core = *fixture.m_core;
        for (int b = 0; b < 7; ++b)
        {
            SCOPED_TRACE(b);
            const char e = c.expected[b];
            EXPECT_EQ(core.GetBypassManager(b).IsActive(), e == 'a');
            EXPECT_EQ(core.GetMuteFader(b).IsSecondSelected(), e == 'm');
            // Switching fades over 20 ms.
            EXPECT_EQ(core.GetBypassManager(b).GetFadeTime(), 20.0);
            EXPECT_NEAR(std::fabs(core.GetMuteFader(b).GetIncrement()), 1.0 / (0.020 * 44100.0), 1e-9);
        }
    }

    INSTANTIATE_TEST_SUITE_P(Table, ZarveloCoreSwitchesTest, ::testing::ValuesIn(kSwitchesCases),
                             [](const auto& info) { return "Case" + std::to_string(info.index); });

    TEST(ZarveloCoreLayoutTest, AMuteFadesTheBandOutOverTwentyMilliseconds)
    {
        CCoreFixture fixture(44100.0);
        fixture.SetBands(1);
        fixture.Apply();
        CChannels inputs(1, 2048), outputs(1, 2048);
        std::fill(inputs[0].begin(), inputs[0].end(), 0.5f);
        RunBlocks(*fixture.m_core, inputs, outputs, 64);
        fixture.SetSwitches(0, false, true, false);
        fixture.Apply();
        RunBlocks(*fixture.m_core, inputs, outputs, 64);
        // Half way through the 882 samples of the fade, about half the level; silence after it.
        EXPECT_NEAR(outputs[0][441], 0.25f, 0.01f);
        EXPECT_GT(outputs[0][800], 0.0f);
        EXPECT_EQ(outputs[0][1000], 0.0f);
        EXPECT_EQ(outputs[0][2047], 0.0f);
    }

    // A frequency ramp inside a block moves the coefficients after every second sample, in the split and in
    // the compensation alike, and the block ends on the exact end coefficients.
    TEST(ZarveloCoreLayoutTest, AFrequencyRampMovesTheCoefficientsEverySecondSample)
    {
        constexpr double kRate = 44100.0;
        constexpr int kBlock = 256;
        CZarveloCore core(PluginsFilters::MakeZarveloCoreSettings());
        core.Init(kRate, Settings(CMixerChannel::kMono, kBlock, false));
        PellamTest::CRampHost host(core);
        host.SetStartParam(CZarveloCore::kBandsParam, 2.0);
        host.SetStartParam(core.GetSlopeParam(0), 3.0);
        host.SetStartParam(core.GetFrequencyParam(0), 1000.0);
        CChannels inputs(1, kBlock), outputs(1, kBlock);
        host.Block(&inputs.GetStreams(), &outputs.GetStreams(), kBlock);
        ASSERT_EQ(core.GetBandsCount(), 2);
        core.Reset();

        for (int i = 0; i < kBlock; ++i)
            inputs[0][i] = static_cast<float>((i * 7919 % 200) - 100) * 0.01f;
        host.SetParam(core.GetFrequencyParam(0), 3000.0);
        const Pellam::Audio::DSP::CProcessContext context =
            host.BeginBlock(&inputs.GetStreams(), &outputs.GetStreams(), kBlock);
        const double increment = host.GetVariations()
                                     .GetVariations(Pellam::Audio::DSP::kParams)
                                     .GetItem(0)
                                     .GetValue(core.GetFrequencyParam(0));
        core.Process(context);
        host.EndBlock();

        // The same split and sum, by hand.
        const double twoPiOverFs = 6.283185307179586 / kRate;
        Pellam::Audio::DSP::Algorithm::LinkwitzRileyCrossoverProc<double> crossover(16);
        crossover.SetOrder(3);
        double omega = twoPiOverFs * 1000.0;
        const double step = twoPiOverFs * increment;
        crossover.SetFrequency(omega);
        Pellam::Audio::DSP::CCrossoverStates states;
        states.m_LowPass1.Setup(3);
        states.m_LowPass2.Setup(3);
        states.m_AllPass.Setup(3);
        for (int j = 0; j < kBlock; ++j)
        {
            const double x = inputs[0][j];
            double v = x;
            crossover.m_LowPass.ProcessSample(states.m_LowPass1, v);
            crossover.m_LowPass.ProcessSample(states.m_LowPass2, v);
            double a = x;
            crossover.m_AllPass.ProcessSample(states.m_AllPass, a);
            const float band = Pellam::Audio::DSP::MultibandDetail::ToStreamSample(v);
            const float rest =
                Pellam::Audio::DSP::MultibandDetail::ToStreamSample(Pellam::Audio::DSP::MultibandDetail::Flush(a - v));
            const float expected = Pellam::Audio::DSP::MultibandDetail::ToStreamSample(
                Pellam::Audio::DSP::MultibandDetail::Flush(static_cast<double>(band) + rest));
            ASSERT_EQ(outputs[0][j], expected) << j;
            omega += step;
            if ((j & 1) != 0)
                crossover.SetFrequency(omega);
        }

        Pellam::Audio::DSP::Algorithm::LinkwitzRileyCrossoverProc<double> end(16);
        end.SetOrder(3);
        end.SetFrequency(twoPiOverFs * 3000.0);
        const auto& actual = core.GetCrossoverBank().GetCrossover(0);
        EXPECT_EQ(actual.m_LowPass.m_Sections[0].a1, end.m_LowPass.m_Sections[0].a1);
        EXPECT_EQ(actual.m_LowPass.m_FirstOrder.a1, end.m_LowPass.m_FirstOrder.a1);
        EXPECT_EQ(actual.m_AllPass.m_Sections[0].b0, end.m_AllPass.m_Sections[0].b0);
        EXPECT_EQ(core.GetCrossoverOmega(0), twoPiOverFs * 3000.0);
    }
} // namespace ZarveloCoreLayoutTest
