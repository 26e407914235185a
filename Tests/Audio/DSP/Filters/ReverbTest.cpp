/*
 * Drives the reverb through the module harness and checks both the audio that comes out and the
 * state of the network behind it. CReverbRun ties a reverb to a harness: Init first, then the
 * parameters, which reach the network with the next processed block, so tests that look at the
 * network before sending audio call Apply. Where a setting would hide the effect being measured, a
 * test copies the network, edits the copy's fields and steps it frame by frame with ProcessFrame.
 * Decay is judged by MeasureT60 or by peak levels in the silence after the input.
 */
#include "Audio/DSP/Filters/DelayDynamicsTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/Filters/CSimpleFDNReverb.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/DataModel/IParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace ReverbTest
{
    using Pellam::Audio::DSP::Filters::CFeedbackDelayNetwork;
    using Pellam::Audio::DSP::Filters::CSimpleFDNReverb;

    // The level of a signal whose samples are all exactly zero, as log10(0) is minus infinity.
    // Comparing with EXPECT_EQ therefore demands true silence, not merely a very low level.
    constexpr double kSilent = -std::numeric_limits<double>::infinity();

    // A reverb on the harness with settings (index, value) applied before the first block.
    struct CReverbRun
    {
        CReverbRun(int channels, double sampleRate, const std::vector<std::pair<int, double>>& settings)
            : reverb(channels), harness(reverb)
        {
            // Init goes before Set because it can load the default parameters, which would
            // otherwise replace the settings given here.
            harness.Init(sampleRate, 512);
            Set(settings);
        }

        void Set(const std::vector<std::pair<int, double>>& settings)
        {
            // Applied in the order given, so of two entries with the same index the later one
            // wins. The network keeps its old values until a block is processed.
            for (const auto& setting : settings)
                harness.SetParam(setting.first, setting.second);
        }

        // Applies the settings to the network.
        void Apply() { harness.Process(ModuleTest::CSignals(harness.GetInputsCount(), ModuleTest::Silence(1))); }

        // Must stay declared before harness: members are built in declaration order and the
        // harness is constructed from this object. In reverse order of destruction, the harness
        // also goes first.
        CSimpleFDNReverb reverb;
        ModuleTest::CModuleHarness harness;
    };

    // Gives a parameter's display text as a std::string. ToText hands back an array through its
    // second argument that the caller owns, so it is copied and then released with delete[].
    std::string Text(const CSimpleFDNReverb& reverb, int index, double value)
    {
        // Starting at null makes a ToText that sets nothing come out as an empty string, and
        // delete[] of null does nothing.
        char* text = nullptr;
        reverb.GetParamsInfo().GetItem(index).GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // The decay time to -60 dB from the backward-integrated energy, fitted between -5 and -35 dB.
    double MeasureT60(const ModuleTest::CSignal& response, double sampleRate)
    {
        // One element more than the response: the last one stays 0 and starts the backward sum, so
        // energy[n + 1] is valid for the final sample too.
        std::vector<double> energy(response.size() + 1, 0.0);
        // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0
        // without wrapping, and an empty response skips the loop.
        for (std::size_t n = response.size(); n-- > 0;)
            energy[n] = energy[n + 1] + static_cast<double>(response[n]) * response[n];
        // The energy still to come after sample n, relative to the total, so level(0) is 0 dB and
        // the curve never rises. The response must not be silent, or the ratio has no value.
        const auto level = [&](std::size_t n) { return 10.0 * std::log10(energy[n] / energy[0]); };
        std::size_t start = 0;
        // Leaving out the first 5 dB keeps the direct onset from bending the line. Stopping at -35
        // dB stays clear of the end of the recording, where the cut-off sum drops too steeply.
        while (start < response.size() && level(start) > -5.0)
            ++start;
        std::size_t end = start;
        while (end < response.size() && level(end) > -35.0)
            ++end;
        // Least squares over the range.
        double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
        const double count = static_cast<double>(end - start);
        for (std::size_t n = start; n < end; ++n)
        {
            const double t = n / sampleRate;
            const double l = level(n);
            sumT += t;
            sumL += l;
            sumTT += t * t;
            sumTL += t * l;
        }
        // The slope is in dB per second because t is in seconds: -60 gives a decay time of 1 s,
        // -15 gives 4 s. The range must hold at least two samples for the denominator to differ
        // from zero.
        const double slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT);
        return -60.0 / slope;
    }

    TEST(ReverbTest, TableAndRecord)
    {
        const CSimpleFDNReverb reverb(2);
        const auto& params = reverb.GetParamsInfo();
        ASSERT_EQ(params.GetCount(), CSimpleFDNReverb::kParamsCount);
        // Names and defaults are listed in the order of the parameter indices, so moving a
        // parameter in the table means moving both entries here.
        const char* names[] = {"Density", "Pre-Delay", "Length", "Reflectivity", "Lo-Cut", "Hi-Cut", "Dry", "Wet"};
        const double defaults[] = {2.0, 0.0, 1.0, 0.0, 10.0, 22000.0, 100.0, 100.0};
        for (int i = 0; i < CSimpleFDNReverb::kParamsCount; ++i)
        {
            EXPECT_STREQ(params.GetItem(i).GetName(), names[i]);
            EXPECT_EQ(params.GetItem(i).GetDefault(), defaults[i]) << names[i];
        }
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kDensity, 0.0), "Very Low");
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kDensity, 3.0), "Very High");
        // "oo", "--" exactly where the processing switches the decay to infinite and the filters off.
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kLength, 60.01), "oo");
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kLength, 61.0), "oo");
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kLength, 2.5), "2.5");
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kLoCut, 10.0), "--");
        EXPECT_NE(Text(reverb, CSimpleFDNReverb::kLoCut, 10.02), "--");
        EXPECT_EQ(Text(reverb, CSimpleFDNReverb::kHiCut, 22000.0), "--");
        EXPECT_NE(Text(reverb, CSimpleFDNReverb::kHiCut, 21999.0), "--");
        // On a logarithmic scale the middle position is the geometric mean of the ends: the square
        // root of 0.5 × 61 = 30.5, about 5.52.
        EXPECT_NEAR(params.GetItem(CSimpleFDNReverb::kLength).GetPositionMapper()->ValueToPosition(std::sqrt(30.5)),
                    0.5, 1e-12);
        EXPECT_STREQ(reverb.GetProductInfo().GetName(), "Reverb");
        EXPECT_STREQ(reverb.GetProductInfo().GetVersion(), "1.0");
        EXPECT_EQ(reverb.GetTailSize(), -1);
    }

    TEST(ReverbTest, LineDelaysAndGainsFollowLengthAndReflectivity)
    {
        // 48000 Hz, "Very Low", 1 s: delays from 15 ms to 0.1 × the length on a logarithmic scale.
        const struct
        {
            // At 100 % each line's gain fits its own delay: 720 samples are 0.015 s, so 10^(-3 ×
            // 0.015) / √4 = 0.4508. At 0 % all four take the gain of the longest line, 10^(-3 ×
            // 0.1) / 2 = 0.2506.
            double reflectivity;
            double gains[4];
        } cases[] = {{100.0, {0.4508, 0.4114, 0.3464, 0.2506}}, {0.0, {0.2506, 0.2506, 0.2506, 0.2506}}};
        for (const auto& c : cases)
        {
            CReverbRun run(1, 48000.0,
                           {{CSimpleFDNReverb::kDensity, 0.0}, {CSimpleFDNReverb::kReflectivity, c.reflectivity}});
            run.Apply();
            const CFeedbackDelayNetwork& network = run.reverb.GetNetwork();
            ASSERT_EQ(network.GetLineCount(), 4);
            // Equal ratios between neighbours: 4800 / 720 = 6.667, whose cube root is 1.882, so
            // 720 × 1.882 gives 1355.1 and so on up to 4800.
            const double delays[4] = {720.0, 1355.1, 2550.4, 4800.0};
            for (int l = 0; l < 4; ++l)
            {
                EXPECT_NEAR(network.m_lines[l].baseDelay, delays[l], 0.05) << l;
                EXPECT_NEAR(network.m_lines[l].gain, c.gains[l], 1e-4) << c.reflectivity << ", line " << l;
            }
        }

        // From 60.01 s on, every line keeps its energy: exactly 1 / √N.
        for (const double density : {0.0, 1.0, 2.0, 3.0})
        {
            CReverbRun run(1, 44100.0, {{CSimpleFDNReverb::kDensity, density}, {CSimpleFDNReverb::kLength, 60.01}});
            run.Apply();
            const CFeedbackDelayNetwork& network = run.reverb.GetNetwork();
            // Each density step doubles the lines: 4, 8, 16, 32. The expected gain falls
            // accordingly, from 0.5 at 4 lines to 0.25 at 16.
            ASSERT_EQ(network.GetLineCount(), 4 << static_cast<int>(density));
            for (const auto& line : network.m_lines)
                EXPECT_DOUBLE_EQ(line.gain, 1.0 / std::sqrt(static_cast<double>(network.GetLineCount()))) << density;
        }
    }

    TEST(ReverbTest, EarlyReflectionsPerChannel)
    {
        const struct
        {
            // The taps lie at the same times at both rates: 626 / 44100 and 681 / 48000 are both
            // about 14.19 ms. They are read without Apply, so Init alone has to set them.
            double sampleRate;
            int delays[4];
        } cases[] = {{44100.0, {626, 1479, 3240, 5942}}, {48000.0, {681, 1610, 3527, 6468}}};
        for (const auto& c : cases)
        {
            CReverbRun run(1, c.sampleRate, {});
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(run.reverb.GetNetwork().m_taps[k].delay, c.delays[k]) << c.sampleRate << ", tap " << k;
        }

        // Two channels: each feeds its lines with two taps of doubled gain, channel 0 taps 1 and 3, channel 1
        // taps 0 and 2. A copy of the network with one 10000-sample line per channel and no modulation shows
        // each channel's input to its line on the first pass: 0.25 x and the two reflections.
        CReverbRun run(2, 48000.0, {});
        // A copy by value, so the edits below leave the reverb's own network as it was.
        CFeedbackDelayNetwork network = run.reverb.GetNetwork();
        network.SetLineCount(1);
        // With modulation the read position would move and could spread the impulse over
        // neighbouring samples; without it each echo lands on one exact index.
        network.m_modulationDepth = 0.0;
        for (auto& line : network.m_lines)
        {
            line.baseDelay = 10000.0;
            line.gain = 1.0;
        }
        network.m_dryGain = 0.0;
        network.m_wetGain = 1.0;
        const struct
        {
            int channel;
            int taps[2];
            double gains[2];
        } channels[] = {{0, {1, 3}, {0.2883, 0.126075}}, {1, {0, 2}, {0.3468, 0.0675}}};
        for (const auto& c : channels)
        {
            // A fresh copy for each channel, so that echoes of the first impulse are not still in
            // the lines when the second channel is tried.
            CFeedbackDelayNetwork copy = network;
            // Long enough for the latest reflection, 10001 + 6468 = 16469, and short enough to end
            // before anything has gone round a 10000-sample line twice, near sample 20000.
            std::vector<std::vector<double>> out(2, std::vector<double>(19000));
            for (int n = 0; n < 19000; ++n)
            {
                double frame[2] = {0.0, 0.0};
                frame[c.channel] = n == 0 ? 1.0 : 0.0;
                copy.ProcessFrame(frame);
                out[0][n] = frame[0];
                out[1][n] = frame[1];
            }
            // The direct part appears one sample after the line's 10000; the reflections follow at
            // that index plus their tap's delay.
            EXPECT_DOUBLE_EQ(out[c.channel][10001], 0.25);
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR(out[c.channel][10001 + copy.m_taps[c.taps[k]].delay], c.gains[k], 1e-12)
                    << c.channel << ", tap " << c.taps[k];
            // Nothing else on the first pass, and nothing on the other channel.
            double rest = 0.0;
            for (int n = 0; n < 19000; ++n)
                if (n != 10001 && n != 10001 + copy.m_taps[c.taps[0]].delay &&
                    n != 10001 + copy.m_taps[c.taps[1]].delay)
                    rest += std::fabs(out[c.channel][n]) + std::fabs(out[1 - c.channel][n]);
            EXPECT_EQ(rest, 0.0) << c.channel;
        }
    }

    TEST(ReverbTest, DecayTimeFollowsLength)
    {
        // Reflectivity 100 %, both filters off, only the network: the energy falls 60 dB in "Length".
        for (const double length : {1.0, 4.0})
        {
            const double fs = 44100.0;
            // Full reflectivity is needed here: at 0 % the short lines would take the longest
            // line's gain and lose 6 dB on every short pass, so the tail would fall faster than
            // "Length". The dry signal is off because the impulse itself would dominate the
            // energy.
            CReverbRun run(1, fs,
                           {{CSimpleFDNReverb::kLength, length},
                            {CSimpleFDNReverb::kReflectivity, 100.0},
                            {CSimpleFDNReverb::kDry, 0.0}});
            // 1.6 times the length covers the fit, which ends at about 35 / 60 = 0.58 of it, and
            // leaves a long remainder for the backward sum.
            const ModuleTest::CSignal response =
                run.harness.Process({ModuleTest::Impulse(static_cast<int>(1.6 * length * fs), 0)})[0];
            EXPECT_NEAR(MeasureT60(response, fs), length, 0.15 * length);
        }
    }

    TEST(ReverbTest, DensityChangesCutTheTailOtherChangesKeepIt)
    {
        // Fills the network with 0.2 s of an impulse response, changes one parameter between
        // blocks and returns the peak of the following 0.1 s. With silent input and no dry signal,
        // whatever is heard was stored before the change.
        const auto tailAfter = [](int parameter, double value) {
            CReverbRun run(1, 48000.0, {{CSimpleFDNReverb::kDry, 0.0}, {CSimpleFDNReverb::kLength, 3.0}});
            run.harness.Process({ModuleTest::Impulse(9600, 0)});
            run.harness.SetParam(parameter, value);
            return ModuleTest::PeakdB(run.harness.Process({ModuleTest::Silence(4800)})[0]);
        };
        // The default density is 2, so both 1 and 3 are real changes, one to fewer lines and one
        // to more. Exact silence means that nothing stored survives.
        EXPECT_EQ(tailAfter(CSimpleFDNReverb::kDensity, 1.0), kSilent);
        EXPECT_EQ(tailAfter(CSimpleFDNReverb::kDensity, 3.0), kSilent);
        for (const auto& change : std::vector<std::pair<int, double>>{{CSimpleFDNReverb::kLength, 1.0},
                                                                      {CSimpleFDNReverb::kReflectivity, 50.0},
                                                                      {CSimpleFDNReverb::kPreDelay, 100.0},
                                                                      {CSimpleFDNReverb::kHiCut, 2000.0},
                                                                      {CSimpleFDNReverb::kLoCut, 500.0}})
            EXPECT_GT(tailAfter(change.first, change.second), -60.0) << change.first;
    }

    TEST(ReverbTest, DryWetPreDelayAndDefaults)
    {
        // The defaults: the dry impulse, then the network's response.
        {
            CReverbRun run(1, 44100.0, {});
            const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Impulse(44100, 0)})[0];
            EXPECT_EQ(out[0], 1.0f);
            // The shortest line is 15 ms, 661.5 samples at 44100 Hz, and the reflections also pass
            // through the lines, so the first 600 samples hold nothing but the dry impulse.
            EXPECT_EQ(ModuleTest::PeakdB(out, 1, 600), kSilent);
            EXPECT_GT(ModuleTest::RmsdB(out, 1000), -80.0);
        }
        // Dry and wet 0 %: silence; dry 100 %, wet 0 %: the input.
        const ModuleTest::CSignal noise = ModuleTest::Noise(20000, 5);
        {
            CReverbRun run(1, 44100.0, {{CSimpleFDNReverb::kDry, 0.0}, {CSimpleFDNReverb::kWet, 0.0}});
            EXPECT_EQ(ModuleTest::PeakdB(run.harness.Process({noise})[0]), kSilent);
        }
        {
            CReverbRun run(1, 44100.0, {{CSimpleFDNReverb::kWet, 0.0}});
            EXPECT_EQ(ModuleTest::MaxDifference(run.harness.Process({noise})[0], noise), 0.0);
        }
        // 0.01 ms at 44100 Hz: 0.559 of the current sample and 0.441 of the one before.
        CReverbRun run(1, 44100.0, {{CSimpleFDNReverb::kPreDelay, 0.01}});
        run.Apply();
        EXPECT_EQ(run.reverb.GetNetwork().m_preDelayWhole, 0);
        EXPECT_NEAR(run.reverb.GetNetwork().m_preDelayFraction, 0.441, 1e-12);
        CFeedbackDelayNetwork network = run.reverb.GetNetwork();
        // With the taps muted the accumulator holds just the pre-delayed input times 0.25, so the
        // interpolation weights can be read from it directly.
        for (auto& tap : network.m_taps)
            tap.gain = 0.0;
        double frame[1] = {1.0};
        network.ProcessFrame(frame);
        EXPECT_NEAR(network.m_channels[0].accumulator, 0.559 * 0.25, 1e-12);
        frame[0] = 0.0;
        network.ProcessFrame(frame);
        // The accumulator is formed anew for each frame: the second value is the 0.441 share of
        // the previous sample alone, not added to the first frame's 0.559.
        EXPECT_NEAR(network.m_channels[0].accumulator, 0.441 * 0.25, 1e-12);
    }

    TEST(ReverbTest, FiltersStayOutOfTheLoopWhereTheyWouldBeUnstable)
    {
        // Besides its "off" setting, a filter stays out when its cutoff is above half the sample
        // rate: 20000 Hz at 32000 Hz (limit 16000), or a lo-cut of 1000 Hz at 1500 Hz (limit 750),
        // where the 500 Hz hi-cut still runs.
        const struct
        {
            double sampleRate;
            double loCut;
            double hiCut;
            bool loCutOn;
            bool hiCutOn;
        } cases[] = {{48000.0, 10.0, 22000.0, false, false},
                     {48000.0, 200.0, 5000.0, true, true},
                     {32000.0, 10.0, 20000.0, false, false},
                     {32000.0, 10.0, 15000.0, false, true},
                     {1500.0, 1000.0, 500.0, false, true}};
        for (const auto& c : cases)
        {
            CReverbRun run(1, c.sampleRate, {{CSimpleFDNReverb::kLoCut, c.loCut}, {CSimpleFDNReverb::kHiCut, c.hiCut}});
            run.Apply();
            const CFeedbackDelayNetwork& network = run.reverb.GetNetwork();
            EXPECT_EQ(network.m_loCutEnabled, c.loCutOn) << c.sampleRate << ", " << c.loCut;
            EXPECT_EQ(network.m_hiCutEnabled, c.hiCutOn) << c.sampleRate << ", " << c.hiCut;
            if (c.hiCutOn)
            {
                // A one-pole recursion decays only while its feedback coefficient is below 1 in
                // magnitude.
                EXPECT_LT(std::fabs(network.m_hiCutA1), 1.0);
            }
        }

        // Hi-cut 20000 Hz at 32000 Hz, a long room: the tail stays bounded and dies away.
        CReverbRun run(1, 32000.0,
                       {{CSimpleFDNReverb::kHiCut, 20000.0},
                        {CSimpleFDNReverb::kLength, 2.0},
                        {CSimpleFDNReverb::kReflectivity, 100.0}});
        const ModuleTest::CSignal out = run.harness.Process({ModuleTest::Noise(32000, 6)})[0];
        EXPECT_LT(ModuleTest::PeakdB(out), 20.0);
        // Measured from 4 s after the noise, when a 2 s decay has nominally fallen by 120 dB, so
        // -60 dB leaves a wide margin.
        EXPECT_LT(ModuleTest::PeakdB(run.harness.ProcessSilence(5 * 32000)[0], 4 * 32000), -60.0);
    }

    TEST(ReverbTest, TheNetworkIsNormalisedFromInit)
    {
        // Init without defaults and no parameter vector: the network still runs the default room (16 lines at
        // 1/4 and less), not 32 lines at a gain of 1, which would grow by √32 per pass.
        CSimpleFDNReverb reverb(1);
        ModuleTest::CModuleHarness harness(reverb);
        // The final false leaves the defaults unsent, so the line count and gains checked next
        // must come from the reverb itself.
        harness.Init(48000.0, 512, -1, -1, false);
        EXPECT_EQ(reverb.GetNetwork().GetLineCount(), 16);
        for (const auto& line : reverb.GetNetwork().m_lines)
            EXPECT_LE(line.gain, 0.25);
        harness.Process({ModuleTest::Impulse(100, 0)});
        EXPECT_LT(ModuleTest::PeakdB(harness.ProcessSilence(96000)[0], 48000), -40.0);

        // A second Init at another rate converts the last values anew.
        CReverbRun run(1, 44100.0, {{CSimpleFDNReverb::kDensity, 0.0}, {CSimpleFDNReverb::kPreDelay, 10.0}});
        run.Apply();
        EXPECT_EQ(run.reverb.GetNetwork().m_preDelayWhole, 441);
        // A new harness that sends no defaults: 10 ms becoming 480 samples, and the line count
        // staying 4, can only come from values the reverb kept. The defaults would give 0 and 16.
        ModuleTest::CModuleHarness again(run.reverb);
        again.Init(48000.0, 512, -1, -1, false);
        EXPECT_EQ(run.reverb.GetNetwork().m_preDelayWhole, 480);
        EXPECT_EQ(run.reverb.GetNetwork().GetLineCount(), 4);
    }

    TEST(ReverbTest, ThreeChannelsDecayToo)
    {
        // Three channels run three of four lines; the fourth's matrix entry must not gather the transforms.
        CReverbRun run(3, 44100.0, {{CSimpleFDNReverb::kDensity, 0.0}, {CSimpleFDNReverb::kDry, 0.0}});
        run.harness.Process(ModuleTest::CSignals(3, ModuleTest::Noise(4410, 7)));
        const ModuleTest::CSignals out = run.harness.ProcessSilence(4 * 44100);
        for (int ch = 0; ch < 3; ++ch)
        {
            // ASSERT rather than EXPECT, so a growing network ends the test at its first bad
            // sample instead of reporting thousands.
            for (const float sample : out[ch])
                ASSERT_LT(std::fabs(sample), 1.0f) << ch;
            EXPECT_LT(ModuleTest::PeakdB(out[ch], 3 * 44100), -80.0) << ch;
        }
    }

    TEST(ReverbTest, ACloneGoesOnWithTheTail)
    {
        CReverbRun run(2, 44100.0, {{CSimpleFDNReverb::kPreDelay, 20.0}});
        // The channels get different noise, so a mix-up between them would show. The 20 ms
        // pre-delay, 882 samples, also still holds input when the clone is made.
        run.harness.Process({ModuleTest::Noise(5000, 8), ModuleTest::Noise(5000, 9)});
        // Clone returns a raw pointer that the caller owns. It is taken before the next block, so
        // both reverbs go on from the same state.
        std::unique_ptr<Pellam::Audio::DSP::IFilter> copy(run.reverb.Clone());
        const ModuleTest::CSignals next = {ModuleTest::Noise(3000, 10), ModuleTest::Noise(3000, 11)};
        // The original runs first: if the clone shared its delay memory, this call would alter
        // what the copy reads and the difference below would not be exactly zero.
        const ModuleTest::CSignals original = run.harness.Process(next);
        const ModuleTest::CSignals copied = DelayDynamicsTestSupport::ProcessDirect(*copy, next);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(ModuleTest::MaxDifference(original[ch], copied[ch]), 0.0) << ch;
    }
} // namespace ReverbTest
