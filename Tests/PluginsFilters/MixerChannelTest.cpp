/*
 * Tests one mixer strip by its results: a host object holds parameter and plug-in values, Apply
 * hands them to the strip between blocks, and the run helpers send samples through it. Results are
 * read from the output samples, from the strip's gain and followers, or from the published meters
 * after UpdateOutputs. The fixture tests get a new strip and host each and call SetUpStrip before
 * their first block. The lifecycle tests build their own strips, because they look at the time
 * before Init, after Uninit and after Clone. Many comparisons are exact, so expected values repeat
 * the same order of float and double steps.
 */
#include "PluginsFilters/PluginsFiltersTestSupport.h"

#include "Audio/DSP/RampModuleTestSupport.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "PluginsFilters/FastLinearTodB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace MixerChannelTest
{
    using namespace MixerTest;
    using Pellam::Math::FunctionsLibrary::FromdB;
    using Pellam::Math::FunctionsLibrary::TodB;

    // A strip set up at a rate in one configuration, with its values between blocks.
    class MixerChannelFixture : public ::testing::Test
    {
    protected:
        void SetUpStrip(double sampleRate, int configuration, int maxBlockSize = 1024)
        {
            m_strip.Init(sampleRate, Settings(configuration, maxBlockSize, true));
        }

        // Runs one block of the given channels; outputs one channel.
        void Run(CChannels& inputs, CChannels& outputs, int blockSize)
        {
            RunBlocks(m_strip, inputs, outputs, blockSize);
        }

        // Publishes before it reads, since the followers hold linear levels and the dB values are
        // refreshed by UpdateOutputs. A reading therefore shows the state after the last block
        // run.
        double Reading(int output)
        {
            m_strip.UpdateOutputs();
            return m_strip.GetOutputParamsValues().GetValue(output);
        }

        // Has to stay ahead of m_host, which is constructed from a reference to it.
        CMixerChannel m_strip;
        CValuesHost m_host{m_strip};
    };

    TEST(MixerChannelRecordsTest, DescriptionsProcessInformationAndProductRecord)
    {
        const CMixerChannel strip;
        const auto& params = strip.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), 2);
        EXPECT_STREQ(params.GetItem(0).GetName(), "Gain");
        EXPECT_EQ(params.GetItem(0).GetType(), 2);
        EXPECT_EQ(params.GetItem(0).GetMin(), -60.0);
        EXPECT_EQ(params.GetItem(0).GetMax(), 60.0);
        EXPECT_EQ(params.GetItem(0).GetDefault(), 0.0);
        EXPECT_STREQ(params.GetItem(0).GetUnit(), "dB");
        EXPECT_STREQ(params.GetItem(1).GetName(), "Reset Max");
        EXPECT_EQ(params.GetItem(1).GetType(), 3);

        const auto& outputs = strip.GetOutputParamsInfo();
        ASSERT_EQ(outputs.GetCount(), 3);
        const char* names[3] = {"Peak", "Peak Hold", "Max Peak"};
        // Only Max Peak has room above full scale, up to 10 dB; the other two stop at 0 dB.
        const double maxima[3] = {0.0, 0.0, 10.0};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_STREQ(outputs.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(outputs.GetItem(i).GetMin(), -60.0);
            EXPECT_EQ(outputs.GetItem(i).GetMax(), maxima[i]);
            EXPECT_STREQ(outputs.GetItem(i).GetUnit(), "dB");
        }

        const auto& curves = strip.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 1);
        EXPECT_STREQ(curves.GetItem(0).GetName(), "Frequency Response (Gain)");
        // The curve's vertical axis is a linear gain whose ends match the Gain range: -60 dB is a
        // factor of 0.001 and 60 dB a factor of 1000.
        EXPECT_NEAR(curves.GetItem(0).GetYInfo().GetMin(), 0.001, 1e-15);
        EXPECT_NEAR(curves.GetItem(0).GetYInfo().GetMax(), 1000.0, 1e-9);
        EXPECT_EQ(curves.GetItem(0).GetXInfo().GetMax(), 22000.0);

        const auto& slots = strip.GetCustomPropertiesInfo();
        ASSERT_EQ(slots.GetCount(), 4);
        EXPECT_STREQ(slots.GetItem(3).GetName(), "Audio Plug-in Slot 4");

        const auto& product = strip.GetProductInfo();
        EXPECT_STREQ(product.GetName(), "Mixer Channel");
        EXPECT_STREQ(product.GetVersion(), "2");
        EXPECT_EQ(product.GetNumber(), 13);

        const auto& configurations = strip.GetProcessInfo().GetIOConfigurations();
        ASSERT_EQ(configurations.GetCount(), 2);
        EXPECT_STREQ(configurations.GetItem(0).GetName(), "Mono SC");
        // The side chain counts as a second input channel and a second bus, but gets no output of
        // its own.
        EXPECT_EQ(configurations.GetItem(0).GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(configurations.GetItem(0).GetOutputsInfo().GetCount(), 1);
        ASSERT_EQ(configurations.GetItem(0).GetInputBuses().GetCount(), 2);
        EXPECT_STREQ(configurations.GetItem(0).GetInputBuses().GetItem(1).GetName(), "Side Chain");
        EXPECT_STREQ(configurations.GetItem(1).GetName(), "Mono");
        EXPECT_EQ(configurations.GetItem(1).GetInputsInfo().GetCount(), 1);
        // Every strip shares the records.
        const CMixerChannel other;
        // Addresses are compared, not contents: equal copies in each strip would fail here.
        EXPECT_EQ(&other.GetProcessInfo(), &strip.GetProcessInfo());
        EXPECT_EQ(&other.GetCustomPropertiesInfo(), &slots);
    }

    TEST_F(MixerChannelFixture, GainAppliesToTheMainChannelExactly)
    {
        SetUpStrip(44100.0, CMixerChannel::kMono);
        EXPECT_EQ(m_strip.GetStreamMap().GetCount(), 1);
        m_host.SetParam(CMixerChannel::kGain, 6.0);
        m_host.Apply();
        CChannels inputs(1, 300), outputs(1, 300);
        for (int i = 0; i < 300; ++i)
            inputs[0][i] = std::sin(0.1f * i) * 0.8f;
        Run(inputs, outputs, 100);
        // The gain is rounded to float first, then widened, multiplied in double and rounded once
        // more for the output. Another order could differ in the last bit and fail the exact
        // comparison. For 6 dB the factor is about 1.99526.
        const double gain = static_cast<float>(FromdB(6.0));
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(outputs[0][i], static_cast<float>(gain * inputs[0][i])) << i;
    }

    // The ramp host moves the gain from 0 dB to -60 dB within one block. Equal steps in dB are
    // equal factors between neighbouring samples, so one multiplier per sample is enough.
    TEST_F(MixerChannelFixture, AGainRampMultipliesEverySampleByOneStepAndEndsExact)
    {
        SetUpStrip(44100.0, CMixerChannel::kMono, 512);
        PellamTest::CRampHost host(m_strip);
        CChannels inputs(1, 512), outputs(1, 512);
        std::fill(inputs[0].begin(), inputs[0].end(), 0.5f);
        host.SetParam(CMixerChannel::kGain, -60.0);
        host.Block(&inputs.GetStreams(), &outputs.GetStreams(), 512);
        // Sample k stands at -60 * k / 512 dB: k = 256 is at -30 dB, a factor of about 0.0316. The
        // tolerance scales with the expected factor, so the quiet end is checked as strictly as
        // the loud one.
        for (int k = 0; k < 512; ++k)
            ASSERT_NEAR(outputs[0][k] / 0.5, FromdB(-60.0 * k / 512.0), 1e-4 * FromdB(-60.0 * k / 512.0)) << k;
        // The first sample still has the old gain; the target is reached after the last sample of
        // the block, not on it.
        EXPECT_EQ(outputs[0][0], 0.5f);
        // Exact equality shows that the ramp ends on the target itself, not on the product of 512
        // rounded steps.
        EXPECT_EQ(m_strip.GetGain(), static_cast<float>(FromdB(-60.0)));

        // No new value is set, so this block runs at a constant -60 dB and must no longer move.
        host.Block(&inputs.GetStreams(), &outputs.GetStreams(), 512);
        for (int k = 0; k < 512; ++k)
            ASSERT_EQ(outputs[0][k], static_cast<float>(static_cast<double>(static_cast<float>(0.001)) * 0.5)) << k;
    }

    // At 48 kHz the figures in the name become whole sample counts: 0.6 s is 28800 samples and 1.5
    // s is 72000. The runs below add up to exactly these counts, so a fall that starts one sample
    // early or late is noticed.
    TEST_F(MixerChannelFixture, PeakFallsTwentydBInSixTenthsOfASecondAndPeakHoldHoldsOneAndAHalf)
    {
        SetUpStrip(48000.0, CMixerChannel::kMono, 1000);
        // One full-scale sample, then silence: the hold counts from that sample.
        CChannels loud(1, 1), loudOut(1, 1), outputs(1, 1000), silence(1, 1000);
        loud[0][0] = 1.0f;
        Run(loud, loudOut, 1);
        // A full-scale sample reads 0 dB on all three meters at once, so there is no attack time
        // to allow for.
        EXPECT_EQ(Reading(CMixerChannel::kPeak), 0.0);
        EXPECT_EQ(Reading(CMixerChannel::kPeakHold), 0.0);
        EXPECT_EQ(Reading(CMixerChannel::kMaxPeak), 0.0);

        // 28800 silent samples: 0.6 s.
        for (int block = 0; block < 28; ++block)
            Run(silence, outputs, 1000);
        CChannels rest(1, 800), restOut(1, 800);
        Run(rest, restOut, 800);
        // The envelope falls by a factor of 10 over 28800 samples, which is 20 dB. It is checked
        // more tightly than the dB reading after it, which goes through a conversion table.
        EXPECT_NEAR(m_strip.GetPeakFollower().envelope, 0.1, 1e-9);
        EXPECT_NEAR(Reading(CMixerChannel::kPeak), -20.0, 1e-3);
        // The hold meter has seen the same silence and has not moved.
        EXPECT_EQ(m_strip.GetPeakHoldFollower().envelope, 1.0);

        // Up to 72000 silent samples the hold stays; the next one starts its fall.
        for (int block = 0; block < 43; ++block)
            Run(silence, outputs, 1000);
        // 28800 + 43000 + 200 samples make exactly 72000, the last one the hold covers.
        CChannels last(1, 200), lastOut(1, 200);
        Run(last, lastOut, 200);
        EXPECT_EQ(m_strip.GetPeakHoldFollower().envelope, 1.0);
        CChannels one(1, 1), oneOut(1, 1);
        Run(one, oneOut, 1);
        EXPECT_LT(m_strip.GetPeakHoldFollower().envelope, 1.0);

        // Then 20 dB in 0.8 s.
        CChannels fall(1, 38399), fallOut(1, 38399);
        Run(fall, fallOut, 1000);
        EXPECT_NEAR(m_strip.GetPeakHoldFollower().envelope, 0.1, 1e-3);
        // The maximum does not decay: it still shows the single sample from the start.
        EXPECT_EQ(Reading(CMixerChannel::kMaxPeak), 0.0);
    }

    TEST_F(MixerChannelFixture, MetersReadTheirTablesAndNotANumberAsTheFloor)
    {
        struct CCase
        {
            float sample;
            double peak;
            double maxPeak;
        };
        // The two expected columns differ only above full scale. A sample of 2.0 is about 6.02 dB,
        // which Max Peak shows while the others stop at 0; 5.0 is about 13.98 dB and stops at 10
        // even there. At the low end 0.0005 is about -66 dB and reads as the floor.
        const CCase cases[] = {
            {0.0f, -60.0, -60.0},
            {0.0005f, -60.0, -60.0},
            {1.0f, 0.0, 0.0},
            {2.0f, 0.0, TodB(2.0)},
            {5.0f, 0.0, 10.0},
            {0.1f, -20.0, -20.0},
            {std::numeric_limits<float>::quiet_NaN(), -60.0, -60.0},
        };
        SetUpStrip(44100.0, CMixerChannel::kMono);
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.sample);
            // Reset starts the peak and hold meters afresh but leaves the maximum, which would
            // carry over into the next case.
            m_strip.Reset();
            // Flips the switch whatever its present state, since a change in either direction
            // clears the maximum while setting the same value again does not.
            m_host.SetParam(CMixerChannel::kResetMax, m_host.GetParam(CMixerChannel::kResetMax) > 0.5 ? 0.0 : 1.0);
            m_host.Apply();
            CChannels inputs(1, 1), outputs(1, 1);
            inputs[0][0] = c.sample;
            Run(inputs, outputs, 1);
            // A reading that is itself not a number would fail here, because no comparison with it
            // is true.
            EXPECT_NEAR(Reading(CMixerChannel::kPeak), c.peak, 1e-3);
            EXPECT_NEAR(Reading(CMixerChannel::kPeakHold), c.peak, 1e-3);
            EXPECT_NEAR(Reading(CMixerChannel::kMaxPeak), c.maxPeak, 1e-3);
        }
        // Inputs beyond a table's range give the value at its end: 5.0 reads as 10 dB, and -3.0 as
        // -60 dB. The expected values go through FromdB and TodB too, because the round trip need
        // not give back the exact number.
        EXPECT_EQ(PluginsFilters::FastLinearTodBAboveUnity(5.0), TodB(FromdB(10.0)));
        EXPECT_EQ(PluginsFilters::FastLinearTodBBelowUnity(1.0), TodB(1.0));
        EXPECT_EQ(PluginsFilters::FastLinearTodBBelowUnity(-3.0), TodB(FromdB(-60.0)));
    }

    // "Reset Max" starts off. Each step sets it and says whether that is an edge: the maximum of 0.5 left by the
    // step's first hit is cleared exactly on the edges, so that the second hit's 0.25 is then the maximum.
    TEST_F(MixerChannelFixture, EitherChangeOfResetMaxClearsTheMaximumOnce)
    {
        SetUpStrip(44100.0, CMixerChannel::kMono);
        CChannels inputs(1, 4), outputs(1, 4);
        // The meters start from zero for each hit, so that the maximum is the hit's.
        auto hit = [&](float level) {
            m_strip.Reset();
            std::fill(inputs[0].begin(), inputs[0].end(), level);
            Run(inputs, outputs, 4);
        };
        struct CStep
        {
            double resetMax;
            bool edge;
        };
        // The switch starts at 0, so the first 1.0 is already a change. Each value is then
        // repeated once to show that holding it does nothing, and the last two steps are changes
        // in direct succession.
        const CStep steps[] = {{1.0, true}, {1.0, false}, {0.0, true}, {0.0, false}, {1.0, true}, {0.0, true}};
        for (const CStep& step : steps)
        {
            SCOPED_TRACE(::testing::Message() << step.resetMax << (step.edge ? ", an edge" : ", no edge"));
            hit(0.5f);
            // Holds in each step, whatever the one before left: at most 0.5 remains, and the hit
            // raises anything lower to 0.5.
            ASSERT_EQ(m_strip.GetMaxPeak(), 0.5);
            m_host.SetParam(CMixerChannel::kResetMax, step.resetMax);
            m_host.Apply();
            // The maximum is cleared when the value is handed over, without waiting for a block to
            // run.
            EXPECT_EQ(m_strip.GetMaxPeak(), step.edge ? 0.0 : 0.5);
            hit(0.25f);
            EXPECT_EQ(m_strip.GetMaxPeak(), step.edge ? 0.25 : 0.5);
        }
    }

    // The strip's own tail and those of its slots are added, since the slots run one after
    // another. At 44.1 kHz 189630 samples are 4.3 s.
    TEST_F(MixerChannelFixture, TailCoversTheMetersAndTheSlots)
    {
        SetUpStrip(44100.0, CMixerChannel::kMono);
        EXPECT_EQ(m_strip.GetTailSize(), 189630);
        auto plugin = std::make_shared<CFakePlugin>(1, 1, 0, 1000);
        m_host.SetPlugin(0, plugin);
        m_host.SetPlugin(3, std::make_shared<CFakePlugin>(1, 1, 0, 500));
        m_host.Apply();
        EXPECT_EQ(m_strip.GetTailSize(), 189630 + 1500);
        // A tail of -1 is not added like a number: one slot that reports it makes the whole strip
        // report -1. No Apply follows, so the tail is read from the processor at each call.
        plugin->GetProcessor().SetTail(-1);
        EXPECT_EQ(m_strip.GetTailSize(), -1);
    }

    TEST_F(MixerChannelFixture, LatencyIsTheSumOfTheLoadedSlotsReadAfresh)
    {
        SetUpStrip(44100.0, CMixerChannel::kMono);
        EXPECT_EQ(m_strip.GetLatency(), 0);
        m_host.SetPlugin(0, std::make_shared<CFakePlugin>(1, 1, 64));
        m_host.SetPlugin(3, std::make_shared<CFakePlugin>(1, 1, 128));
        m_host.Apply();
        // 64 + 128 = 192: the two empty slots between them add nothing.
        EXPECT_EQ(m_strip.GetLatency(), 192);
        CValueItem* empty = MakeItem(new Pellam::DataModel::Objects::CEmptyDynamicPropertyValue());
        m_host.SetCustomProperty(3, *empty);
        // The host has been handed the item by now, so the test gives up its own reference.
        empty->Release();
        m_host.Apply();
        // Emptying the last slot takes away its 128 samples and leaves the 64 of the first.
        EXPECT_EQ(m_strip.GetLatency(), 64);
    }

    // Without a sample rate and configuration there is nothing to set up a plug-in for, so Apply
    // must leave the strip at unity gain with its slots empty.
    TEST(MixerChannelLifecycleTest, ValuesBeforeTheFirstInitChangeNothing)
    {
        CMixerChannel strip;
        CValuesHost host(strip);
        host.SetParam(CMixerChannel::kGain, 12.0);
        host.SetPlugin(1, std::make_shared<CFakePlugin>(1, 1));
        host.Apply();
        EXPECT_EQ(strip.GetGain(), 1.0f);
        EXPECT_EQ(strip.GetGainStep(), 1.0f);
        EXPECT_FALSE(strip.GetSlot(1).IsLoaded());
    }

    TEST(MixerChannelLifecycleTest, InitReinitialisesTheSlotsAndUninitReleasesThem)
    {
        CMixerChannel strip;
        strip.Init(44100.0, Settings(CMixerChannel::kMonoSideChain, 512, true));
        CValuesHost host(strip);
        auto plugin = std::make_shared<CFakePlugin>(1, 1);
        host.SetPlugin(2, plugin);
        host.Apply();
        ASSERT_TRUE(strip.GetSlot(2).IsLoaded());
        strip.Init(48000.0, Settings(CMixerChannel::kMonoSideChain, 512, false));
        // A second Init keeps the loaded plug-in and initialises it again, exactly once, for the
        // new rate.
        EXPECT_EQ(plugin->GetProcessor().m_reInitCalls, 1);
        strip.Uninit();
        EXPECT_EQ(plugin->GetProcessor().m_uninitCalls, 1);
        // Uninit ends the plug-in's processing but does not drop it, so the slot still counts as
        // loaded. Being loaded therefore does not mean being ready to run.
        EXPECT_TRUE(strip.GetSlot(2).IsLoaded());
        // A block after Uninit finds nothing to run into.
        CChannels inputs(2, 8), outputs(1, 8);
        RunBlocks(strip, inputs, outputs, 8);
        // No block was run earlier in this test, so zero means that the plug-in was not called at
        // all.
        EXPECT_EQ(plugin->GetProcessor().m_processCalls, 0);
    }

    TEST(MixerChannelLifecycleTest, AClonePointsAtItsOwnSideChainAndStartsEmpty)
    {
        // Held by pointer so that it can be destroyed before the clone runs.
        auto source = std::make_unique<CMixerChannel>();
        source->Init(44100.0, Settings(CMixerChannel::kMonoSideChain, 256, true));
        CValuesHost host(*source);
        host.SetParam(CMixerChannel::kGain, -12.0);
        host.SetParam(CMixerChannel::kResetMax, 1.0);
        host.SetPlugin(0, std::make_shared<CFakePlugin>(1, 1));
        host.Apply();
        CChannels inputs(2, 64), outputs(1, 64);
        std::fill(inputs[0].begin(), inputs[0].end(), 0.9f);
        RunBlocks(*source, inputs, outputs, 64);

        std::unique_ptr<CMixerChannel> clone(dynamic_cast<CMixerChannel*>(source->Clone()));
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->GetStreamMap().GetCount(), 2);
        // The stream map holds a pointer to the side chain buffers. Copied as it stands, it would
        // point into the source and dangle once that is destroyed.
        EXPECT_EQ(clone->GetStreamMap().m_Map[1].m_Source, &clone->GetSideChainBuffers());
        EXPECT_EQ(clone->GetStreamMap().m_Map[0].m_Source, nullptr);
        // None of the source's settings or readings come along: not the -12 dB, not the peak of
        // 0.9, not the plug-in.
        EXPECT_EQ(clone->GetGain(), 1.0f);
        EXPECT_EQ(clone->GetGainStep(), 1.0f);
        EXPECT_EQ(clone->GetMaxPeak(), 0.0);
        EXPECT_EQ(clone->GetPeakFollower().envelope, 0.0);
        EXPECT_FALSE(clone->GetSlot(0).IsLoaded());
        // From here on a pointer left over from the source would lead to freed memory. The host
        // belongs to the source, so it is not used again either.
        source.reset();

        // Side chain and band run through the clone's own buffers only.
        clone->Init(44100.0, Settings(CMixerChannel::kMonoSideChain, 256, true));
        for (int i = 0; i < 64; ++i)
            inputs[1][i] = 0.01f * i;
        RunBlocks(*clone, inputs, outputs, 64);
        EXPECT_EQ(clone->GetSideChainBuffers().GetItem(0).GetData()[63], inputs[1][63]);
        // The output equals the input, which shows unity gain: at the source's -12 dB it would be
        // about 0.226.
        EXPECT_EQ(outputs[0][10], 0.9f);
    }

    TEST(MixerChannelLifecycleTest, GainCurveFollowsTheGainAndIsFlaggedOnlyOnChange)
    {
        CMixerChannel strip;
        strip.Init(44100.0, Settings(CMixerChannel::kMono, 256, true));
        CValuesHost host(strip);
        // The strip only raises this flag; whoever reads the curve clears it, here the test.
        auto& flag = strip.GetOutputCurvesDirtyFlags().GetItem(0);
        strip.UpdateOutputObjects();
        // The first update flags the curve although no gain was ever set, so a reader gets to see
        // it once.
        EXPECT_TRUE(flag.IsDirty());
        EXPECT_EQ(strip.GetOutputCurves().GetValue(0).Evaluate(1000.0), 1.0);
        flag.SetClean();
        strip.UpdateOutputObjects();
        EXPECT_FALSE(flag.IsDirty());
        host.SetParam(CMixerChannel::kGain, 6.0);
        host.Apply();
        strip.UpdateOutputObjects();
        EXPECT_TRUE(flag.IsDirty());
        // The curve is flat: the value at 50 Hz is the gain itself, rounded to float, as it was at
        // 1000 Hz before the change.
        EXPECT_EQ(strip.GetOutputCurves().GetValue(0).Evaluate(50.0), static_cast<float>(FromdB(6.0)));
    }

    // The side chain as the strip carries it to the slots after the gain, against a copy made the general way into
    // a buffer with the same history: whatever the side chain stream is, the buffer ends with the same samples and
    // silent flag.
    TEST(MixerChannelLifecycleTest, TheSideChainBufferTakesEveryKindOfSideChainAsACopyWould)
    {
        namespace DSP = Pellam::Audio::DSP;
        // The ways a side chain stream can differ from plain memory with one float per sample.
        enum EKind
        {
            kPlain,
            kSilent,
            kOneValue,
            kStrided,
            kNoMemory,
            kMissing,
            kShorter
        };
        struct CCase
        {
            const char* name;
            EKind kind;
        };
        const CCase cases[] = {{"plain", kPlain},
                               {"flagged silent", kSilent},
                               {"stride 0", kOneValue},
                               {"stride 2", kStrided},
                               {"no memory", kNoMemory},
                               {"no side chain stream", kMissing},
                               {"silent but short", kShorter}};
        constexpr int kBlock = 32;
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CMixerChannel strip;
            strip.Init(48000.0, Settings(CMixerChannel::kMonoSideChain, 256, true));
            // The side chain has twice the block's length because stride 2 reads elements 0 to 62.
            // Its values are all different and above zero, so a wrong stride or a missed clear
            // shows up.
            std::vector<float> main(kBlock, 0.25f), output(kBlock, 0.0f), side(2 * kBlock, 0.0f);
            for (int i = 0; i < 2 * kBlock; ++i)
                side[i] = 0.001f * static_cast<float>(i + 1);
            // Takes the same two blocks as the strip's buffer, so both have the same samples left
            // from the first block when the second arrives.
            DSP::CDynamicAudioStream reference;
            reference.SetSamplesCount(kBlock, false);

            // A first block leaves a plain side chain in the buffer, then the case's stream follows.
            for (int block = 0; block < 2; ++block)
            {
                // Built anew for each block, so changes made for the case do not reach back into
                // the first block.
                DSP::CAudioStream inputStreams[2] = {DSP::CAudioStream(main.data(), kBlock),
                                                     DSP::CAudioStream(side.data(), kBlock)};
                const EKind kind = block == 0 ? kPlain : c.kind;
                if (kind == kSilent || kind == kShorter)
                    inputStreams[1].m_silent = true;
                if (kind == kShorter)
                    inputStreams[1].m_samplesCount = kBlock - 1;
                // With stride 0 every sample of the block reads element 0, so the whole side chain
                // is 0.001.
                if (kind == kOneValue)
                    inputStreams[1].m_stride = 0;
                if (kind == kStrided)
                    inputStreams[1].m_stride = 2;
                if (kind == kNoMemory)
                    inputStreams[1].m_buffer = nullptr;
                // A missing side chain is a shorter list of inputs, not a null stream, although
                // the configuration expects two.
                DSP::CAudioStreams inputs(kind == kMissing ? 1 : 2, inputStreams, false);
                DSP::CAudioStream outputStream(output.data(), kBlock);
                DSP::CAudioStreams outputs(1, &outputStream, false);
                DSP::CProcessContext context;
                context.inputs = &inputs;
                context.outputs = &outputs;
                context.samplesCount = kBlock;
                strip.Process(context);
                // With no stream to copy from, the buffer has to end up cleared instead of keeping
                // the first block's samples.
                if (kind == kMissing)
                    DSP::ClearAudioStream(reference);
                else
                    DSP::CopyAudioStream(inputStreams[1], reference, kBlock);
            }

            const DSP::IAudioStream& buffer = strip.GetSideChainBuffers().GetItem(0);
            ASSERT_EQ(buffer.GetSamplesCount(), kBlock);
            EXPECT_EQ(buffer.IsSilent(), reference.IsSilent());
            for (int i = 0; i < kBlock; ++i)
                ASSERT_EQ(buffer.GetData()[i], reference.GetData()[i]) << i;
            // The main channel is unaffected: at unity gain 0.25 comes out as it went in.
            EXPECT_EQ(output[5], 0.25f);
        }
    }

    // Slots loaded and unloaded between blocks of changing lengths while the gain is automated: a strip whose slots
    // pass their channels through gives, block for block, the output and side chain buffer of a strip that never had a
    // slot, whichever slots hold a plug-in.
    TEST(MixerChannelLifecycleTest, SlotsLoadedAndUnloadedWhileSoundRunsChangeNothingWhenTheyPassThrough)
    {
        namespace DSP = Pellam::Audio::DSP;
        // Per block: a bit per slot that holds the pass-through, and the gain set before the block.
        struct CStep
        {
            // Bit k stands for slot k, counted from 0: 6 is binary 110 and loads the second and
            // third slots.
            unsigned slots;
            double gain;
            int length;
        };
        // The lengths include a full block, a single sample and none at all. Going from 4 to 6
        // loads one slot beside another that stays, and 15 to 8 unloads three at once.
        const CStep steps[] = {{0u, 0.0, 64},   {1u, 0.0, 64},  {0u, -6.0, 17}, {4u, -6.0, 64},  {6u, 3.0, 1},
                               {15u, 3.0, 256}, {8u, 12.0, 64}, {0u, 12.0, 0},  {2u, -20.0, 33}, {0u, -20.0, 64}};
        constexpr int kMaxBlock = 256;
        for (const int configuration : {CMixerChannel::kMonoSideChain, CMixerChannel::kMono})
        {
            SCOPED_TRACE(configuration);
            // Both strips get the same settings, gains and samples; the plain one never receives a
            // plug-in, so it serves as the expected result.
            CMixerChannel hosting, plain;
            hosting.Init(44100.0, Settings(configuration, kMaxBlock, true));
            plain.Init(44100.0, Settings(configuration, kMaxBlock, true));
            CValuesHost hostingValues(hosting), plainValues(plain);
            const int inputsCount = configuration == CMixerChannel::kMonoSideChain ? 2 : 1;
            unsigned loaded = 0u;
            int position = 0;
            for (const CStep& step : steps)
            {
                SCOPED_TRACE(position);
                for (int k = 0; k < PluginsFilters::kPluginSlotsCount; ++k)
                {
                    const bool wanted = (step.slots >> k & 1u) != 0u;
                    // Only slots whose bit changed are set again, so a plug-in that stays keeps
                    // running across steps. A null plug-in unloads the slot.
                    if (wanted != ((loaded >> k & 1u) != 0u))
                        hostingValues.SetPlugin(k, wanted ? std::make_shared<CFakePlugin>(2, 2) : nullptr);
                }
                loaded = step.slots;
                hostingValues.SetParam(CMixerChannel::kGain, step.gain);
                plainValues.SetParam(CMixerChannel::kGain, step.gain);
                hostingValues.Apply();
                plainValues.Apply();

                // The buffers have full size even when the step is shorter, so a block of length 0
                // still has memory behind it.
                CChannels inputs(inputsCount, kMaxBlock), hostingOut(1, kMaxBlock), plainOut(1, kMaxBlock);
                for (int i = 0; i < kMaxBlock; ++i)
                {
                    // The phase continues from the samples already run, so the signal stays
                    // continuous across blocks of different lengths.
                    inputs[0][i] = 0.5f * std::sin(0.01f * static_cast<float>(position + i));
                    if (inputsCount > 1)
                        inputs[1][i] = 0.25f * std::cos(0.03f * static_cast<float>(position + i));
                }
                // The list of lengths has one entry, so this runs exactly one block of the step's
                // length, including the one of length 0.
                RunBlockLengths(hosting, inputs, hostingOut, 0, step.length, std::span(&step.length, 1));
                RunBlockLengths(plain, inputs, plainOut, 0, step.length, std::span(&step.length, 1));
                for (int i = 0; i < step.length; ++i)
                    ASSERT_EQ(hostingOut[0][i], plainOut[0][i]) << i;
                if (inputsCount > 1)
                {
                    const DSP::IAudioStream& hostingSide = hosting.GetSideChainBuffers().GetItem(0);
                    const DSP::IAudioStream& plainSide = plain.GetSideChainBuffers().GetItem(0);
                    ASSERT_EQ(hostingSide.GetSamplesCount(), plainSide.GetSamplesCount());
                    for (int i = 0; i < step.length; ++i)
                        ASSERT_EQ(hostingSide.GetData()[i], plainSide.GetData()[i]) << i;
                }
                // Gain and maximum are compared as well, because the samples of one block alone
                // would not show a difference that appears later.
                EXPECT_EQ(hosting.GetGain(), plain.GetGain());
                EXPECT_EQ(hosting.GetMaxPeak(), plain.GetMaxPeak());
                position += step.length;
            }
        }
    }
} // namespace MixerChannelTest
