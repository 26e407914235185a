// The ducker, the gate and the compressor: one kernel, three parameter tables and two gain laws.

#include "Audio/DSP/Filters/DelayDynamicsTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CSimpleCompressor.h"
#include "Pellam/Audio/DSP/Filters/CSimpleDucker.h"
#include "Pellam/Audio/DSP/Filters/CSimpleGate.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DynamicsModulesTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CDynamicsModule;
    using Pellam::Audio::DSP::Filters::CSimpleCompressor;
    using Pellam::Audio::DSP::Filters::CSimpleDucker;
    using Pellam::Audio::DSP::Filters::CSimpleGate;

    // Amplitude to decibels: 0.1 gives -20. A gain of 0 gives minus infinity, so the callers here
    // pass levels above 0.
    double dB(double gain)
    {
        return 20.0 * std::log10(gain);
    }

    double FromdB(double level)
    {
        return std::pow(10.0, level / 20.0);
    }

    // A module on the harness with settings (index, value) applied before the first block.
    struct CDynamicsRun
    {
        // Takes over the module and sets the parameters after Init. They reach the module with the
        // next Process, so a test that reads a tail or a gain reduction must run a block first.
        CDynamicsRun(std::unique_ptr<DSP::IFilter> made, double sampleRate,
                     const std::vector<std::pair<int, double>>& settings, int channels = 1)
            : module(std::move(made)), harness(*module)
        {
            harness.Init(sampleRate, 512, channels, channels);
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // Refreshes the output values before reading, as a value read without UpdateOutputs may be
        // from an earlier block. Index 0 is "GR", the one private output of these modules.
        double GR()
        {
            harness.UpdateOutputs();
            return module->GetPrivateOutputParamsValues().GetValue(0);
        }

        // Must stay declared before harness: members are built in this order and the harness is
        // made from *module. Destruction runs the other way, so the module outlives the harness.
        std::unique_ptr<DSP::IFilter> module;
        ModuleTest::CModuleHarness harness;
    };

    // The three factories share one signature, so tests can keep them in tables as function
    // pointers and compare them. A pointer carries no default argument, which is why the loops
    // write make(1).
    std::unique_ptr<DSP::IFilter> Ducker(int channels = 1)
    {
        return std::make_unique<CSimpleDucker>(CSimpleDucker::Create{channels});
    }

    std::unique_ptr<DSP::IFilter> Gate(int channels = 1)
    {
        return std::make_unique<CSimpleGate>(CSimpleGate::Create{channels});
    }

    std::unique_ptr<DSP::IFilter> Compressor(int channels = 1)
    {
        return std::make_unique<CSimpleCompressor>(channels);
    }

    // ToText hands back an array through its reference argument and the caller frees it with
    // delete[]. The copy into a string comes first, and a pointer left null gives an empty text.
    std::string Text(const DSP::IFilter& module, int index, double value)
    {
        char* text = nullptr;
        module.GetParamsInfo().GetItem(index).GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    TEST(DynamicsModulesTest, TablesRecordsAndRatioTexts)
    {
        const struct
        {
            std::unique_ptr<DSP::IFilter> module;
            const char* product;
            double thresholdMin;
            double thresholdDefault;
            double ratioMin;
            double ratioMax;
            // The ratio defaults are the neutral ones: 0 % for the ducker, 1 for the gate and the
            // compressor. With these the gain law gives 1 whatever the threshold.
            double ratioDefault;
            const char* ratioUnit;
        } cases[] = {{Ducker(), "Ducker", -60.0, -60.0, 0.0, 200.0, 0.0, "%"},
                     {Gate(), "Gate", -80.0, -60.0, 1.0, 30.0, 1.0, ""},
                     {Compressor(), "Compressor", -60.0, 0.0, 0.0, 1.0, 1.0, ""}};
        for (const auto& c : cases)
        {
            const auto& params = c.module->GetParamsInfo();
            ASSERT_EQ(params.GetCount(), CDynamicsModule::kParamsCount) << c.product;
            const char* names[] = {"Threshold", "Ratio", "Attack", "Release"};
            for (int i = 0; i < CDynamicsModule::kParamsCount; ++i)
                EXPECT_STREQ(params.GetItem(i).GetName(), names[i]) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kThreshold).GetMin(), c.thresholdMin) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kThreshold).GetDefault(), c.thresholdDefault) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kRatio).GetMin(), c.ratioMin) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kRatio).GetMax(), c.ratioMax) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kRatio).GetDefault(), c.ratioDefault) << c.product;
            EXPECT_STREQ(params.GetItem(CDynamicsModule::kRatio).GetUnit(), c.ratioUnit) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kAttack).GetDefault(), 10.0) << c.product;
            EXPECT_EQ(params.GetItem(CDynamicsModule::kRelease).GetDefault(), 400.0) << c.product;
            // The middle of a time control is about 30.6 ms; 10 ms sits at ln 11 / ln 1001.
            const auto* mapper = params.GetItem(CDynamicsModule::kAttack).GetPositionMapper();
            // Both checks fit a position p that gives 1001^p - 1 ms: 0 at the left end, 1000 at
            // the right. The added 1 lets the logarithmic scale reach 0 ms.
            EXPECT_NEAR(mapper->PositionToValue(0.5), std::sqrt(1001.0) - 1.0, 1e-9) << c.product;
            EXPECT_NEAR(mapper->ValueToPosition(10.0), std::log(11.0) / std::log(1001.0), 1e-12) << c.product;

            EXPECT_STREQ(c.module->GetProductInfo().GetName(), c.product);
            EXPECT_STREQ(c.module->GetProductInfo().GetVersion(), "1.0");
            EXPECT_STREQ(c.module->GetProductInfo().GetManufacturer(), "Quenmar Audio");
            const auto& outputs = c.module->GetPrivateOutputParamsInfo();
            ASSERT_EQ(outputs.GetCount(), 1) << c.product;
            EXPECT_STREQ(outputs.GetItem(0).GetName(), "GR");
            EXPECT_STREQ(outputs.GetItem(0).GetUnit(), "dB");
            EXPECT_EQ(outputs.GetItem(0).GetMin(), -60.0);
            EXPECT_EQ(outputs.GetItem(0).GetMax(), 0.0);
        }

        // The gate shows the ratio as it is stored, the compressor its inverse: 0.5 reads 1 / 0.5
        // = 2.00:1, and 0, which has no inverse, gets a text of its own. A ratio of 1 is shown
        // without decimals by both.
        EXPECT_EQ(Text(*Gate(), CDynamicsModule::kRatio, 2.0), "1:2.0");
        EXPECT_EQ(Text(*Gate(), CDynamicsModule::kRatio, 1.0), "1:1");
        EXPECT_EQ(Text(*Compressor(), CDynamicsModule::kRatio, 0.5), "2.00:1");
        EXPECT_EQ(Text(*Compressor(), CDynamicsModule::kRatio, 0.0), "oo:1");
        EXPECT_EQ(Text(*Compressor(), CDynamicsModule::kRatio, 1.0), "1:1");
        EXPECT_EQ(Text(*Ducker(), CDynamicsModule::kThreshold, -12.34), "-12.3");
        // The compressor's knob runs from 1:1 on the left to oo:1 on the right.
        const std::unique_ptr<DSP::IFilter> compressor = Compressor();
        const auto* ratioMapper = compressor->GetParamsInfo().GetItem(CDynamicsModule::kRatio).GetPositionMapper();
        EXPECT_EQ(ratioMapper->PositionToValue(0.0), 1.0);
        EXPECT_EQ(ratioMapper->PositionToValue(1.0), 0.0);
    }

    TEST(DynamicsModulesTest, DuckerDefaultsPassAudioUnchanged)
    {
        // At the default threshold of -60 dB the 0.9 channel, about -0.9 dB, is some 59 dB over.
        // Ratio 0 % alone keeps the gain at 1, and exactly so, as the comparison allows no
        // rounding.
        CDynamicsRun run(Ducker(2), 44100.0, {}, 2);
        const ModuleTest::CSignals in = {ModuleTest::Noise(5000, 1), ModuleTest::Constant(5000, 0.9f)};
        const ModuleTest::CSignals out = run.harness.Process(in);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(ModuleTest::MaxDifference(out[ch], in[ch]), 0.0) << ch;
        EXPECT_EQ(run.GR(), 0.0);
    }

    TEST(DynamicsModulesTest, SteadyLevelsSettleOnTheGainLaw)
    {
        // A steady input, fast times: the gain settles where the law puts it. For the ducker the output lies
        // (Ratio / 100 - 1) × the excess above the threshold; the gate lowers by (Ratio - 1) × the shortfall,
        // the compressor by (1 - ratio) × the excess.
        const struct
        {
            const char* name;
            std::unique_ptr<DSP::IFilter> (*make)(int);
            double threshold;
            double ratio;
            double input;
            double gaindB;
        } cases[] = {{"ducker 100 %", Ducker, -24.0, 100.0, -12.0, -12.0},
                     {"ducker 200 %", Ducker, -24.0, 200.0, -12.0, -24.0},
                     {"ducker 50 %", Ducker, -24.0, 50.0, -12.0, -6.0},
                     {"ducker below the threshold", Ducker, -24.0, 200.0, -30.0, 0.0},
                     {"gate 1:2", Gate, -60.0, 2.0, -70.0, -10.0},
                     {"gate 1:1", Gate, -60.0, 1.0, -70.0, 0.0},
                     {"gate above the threshold", Gate, -60.0, 30.0, -50.0, 0.0},
                     {"compressor oo:1", Compressor, -20.0, 0.0, -6.0, -14.0},
                     {"compressor 2:1", Compressor, -20.0, 0.5, -6.0, -7.0},
                     {"compressor 1:1", Compressor, -20.0, 1.0, -6.0, 0.0}};
        // In numbers: -12 dB over a threshold of -24 is an excess of 12, so the ducker at 50 %
        // lowers by 0.5 × 12 = 6 dB and puts out -18 dB. The gate at 1:2 is 10 dB short of -60 and
        // lowers by (2 - 1) × 10 = 10 dB. The compressor at 0.5 has an excess of 14 and lowers by
        // (1 - 0.5) × 14 = 7 dB.
        for (const auto& c : cases)
        {
            CDynamicsRun run(c.make(1), 44100.0,
                             {{CDynamicsModule::kThreshold, c.threshold},
                              {CDynamicsModule::kRatio, c.ratio},
                              {CDynamicsModule::kAttack, 1.0},
                              {CDynamicsModule::kRelease, 1.0}});
            const float level = static_cast<float>(FromdB(c.input));
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Constant(22050, level)})[0];
            // Divided by the float level, not by FromdB(c.input), so the rounding of the input
            // drops out of the measured gain.
            EXPECT_NEAR(dB(out.back() / level), c.gaindB, 1e-4) << c.name;
            EXPECT_NEAR(run.GR(), c.gaindB, 1e-4) << c.name;
        }
    }

    TEST(DynamicsModulesTest, ZeroTimesFollowAtOnceAndTheTailIsInReleaseTimes)
    {
        // Attack 0: a rise is met at once, the first loud sample already sits at the threshold; Release 0: a
        // fall too.
        CDynamicsRun run(Ducker(), 44100.0,
                         {{CDynamicsModule::kThreshold, -20.0},
                          {CDynamicsModule::kRatio, 100.0},
                          {CDynamicsModule::kAttack, 0.0},
                          {CDynamicsModule::kRelease, 0.0}});
        // Silence, then 1.0 from sample 100, then 0.5 from sample 200. At 100 % the output is held
        // at the threshold, 0.1: the gain is 0.1 on the first step and must be 0.2 at once on the
        // second. A gain still at 0.1 would give 0.05 at sample 200.
        ModuleTest::CSignal in = ModuleTest::Silence(300);
        std::fill(in.begin() + 100, in.begin() + 200, 1.0f);
        std::fill(in.begin() + 200, in.end(), 0.5f);
        const ModuleTest::CSignal out = run.harness.Process({in})[0];
        EXPECT_EQ(out[99], 0.0f);
        EXPECT_NEAR(out[100], 0.1f, 1e-7f);
        EXPECT_NEAR(out[200], 0.1f, 1e-7f);
        EXPECT_EQ(run.module->GetTailSize(), 0);

        // Four release times of whole samples for the ducker, one for the gate and the compressor.
        const struct
        {
            // The release is cut to whole samples before it is multiplied: 10.01 ms at 48000 Hz is
            // 480.48 samples, so 480 and a tail of 1920, where 4 × 480.48 would give 1921. For
            // 0.03 ms, 1.44 becomes 1.
            std::unique_ptr<DSP::IFilter> (*make)(int);
            double sampleRate;
            double release;
            int tail;
        } cases[] = {{Ducker, 44100.0, 400.0, 4 * 17640},
                     {Ducker, 48000.0, 10.01, 4 * 480},
                     {Gate, 44100.0, 400.0, 17640},
                     {Compressor, 44100.0, 400.0, 17640},
                     {Compressor, 48000.0, 0.03, 1}};
        for (const auto& c : cases)
        {
            CDynamicsRun tail(c.make(1), c.sampleRate, {{CDynamicsModule::kRelease, c.release}});
            tail.harness.Process({ModuleTest::Silence(16)});
            EXPECT_EQ(tail.module->GetTailSize(), c.tail) << c.sampleRate << ", " << c.release;
        }
    }

    TEST(DynamicsModulesTest, OneGainForEveryChannelFromTheLoudest)
    {
        // A loud left channel lowers the silent-ish right one by the same gain, in every module.
        const ModuleTest::CSignal quiet = ModuleTest::Sine(8000, 440.0, 44100.0, 0.01);
        const struct
        {
            const char* name;
            std::unique_ptr<DSP::IFilter> (*make)(int);
            // The sine peaks at -40 dB. Alone it would stay under the -20 dB threshold of the
            // ducker and the compressor and pass unchanged, and the gate would lower it by 80 dB
            // or more. The 0.7 channel, at about -3.1 dB, makes the gate lower both by about 6.2.
            std::vector<std::pair<int, double>> settings;
        } cases[] = {{"ducker", Ducker, {{CDynamicsModule::kThreshold, -20.0}, {CDynamicsModule::kRatio, 150.0}}},
                     {"compressor", Compressor, {{CDynamicsModule::kThreshold, -20.0}, {CDynamicsModule::kRatio, 0.2}}},
                     {"gate", Gate, {{CDynamicsModule::kThreshold, 0.0}, {CDynamicsModule::kRatio, 3.0}}}};
        for (const auto& c : cases)
        {
            CDynamicsRun run(c.make(2), 44100.0, c.settings, 2);
            const ModuleTest::CSignal loud = ModuleTest::Constant(8000, 0.7f);
            const ModuleTest::CSignals out = run.harness.Process({loud, quiet});
            int checked = 0;
            // After the attack.
            for (int n = 2000; n < 8000; n += 7)
            {
                const double gain = out[0][n] / 0.7;
                // A gain of 1 would satisfy the comparison below for the ducker and the compressor
                // even with unlinked channels, so a real reduction is required first.
                ASSERT_LT(gain, 0.999) << c.name << ", " << n;
                // Near a zero crossing the expected value is too small to tell much, so such
                // samples are left out. The count at the end makes sure that more than 400 of the
                // 858 points remain.
                if (std::fabs(quiet[n]) > 1e-3f)
                {
                    EXPECT_NEAR(out[1][n], quiet[n] * gain, 2e-8) << c.name << ", " << n;
                    ++checked;
                }
            }
            EXPECT_GT(checked, 400) << c.name;
        }
    }

    TEST(DynamicsModulesTest, GainReductionStaysWithinItsRange)
    {
        // The ducker's law can ask for -120 dB and the gate's for a gain of 0: "GR" stops at -60 dB.
        CDynamicsRun ducker(Ducker(), 44100.0,
                            {{CDynamicsModule::kThreshold, -60.0},
                             {CDynamicsModule::kRatio, 200.0},
                             {CDynamicsModule::kAttack, 0.0},
                             {CDynamicsModule::kRelease, 0.0}});
        // An excess of 60 dB at 200 % asks for 2 × 60 = 120 dB of reduction. The zero times make
        // the gain follow within the block, down here and back up on the silence below.
        ducker.harness.Process({ModuleTest::Constant(100, 1.0f)});
        EXPECT_EQ(ducker.GR(), -60.0);
        ducker.harness.Process({ModuleTest::Silence(100)});
        EXPECT_EQ(ducker.GR(), 0.0);

        // Gate 1:30 at -60 dB on silence: the envelope is 0, the gain 0^29 = 0 and the output silent.
        CDynamicsRun gate(Gate(), 44100.0, {{CDynamicsModule::kThreshold, -60.0}, {CDynamicsModule::kRatio, 30.0}});
        const ModuleTest::CSignal silent = gate.harness.Process({ModuleTest::Silence(256)})[0];
        EXPECT_EQ(ModuleTest::PeakdB(silent), -std::numeric_limits<double>::infinity());
        EXPECT_EQ(gate.GR(), -60.0);
        // Ratio 1: gain 1 everywhere and "GR" 0, even on silence.
        gate.harness.SetParam(CDynamicsModule::kRatio, 1.0);
        const ModuleTest::CSignal noise = ModuleTest::Noise(2000, 3, 0.0001f);
        EXPECT_EQ(ModuleTest::MaxDifference(gate.harness.Process({noise})[0], noise), 0.0);
        EXPECT_EQ(gate.GR(), 0.0);

        // Reset restores a unit gain, which "GR" shows at the next refresh.
        ducker.harness.Process({ModuleTest::Constant(100, 1.0f)});
        // The loud block before this brings "GR" back to -60, so the 0 that follows comes from
        // Reset and not from the earlier silence.
        ducker.module->Reset();
        EXPECT_EQ(ducker.GR(), 0.0);
    }

    TEST(DynamicsModulesTest, AnEnvelopeAtTheThresholdLeavesTheGainAtOne)
    {
        // Attack 0 and a steady level exactly at the threshold: neither law acts.
        const float threshold = static_cast<float>(FromdB(-20.0));
        for (auto make : {Ducker, Compressor, Gate})
        {
            // The threshold is computed back from the float level, not given as -20.0, since the
            // float may lie slightly off and the two have to meet. The strongest ratio of each
            // module makes a small miss show: the gate's 1:30 raises it to the 29th power.
            CDynamicsRun run(make(1), 44100.0,
                             {{CDynamicsModule::kThreshold, dB(threshold)},
                              {CDynamicsModule::kRatio, make == Ducker ? 200.0
                                                        : make == Gate ? 30.0
                                                                       : 0.0},
                              {CDynamicsModule::kAttack, 0.0}});
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Constant(64, threshold)})[0];
            EXPECT_EQ(out.back(), threshold);
        }
    }

    TEST(DynamicsModulesTest, ThresholdRampsInDecibelsAndEndsExactly)
    {
        // Compressor oo:1 with instant times on a steady 1.0: the output is the threshold. Over one block the
        // threshold ramps from -20 to -40 dB: linearly in dB sample by sample, exactly -40 dB afterwards.
        CDynamicsRun run(Compressor(), 44100.0,
                         {{CDynamicsModule::kThreshold, -20.0},
                          {CDynamicsModule::kRatio, 0.0},
                          {CDynamicsModule::kAttack, 0.0},
                          {CDynamicsModule::kRelease, 0.0}});
        run.harness.Process({ModuleTest::Constant(512, 1.0f)});
        run.harness.RampParam(CDynamicsModule::kThreshold, -40.0, 512);
        const ModuleTest::CSignal ramp = run.harness.Process({ModuleTest::Constant(512, 1.0f)})[0];
        // Sample 0 still has the old threshold, sample 256 is at -30 dB and sample 511 at about
        // -39.96; the target is first met in the next block. A ramp in linear gain would be at
        // 0.055, about -25.2 dB, halfway.
        for (int n = 0; n < 512; ++n)
            ASSERT_NEAR(dB(ramp[n]), -20.0 - 20.0 * n / 512.0, 1e-5) << n;
        const ModuleTest::CSignal after = run.harness.Process({ModuleTest::Constant(16, 1.0f)})[0];
        // No tolerance: steps added up over 512 samples can leave rounding behind, which must not
        // last past the ramp. The expected value is computed with × 0.05, since / 20 may round
        // differently.
        EXPECT_EQ(after[0], static_cast<float>(std::pow(10.0, -40.0 * 0.05)));
    }

    TEST(DynamicsModulesTest, BlocksBeforeTheFirstParametersRunAtTheDefaults)
    {
        // Init without defaults: a copy of the construction values (exponent 1 at a 0 dB threshold) would
        // double a 2.0 input; the defaults (Ratio 0 %) leave it alone.
        CSimpleDucker ducker(CSimpleDucker::Create{1});
        ModuleTest::CModuleHarness harness(ducker);
        // The last argument keeps the harness from sending the defaults with the first block, so
        // the module has to find them itself.
        harness.Init(44100.0, 256, -1, -1, false);
        const ModuleTest::CSignal out = harness.Process({ModuleTest::Constant(256, 2.0f)})[0];
        EXPECT_EQ(out.back(), 2.0f);
        // The tail shows that the default release is in force too: 400 ms at 44100 Hz is 17640
        // samples, and the ducker counts four of them.
        EXPECT_EQ(ducker.GetTailSize(), 4 * 17640);
    }

    TEST(DynamicsModulesTest, ACloneCarriesTheEnvelopes)
    {
        CDynamicsRun run(Compressor(), 44100.0,
                         {{CDynamicsModule::kThreshold, -30.0},
                          {CDynamicsModule::kRatio, 0.25},
                          {CDynamicsModule::kRelease, 1000.0}});
        run.harness.Process({ModuleTest::Constant(4000, 0.9f)});
        std::unique_ptr<DSP::IFilter> copy(run.module->Clone());
        copy->UpdateOutputs();
        EXPECT_EQ(copy->GetPrivateOutputParamsValues().GetValue(0), run.GR());
        // One release time of 1000 ms, known to the copy although it has processed no block yet.
        EXPECT_EQ(copy->GetTailSize(), 44100);

        // Both go on alike: the copy's envelope still holds the loud past while the input falls.
        const ModuleTest::CSignal in = ModuleTest::Constant(1000, 0.2f);
        const ModuleTest::CSignal original = run.harness.Process({in})[0];
        // Goes round the harness, whose Init would start the copy afresh instead of letting it go
        // on.
        const ModuleTest::CSignal copied = DelayDynamicsTestSupport::ProcessDirect(*copy, {in})[0];
        EXPECT_EQ(ModuleTest::MaxDifference(original, copied), 0.0);
        // A fresh envelope would start under the threshold and leave the first sample at 0.2. One
        // near 0.9 is about 29 dB over -30, so the gain starts near -0.75 × 29, about -22 dB.
        EXPECT_LT(original.front(), 0.2f * 0.9f);
    }
} // namespace DynamicsModulesTest
