/*
 * Drives the chorus through a block harness and compares its output with signals computed
 * independently, mostly noise delayed by a known number of samples. A run object holds the chorus
 * together with the harness that refers to it and applies the settings right after initialisation.
 * Tests that need a steady delay call Settle first, because a changed delay is otherwise
 * approached gradually; the glide test leaves that out and watches the reported tail instead.
 * Where the modulation is off or held still and the wet path is heard alone, the delay is
 * constant, so the expected output follows directly from the input.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CSimpleChorus.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ChorusTest
{
    using Pellam::Audio::DSP::Filters::CSimpleChorus;
    using CSettings = std::vector<std::pair<int, double>>;

    // A chorus on the harness with settings (index, value) applied before the first block.
    struct CChorusRun
    {
        CChorusRun(int channels, double sampleRate, const CSettings& settings)
            : chorus(CSimpleChorus::Config{channels}), harness(chorus)
        {
            // Init comes first, so the settings are changes made to a module that already stands
            // at its defaults. A new delay is therefore a glide away from 20 ms until Settle or
            // enough blocks have passed.
            harness.Init(sampleRate, 512);
            Set(settings);
        }

        void Set(const CSettings& settings)
        {
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // Applies the settings and makes the delay jump to its new value.
        void Settle()
        {
            // The block has to come before Reset: it carries the settings into the chorus, and
            // Reset then ends the glide. It is silent so that only zeros precede the test signal,
            // as Delayed assumes for positions before index 0.
            harness.Process({ModuleTest::Silence(64)});
            chorus.Reset();
        }

        // Must stay declared before harness: members are constructed in declaration order, and the
        // harness is built from this object.
        CSimpleChorus chorus;
        ModuleTest::CModuleHarness harness;
    };

    std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        // The converter hands over a new[] array through the reference, so the text is copied and
        // then released here. Null becomes an empty string, because std::string cannot be built
        // from null.
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        const std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // input delayed by delay samples, a fractional part interpolated toward the older sample.
    ModuleTest::CSignal Delayed(const ModuleTest::CSignal& input, double delay)
    {
        // The cast truncates, so delay must not be negative. 882.441 splits into 882 and 0.441:
        // the result is 0.559 of sample n - 882 plus 0.441 of sample n - 883.
        const int whole = static_cast<int>(delay);
        const double fraction = delay - whole;
        ModuleTest::CSignal result(input.size(), 0.0f);
        for (int n = 0; n < static_cast<int>(input.size()); ++n)
        {
            const double newer = n - whole >= 0 ? input[n - whole] : 0.0;
            const double older = n - whole - 1 >= 0 ? input[n - whole - 1] : 0.0;
            result[n] = static_cast<float>(newer + (older - newer) * fraction);
        }
        return result;
    }

    TEST(ChorusTest, TableAndRecords)
    {
        const CSimpleChorus chorus(CSimpleChorus::Config{2});
        const auto& params = chorus.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimpleChorus::kParamsCount);
        const char* names[] = {"Delay",  "Depth",   "Rate", "Sync Rate", "Shape",
                               "Spread", "Dry-Wet", "Sync", "Dephase",   "Gain"};
        // The rate default is 0.4 rounded to float and widened to double; with the exact
        // comparison below, a plain 0.4 would fail.
        const double defaults[] = {20.0, 50.0, 0.4000000059604645, 13.0, 0.0, 0.0, 50.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < CSimpleChorus::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i == CSimpleChorus::kGain) << names[i];
        }
        const auto& shape = params.GetItem(CSimpleChorus::kShape);
        EXPECT_EQ(shape.GetType(), 1);
        EXPECT_EQ(ToText(shape, 1.0), "Triangle");
        EXPECT_STREQ(params.GetItem(CSimpleChorus::kDepth).GetDescription(),
                     "Depth of the chorus effect: amount of delay variation around the average delay.");
        EXPECT_EQ(params.GetItem(CSimpleChorus::kDelay).GetMax(), 30.0);
        EXPECT_STREQ(chorus.GetProductInfo().GetName(), "Chorus");
        EXPECT_STREQ(chorus.GetProductInfo().GetVersion(), "1.1");
    }

    TEST(ChorusTest, WithoutDepthTheWetPathIsTheInputDelayed)
    {
        // 6000 samples outlast the longest delay, 2880, so each case compares delayed noise and
        // not just leading zeros.
        const ModuleTest::CSignal noise = ModuleTest::Noise(6000, 21);
        // delaySamples is delayMs × sampleRate / 1000. 20.01 ms gives 882.441 and exercises the
        // interpolation, 0 ms gives no delay, and 30 ms is the parameter's maximum.
        const struct
        {
            double sampleRate;
            double delayMs;
            double delaySamples;
        } cases[] = {{44100.0, 20.0, 882.0}, {44100.0, 20.01, 882.441}, {48000.0, 0.0, 0.0}, {96000.0, 30.0, 2880.0}};
        for (const auto& c : cases)
        {
            CChorusRun run(
                1, c.sampleRate,
                {{CSimpleChorus::kDepth, 0.0}, {CSimpleChorus::kDryWet, 100.0}, {CSimpleChorus::kDelay, c.delayMs}});
            run.Settle();
            const ModuleTest::CSignal out = run.harness.Process({noise})[0];
            EXPECT_LT(ModuleTest::MaxDifference(out, Delayed(noise, c.delaySamples)), 1e-6)
                << c.sampleRate << ", " << c.delayMs;
        }
        // The tail is twice the delay.
        CChorusRun tail(1, 48000.0, {{CSimpleChorus::kDelay, 30.0}});
        tail.Settle();
        // 30 ms at 48 kHz is 1440 samples. Twice that covers full depth, where the modulated delay
        // peaks at (1 + 1) times the average.
        EXPECT_EQ(tail.chorus.GetTailSize(), 2880);
    }

    TEST(ChorusTest, DryWetZeroGivesTheInputTimesTheGain)
    {
        // No Settle is needed, since the delay has no effect without a wet share. Full depth makes
        // any leak from the wet path show up against the gain of about 0.355.
        CChorusRun run(2, 44100.0,
                       {{CSimpleChorus::kDryWet, 0.0}, {CSimpleChorus::kGain, -9.0}, {CSimpleChorus::kDepth, 100.0}});
        const ModuleTest::CSignals input = {ModuleTest::Noise(5000, 1), ModuleTest::Noise(5000, 2)};
        const ModuleTest::CSignals out = run.harness.Process(input);
        const double gain = std::pow(10.0, -9.0 / 20.0);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 5000; ++n)
                ASSERT_NEAR(out[c][n], input[c][n] * gain, 1e-6) << c << ", " << n;
    }

    TEST(ChorusTest, DelayGlidesAndTheTailFollowsIt)
    {
        // 90 % of the step from 882 to 441 samples is covered in 50 ms.
        CChorusRun step(1, 44100.0, {});
        EXPECT_EQ(step.chorus.GetTailSize(), 1764);
        step.Set({{CSimpleChorus::kDelay, 10.0}});
        // 2205 samples are 50 ms at 44.1 kHz. Each such block leaves a tenth of the remaining
        // distance: the tail goes from 1764 to about 970, then about 891, and Reset takes it to
        // exactly 882.
        step.harness.Process({ModuleTest::Noise(2205, 4)});
        EXPECT_NEAR(step.chorus.GetTailSize(), 2.0 * (441.0 + 441.0 * 0.1), 1.0);
        step.harness.Process({ModuleTest::Noise(2205, 5)});
        EXPECT_NEAR(step.chorus.GetTailSize(), 2.0 * (441.0 + 441.0 * 0.01), 1.0);
        step.chorus.Reset();
        EXPECT_EQ(step.chorus.GetTailSize(), 882);
    }

    TEST(ChorusTest, StandingLFOsSitAtTheirPhaseOffsets)
    {
        // Rate 0 (or sync without a transport) holds each sine at its offset: the delay is
        // (1 + depth × sin(2π offset)) times the average, 480 samples here.
        const ModuleTest::CSignal noise = ModuleTest::Noise(3000, 13);
        // With depth 50, 240 = 480 × (1 - 0.5) is a sine held at its trough, 720 one at its crest
        // and 480 one at a zero crossing. Dephase 25 moves the synced mono case from crest to
        // zero, while the unsynced stereo case ignores its dephase of 40. The second delay of a
        // mono row is not read.
        const struct
        {
            const char* name;
            int channels;
            double spread;
            double sync;
            double dephase;
            double delays[2];
        } cases[] = {{"spread 100", 2, 100.0, 0.0, 40.0, {240.0, 720.0}},
                     {"mono, spread 100, sync", 1, 100.0, 1.0, 0.0, {240.0, 0.0}},
                     {"mono, sync", 1, 0.0, 1.0, 0.0, {720.0, 0.0}},
                     {"mono, sync, dephase 25", 1, 0.0, 1.0, 25.0, {480.0, 0.0}}};
        for (const auto& c : cases)
        {
            CChorusRun run(c.channels, 48000.0,
                           {{CSimpleChorus::kRate, 0.0},
                            {CSimpleChorus::kDelay, 10.0},
                            {CSimpleChorus::kDepth, 50.0},
                            {CSimpleChorus::kDryWet, 100.0},
                            {CSimpleChorus::kSpread, c.spread},
                            {CSimpleChorus::kSync, c.sync},
                            {CSimpleChorus::kDephase, c.dephase}});
            run.Settle();
            const ModuleTest::CSignals out = run.harness.Process(ModuleTest::CSignals(c.channels, noise));
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_LT(ModuleTest::MaxDifference(out[ch], Delayed(noise, c.delays[ch])), 1e-5)
                    << c.name << ", channel " << ch;
        }
    }

    TEST(ChorusTest, SwitchingTheShapeKeepsThePhase)
    {
        const ModuleTest::CSignal noise = ModuleTest::Noise(24000, 17);
        const ModuleTest::CSignal first(noise.begin(), noise.begin() + 12000);
        const ModuleTest::CSignal second(noise.begin() + 12000, noise.end());
        const CSettings settings = {{CSimpleChorus::kRate, 1.3}, {CSimpleChorus::kDepth, 80.0}};

        // This run plays the first half with the default shape and the second with the triangle;
        // the reference uses the triangle throughout. Both delay lines hold the same input at the
        // switch, so the second halves match exactly only if the oscillator phase was left alone.
        CChorusRun switched(1, 48000.0, settings);
        switched.harness.Process({first});
        switched.Set({{CSimpleChorus::kShape, 1.0}});
        const ModuleTest::CSignal afterSwitch = switched.harness.Process({second})[0];

        CChorusRun triangle(1, 48000.0, settings);
        triangle.Set({{CSimpleChorus::kShape, 1.0}});
        triangle.harness.Process({first});
        const ModuleTest::CSignal reference = triangle.harness.Process({second})[0];
        EXPECT_EQ(afterSwitch, reference);

        switched.harness.UpdateOutputs();
        triangle.harness.UpdateOutputs();
        EXPECT_EQ(switched.chorus.GetPrivateOutputParamsValues().GetValue(0),
                  triangle.chorus.GetPrivateOutputParamsValues().GetValue(0));
    }
} // namespace ChorusTest
