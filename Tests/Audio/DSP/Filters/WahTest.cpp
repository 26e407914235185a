/*
 * Tests the wah through its audio, its pedal output and its response curves, which must all
 * describe the same filter. CWahRun owns the wah and its harness and gives the tests short ways to
 * change settings, read the pedal and refresh the curves. New settings are followed by a processed
 * block, often just 16 silent samples, before results are read. Curves need a further refresh
 * after that block, and the refresh also clears the dirty flags, so in the curve test the order of
 * the steps matters.
 */
#include "Audio/DSP/Filters/DelayDynamicsTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CQuorraWah.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace WahTest
{
    using Pellam::Audio::DSP::Filters::CQuorraWah;

    // A wah on the harness with settings (index, value) applied before the first block.
    struct CWahRun
    {
        // The harness is initialised first, then the settings go in through Set, which tests also
        // use later to change single values on a running wah.
        CWahRun(int channels, double sampleRate, const std::vector<std::pair<int, double>>& settings)
            : wah(channels), harness(wah)
        {
            harness.Init(sampleRate, 512);
            Set(settings);
        }

        void Set(const std::vector<std::pair<int, double>>& settings)
        {
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // The outputs are refreshed on every call, so the value belongs to the last processed
        // block. The result is in percent, 0 at the heel and 100 at the toe.
        double PedalPosition()
        {
            harness.UpdateOutputs();
            return wah.GetPrivateOutputParamsValues().GetValue(0);
        }

        // Refreshes the curves and answers which were flagged, clearing the flags.
        std::vector<bool> RefreshCurves()
        {
            // The update has to come before the flags are read. Flags are cleared as they are
            // collected, so the next call reports only what changed in between. The result holds
            // one entry per curve in the order Min, Current, Max.
            wah.UpdateOutputObjects();
            std::vector<bool> dirty;
            auto& flags = wah.GetOutputCurvesDirtyFlags();
            for (int i = 0; i < flags.GetCount(); ++i)
            {
                dirty.push_back(flags.GetItem(i).IsDirty());
                flags.GetItem(i).SetClean();
            }
            return dirty;
        }

        // Evaluates the curve as it was last refreshed and does not refresh it itself, so
        // RefreshCurves has to run first. The result is in dB.
        double Curve(int index, double frequency) const
        {
            return wah.GetOutputCurves().GetValue(index).Evaluate(frequency);
        }

        // The wah must stay declared before the harness, which receives it during construction and
        // is destroyed before it.
        CQuorraWah wah;
        ModuleTest::CModuleHarness harness;
    };

    TEST(WahTest, TableRecordAndOutputs)
    {
        const CQuorraWah wah(2);
        const auto& params = wah.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CQuorraWah::kParamsCount);
        const char* names[] = {"In Gain", "Out Gain", "Position", "Auto Mode", "Depth",   "Sensitivity",
                               "Attack",  "Release",  "Lo Freq",  "Lo BW",     "Lo Peak", "Lo Gain",
                               "Hi Freq", "Hi BW",    "Hi Peak",  "Hi Gain"};
        const double defaults[] = {0.0,   0.0, 0.0, 0.0, 0.0,    50.0, 10.0, 500.0,
                                   400.0, 1.0, 0.0, 0.0, 2200.0, 1.0,  0.0,  0.0};
        const double minima[] = {-20.0, -20.0, 0.0,   0.0,   -100.0, 0.0,  0.1,   30.0,
                                 20.0,  0.01,  -40.0, -40.0, 20.0,   0.01, -40.0, -40.0};
        for (int i = 0; i < CQuorraWah::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMin(), minima[i]) << names[i];
            // Only the first two parameters, the input and output gain, carry metadata.
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i <= CQuorraWah::kOutGain) << names[i];
        }
        EXPECT_EQ(params.GetItem(CQuorraWah::kAutoMode).GetType(), 0);
        EXPECT_STREQ(params.GetItem(CQuorraWah::kLoBW).GetUnit(), "Oct");
        // position = ln(1 + 100 t) / ln 101 of the range's fraction t.
        const double t = (10.0 - 0.1) / (1000.0 - 0.1);
        // The mapping gives small values more travel. For 10 in a range from 0.1 to 1000, t is
        // about 0.0099, yet the position is ln 1.99 / ln 101, about 0.149.
        EXPECT_NEAR(params.GetItem(CQuorraWah::kAttack).GetPositionMapper()->ValueToPosition(10.0),
                    std::log(1.0 + 100.0 * t) / std::log(101.0), 1e-12);
        // The frequency uses a logarithmic scale instead: the geometric mean of its limits, about
        // 663 Hz, is at half travel.
        EXPECT_NEAR(params.GetItem(CQuorraWah::kLoFreq).GetPositionMapper()->ValueToPosition(std::sqrt(20.0 * 22000.0)),
                    0.5, 1e-12);

        ASSERT_EQ(wah.GetPrivateOutputParamsInfo().GetCount(), 1);
        EXPECT_STREQ(wah.GetPrivateOutputParamsInfo().GetItem(0).GetName(), "Pedal Position");
        const auto& curves = wah.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 3);
        EXPECT_STREQ(curves.GetItem(0).GetName(), "Min Pos Response");
        EXPECT_STREQ(curves.GetItem(1).GetName(), "Current Pos Response");
        EXPECT_STREQ(curves.GetItem(2).GetName(), "Max Pos Response");
        EXPECT_STREQ(wah.GetProductInfo().GetName(), "Quorra Wah");
        EXPECT_STREQ(wah.GetProductInfo().GetVersion(), "1.0");
    }

    TEST(WahTest, ThePedalMovesTheCentreGeometrically)
    {
        // Auto off, both peaks +12 dB: heel 400 Hz, toe 2200 Hz, half way their geometric mean.
        const double fs = 48000.0;
        // The centre is 400 × 5.5^(position / 100), since 2200 / 400 = 5.5. A quarter of the way
        // that is 400 × 1.531, about 613 Hz, while a linear pedal would already be at 850 Hz.
        const struct
        {
            double position;
            double centre;
        } cases[] = {
            {0.0, 400.0}, {100.0, 2200.0}, {50.0, std::sqrt(400.0 * 2200.0)}, {25.0, 400.0 * std::pow(5.5, 0.25)}};
        for (const auto& c : cases)
        {
            // The pedal stands still because auto mode is off by default. A new wah per case means
            // the impulse meets an empty filter, so the output is its pure impulse response.
            CWahRun run(
                1, fs, {{CQuorraWah::kLoPeak, 12.0}, {CQuorraWah::kHiPeak, 12.0}, {CQuorraWah::kPosition, c.position}});
            const ModuleTest::CSignal response = run.harness.Process({ModuleTest::Impulse(8192, 0)})[0];
            const double centre = DelayDynamicsTestSupport::PeakFrequency(response, fs, 100.0, 10000.0);
            EXPECT_NEAR(centre, c.centre, 0.5) << c.position;
            // Both peaks are 12 dB, so the height must stay at 12 dB all along the travel and only
            // the centre moves. ResponseAt returns a linear factor, which is converted to dB here.
            EXPECT_NEAR(20.0 * std::log10(DelayDynamicsTestSupport::ResponseAt(response, c.centre, fs)), 12.0, 0.01)
                << c.position;
            // The current curve shows the same filter.
            run.RefreshCurves();
            EXPECT_NEAR(run.Curve(CQuorraWah::kCurrentCurve, c.centre), 12.0, 0.01) << c.position;
        }
        EXPECT_NEAR(std::sqrt(400.0 * 2200.0), 938.0, 0.1);
    }

    TEST(WahTest, DefaultPeaksAndGainsAreTransparent)
    {
        const ModuleTest::CSignal noise = ModuleTest::Noise(4000, 3);
        // The peaks and gains stay at their defaults of 0 dB, so the filter should be flat
        // wherever the pedal is. Auto mode with a depth of 80 makes sure this also holds while the
        // envelope moves the pedal.
        for (const double position : {0.0, 37.0, 100.0})
            for (const double autoMode : {0.0, 1.0})
            {
                CWahRun run(
                    2, 44100.0,
                    {{CQuorraWah::kPosition, position}, {CQuorraWah::kAutoMode, autoMode}, {CQuorraWah::kDepth, 80.0}});
                const ModuleTest::CSignals out = run.harness.Process({noise, noise});
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_LT(ModuleTest::MaxDifference(out[ch], noise), 1e-6) << position << ", " << autoMode;
            }
    }

    TEST(WahTest, AutoModeMovesThePedalWithTheEnvelope)
    {
        // A constant 1.0 on every channel, depth ±100 %, sensitivity 50 %: the envelope reaches 1, m 1, and the
        // pedal the toe (the heel) whatever the set position.
        const struct
        {
            double depth;
            double position;
            double pedal;
        } cases[] = {{100.0, 0.0, 100.0}, {100.0, 40.0, 100.0}, {-100.0, 100.0, 0.0}, {-100.0, 60.0, 0.0}};
        for (const auto& c : cases)
        {
            // The two ends get different peaks and gains so that their curves differ clearly. With
            // like ends, a pedal stuck at the wrong one would be harder to notice in the curve
            // comparison.
            CWahRun run(2, 48000.0,
                        {{CQuorraWah::kAutoMode, 1.0},
                         {CQuorraWah::kDepth, c.depth},
                         {CQuorraWah::kPosition, c.position},
                         {CQuorraWah::kLoPeak, 12.0},
                         {CQuorraWah::kHiPeak, -6.0},
                         {CQuorraWah::kHiGain, 3.0}});
            const ModuleTest::CSignal one = ModuleTest::Constant(48000, 1.0f);
            run.harness.Process({one, one});
            EXPECT_NEAR(run.wah.GetEnvelope(), 1.0, 1e-12);
            // The match is exact even from a set position of 40 or 60, so a full envelope at full
            // depth brings the pedal right onto its end, neither short of it nor past it.
            EXPECT_EQ(run.PedalPosition(), c.pedal) << c.depth << ", " << c.position;
            run.RefreshCurves();
            // The curve at the current position must coincide with that of the end the pedal has
            // reached, Max for the toe and Min for the heel.
            const int end = c.pedal > 0.0 ? CQuorraWah::kMaxCurve : CQuorraWah::kMinCurve;
            for (const double f : {100.0, 400.0, 1000.0, 2200.0, 8000.0})
                EXPECT_NEAR(run.Curve(CQuorraWah::kCurrentCurve, f), run.Curve(end, f), 1e-9) << c.depth << ", " << f;
        }

        // Without signal the envelope is 0 and the pedal stays where it is set, for any depth and sensitivity.
        CWahRun quiet(1, 48000.0,
                      {{CQuorraWah::kAutoMode, 1.0},
                       {CQuorraWah::kDepth, -70.0},
                       {CQuorraWah::kSensitivity, 90.0},
                       {CQuorraWah::kPosition, 35.0}});
        quiet.harness.Process({ModuleTest::Silence(1000)});
        // An envelope of 0 must leave the set position untouched, so the value is compared exactly
        // in spite of the negative depth and high sensitivity.
        EXPECT_EQ(quiet.PedalPosition(), 35.0);
        // Depth +50 % from the heel, envelope 1: the pedal goes half way (m = 1, a = 1 × 2 × 0.5).
        quiet.Set({{CQuorraWah::kDepth, 25.0}, {CQuorraWah::kPosition, 0.0}, {CQuorraWah::kSensitivity, 0.0}});
        quiet.harness.Process({ModuleTest::Constant(48000, 1.0f)});
        // The depth in force is 25, and with the envelope at 1 the pedal travels twice that share
        // of the range: 0 + 2 × 25 = 50. Unlike the rows above, this case stops between the ends
        // and so shows the size of the movement.
        EXPECT_NEAR(quiet.PedalPosition(), 50.0, 1e-9);
    }

    TEST(WahTest, TailOnlyInAutoMode)
    {
        CWahRun run(1, 48000.0, {});
        run.harness.Process({ModuleTest::Silence(16)});
        // Without auto mode no tail is reported. The short silent block runs first so that the
        // settings are in use when the tail is read.
        EXPECT_EQ(run.wah.GetTailSize(), 0);
        run.Set({{CQuorraWah::kAutoMode, 1.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        // The tail is three release times in samples: the default release of 500 ms is 24000
        // samples at 48000 Hz, and three of them make 72000. Below, 30 ms is 1440 samples.
        EXPECT_EQ(run.wah.GetTailSize(), 72000);
        run.Set({{CQuorraWah::kRelease, 30.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        EXPECT_EQ(run.wah.GetTailSize(), 3 * 1440);
    }

    TEST(WahTest, CurvesFollowTheirOwnSettings)
    {
        CWahRun run(1, 48000.0, {{CQuorraWah::kLoPeak, 12.0}, {CQuorraWah::kLoGain, -3.0}, {CQuorraWah::kHiPeak, 6.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        // The first refresh reports all three curves, as none has been drawn yet. It also clears
        // the flags, which the following expectations rely on.
        EXPECT_EQ(run.RefreshCurves(), (std::vector<bool>{true, true, true}));
        // At the centre of the heel filter its peak and its gain add up, 12 - 3 = 9 dB. The toe
        // has no gain set and shows its 6 dB peak alone.
        EXPECT_NEAR(run.Curve(CQuorraWah::kMinCurve, 400.0), 12.0 - 3.0, 1e-6);
        EXPECT_NEAR(run.Curve(CQuorraWah::kMaxCurve, 2200.0), 6.0, 1e-6);
        // "In Gain" and "Out Gain" are not part of the curves.
        run.Set({{CQuorraWah::kOutGain, 10.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        EXPECT_EQ(run.RefreshCurves(), (std::vector<bool>{false, false, false}));
        // With no block in between, a second refresh has nothing new to report.
        EXPECT_EQ(run.RefreshCurves(), (std::vector<bool>{false, false, false}));

        // Only the pedal moves: Min and Max stay.
        run.Set({{CQuorraWah::kPosition, 70.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        EXPECT_EQ(run.RefreshCurves(), (std::vector<bool>{false, true, false}));
        // A Lo setting moves Min and the current position's filter, not Max.
        run.Set({{CQuorraWah::kLoFreq, 300.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        // The pedal was left at 70, between the two ends, so the current filter depends on the
        // settings of both. That is why a change at the heel marks the current curve too.
        EXPECT_EQ(run.RefreshCurves(), (std::vector<bool>{true, true, false}));
        // In auto mode the envelope moves the current curve only.
        run.Set({{CQuorraWah::kAutoMode, 1.0}, {CQuorraWah::kDepth, 100.0}});
        run.harness.Process({ModuleTest::Silence(16)});
        // The flags raised by the switch to auto mode are discarded here. What the next refresh
        // reports then comes from the noise moving the envelope.
        run.RefreshCurves();
        run.harness.Process({ModuleTest::Noise(2000, 1)});
        EXPECT_EQ(run.RefreshCurves(), (std::vector<bool>{false, true, false}));
    }

    TEST(WahTest, CentresBeyondHalfTheRateStayBelowIt)
    {
        // "Hi Freq" 22000 Hz at 32000 Hz lies beyond π: the centre stops just below half the rate, so the
        // section stays defined and stable.
        CWahRun run(1, 32000.0,
                    {{CQuorraWah::kHiFreq, 22000.0}, {CQuorraWah::kHiPeak, 12.0}, {CQuorraWah::kPosition, 100.0}});
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Noise(32000, 2)})[0];
        for (const float sample : out)
            ASSERT_TRUE(std::isfinite(sample));
        // The noise must stay bounded after a second of processing. An unstable section would keep
        // growing and pass this limit or stop being finite.
        EXPECT_LT(ModuleTest::PeakdB(out), 20.0);
        run.RefreshCurves();
        // Half the rate is 16000 Hz, and the curve is read 32 Hz below it. Finding the full 12 dB
        // there shows that the centre was moved down to just under the limit and the peak kept its
        // height.
        EXPECT_NEAR(run.Curve(CQuorraWah::kMaxCurve, 15968.0), 12.0, 0.1);
        EXPECT_TRUE(std::isfinite(run.Curve(CQuorraWah::kMaxCurve, 1000.0)));
    }

    TEST(WahTest, RampsGlideAndEndExactly)
    {
        // A ramp of "Hi Freq" at the toe sounds like the same ramp of "Lo Freq" at the heel.
        const double fs = 48000.0;
        const ModuleTest::CSignal noise = ModuleTest::Noise(3000, 4);
        // Runs a ramp of one frequency from 400 to 2000 Hz while the other stays at 2200 Hz. At
        // position 0 only the Lo settings shape the sound and at 100 only the Hi settings, so
        // exchanging the two indices along with the position should give the same output.
        const auto run = [&](int position, int moving, int fixed) {
            CWahRun wah(1, fs,
                        {{CQuorraWah::kPosition, position},
                         {moving, 400.0},
                         {fixed, 2200.0},
                         {CQuorraWah::kLoPeak, 12.0},
                         {CQuorraWah::kHiPeak, 12.0}});
            // The silent block puts the starting values to work before the ramp is requested.
            wah.harness.Process({ModuleTest::Silence(16)});
            wah.harness.RampParam(moving, 2000.0, 2048);
            return wah.harness.Process({noise})[0];
        };
        const ModuleTest::CSignal heel = run(0, CQuorraWah::kLoFreq, CQuorraWah::kHiFreq);
        const ModuleTest::CSignal toe = run(100, CQuorraWah::kHiFreq, CQuorraWah::kLoFreq);
        EXPECT_LT(ModuleTest::MaxDifference(heel, toe), 1e-5);

        // After the ramp the filter is the one its end value gives.
        CWahRun settled(1, fs,
                        {{CQuorraWah::kLoFreq, 2000.0}, {CQuorraWah::kLoPeak, 12.0}, {CQuorraWah::kHiPeak, 12.0}});
        settled.harness.Process({ModuleTest::Silence(16)});
        // The settled filter is fed the first 2048 samples as well, so that it has heard the same
        // noise when the tail begins. Its output for them is not needed.
        settled.harness.Process({ModuleTest::CSignal(noise.begin(), noise.begin() + 2048)});
        const ModuleTest::CSignal tail =
            settled.harness.Process({ModuleTest::CSignal(noise.begin() + 2048, noise.end())})[0];
        // Sample 852 of the tail is sample 2048 + 852 = 2900 of the noise, so both ranges cover
        // the same last 100 samples. The 852 samples after the end of the ramp are left out to let
        // the different histories of the two filters die away, and the rest is compared with a
        // tolerance.
        EXPECT_LT(ModuleTest::MaxDifference(ModuleTest::CSignal(heel.begin() + 2900, heel.end()),
                                            ModuleTest::CSignal(tail.begin() + 852, tail.end())),
                  1e-4);
    }

    TEST(WahTest, ACloneSoundsLikeItsSource)
    {
        // Cloned straight after Init, before any parameter vector: the copy runs the same values and filter.
        CQuorraWah wah(2);
        ModuleTest::CModuleHarness harness(wah);
        harness.Init(44100.0, 512, -1, -1, false);
        const ModuleTest::CSignals noise = {ModuleTest::Noise(2000, 5), ModuleTest::Noise(2000, 6)};
        // The copy is taken before the harness processes anything, so neither filter has heard
        // audio yet. The unique_ptr owns the clone and deletes it.
        std::unique_ptr<Pellam::Audio::DSP::IFilter> copy(wah.Clone());
        const ModuleTest::CSignals original = harness.Process(noise);
        const ModuleTest::CSignals copied = DelayDynamicsTestSupport::ProcessDirect(*copy, noise);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(ModuleTest::MaxDifference(original[ch], copied[ch]), 0.0) << ch;

        // With settings and auto mode: the follower's settings come along, the envelope starts afresh.
        CWahRun run(1, 44100.0, {{CQuorraWah::kAutoMode, 1.0}, {CQuorraWah::kDepth, 60.0}, {CQuorraWah::kLoPeak, 9.0}});
        run.harness.Process({ModuleTest::Noise(3000, 7)});
        std::unique_ptr<Pellam::Audio::DSP::IFilter> autoCopy(run.wah.Clone());
        // The tail depends on auto mode and the release time, so equal tails show that both came
        // along with the copy.
        EXPECT_EQ(autoCopy->GetTailSize(), run.wah.GetTailSize());
        // The source has processed 3000 samples and holds an envelope and filter memory from them.
        // Both filters are reset so that they start level, otherwise the exact comparison could
        // not hold.
        run.wah.Reset();
        autoCopy->Reset();
        const ModuleTest::CSignal next = ModuleTest::Noise(2000, 8);
        EXPECT_EQ(ModuleTest::MaxDifference(run.harness.Process({next})[0],
                                            DelayDynamicsTestSupport::ProcessDirect(*autoCopy, {next})[0]),
                  0.0);
    }
} // namespace WahTest
