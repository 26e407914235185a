// The frequency shifter: its description table, the shifts it measures on sines (up, down, ring, spread), the
// high-passes it switches in and their cut-offs, the phase lock, the oversampling per host rate, low host rates,
// block sizes, copies and real-time blocks with ramps of every parameter.

#include "FilterModuleTestSupport.h"
#include "PitchModuleTestSupport.h"

#include "Pellam/Audio/DSP/Filters/CSimpleFrequencyShifter.h"
#include "Pellam/DataModel/IParamPositionMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace FrequencyShifterTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimpleFrequencyShifter;

    constexpr double kRate = 44100.0;
    constexpr int kRing = 1;

    struct CSettings
    {
        double mode = 0.0;
        double shift = 0.0;
        double spread = 0.0;
        double mix = 100.0;
        double gain = 0.0;
    };

    void Apply(ModuleTest::CModuleHarness& harness, const CSettings& settings)
    {
        harness.SetParam(CSimpleFrequencyShifter::kMode, settings.mode);
        harness.SetParam(CSimpleFrequencyShifter::kShift, settings.shift);
        harness.SetParam(CSimpleFrequencyShifter::kSpread, settings.spread);
        harness.SetParam(CSimpleFrequencyShifter::kMix, settings.mix);
        harness.SetParam(CSimpleFrequencyShifter::kGain, settings.gain);
    }

    // The amplitude of the component at frequency over the whole signal (a whole number of its cycles).
    double AmplitudeAt(const CSignal& signal, double frequency, double sampleRate)
    {
        return 2.0 * std::abs(TransformAt(signal, frequency, sampleRate)) / static_cast<double>(signal.size());
    }

    CSignal Tail(const CSignal& signal, int count)
    {
        return CSignal(signal.end() - count, signal.end());
    }

    // The magnitude of a cascade's sections at frequency.
    double CascadeGain(const Pellam::Audio::DSP::Algorithm::BiquadFiltersCascadeProc<double>& cascade, double frequency,
                       double sampleRate)
    {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / sampleRate);
        double gain = 1.0;
        for (int j = 0; j < cascade.m_Sections.GetCount(); ++j)
        {
            const auto& s = cascade.m_Sections[j];
            gain *= std::abs((s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.a1 * z1 - s.a2 * z1 * z1));
        }
        return gain;
    }

    // The phase difference of two angles, -π to π.
    double AngleBetween(double a, double b)
    {
        return std::remainder(a - b, 2.0 * kPi);
    }

    TEST(FrequencyShifterDescription, TableProductAndShiftKnob)
    {
        CSimpleFrequencyShifter module(2);
        const auto& params = module.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimpleFrequencyShifter::kParamsCount);
        const struct
        {
            const char* name;
            const char* unit;
            int type;
            double min;
            double max;
            double defaultValue;
            double textValue;
            const char* text;
        } rows[] = {{"Mode", "", 1, 0.0, 1.0, 0.0, 1.0, "Ring"},
                    {"Shift", "Hz", 2, -2000.0, 2000.0, 0.0, -500.0, "-500.00"},
                    {"Spread", "%", 2, 0.0, 100.0, 0.0, 42.4, "42"},
                    {"Mix", "%", 2, 0.0, 100.0, 100.0, 99.6, "100"},
                    {"Gain", "dB", 2, -20.0, 20.0, 0.0, 3.04, "+3.0"}};
        for (int i = 0; i < params.GetCount(); ++i)
        {
            const auto& info = params.GetItem(i);
            SCOPED_TRACE(rows[i].name);
            EXPECT_STREQ(info.GetName(), rows[i].name);
            EXPECT_EQ(Unit(info), rows[i].unit);
            EXPECT_EQ(info.GetType(), rows[i].type);
            EXPECT_EQ(info.GetMin(), rows[i].min);
            EXPECT_EQ(info.GetMax(), rows[i].max);
            EXPECT_EQ(info.GetDefault(), rows[i].defaultValue);
            EXPECT_EQ(ToText(info, rows[i].textValue), rows[i].text);
        }
        EXPECT_EQ(ToText(params.GetItem(CSimpleFrequencyShifter::kMode), 0.0), "Shift");

        const auto* mapper = params.GetItem(CSimpleFrequencyShifter::kShift).GetPositionMapper();
        ASSERT_NE(mapper, nullptr);
        EXPECT_EQ(mapper->PositionToValue(0.5), 0.0);
        EXPECT_DOUBLE_EQ(mapper->PositionToValue(0.75), 500.0);
        EXPECT_DOUBLE_EQ(mapper->PositionToValue(0.25), -500.0);
        EXPECT_DOUBLE_EQ(mapper->PositionToValue(1.0), 2000.0);
        EXPECT_DOUBLE_EQ(mapper->ValueToPosition(500.0), 0.75);
        EXPECT_DOUBLE_EQ(mapper->ValueToPosition(0.0), 0.5);

        EXPECT_STREQ(module.GetProductInfo().GetName(), "Freq Shifter");
        EXPECT_STREQ(module.GetProductInfo().GetVersion(), "1.1");
        EXPECT_STREQ(module.GetProductInfo().GetManufacturer(), "Quenmar Audio");
        EXPECT_EQ(module.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(module.GetProcessInfo().GetOutputsInfo().GetCount(), 2);
        EXPECT_EQ(module.GetLatency(), 0);
        EXPECT_EQ(module.GetTailSize(), 0);
    }

    TEST(FrequencyShifterDescription, OneTwoTimesStageBelow88kHzNoneAbove)
    {
        const struct
        {
            double rate;
            int stages;
            double factor;
        } cases[] = {{44100.0, 1, 0.5}, {48000.0, 1, 0.5}, {87999.0, 1, 0.5}, {88000.0, 0, 1.0}, {96000.0, 0, 1.0}};
        for (const auto& c : cases)
        {
            CSimpleFrequencyShifter module(2);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(c.rate, 256);
            EXPECT_EQ(module.GetOversamplingStagesCount(), c.stages) << c.rate;
            EXPECT_EQ(module.GetRateFactor(), c.factor) << c.rate;
            // The modulation is the same at every rate: 1 kHz moves to 1.3 kHz.
            harness.SetParam(CSimpleFrequencyShifter::kShift, 300.0);
            const CSignal out = harness.Process({ModuleTest::Sine(static_cast<int>(c.rate), 1000.0, c.rate)})[0];
            EXPECT_NEAR(ModuleTest::FFTPeakFrequency(out, c.rate, static_cast<int>(c.rate) / 2), 1300.0, 0.5) << c.rate;
        }
    }

    // +100 Hz switches in the high-pass after the shift at 1.05 · 100 + 10 Hz, -100 Hz the one before it at
    // 1.3 · 100 + 10 Hz; 0 Hz and "Ring" neither. The cascades are 12th-order Butterworth high-passes: -3 dB at
    // the cut-off, 72 dB down an octave below.
    TEST(FrequencyShifterShift, SineMovesByTheShiftThroughTheHighPassOfItsDirection)
    {
        const struct
        {
            CSettings settings;
            double expected;
            bool pre;
            bool post;
        } cases[] = {{{0.0, 100.0}, 1100.0, false, true}, {{0.0, -100.0}, 900.0, true, false},
                     {{0.0, 0.0}, 1000.0, false, false},  {{0.0, 1234.5}, 2234.5, false, true},
                     {{0.0, -2000.0}, 0.0, true, false},  {{kRing, 100.0}, 0.0, false, false}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.settings.shift);
            CSimpleFrequencyShifter module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            Apply(harness, c.settings);
            const CSignal out = harness.Process({ModuleTest::Sine(22050, 1000.0, kRate)})[0];
            const auto& channel = module.GetChannel(0);
            EXPECT_EQ(channel.m_preTarget, c.pre ? 1.0 : 0.0);
            EXPECT_EQ(channel.m_postTarget, c.post ? 1.0 : 0.0);
            EXPECT_NEAR(channel.m_postWeight, channel.m_postTarget, 1e-12);
            const double shift = std::fabs(c.settings.shift);
            EXPECT_NEAR(CascadeGain(channel.m_preHighPass, 1.3 * shift + 10.0, kRate), std::sqrt(0.5), 1e-9);
            EXPECT_NEAR(CascadeGain(channel.m_postHighPass, 1.05 * shift + 10.0, kRate), std::sqrt(0.5), 1e-9);
            EXPECT_LT(CascadeGain(channel.m_postHighPass, (1.05 * shift + 10.0) / 2.0, kRate),
                      std::pow(10.0, -70.0 / 20));
            if (c.expected > 0.0)
            {
                const CSignal tail = Tail(out, 16384);
                EXPECT_NEAR(ModuleTest::FFTPeakFrequency(tail, kRate), c.expected, 0.3);
                EXPECT_NEAR(AmplitudeAt(Tail(out, 4410 * 4), c.expected, kRate), 1.0, 0.02);
            }
        }
    }

    // A mirror image or leftover of the input stays far below the shifted tone.
    TEST(FrequencyShifterShift, ImageAndCarrierStayBelowTheShiftedTone)
    {
        CSimpleFrequencyShifter module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        harness.SetParam(CSimpleFrequencyShifter::kShift, 100.0);
        const CSignal tail = Tail(harness.Process({ModuleTest::Sine(22050, 1000.0, kRate)})[0], 4410 * 4);
        EXPECT_LT(AmplitudeAt(tail, 900.0, kRate), 0.01);
        EXPECT_LT(AmplitudeAt(tail, 1000.0, kRate), 0.01);
    }

    // "Ring" at 100 Hz: 900 and 1100 Hz of equal level, together twice the input's peak.
    TEST(FrequencyShifterShift, RingGivesBothSidebandsOfEqualLevel)
    {
        CSimpleFrequencyShifter module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {kRing, 100.0});
        const CSignal tail = Tail(harness.Process({ModuleTest::Sine(22050, 1000.0, kRate, 0.5)})[0], 4410 * 4);
        const double lower = AmplitudeAt(tail, 900.0, kRate);
        const double upper = AmplitudeAt(tail, 1100.0, kRate);
        EXPECT_NEAR(lower, 0.5, 0.01);
        EXPECT_NEAR(upper, 0.5, 0.01);
        EXPECT_NEAR(lower / upper, 1.0, 0.005);
        EXPECT_LT(AmplitudeAt(tail, 1000.0, kRate), 0.005);
        EXPECT_NEAR(ModuleTest::PeakdB(tail), 0.0, 0.1);
    }

    // Two channels at +200 Hz: spread 100 % gives +200 and -200 Hz, spread 50 % leaves the second unshifted.
    TEST(FrequencyShifterSpread, ChannelsFanFromPlusToMinusTheShift)
    {
        const struct
        {
            double spread;
            double first;
            double second;
        } cases[] = {{100.0, 1200.0, 800.0}, {50.0, 1200.0, 1000.0}, {0.0, 1200.0, 1200.0}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.spread);
            CSimpleFrequencyShifter module(2);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            Apply(harness, {0.0, 200.0, c.spread});
            const CSignal sine = ModuleTest::Sine(22050, 1000.0, kRate);
            const CSignals out = harness.Process({sine, sine});
            EXPECT_NEAR(ModuleTest::FFTPeakFrequency(Tail(out[0], 16384), kRate), c.first, 0.3);
            EXPECT_NEAR(ModuleTest::FFTPeakFrequency(Tail(out[1], 16384), kRate), c.second, 0.3);
        }
    }

    // With one channel the spread has nowhere to go: the same output at 0 and 100 %, while it ramps too.
    TEST(FrequencyShifterSpread, OneChannelIgnoresTheSpread)
    {
        const CSignal noise = ModuleTest::Noise(8000, 5, 0.7f);
        CSignal outputs[2];
        for (int i = 0; i < 2; ++i)
        {
            CSimpleFrequencyShifter module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            harness.SetParam(CSimpleFrequencyShifter::kShift, 330.0);
            if (i == 1)
                harness.RampParam(CSimpleFrequencyShifter::kSpread, 100.0, 6000);
            outputs[i] = harness.Process({noise})[0];
        }
        EXPECT_GT(ModuleTest::PeakdB(outputs[0]), -10.0);
        EXPECT_LT(ModuleTest::MaxDifference(outputs[1], outputs[0]), 1e-6);
    }

    // Spread back to 0 pulls the second channel's oscillator onto the first's within about 10 ms, and the two
    // channels then give the same output for the same input.
    TEST(FrequencyShifterSpread, SpreadBackToZeroLocksThePhases)
    {
        CSimpleFrequencyShifter module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 64);
        Apply(harness, {0.0, 200.0, 100.0});
        const CSignal noise = ModuleTest::Noise(44100, 8, 0.5f);
        // Until the oscillators, 400 Hz apart, are nearly half a turn apart.
        harness.Process({Tail(noise, 4410), Tail(noise, 4410)});
        double before = 0.0;
        for (int i = 0; i < 200 && std::fabs(before) < 2.5; ++i)
        {
            harness.Process({Tail(noise, 1), Tail(noise, 1)});
            before = AngleBetween(module.GetChannel(1).m_phase2, module.GetChannel(0).m_phase2);
        }
        ASSERT_GT(std::fabs(before), 2.5);

        harness.SetParam(CSimpleFrequencyShifter::kSpread, 0.0);
        harness.Process({Tail(noise, 441), Tail(noise, 441)});
        const double after = AngleBetween(module.GetChannel(1).m_phase2, module.GetChannel(0).m_phase2);
        EXPECT_LT(std::fabs(after), 0.01 * std::fabs(before));
        EXPECT_EQ(module.GetChannel(1).m_increment2, module.GetChannel(0).m_increment2);

        // Once the second channel's filters have forgotten the downward shift, the channels agree.
        const CSignals out = harness.Process({noise, noise});
        EXPECT_LT(ModuleTest::MaxDifference(Tail(out[0], 4410), Tail(out[1], 4410)), 1e-5);
    }

    TEST(FrequencyShifterLevels, MixZeroIsTheDryInputTimesTheGain)
    {
        const CSignal noise = ModuleTest::Noise(4000, 9, 0.05f);
        const struct
        {
            double mix;
            double gain;
            double factor;
        } cases[] = {{0.0, 0.0, 1.0}, {0.0, 20.0, 10.0}, {0.0, -20.0, 0.1}};
        for (const auto& c : cases)
        {
            CSimpleFrequencyShifter module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            Apply(harness, {0.0, 700.0, 0.0, c.mix, c.gain});
            const CSignal out = harness.Process({noise})[0];
            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(out[i], noise[i] * c.factor, 1e-6 * c.factor) << c.gain << " at " << i;
        }

        // +20 dB on the shifted signal: ten times the output at 0 dB.
        CSignal shifted[2];
        for (int i = 0; i < 2; ++i)
        {
            CSimpleFrequencyShifter module(1);
            ModuleTest::CModuleHarness harness(module);
            harness.Init(kRate, 512);
            Apply(harness, {0.0, -150.0, 0.0, 100.0, i == 0 ? 0.0 : 20.0});
            shifted[i] = harness.Process({noise})[0];
        }
        for (std::size_t i = 0; i < shifted[0].size(); ++i)
            ASSERT_NEAR(shifted[1][i], 10.0 * shifted[0][i], 1e-5) << i;
    }

    // At low host rates the cut-offs that follow a large shift would pass half the host rate: they are kept
    // below it, and the module stays stable.
    TEST(FrequencyShifterLowRates, HighPassesStayBelowHalfTheHostRate)
    {
        for (const double rate : {8000.0, 4000.0, 3000.0, 1000.0})
        {
            for (const double shift : {-2000.0, -900.0, 900.0, 2000.0})
            {
                SCOPED_TRACE(std::to_string(rate) + " Hz, shift " + std::to_string(shift));
                CSimpleFrequencyShifter module(2);
                ModuleTest::CModuleHarness harness(module);
                harness.Init(rate, 128);
                Apply(harness, {0.0, shift, 100.0});
                const CSignal noise = ModuleTest::Noise(static_cast<int>(rate) * 4, 10, 0.5f);
                const CSignals out = harness.Process({noise, noise});
                for (const CSignal& channel : out)
                {
                    for (const float sample : channel)
                        ASSERT_TRUE(std::isfinite(sample));
                    EXPECT_LT(ModuleTest::PeakdB(channel), 20.0);
                }
                for (int c = 0; c < 2; ++c)
                {
                    const auto& channel = module.GetChannel(c);
                    for (const auto* cascade : {&channel.m_preHighPass, &channel.m_postHighPass})
                        for (int j = 0; j < cascade->m_Sections.GetCount(); ++j)
                        {
                            // Poles inside the unit circle: |a2| < 1 and |a1| < 1 - a2.
                            const auto& s = cascade->m_Sections[j];
                            EXPECT_LT(std::fabs(s.a2), 1.0);
                            EXPECT_LT(std::fabs(s.a1), 1.0 - s.a2);
                        }
                }
            }
        }
    }

    // Blocks of 1, 37 and 512 samples give the same output at constant settings, in both modes.
    TEST(FrequencyShifterHarness, BlockSizesGiveTheSameOutput)
    {
        const CSignals input = {ModuleTest::Noise(6000, 1, 0.8f), ModuleTest::Noise(6000, 2, 0.8f)};
        for (const CSettings& settings : {CSettings{0.0, 310.0, 60.0, 80.0, 3.0}, CSettings{kRing, -420.0, 100.0}})
        {
            CSignals outputs[3];
            const int sizes[3] = {1, 37, 512};
            for (int i = 0; i < 3; ++i)
            {
                CSimpleFrequencyShifter module(2);
                ModuleTest::CModuleHarness harness(module);
                harness.Init(kRate, 512);
                Apply(harness, settings);
                harness.SetBlockSizes({sizes[i]});
                outputs[i] = harness.Process(input);
            }
            EXPECT_GT(ModuleTest::PeakdB(outputs[0][1]), -20.0);
            for (int i = 1; i < 3; ++i)
                for (int c = 0; c < 2; ++c)
                    EXPECT_LT(ModuleTest::MaxDifference(outputs[i][c], outputs[0][c]), 1e-6)
                        << "block " << sizes[i] << " channel " << c;
        }
    }

    // Over a thousand blocks of varied sizes with ramps of every parameter to its ends and back, mode jumps and
    // silent blocks: no allocation, lock, throw or I/O, and finite samples.
    TEST(FrequencyShifterHarness, RampsAndModeChangesAreRealTimeSafe)
    {
        CSimpleFrequencyShifter module(2);
        const CSignals noise = {ModuleTest::Noise(12000, 3), ModuleTest::Noise(12000, 4)};
        const auto processRound = [&](ModuleTest::CModuleHarness& harness, int round) {
            CSignals out = harness.Process(noise);
            harness.SetParam(CSimpleFrequencyShifter::kMode, round % 2);
            const CSignals jumped = harness.Process(noise);
            out.insert(out.end(), jumped.begin(), jumped.end());
            return out;
        };
        EXPECT_TRUE(PitchModuleTestSupport::RampEveryParameter(module, processRound).IsClean());
    }

    // A ramp ends exactly where a jump to its end value would have put the module.
    TEST(FrequencyShifterHarness, RampEndsOnItsEndValue)
    {
        CSimpleFrequencyShifter ramped(2);
        CSimpleFrequencyShifter jumped(2);
        ModuleTest::CModuleHarness rampHarness(ramped);
        ModuleTest::CModuleHarness jumpHarness(jumped);
        rampHarness.Init(kRate, 512);
        jumpHarness.Init(kRate, 512);
        Apply(rampHarness, {0.0, -300.0, 20.0});
        rampHarness.RampParam(CSimpleFrequencyShifter::kShift, 250.0, 1000);
        rampHarness.RampParam(CSimpleFrequencyShifter::kSpread, 70.0, 1000);
        rampHarness.RampParam(CSimpleFrequencyShifter::kGain, -6.0, 1000);
        Apply(jumpHarness, {0.0, 250.0, 70.0, 100.0, -6.0});
        rampHarness.Process({ModuleTest::Silence(1024)});
        jumpHarness.Process({ModuleTest::Silence(1024)});
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(ramped.GetChannel(c).m_increment2, jumped.GetChannel(c).m_increment2);
            EXPECT_EQ(ramped.GetChannel(c).m_postTarget, jumped.GetChannel(c).m_postTarget);
            EXPECT_EQ(ramped.GetChannel(c).m_preHighPass.m_Sections[0].b0,
                      jumped.GetChannel(c).m_preHighPass.m_Sections[0].b0);
        }
    }

    // A copy carries on exactly as its source; a block with too few streams is left alone.
    TEST(FrequencyShifterLifecycle, CopiesAndMissingStreams)
    {
        CSimpleFrequencyShifter module(2);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        Apply(harness, {0.0, 450.0, 40.0, 90.0});
        const CSignals noise = {ModuleTest::Noise(3000, 11), ModuleTest::Noise(3000, 12)};
        harness.Process(noise);

        const std::unique_ptr<DSP::IFilter> copy(module.Clone());
        const CSignals expected = RunContiguous(module, noise);
        EXPECT_GT(ModuleTest::PeakdB(expected[1]), -20.0);
        EXPECT_EQ(RunContiguous(*copy, noise), expected);

        // One input stream for two channels: the outputs are not written.
        PellamTest::CTestChannels in(1, 64);
        PellamTest::CTestChannels out(2, 64);
        out[0].assign(64, 0.25f);
        out[1].assign(64, 0.25f);
        out.View(0, 64);
        DSP::CProcessContext context;
        context.inputs = &in.GetStreams();
        context.outputs = &out.GetStreams();
        context.samplesCount = 64;
        module.Process(context);
        EXPECT_EQ(out[0], CSignal(64, 0.25f));
        EXPECT_EQ(out[1], CSignal(64, 0.25f));
        // Nor without any input list.
        context.inputs = nullptr;
        module.Process(context);
        EXPECT_EQ(out[1], CSignal(64, 0.25f));
    }

    // A new Init at another rate without defaults keeps the shift in hertz.
    TEST(FrequencyShifterLifecycle, ReinitAtAnotherRateKeepsTheShiftInHertz)
    {
        CSimpleFrequencyShifter module(1);
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        harness.SetParam(CSimpleFrequencyShifter::kShift, 250.0);
        harness.Process({ModuleTest::Silence(16)});
        DSP::CProcessingSettings settings;
        settings.applyDefaults = false;
        settings.maxBlockSize = 512;
        module.Init(96000.0, settings);
        const CSignal out = RunContiguous(module, {ModuleTest::Sine(48000, 1000.0, 96000.0)})[0];
        EXPECT_NEAR(ModuleTest::FFTPeakFrequency(Tail(out, 32768), 96000.0), 1250.0, 0.5);
    }
} // namespace FrequencyShifterTest
