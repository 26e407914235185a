/*
 * Drives the core with calls and values it must withstand: too few streams, blocks before Init,
 * counts and frequencies out of range, surplus variation entries, and ten thousand blocks of
 * steady change. Most cases go through CCoreFixture, where parameters are set first and then
 * handed over with Apply; the state before Init needs a bare core with a CValuesHost. The
 * variation test puts its own IConstFilterPropertiesVariations into the process context, while the
 * long run lets a CRampHost deliver the changes with the blocks and counts allocations only after
 * a warm-up.
 */
#include "PluginsFilters/ZarveloCoreTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Audio/DSP/RampModuleTestSupport.h"

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ZarveloCoreRobustnessTest
{
    using namespace MixerTest;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    bool AllFinite(const std::vector<float>& samples)
    {
        for (float sample : samples)
            if (!std::isfinite(sample))
                return false;
        return true;
    }

    TEST(ZarveloCoreBadInputTest, BlocksWithTooFewStreamsLeaveEverythingAlone)
    {
        // This configuration needs two inputs, main and side chain, so a block with one is
        // incomplete. The 0.125 laid in the output beforehand shows whether the core wrote or
        // cleared anything.
        CCoreFixture fixture(44100.0, CMixerChannel::kMonoSideChain);
        CChannels oneInput(1, 64), outputs(1, 64);
        std::fill(oneInput[0].begin(), oneInput[0].end(), 1.0f);
        std::fill(outputs[0].begin(), outputs[0].end(), 0.125f);
        RunBlocks(*fixture.m_core, oneInput, outputs, 64);
        for (float sample : outputs[0])
            ASSERT_EQ(sample, 0.125f);
        EXPECT_FALSE(fixture.m_core->IsTailActive());

        CChannels inputs(2, 64), noOutput(0, 64);
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &inputs.GetStreams();
        context.outputs = &noOutput.GetStreams();
        context.samplesCount = 64;
        fixture.m_core->Process(context);
        context.outputs = nullptr;
        fixture.m_core->Process(context);
        EXPECT_FALSE(fixture.m_core->ProcessSilentInput(context));
        EXPECT_FALSE(fixture.m_core->IsTailActive());
    }

    TEST(ZarveloCoreBadInputTest, ValuesBeforeTheFirstInitChangeNothing)
    {
        CZarveloCore core(PluginsFilters::MakeZarveloCoreSettings());
        CValuesHost host(core);
        host.SetParam(CZarveloCore::kBandsParam, 2.0);
        host.SetParam(core.GetFilterParam(0, CMixerChannel::kGain), 10.0);
        host.SetPlugin(0, std::make_shared<CFakePlugin>(1, 1));
        host.Apply();
        // Seven is what the core reports before Init; had it taken the values, there would be 2
        // bands, a gain other than 1 and a loaded slot.
        EXPECT_EQ(core.GetBandsCount(), 7);
        EXPECT_EQ(core.GetBandFilter(0).GetGain(), 1.0f);
        EXPECT_FALSE(core.GetBandFilter(0).GetSlot(0).IsLoaded());
        // Nor does a block.
        CChannels inputs(2, 16), outputs(1, 16);
        std::fill(outputs[0].begin(), outputs[0].end(), 0.5f);
        RunBlocks(core, inputs, outputs, 16);
        EXPECT_EQ(outputs[0][0], 0.5f);
    }

    struct CCountCase
    {
        double bands;
        double slope;
        int expectedBands;
        int expectedOrder;
    };

    // Counts are truncated and kept within 1 to 7 bands and orders 1 to 16; a count that is not a number takes
    // its default.
    TEST(ZarveloCoreBadInputTest, CountsOutsideTheirRangesAreBroughtIntoThem)
    {
        // Band counts are cut, 3.7 giving 3, while orders go to the nearest whole number: 2.4
        // gives 2 and 2.6 gives 3. Converting NaN or a double such as 1e300 to int is undefined in
        // C++, so these values have to be dealt with before any conversion.
        const CCountCase cases[] = {
            {kNaN, kNaN, 4, 2},    {0.0, 0.0, 1, 1},
            {-3.0, -2.0, 1, 1},    {8.0, 17.0, 7, 16},
            {1e9, 1e12, 7, 16},    {3.7, 2.4, 3, 2},
            {7.0, 2.6, 7, 3},      {2.0, -1e300, 2, 1},
            {-1e300, 1e300, 1, 1}, {std::numeric_limits<double>::infinity(), 16.4, 7, 16},
        };
        CCoreFixture fixture(44100.0);
        for (const CCountCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.bands << " bands, slope " << c.slope);
            // After sound a layout change fades in, and one made during the fade waits for it: start from silence.
            fixture.m_core->Reset();
            fixture.SetBands(c.bands);
            for (int k = 0; k < 6; ++k)
                fixture.SetSlope(k, c.slope);
            fixture.Apply();
            EXPECT_EQ(fixture.m_core->GetBandsCount(), c.expectedBands);
            if (c.expectedBands > 1)
            {
                EXPECT_EQ(fixture.m_core->GetCrossoverBank().GetCrossover(0).GetOrder(), c.expectedOrder);
            }
            CChannels inputs(1, 256), outputs(1, 256);
            inputs[0][0] = 1.0f;
            RunBlocks(*fixture.m_core, inputs, outputs, 64);
            EXPECT_TRUE(AllFinite(outputs[0]));
        }
    }

    // Below 44.1 kHz the highest crossover frequencies lie at or above half the rate: the crossovers are held
    // just below it and stay stable. A frequency that is not a number takes its default.
    TEST(ZarveloCoreBadInputTest, FrequenciesAtOrAboveHalfTheRateStayStable)
    {
        CCoreFixture fixture(32000.0);
        fixture.SetBands(7);
        // Half the rate is 16000 Hz: crossover 4 sits exactly on it, crossover 5 above it, and
        // crossover 3 must fall back to 3900 Hz.
        fixture.SetFrequency(3, kNaN);
        fixture.SetFrequency(4, 16000.0);
        fixture.SetFrequency(5, 22000.0);
        for (int k = 0; k < 6; ++k)
            fixture.SetSlope(k, 1 + 3 * k);
        fixture.Apply();
        // Compared exactly: 2 pi / 32000 * 3900 is about 0.766 radians per sample, and a product
        // formed in another order could round to a different last digit.
        EXPECT_EQ(fixture.m_core->GetCrossoverOmega(3), 6.283185307179586 / 32000.0 * 3900.0);
        const std::vector<double> response = ImpulseResponse(*fixture.m_core, 1);
        for (double sample : response)
            ASSERT_TRUE(std::isfinite(sample));
        // A pole on or outside the unit circle would not die away, so a tiny last sample shows
        // stability where finite values alone would not.
        EXPECT_LT(std::fabs(response.back()), 1e-9);
        // The bands still add up flat below the crossovers that went out of reach.
        for (double f : {100.0, 1000.0, 5000.0})
            EXPECT_NEAR(PellamTest::MagnitudeAt(response, f, 32000.0), 1.0, 1e-6) << f;
    }

    // Variations of a block with more entries than the smoothing rows hold: the extra ones are ignored.
    class CManyEntriesVariations : public Pellam::Audio::DSP::IConstFilterPropertiesVariations
    {
    public:
        // Start and end take the same values from the filter, so the movement in the block comes
        // from the entries: each holds a value for every parameter, step at index and 0 elsewhere.
        CManyEntriesVariations(const Pellam::Audio::DSP::IFilter& filter, int entriesCount, int index, double step)
        {
            m_start.SetupFromFilter(filter);
            m_start.ClearDirtyFlags();
            m_end.SetupFromFilter(filter);
            m_end.ClearDirtyFlags();
            const int count = filter.GetParamsInfo().GetCount();
            m_entries.m_Elements.SetCount(entriesCount, true);
            for (int e = 0; e < entriesCount; ++e)
            {
                m_entries.m_Elements[e].SetCount(count);
                for (int i = 0; i < count; ++i)
                    m_entries.m_Elements[e].SetValue(i, i == index ? step : 0.0);
            }
        }

        // References to members go out, so the object has to outlive every block whose context
        // points to it.
        const Pellam::Audio::DSP::IConstFilterProperties& GetStartProperties() const override { return m_start; }
        const Pellam::Audio::DSP::IConstFilterProperties& GetEndProperties() const override { return m_end; }
        const Pellam::Containers::IConstVector<Pellam::Containers::IConstValueVector<double>>&
        GetVariations(int kind) const override
        {
            if (kind == Pellam::Audio::DSP::kParams)
                return m_entries;
            return m_none;
        }

        Pellam::Audio::DSP::CFilterProperties m_start;
        Pellam::Audio::DSP::CFilterProperties m_end;
        Pellam::Audio::DSP::CVariationEntries m_entries;
        Pellam::Audio::DSP::CVariationEntries m_none;
    };

    TEST(ZarveloCoreBadInputTest, VariationsWithManyEntriesUseTheFirstTwo)
    {
        CCoreFixture fixture(44100.0);
        fixture.SetBands(2);
        fixture.Apply();
        CManyEntriesVariations variations(*fixture.m_core, 5, fixture.m_core->GetFrequencyParam(0), 0.01);
        // Both ends name the two bands applied above, so the block carries frequency steps and no
        // change of layout.
        variations.m_start.GetParamsValues().SetValue(CZarveloCore::kBandsParam, 2.0);
        variations.m_end.GetParamsValues().SetValue(CZarveloCore::kBandsParam, 2.0);
        CChannels inputs(1, 128), outputs(1, 128);
        inputs[0][5] = 1.0f;
        Pellam::Audio::DSP::CProcessContext context;
        context.inputs = &inputs.GetStreams();
        context.outputs = &outputs.GetStreams();
        context.samplesCount = 128;
        context.variations = &variations;
        fixture.m_core->Process(context);
        EXPECT_TRUE(AllFinite(outputs[0]));
        // The impulse is still ringing, so the silent path must report sound; the context still
        // carries the five entries.
        EXPECT_TRUE(fixture.m_core->ProcessSilentInput(context));
    }

    // The audio thread's work allocates nothing, whatever the values do between and inside blocks.
    TEST(ZarveloCoreRealTimeTest, TenThousandBlocksOfChangesAllocateNothing)
    {
        constexpr int kBlock = 32;
        CZarveloCore core(PluginsFilters::MakeZarveloCoreSettings());
        core.Init(48000.0, Settings(CMixerChannel::kMonoSideChain, kBlock, true));
        CValuesHost host(core);
        std::vector<std::shared_ptr<CFakePlugin>> plugins;
        for (int band = 0; band < 7; ++band)
        {
            plugins.push_back(std::make_shared<CFakePlugin>(band % 2 == 0 ? 1 : 2, 1, 16 * band, 64));
            // The index runs over the slots of all bands: band times kPluginSlotsCount plus slot.
            // The slots go 0, 1, 2, 3, 0, 1, 2 over the seven bands.
            host.SetPlugin(band * PluginsFilters::kPluginSlotsCount + band % 4, plugins.back());
        }
        host.ApplyAll();
        // A set-up with the plug-ins in place, as the plug-in core does after every change of them.
        core.Init(48000.0, Settings(CMixerChannel::kMonoSideChain, kBlock, false));
        host.ApplyAll();

        PellamTest::CRampHost ramps(core);
        ramps.GetVariations().GetStartProperties() = host.GetValues();
        ramps.GetVariations().GetEndProperties() = host.GetValues();
        CChannels inputs(2, kBlock), outputs(1, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            inputs[0][i] = std::sin(0.3f * i);
            inputs[1][i] = 0.2f * std::cos(0.1f * i);
        }
        // These blocks run before the counter is made, so work done only at the start stays out of
        // the count.
        for (int block = 0; block < 100; ++block)
            ramps.Block(&inputs.GetStreams(), &outputs.GetStreams(), kBlock);

        PellamTest::CAllocationCounter allocations;
        int fading = 0;
        for (int block = 0; block < 10000; ++block)
        {
            fading += core.IsLayoutFading() ? 1 : 0;
            // 97 is prime, so the cycle drifts against the periods 7, 12 and 500 used below, and
            // the changes meet in shifting combinations.
            const int phase = block % 97;
            if (phase == 0)
                ramps.SetParam(CZarveloCore::kBandsParam, 1 + (block / 97) % 7);
            // Ten blocks, or 320 samples, after a change of band count, so the slope can change
            // while that fade still runs.
            if (phase == 10)
                ramps.SetParam(core.GetSlopeParam((block / 97) % 6), 1 + (block / 13) % 16);
            if (phase == 20 || phase == 60)
                ramps.SetParam(core.GetSoloParam((block / 97) % 7), phase == 20 ? 1.0 : 0.0);
            // Dividing by 89 lets on and off fall on different bands: block 321 mutes band 3,
            // block 361 clears band 4. Mutes can thus overlap from one cycle to the next.
            if (phase == 30 || phase == 70)
                ramps.SetParam(core.GetMuteParam((block / 89) % 7), phase == 30 ? 1.0 : 0.0);
            // Nine blocks in a row, phases 41 to 49, move one crossover from 6250 to 7450 Hz in
            // steps of 150.
            if (phase > 40 && phase < 50)
                ramps.SetParam(core.GetFrequencyParam((block / 97) % 6), 100.0 + 150.0 * phase);
            if (phase == 80)
                ramps.SetParam(core.GetFilterParam(block % 7, CMixerChannel::kGain), -6.0 + block % 12);
            // Blocks 250, 750 and so on, 20 in all, take the silent path although the input
            // buffers still hold the sines.
            if (block % 500 == 250)
            {
                // Silence now and then, so that the silent path runs too.
                const Pellam::Audio::DSP::CProcessContext context =
                    ramps.BeginBlock(&inputs.GetStreams(), &outputs.GetStreams(), kBlock);
                core.ProcessSilentInput(context);
                ramps.EndBlock();
            }
            else
            {
                ramps.Block(&inputs.GetStreams(), &outputs.GetStreams(), kBlock);
            }
            // Called after every block while the counter runs, so these queries must not allocate
            // either.
            core.UpdateOutputs();
            core.UpdateOutputObjects();
            core.GetLatency();
            core.GetTailSize();
        }
        EXPECT_EQ(allocations.GetCount(), 0);
        EXPECT_TRUE(AllFinite(outputs[0]));
        // The band count and slope changes cross-faded, one waiting for the other now and then.
        EXPECT_GT(fading, 1000);
    }
} // namespace ZarveloCoreRobustnessTest
