/*
 * Checks the core from its self-description down to the samples it puts out. The description test
 * reads parameter, slot, output and curve tables from a core that was never initialised. The sound
 * tests drive a CCoreFixture instead: setters change values, Apply hands them over before the next
 * block, and Reset is called where a measurement must not contain a running fade or earlier sound.
 * Magnitudes are then taken from impulse responses and compared with figures worked out from the
 * crossover's own coefficients, while the remaining tests compare samples directly, some of them
 * exactly.
 */
#include "PluginsFilters/ZarveloCoreTestSupport.h"

#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ZarveloCoreSplitTest
{
    using namespace MixerTest;

    // ToText hands back a new[] buffer through its second argument, and the caller has to free it
    // with delete[]. The text is copied into the string first, and a pointer left null becomes an
    // empty string, since std::string must not be built from null.
    std::string ValueText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    TEST(ZarveloCoreDescriptionTest, ParametersSlotsOutputsCurvesAndRecords)
    {
        // No Init is called here, so everything below has to be available from the settings alone.
        const CZarveloCore core(PluginsFilters::MakeZarveloCoreSettings());
        const auto& params = core.GetParamsInfo();
        // The total is 1 for Bands, 7 bands of 5 parameters and 6 crossovers of 2: 1 + 35 + 12 =
        // 48. The check is fatal because the fixed indices below are only valid with that count.
        ASSERT_EQ(params.GetCount(), 48);
        EXPECT_STREQ(params.GetItem(0).GetName(), "Bands");
        EXPECT_EQ(params.GetItem(0).GetMin(), 1.0);
        EXPECT_EQ(params.GetItem(0).GetMax(), 7.0);
        EXPECT_EQ(params.GetItem(0).GetDefault(), 4.0);

        // Each band's five parameters are followed by the frequency and slope of the crossover to
        // the next band, so one band and its crossover take seven indices. B1 starts at 1, Freq
        // 1-2 is 6, Slope 1-2 is 7 and B2 starts at 8.
        const char* expected[] = {"B1 Bypass",    "B1 Mute",  "B1 Solo",   "B1 Gain",
                                  "B1 Reset Max", "Freq 1-2", "Slope 1-2", "B2 Bypass"};
        for (int i = 0; i < 8; ++i)
            EXPECT_STREQ(params.GetItem(1 + i).GetName(), expected[i]);
        // B7 starts at 1 + 6 * 7 = 43, which puts its Solo at 45 and its Reset Max at 47, the last
        // index. No crossover follows the last band.
        EXPECT_STREQ(params.GetItem(45).GetName(), "B7 Solo");
        EXPECT_STREQ(params.GetItem(47).GetName(), "B7 Reset Max");
        EXPECT_EQ(ValueText(params.GetItem(1), 0.0), "Off");
        EXPECT_EQ(ValueText(params.GetItem(2), 1.0), "On");
        EXPECT_EQ(params.GetItem(4).GetMin(), -60.0);
        EXPECT_STREQ(params.GetItem(4).GetUnit(), "dB");

        const double frequencies[6] = {80.0, 400.0, 2000.0, 3900.0, 7800.0, 16000.0};
        for (int k = 0; k < 6; ++k)
        {
            SCOPED_TRACE(k);
            // The accessors count crossovers from 0 while the names count bands from 1: crossover
            // 0 is "Freq 1-2" and crossover 5 is "Freq 6-7".
            const auto& frequency = params.GetItem(core.GetFrequencyParam(k));
            const auto& slope = params.GetItem(core.GetSlopeParam(k));
            EXPECT_EQ(std::string(frequency.GetName()), "Freq " + std::to_string(k + 1) + "-" + std::to_string(k + 2));
            EXPECT_EQ(frequency.GetDefault(), frequencies[k]);
            EXPECT_EQ(frequency.GetMin(), 20.0);
            EXPECT_EQ(frequency.GetMax(), 22000.0);
            EXPECT_STREQ(frequency.GetUnit(), "Hz");
            // Logarithmic: the middle of the scale is the geometric mean.
            EXPECT_NEAR(frequency.GetPositionMapper()->PositionToValue(0.5), std::sqrt(20.0 * 22000.0), 1e-6);
            EXPECT_EQ(slope.GetDefault(), 2.0);
            EXPECT_EQ(slope.GetMin(), 1.0);
            EXPECT_EQ(slope.GetMax(), 16.0);
            // One step of the slope parameter is worth 12 dB/oct, so 16 reads 16 * 12 = 192.
            EXPECT_EQ(ValueText(slope, 1.0), "12 dB/oct");
            EXPECT_EQ(ValueText(slope, 16.0), "192 dB/oct");
        }

        const auto& slots = core.GetCustomPropertiesInfo();
        // Seven bands of four slots, numbered band by band: B7's fourth slot is 6 * 4 + 3 = 27.
        ASSERT_EQ(slots.GetCount(), 28);
        EXPECT_STREQ(slots.GetItem(0).GetName(), "B1 Audio Plug-in Slot 1");
        EXPECT_STREQ(slots.GetItem(27).GetName(), "B7 Audio Plug-in Slot 4");
        const auto& outputs = core.GetOutputParamsInfo();
        // Three values for each of the seven bands, so index 3 is the first one of B2. The values
        // list checked below must keep the same length as this list of descriptions.
        ASSERT_EQ(outputs.GetCount(), 21);
        EXPECT_STREQ(outputs.GetItem(3).GetName(), "B2 Peak");
        EXPECT_EQ(core.GetOutputParamsValues().GetCount(), 21);
        ASSERT_EQ(core.GetOutputCurvesInfo().GetCount(), 8);
        ASSERT_EQ(core.GetOutputCurves().GetCount(), 8);
        EXPECT_EQ(core.GetOutputCurvesInfo().GetItem(0).GetYInfo().GetDefault(), 0.0);
        EXPECT_EQ(core.GetOutputCurvesInfo().GetItem(1).GetYInfo().GetDefault(), -60.0);
        // The curve's frequency axis ends where the crossover frequency range ends.
        EXPECT_EQ(core.GetOutputCurvesInfo().GetItem(1).GetXInfo().GetMax(), 22000.0);

        EXPECT_STREQ(core.GetProductInfo().GetName(), "Zarvelo Core");
        EXPECT_STREQ(core.GetProductInfo().GetVersion(), "1.0");
        EXPECT_EQ(core.GetProductInfo().GetNumber(), 13);
        const auto& configurations = core.GetProcessInfo().GetIOConfigurations();
        ASSERT_EQ(configurations.GetCount(), 2);
        EXPECT_STREQ(configurations.GetItem(0).GetName(), "Mono SC");
        EXPECT_STREQ(configurations.GetItem(1).GetName(), "Mono");
        EXPECT_EQ(core.GetMainChannelsCount(), 1);
    }

    // The frequencies are indexed by crossover, so a layout needs all six even when fewer bands
    // are in use.
    struct CLayout
    {
        const char* name;
        std::vector<double> frequencies;
    };

    // With transparent strips the output is the chain of every crossover's all-pass: flat in magnitude for
    // every band count, slope and frequency order.
    TEST(ZarveloCoreSplitTest, TransparentStripsGiveAFlatMagnitude)
    {
        const CLayout layouts[] = {{"default", {80.0, 400.0, 2000.0, 3900.0, 7800.0, 16000.0}},
                                   {"out of order", {2000.0, 400.0, 7800.0, 80.0, 16000.0, 3900.0}}};
        // One fixture per rate serves 2 layouts, 7 band counts and 16 slopes, so 224 settings
        // follow one another on the same core. Every value a setting depends on is therefore
        // written again before it is measured.
        for (double sampleRate : {44100.0, 48000.0})
        {
            CCoreFixture fixture(sampleRate);
            const std::vector<double> probes = PellamTest::ProbeFrequencies(sampleRate, 20);
            for (const CLayout& layout : layouts)
            {
                for (int k = 0; k < 6; ++k)
                    fixture.SetFrequency(k, layout.frequencies[k]);
                for (int bands = 1; bands <= 7; ++bands)
                {
                    for (int slope = 1; slope <= 16; ++slope)
                    {
                        SCOPED_TRACE(::testing::Message() << sampleRate << " Hz, " << layout.name << ", " << bands
                                                          << " bands, slope " << slope);
                        fixture.SetBands(bands);
                        for (int k = 0; k < 6; ++k)
                            fixture.SetSlope(k, slope);
                        fixture.Apply();
                        // Without the Reset, the response would contain the fade from the previous
                        // band count and slope, and the sound still held in the filters.
                        fixture.m_core->Reset();
                        const std::vector<double> response = ImpulseResponse(*fixture.m_core, 1);
                        for (double f : probes)
                            ASSERT_NEAR(PellamTest::MagnitudeAt(response, f, sampleRate), 1.0, 1e-6) << f << " Hz";
                        // The crossover points are probed as well, because there the two sides
                        // meet at half magnitude each and an error in their sum shows most. Only
                        // the first bands - 1 crossovers are in use: three bands of the second
                        // layout split at 2000 and 400 Hz.
                        for (int k = 0; k < bands - 1; ++k)
                            ASSERT_NEAR(PellamTest::MagnitudeAt(response, layout.frequencies[k], sampleRate), 1.0, 1e-6)
                                << "crossover " << k;
                    }
                }
            }
        }
    }

    // A band heard alone is its crossover's low side times the high sides of every crossover below it.
    TEST(ZarveloCoreSplitTest, EachBandAloneIsItsShareOfTheSplit)
    {
        // Odd and even slopes are both taken, so that low-passes with and without a first-order
        // stage are covered.
        for (int slope : {1, 2, 5})
        {
            for (int bands : {2, 4, 7})
            {
                CCoreFixture fixture(48000.0);
                fixture.SetBands(bands);
                for (int k = 0; k < 6; ++k)
                    fixture.SetSlope(k, slope);
                for (int band = 0; band < bands; ++band)
                {
                    SCOPED_TRACE(::testing::Message() << "slope " << slope << ", band " << band << " of " << bands);
                    // All seven switches are written, not just the band's own, so that the solo of
                    // the previous round is cleared.
                    for (int b = 0; b < 7; ++b)
                        fixture.SetSwitches(b, false, false, b == band);
                    fixture.Apply();
                    // The 20 ms fades end at their targets.
                    fixture.m_core->Reset();
                    const std::vector<double> response = ImpulseResponse(*fixture.m_core, 1);
                    for (double f : PellamTest::ProbeFrequencies(48000.0, 20, {80.0, 400.0, 2000.0}))
                    {
                        // The low side is the low-pass applied twice, hence the square of its
                        // magnitude. The last band has no crossover above it and starts from 1.
                        double expected =
                            band < bands - 1 ? std::pow(fixture.LowPassResponse(band).Evaluate(f), 2.0) : 1.0;
                        // The high side's magnitude is one minus the low side's. For band 1 at 80
                        // Hz, crossover 0 contributes 1 - 0.5 = 0.5. For band 0 the loop does not
                        // run.
                        for (int j = 0; j < band; ++j)
                            expected *= 1.0 - std::pow(fixture.LowPassResponse(j).Evaluate(f), 2.0);
                        ASSERT_NEAR(PellamTest::MagnitudeAt(response, f, 48000.0), expected, 1e-6) << f << " Hz";
                    }
                    // With two bands only the 80 Hz crossover is active, and each side must be at
                    // exactly half (about -6 dB) there, so that the two add up to 1. This is a
                    // check that does not depend on the coefficients read back from the core.
                    if (bands == 2)
                    {
                        EXPECT_NEAR(PellamTest::MagnitudeAt(response, 80.0, 48000.0), 0.5, 1e-6);
                    }
                }
            }
        }
    }

    TEST(ZarveloCoreSplitTest, OneBandIsBandZerosStrip)
    {
        CCoreFixture fixture(44100.0);
        fixture.SetBands(1);
        fixture.SetGain(0, -6.0);
        // Band 1 is out of use with one band. Its very different gain would show at once if its
        // strip were still heard.
        fixture.SetGain(1, 12.0);
        fixture.Apply();
        // There is one crossover fewer than bands, so one band leaves none and the signal passes
        // unfiltered. That is what allows the exact comparison below.
        EXPECT_EQ(fixture.m_core->GetCrossoverBank().GetCount(), 0);
        CChannels inputs(1, 512), outputs(1, 512);
        for (int i = 0; i < 512; ++i)
            inputs[0][i] = 0.7f * std::sin(0.03f * i * i);
        RunBlocks(*fixture.m_core, inputs, outputs, 128);
        // The gain is rounded to float and then widened again, so the product is formed in double
        // and rounded once. Exact equality depends on this order. It also requires the gain to be
        // in force from the first sample, as there is no Reset before the run.
        const double gain = static_cast<float>(Pellam::Math::FunctionsLibrary::FromdB(-6.0));
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(outputs[0][i], static_cast<float>(gain * inputs[0][i])) << i;
    }

    TEST(ZarveloCoreSplitTest, TheSideChainReachesEveryStripUnfiltered)
    {
        CCoreFixture fixture(44100.0, CMixerChannel::kMonoSideChain);
        fixture.SetBands(7);
        std::vector<std::shared_ptr<CFakePlugin>> spies;
        for (int band = 0; band < 7; ++band)
        {
            // The spies are kept here as well as in the core, because their recordings are read
            // after the run.
            spies.push_back(std::make_shared<CFakePlugin>(2, 1));
            fixture.SetPlugin(band, 0, spies.back());
        }
        fixture.Apply();
        CChannels inputs(2, 600), outputs(1, 600);
        for (int i = 0; i < 600; ++i)
        {
            inputs[0][i] = std::sin(0.05f * i);
            // The side chain differs from the main input at once, so a strip given the wrong
            // channel fails, and the slow ramp keeps the signal from repeating, so a delayed copy
            // fails too.
            inputs[1][i] = 0.3f * std::cos(1.3f * i) + 0.0001f * i;
        }
        RunBlocks(*fixture.m_core, inputs, outputs, 200);
        for (int band = 0; band < 7; ++band)
        {
            SCOPED_TRACE(band);
            const CFakeProcessor& spy = spies[band]->GetProcessor();
            // Three blocks of 200 must each be recorded once. A skipped or doubled block changes
            // the length before any sample is compared.
            ASSERT_EQ(spy.GetRecordedLength(), 600);
            for (int i = 0; i < 600; ++i)
                ASSERT_EQ(spy.GetRecorded(1)[i], inputs[1][i]) << i;
        }
    }

    // The work streams follow the block length, the band count and every Init: blocks of changing lengths, band
    // counts changed while sound runs (also back to one whose streams last saw a shorter block), and a core that
    // ran before its last Init all give what even blocks give.
    TEST(ZarveloCoreSplitTest, BlockLengthsBandCountsAndInitsLeaveTheOutputAsItIs)
    {
        // 4096 samples (longer than a layout fade) at a band count, in blocks cycling through lengths.
        struct CPhase
        {
            int bands;
            std::vector<int> lengths;
        };
        struct CCase
        {
            const char* name;
            int configuration;
            // Blocks may be longer than announced: the streams then grow.
            int maxBlockSize;
            // The configuration and the lengths the core ran through, at 7 bands, before its last Init; no lengths
            // when it did not run.
            int earlierConfiguration;
            std::vector<int> earlierLengths;
            std::vector<CPhase> phases;
            // The latency of a hosted plug-in in band 0's first slot, which the other bands are delayed by.
            int latency;
        };
        // The cycle goes up and down and includes a block of one sample and an empty one.
        const std::vector<int> cycle = {64, 17, 1, 300, 0, 512, 5, 256};
        // Short blocks until the layout fade has ended, then long ones.
        std::vector<int> shortThenLong(16, 64);
        // 16 * 64 + 6 * 512 = 4096, exactly one phase. The short part lasts 1024 samples, 21.3 ms
        // at 48 kHz, so the 20 ms fade is over before the first long block. From then on only band
        // 0 runs at 512, and the other bands meet that length for the first time in the next
        // phase.
        shortThenLong.insert(shortThenLong.end(), 6, 512);
        const CCase cases[] = {
            {"one band to seven", CMixerChannel::kMono, 1024, CMixerChannel::kMono, {}, {{1, cycle}, {7, cycle}}, 0},
            {"seven bands to three, side chain",
             CMixerChannel::kMonoSideChain,
             1024,
             CMixerChannel::kMono,
             {},
             {{7, cycle}, {3, cycle}},
             0},
            {"bands back at a length they missed",
             CMixerChannel::kMono,
             64,
             CMixerChannel::kMono,
             {},
             {{7, {64}}, {1, shortThenLong}, {7, {512}}},
             32},
            {"the same length as before Init, side chain added",
             CMixerChannel::kMonoSideChain,
             512,
             CMixerChannel::kMono,
             {512},
             {{7, {512}}},
             0},
            {"other lengths before Init",
             CMixerChannel::kMonoSideChain,
             512,
             CMixerChannel::kMonoSideChain,
             {512, 17, 64},
             {{4, cycle}, {6, cycle}},
             32},
        };
        constexpr int kPhaseLength = 4096;
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            const int total = kPhaseLength * static_cast<int>(c.phases.size());
            // The side chain is the second input, after the single main channel.
            const int inputsCount = c.configuration == CMixerChannel::kMonoSideChain ? 2 : 1;
            CChannels inputs(inputsCount, total), expected(1, total), actual(1, total);
            for (int i = 0; i < total; ++i)
            {
                inputs[0][i] = 0.5f * std::sin(0.013f * i) + 0.25f * std::sin(0.7f * i);
                if (inputsCount > 1)
                    inputs[1][i] = 0.2f * std::cos(0.11f * i);
            }

            CCoreFixture reference(48000.0, c.configuration, c.maxBlockSize);
            // Only a core with earlier lengths starts in the earlier configuration. The reference
            // never runs before its phases, so anything left over in the tested core shows as a
            // difference.
            const bool ranBefore = !c.earlierLengths.empty();
            CCoreFixture tested(48000.0, ranBefore ? c.earlierConfiguration : c.configuration, c.maxBlockSize);
            if (ranBefore)
            {
                tested.SetBands(7);
                tested.Apply();
                CChannels earlier(tested.InputsCount(), 3072), ignored(1, 3072);
                // Only the main input is filled. As 119, the remainder of 7919 by 200, shares no
                // factor with 200, the samples step through all 200 values from -1.00 to 0.99
                // before repeating: loud sound that leaves the filters well filled.
                for (int i = 0; i < 3072; ++i)
                    earlier[0][i] = (i * 7919 % 200 - 100) * 0.01f;
                RunBlockLengths(*tested.m_core, earlier, ignored, 0, 3072, c.earlierLengths);
                tested.m_core->Uninit();
                tested.Init(48000.0, c.configuration, c.maxBlockSize);
            }
            if (c.latency > 0)
            {
                // Each fixture gets a plug-in of its own, since a shared one would carry its state
                // from one core into the other.
                for (CCoreFixture* fixture : {&reference, &tested})
                    fixture->SetPlugin(0, 0, std::make_shared<CFakePlugin>(inputsCount, 1, c.latency));
            }
            for (std::size_t p = 0; p < c.phases.size(); ++p)
            {
                for (CCoreFixture* fixture : {&reference, &tested})
                {
                    fixture->SetBands(c.phases[p].bands);
                    fixture->Apply();
                    // Only the first phase starts from a Reset. Later band counts change while
                    // sound runs, so their fades are part of what is compared, and both cores have
                    // to begin them at the same sample.
                    if (p == 0)
                        fixture->m_core->Reset();
                }
                const int first = kPhaseLength * static_cast<int>(p);
                RunBlockLengths(*reference.m_core, inputs, expected, first, first + kPhaseLength,
                                std::vector<int>{256});
                // Both runs cover the same range of the signal and differ only in how it is cut
                // into blocks.
                RunBlockLengths(*tested.m_core, inputs, actual, first, first + kPhaseLength, c.phases[p].lengths);
            }
            for (int i = 0; i < total; ++i)
                ASSERT_NEAR(actual[0][i], expected[0][i], 1e-6) << i;
        }
    }

    TEST(ZarveloCoreSplitTest, AfterResetSilenceGivesExactZeros)
    {
        CCoreFixture fixture(48000.0, CMixerChannel::kMonoSideChain);
        fixture.SetBands(7);
        // The slopes run from 16 down to 11, so the six crossovers all differ in the amount of
        // filter state that has to be cleared.
        for (int k = 0; k < 6; ++k)
            fixture.SetSlope(k, 16 - k);
        fixture.Apply();
        CChannels loud(2, 2048), outputs(1, 2048);
        for (int i = 0; i < 2048; ++i)
            loud[0][i] = loud[1][i] = (i * 7919 % 200 - 100) * 0.01f;
        RunBlocks(*fixture.m_core, loud, outputs, 256);
        fixture.m_core->Reset();
        CChannels silence(2, 2048);
        RunBlocks(*fixture.m_core, silence, outputs, 256);
        // The comparison has no tolerance: the smallest remainder in a filter or delay would fail
        // it.
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ(outputs[0][i], 0.0f) << i;
    }
} // namespace ZarveloCoreSplitTest
