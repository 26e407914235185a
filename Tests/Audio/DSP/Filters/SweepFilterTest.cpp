/*
 * Measures the sweep filter through its audio: sine levels, settled constants, the ringing of an
 * impulse, and exact comparisons between runs on the same noise. CSweepRun ties a filter to a
 * harness and sets its parameters before the first block, and SineGaindB uses it to read the gain
 * at one frequency. Tests that need a fixed filter set the depth to 0, since the default depth of
 * 50 leaves the LFO moving the frequency. Exact comparisons work because separate runs start from
 * newly constructed filters and get the same input.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CSimpleAutoFilter.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace SweepFilterTest
{
    using Pellam::Audio::DSP::Filters::CSimpleAutoFilter;

    // A sweep filter on the harness at 44100 Hz with settings (index, value) applied before the first block.
    struct CSweepRun
    {
        // The harness is initialised before the parameters are set. The list is read only inside
        // the constructor, so callers may pass a temporary.
        CSweepRun(int channels, std::initializer_list<std::pair<int, double>> settings)
            : filter(CSimpleAutoFilter::Config{channels}), harness(filter)
        {
            harness.Init(44100.0, 512);
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // The filter has to stay declared before the harness: members are constructed in
        // declaration order, and the harness takes the filter in its constructor. Destruction runs
        // in reverse, so the filter also outlives the harness.
        CSimpleAutoFilter filter;
        ModuleTest::CModuleHarness harness;
    };

    // The converter hands back an array that the caller must release with delete[], so the text is
    // copied into a string first. A null result becomes an empty string.
    std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        const std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // The steady level of a sine through a fixed filter (depth 0), in dB re the input.
    double SineGaindB(std::initializer_list<std::pair<int, double>> settings, double frequency)
    {
        // The settings must include a depth of 0. Nothing here adds it, and a moving filter has no
        // single gain to measure.
        CSweepRun run(1, settings);
        const ModuleTest::CSignal input = ModuleTest::Sine(44100, frequency, 44100.0);
        const ModuleTest::CSignal out = run.harness.Process({input})[0];
        // Input and output are measured with the same arguments, so the level of the sine itself
        // cancels and the difference is the gain in dB.
        return ModuleTest::RmsdB(out, 22050) - ModuleTest::RmsdB(input, 22050);
    }

    TEST(SweepFilterTest, TableAndRecords)
    {
        const CSimpleAutoFilter filter(CSimpleAutoFilter::Config{2});
        const auto& params = filter.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimpleAutoFilter::kParamsCount);
        const char* names[] = {"Type",      "Freq",   "Resonance", "Depth",   "Rate",
                               "Sync Rate", "Spread", "Sync",      "Dephase", "Gain"};
        // The rate default is 0.4 stored as a float and widened to double. The comparison is
        // exact, so a plain 0.4 would not match.
        const double defaults[] = {0.0, 1000.0, 50.0, 50.0, 0.4000000059604645, 13.0, 0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < CSimpleAutoFilter::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
            EXPECT_EQ(params.GetItem(i).GetMetadata() != nullptr, i == CSimpleAutoFilter::kGain) << names[i];
        }
        const auto& type = params.GetItem(CSimpleAutoFilter::kType);
        EXPECT_EQ(ToText(type, 3.0), "Notch");
        EXPECT_EQ(ToText(type, 1.0), "HP");
        const auto& freq = params.GetItem(CSimpleAutoFilter::kFreq);
        // Three significant digits, a space and the multiplier.
        const std::string kilo = ToText(freq, 1500.0);
        EXPECT_EQ(kilo.substr(0, 3), "1.5");
        EXPECT_EQ(kilo.substr(kilo.size() - 2), " k");
        EXPECT_EQ(ToText(freq, 440.0).substr(0, 4), "440 ");
        // The geometric mean of 20 and 10000, about 447 Hz, sits at half travel, which is what a
        // logarithmic scale over that range gives.
        EXPECT_NEAR(freq.GetPositionMapper()->ValueToPosition(std::sqrt(20.0 * 10000.0)), 0.5, 1e-12);
        EXPECT_STREQ(filter.GetProductInfo().GetName(), "Sweep Filter");
        EXPECT_STREQ(filter.GetProductInfo().GetVersion(), "1.1");
        EXPECT_EQ(filter.GetTailSize(), 0);
    }

    TEST(SweepFilterTest, TypeValuesAreRoundedToTheNearestType)
    {
        const ModuleTest::CSignal noise = ModuleTest::Noise(8000, 5);
        const auto run = [&](double type) {
            CSweepRun sweep(1, {{CSimpleAutoFilter::kType, type}, {CSimpleAutoFilter::kDepth, 80.0}});
            return sweep.harness.Process({noise})[0];
        };
        // 1.4 goes down to 1 and the tie 2.5 goes up to 3, while -2 and 7 land on the ends of the
        // range, 0 and 3. The inequality at the end shows that the type does change the sound,
        // without which the equalities would prove nothing.
        EXPECT_EQ(run(1.4), run(1.0));
        EXPECT_EQ(run(2.5), run(3.0));
        EXPECT_EQ(run(-2.0), run(0.0));
        EXPECT_EQ(run(7.0), run(3.0));
        EXPECT_NE(run(1.0), run(0.0));

        // High-pass keeps the highs and drops the lows; the notch removes its frequency.
        const std::initializer_list<std::pair<int, double>> highPass = {
            {CSimpleAutoFilter::kType, 1.4}, {CSimpleAutoFilter::kDepth, 0.0}, {CSimpleAutoFilter::kResonance, 0.0}};
        EXPECT_LT(SineGaindB(highPass, 50.0), -40.0);
        EXPECT_NEAR(SineGaindB(highPass, 15000.0), 0.0, 0.2);
        const std::initializer_list<std::pair<int, double>> notch = {
            {CSimpleAutoFilter::kType, 2.5}, {CSimpleAutoFilter::kDepth, 0.0}, {CSimpleAutoFilter::kResonance, 100.0}};
        // The frequency is not set, so the notch lies at the default of 1000 Hz, exactly where
        // this sine is.
        EXPECT_LT(SineGaindB(notch, 1000.0), -40.0);
        EXPECT_NEAR(SineGaindB(notch, 100.0), 0.0, 0.1);
    }

    TEST(SweepFilterTest, SweptFrequencyStopsAt0Point9RadiansPerSample)
    {
        // A narrow band-pass rings at its frequency: 10000 Hz asked, 0.9 × 44100 / 2π Hz got, while the LFO
        // swings it between 0.84 and 1.09 times the base.
        CSweepRun run(1, {{CSimpleAutoFilter::kType, 2.0},
                          {CSimpleAutoFilter::kFreq, 10000.0},
                          {CSimpleAutoFilter::kResonance, 100.0},
                          {CSimpleAutoFilter::kDepth, 30.0},
                          {CSimpleAutoFilter::kRate, 7.0}});
        // Even the lowest point of the swing, 0.84 × 10000 = 8400 Hz, is above the limit of about
        // 6317 Hz. The filter therefore stays at the limit throughout, and the spectrum has one
        // stable peak despite the LFO.
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(16384, 8192)})[0];
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(out, 44100.0), 0.9 * 44100.0 / (2.0 * std::numbers::pi), 5.0);
        EXPECT_NEAR(0.9 * 44100.0 / (2.0 * std::numbers::pi), 6317.0, 0.5);
    }

    TEST(SweepFilterTest, ResonanceSetsQAndCorrectsTheGain)
    {
        // A low-pass passes DC at 1 and its cutoff at Q, both times the corrected gain.
        const struct
        {
            int type;
            double resonance;
            double dc;
            double atCutoff;
        } cases[] = {{0, 0.0, 1.0 / 1.0006, 0.7079 / 1.0006},
                     {0, 100.0, 1.0 / 3.7606, 10.0 / 3.7606},
                     {2, 100.0, 0.0, std::sqrt(10.0)},
                     {2, 0.0, 0.0, 1.0}};
        for (const auto& c : cases)
        {
            // The list is a named variable because two runs use it, one for the sine and one for
            // the constant, and its array lives as long as the name does.
            const std::initializer_list<std::pair<int, double>> settings = {
                {CSimpleAutoFilter::kType, c.type},
                {CSimpleAutoFilter::kResonance, c.resonance},
                {CSimpleAutoFilter::kDepth, 0.0},
                {CSimpleAutoFilter::kGain, 6.0}};
            const double gain = std::pow(10.0, 6.0 / 20.0);
            // For the first row the expected level is 0.7079 / 1.0006 × 1.9953 = 1.4116, or about
            // 2.99 dB. At full resonance the low-pass gives 10 / 3.7606 × 1.9953, about 14.5 dB.
            EXPECT_NEAR(SineGaindB(settings, 1000.0), 20.0 * std::log10(c.atCutoff * gain), 0.01)
                << c.type << ", " << c.resonance;
            CSweepRun dc(1, settings);
            const ModuleTest::CSignal out = dc.harness.Process({ModuleTest::Constant(44100, 1.0f)})[0];
            // The last sample of a second of constant input is the settled DC gain. It is compared
            // as a linear factor, since the band-pass rows expect 0, which has no finite dB value.
            EXPECT_NEAR(out.back(), c.dc * gain, 2e-4) << c.type << ", " << c.resonance;
        }
    }

    TEST(SweepFilterTest, SilenceKeepsTheFilterAndResetClearsIt)
    {
        // With depth 0 the LFO has no influence, so the comparisons below depend on the memory of
        // the filter alone.
        const std::initializer_list<std::pair<int, double>> ringing = {
            {CSimpleAutoFilter::kType, 2.0}, {CSimpleAutoFilter::kResonance, 100.0}, {CSimpleAutoFilter::kDepth, 0.0}};
        const ModuleTest::CSignal impulse = ModuleTest::Impulse(256, 0);
        const ModuleTest::CSignal after = ModuleTest::Noise(1000, 3, 0.01f);

        CSweepRun straight(1, ringing);
        straight.harness.Process({impulse});
        const ModuleTest::CSignal continued = straight.harness.Process({after})[0];

        CSweepRun paused(1, ringing);
        paused.harness.SetSilentBlocks(true);
        paused.harness.Process({impulse});
        const ModuleTest::CSignal silent = paused.harness.ProcessSilence(2048)[0];
        // The output is exactly zero although the filter was still ringing from the impulse.
        EXPECT_EQ(ModuleTest::PeakdB(silent), -std::numeric_limits<double>::infinity());
        EXPECT_EQ(paused.harness.GetProcessedSilentBlocksCount(), 0);
        // Exact equality with the run that had no pause means the silence neither advanced nor
        // cleared the filter's memory.
        EXPECT_EQ(paused.harness.Process({after})[0], continued);

        CSweepRun fresh(1, ringing);
        const ModuleTest::CSignal clean = fresh.harness.Process({after})[0];
        // After the reset the used filter must match one that never saw the impulse, with the same
        // settings still in force.
        paused.filter.Reset();
        EXPECT_EQ(paused.harness.Process({after})[0], clean);
    }
} // namespace SweepFilterTest
