// The delay-line pitch shifter: window sums of the modes, where the main head reads, how its delay wraps, the span
// kept per head when the mode changes, a span of 0, copies of channels, and a sine shifted by a ratio.

#include "Pellam/Audio/DSP/Algorithm/CPitchShiftEngine.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace PitchShiftEngineTest
{
    using Pellam::Audio::DSP::Algorithm::CMultiChannelPitchShifter;
    using Pellam::Audio::DSP::Algorithm::CPitchShiftChannel;
    using Pellam::Audio::DSP::Algorithm::CPitchShiftEngine;
    using Pellam::Audio::DSP::Algorithm::CPitchShiftVoice;

    constexpr double kPi = 3.141592653589793;

    // A cleared channel whose line holds at least `count` samples.
    CPitchShiftChannel MakeChannel(int count)
    {
        // The line is sized before Reset, because Reset clears the line and puts the cursors on
        // its write position. The channel can be handed out by value because a copied channel
        // points its cursors at its own line.
        CPitchShiftChannel channel;
        channel.m_line.SetCount(count);
        channel.Reset();
        return channel;
    }

    double ProcessOne(CPitchShiftEngine& engine, CPitchShiftChannel& channel, double x)
    {
        // Process works in place on the sample it is pointed to, here the by-value parameter, so
        // the caller's own variable keeps its value and the shifted sample comes back as the
        // result.
        engine.Process(channel, &x);
        return x;
    }

    // A mode and the sum its heads' windows must reach at every phase. Two triangles half a span
    // apart give 2t + (1 - 2t) = 1. Three raised cosines a third apart give 3 * 0.5 = 1.5, because
    // their cosine parts cancel.
    struct CWindowSumCase
    {
        int mode;
        double sum;
        // The tables are straight lines between points: exact for the triangles, close for the raised cosines.
        double tolerance;
    };

    class PitchShiftEngineWindowSum : public ::testing::TestWithParam<CWindowSumCase>
    {};

    // Once the line is full the heads read a constant 1 wherever they are, so the output is the windows' sum.
    TEST_P(PitchShiftEngineWindowSum, ConstantInputGivesTheWindowsSumAtEveryPhase)
    {
        CPitchShiftEngine engine;
        engine.SetMode(GetParam().mode);
        // The span is set after the mode: a new engine is smooth, and going from three heads to
        // two rescales the span, so 48 set earlier would have become 32.
        engine.m_span = 48.0;
        CPitchShiftChannel channel = MakeChannel(64);
        // 64 ones fill the line, which is longer than the span of 48, so no head can meet a
        // cleared sample in the loop below.
        for (int i = 0; i < 64; ++i)
            ProcessOne(engine, channel, 1.0);
        // The step of 0.37 puts the heads mostly between whole samples and between window points.
        // The increment is still 0, so the phase set here is the one the call uses.
        for (double phase = 0.0; phase < 48.0; phase += 0.37)
        {
            channel.m_phase = phase;
            EXPECT_NEAR(ProcessOne(engine, channel, 1.0), GetParam().sum, GetParam().tolerance) << "phase " << phase;
        }
    }

    // The smooth tolerance covers straight lines between 129 points: one raised cosine is off by
    // at most 2 * pi^2 / 8 / 128^2, about 1.5e-4, so three heads stay below 4.6e-4. The bare 7
    // must sum to 1, as the regular mode does.
    INSTANTIATE_TEST_SUITE_P(Modes, PitchShiftEngineWindowSum,
                             ::testing::Values(CWindowSumCase{CPitchShiftEngine::kModeRegular, 1.0, 1e-12},
                                               CWindowSumCase{CPitchShiftEngine::kModeSmooth, 1.5, 5e-4},
                                               CWindowSumCase{7, 1.0, 1e-12}));

    // A window position from 0 to 1 times the scale 128 gives the place in the table, so 129
    // points are needed for 1.0 to have a point of its own. 0.25 falls on point 32 and 0.5 on the
    // peak at point 64.
    TEST(PitchShiftEngine, ConstructedEngineIsSmoothWithRaisedCosineWindows)
    {
        CPitchShiftEngine engine;
        EXPECT_EQ(engine.GetExtraHeadsCount(), 2);
        EXPECT_EQ(engine.m_increment, 0.0);
        EXPECT_EQ(engine.m_span, 0.0);
        for (const CPitchShiftEngine::CWindow* window : {&engine.GetMainWindow(), &engine.GetExtraWindow()})
        {
            ASSERT_EQ(window->GetCount(), 129);
            EXPECT_EQ(window->GetScale(), 128.0);
            EXPECT_EQ(window->GetValue(0.0), 0.0);
            EXPECT_NEAR(window->GetValue(0.5), 1.0, 1e-15);
            EXPECT_NEAR(window->GetValue(0.25), 0.5, 1e-15);
            EXPECT_NEAR(window->GetValue(1.0), 0.0, 1e-15);
            // Outside the range the ends are read.
            EXPECT_EQ(window->GetValue(-0.5), window->GetValue(0.0));
            EXPECT_EQ(window->GetValue(1.5), window->GetValue(1.0));
        }
        // Smooth again changes nothing.
        engine.m_span = 30.0;
        // SetMode answers whether the number of extra heads changed. Here it did not, so the span
        // must not be rescaled.
        EXPECT_FALSE(engine.SetMode(CPitchShiftEngine::kModeSmooth));
        EXPECT_EQ(engine.m_span, 30.0);
    }

    TEST(PitchShiftEngine, FastWindowsRiseDifferentlyAndAddUpToOne)
    {
        CPitchShiftEngine engine;
        engine.SetMode(CPitchShiftEngine::kModeFast);
        const CPitchShiftEngine::CWindow& main = engine.GetMainWindow();
        const CPitchShiftEngine::CWindow& extra = engine.GetExtraWindow();
        EXPECT_NEAR(main.GetValue(0.25), 0.25, 1e-15);
        EXPECT_NEAR(extra.GetValue(0.25), 0.75, 1e-15);
        EXPECT_NEAR(main.GetValue(0.75), 0.75, 1e-15);
        // The heads are half a span apart: the main head at t meets the extra head at t + 0.5.
        for (int i = 0; i <= 64; ++i)
        {
            // i stops at 64, so t runs from 0 to 0.5 and the extra head's position from 0.5 to 1,
            // both within the table. At t = 0.25 the main window gives 0.25, so the extra window
            // has to give 0.75 at 0.75.
            const double t = i / 128.0;
            EXPECT_NEAR(main.GetValue(t) + extra.GetValue(t + 0.5), 1.0, 1e-12) << t;
        }
    }

    // What stays fixed is the span divided by the number of heads: 40 / 2 = 20 becomes 60 / 3 =
    // 20, and Fast brings it back to 40. The result of SetMode follows the number of heads, not
    // the mode, so Fast to Regular gives false although the windows may differ.
    TEST(PitchShiftEngine, ModeChangeKeepsTheHeadsSpacing)
    {
        const double d = 20.0;
        CPitchShiftEngine engine;
        EXPECT_TRUE(engine.SetMode(CPitchShiftEngine::kModeRegular));
        // Assigned only after the switch to two heads, so that 40 is the span of a two-head engine
        // and the next switch starts from a known spacing.
        engine.m_span = 2.0 * d;
        EXPECT_TRUE(engine.SetMode(CPitchShiftEngine::kModeSmooth));
        EXPECT_EQ(engine.m_span, 3.0 * d);
        EXPECT_EQ(engine.GetExtraHeadsCount(), 2);
        EXPECT_FALSE(engine.SetMode(CPitchShiftEngine::kModeSmooth));
        EXPECT_EQ(engine.m_span, 3.0 * d);
        EXPECT_TRUE(engine.SetMode(CPitchShiftEngine::kModeFast));
        EXPECT_EQ(engine.m_span, 2.0 * d);
        // Fast and Regular both have one extra head.
        EXPECT_FALSE(engine.SetMode(CPitchShiftEngine::kModeRegular));
        EXPECT_FALSE(engine.SetMode(-3));
        EXPECT_EQ(engine.m_span, 2.0 * d);
    }

    // An impulse comes out once per head: at the main head's delay d with the main window's weight at d / L, and at
    // d + L / 2 with the extra window's.
    TEST(PitchShiftEngine, IntegerPhaseReadsTheSampleWrittenThatLongAgo)
    {
        const double span = 32.0;
        for (int d : {0, 1, 5, 13, 31})
        {
            CPitchShiftEngine engine;
            engine.SetMode(CPitchShiftEngine::kModeRegular);
            engine.m_span = span;
            CPitchShiftChannel channel = MakeChannel(64);
            // The phase is the main head's delay in samples. With the increment at 0 it stays at d
            // for all 64 calls, so it is set once.
            channel.m_phase = d;
            std::vector<double> out;
            for (int i = 0; i < 64; ++i)
                out.push_back(ProcessOne(engine, channel, i == 0 ? 1.0 : 0.0));
            // The extra head is half a span further on and wraps within the span: d = 5 puts it at
            // 21, while d = 31 gives 47, which wraps to 15.
            const int extra = (d + 16) % 32;
            for (int i = 0; i < 64; ++i)
            {
                // d and extra always differ by 16, so at most one window contributes to an output.
                // Every other output has to be 0.
                double expected = 0.0;
                if (i == d)
                    expected += engine.GetMainWindow().GetValue(d / span);
                if (i == extra)
                    expected += engine.GetExtraWindow().GetValue(extra / span);
                EXPECT_NEAR(out[static_cast<std::size_t>(i)], expected, 1e-15) << "d " << d << " at " << i;
            }
        }
    }

    TEST(PitchShiftEngine, FractionalPhaseInterpolatesBetweenNeighbours)
    {
        CPitchShiftEngine engine;
        engine.SetMode(CPitchShiftEngine::kModeRegular);
        engine.m_span = 32.0;
        CPitchShiftChannel channel = MakeChannel(64);
        // A ramp x[k] = k: the main head at delay 4.25 reads 4.25 behind the newest sample.
        double out = 0.0;
        // Forty samples reach past the extra head's delay of 4.25 + 16 = 20.25, so both heads end
        // up reading the ramp and not the cleared line.
        for (int k = 0; k < 40; ++k)
        {
            channel.m_phase = 4.25;
            out = ProcessOne(engine, channel, k);
        }
        // The newest sample is 39, so the main head reads 34.75, which is 0.25 * 34 + 0.75 * 35.
        // The extra head reads 18.75. Straight-line interpolation is exact on a ramp, which is why
        // the tolerance can be this small.
        const double main = engine.GetMainWindow().GetValue(4.25 / 32.0) * (39 - 4.25);
        const double extra = engine.GetExtraWindow().GetValue(20.25 / 32.0) * (39 - 20.25);
        EXPECT_NEAR(out, main + extra, 1e-12);
    }

    // The phase before one Process call, the increment added in it, and the phase it must leave
    // behind.
    struct CWrapCase
    {
        double phase;
        double increment;
        double expected;
    };

    TEST(PitchShiftEngine, PhaseWrapsOnceAtTheEndsOfTheSpan)
    {
        // The finite results are exact in binary, so they can be compared for equality. 40 loses
        // one span of 16 and stays at 24, still outside, until the next sample. A NaN fails every
        // comparison and 1e300 - 16 is still 1e300, so neither could come back by subtraction;
        // both have to restart at 0.
        const CWrapCase cases[] = {
            {15.5, 0.5, 0.0},    // exactly L wraps to 0
            {0.25, -0.5, 15.75}, // below 0 becomes phase + L
            {0.0, -3.0, 13.0},   // the largest shift the modules ask for
            {15.0, 0.75, 15.75}, // inside the span it only moves
            {40.0, 0.0, 24.0},   // a phase left beyond a span that shrank comes back a span per sample
            {std::nan(""), 0.0, 0.0}, {1e300, 0.0, 0.0},
        };
        for (const CWrapCase& c : cases)
        {
            CPitchShiftEngine engine;
            engine.m_span = 16.0;
            engine.m_increment = c.increment;
            CPitchShiftChannel channel = MakeChannel(64);
            channel.m_phase = c.phase;
            ProcessOne(engine, channel, 1.0);
            EXPECT_EQ(channel.m_phase, c.expected) << c.phase << " + " << c.increment;
        }
    }

    // Before a module sets its span the engine has no heads: it keeps writing, gives 0, and never reads a window at
    // a NaN position.
    TEST(PitchShiftEngine, SpanOfZeroWritesTheLineAndGivesSilence)
    {
        // A negative span, a NaN and one far longer than the 16-sample line must all be treated
        // like a span of 0.
        for (double span : {0.0, -4.0, std::nan(""), 1e12})
        {
            CPitchShiftEngine engine;
            engine.m_span = span;
            engine.m_increment = 0.5;
            CPitchShiftChannel channel = MakeChannel(16);
            for (int i = 1; i <= 5; ++i)
                EXPECT_EQ(ProcessOne(engine, channel, i), 0.0);
            // m_position is the place of the newest sample, so after inputs 1 to 5 it holds 5.
            // This shows that writing goes on while the output is silent.
            EXPECT_EQ(channel.m_line.m_data[channel.m_line.m_position], 5.0);
            // The phase does not move in spite of the increment of 0.5, and the cursors follow the
            // write position, so the heads start from a defined place once a usable span is set.
            EXPECT_EQ(channel.m_phase, 0.0);
            EXPECT_EQ(channel.m_cursors[0].m_position, channel.m_line.m_position);
            EXPECT_EQ(channel.m_cursors[1].m_position, channel.m_line.m_position);
        }
    }

    TEST(PitchShiftEngine, ResetClearsTheLineAndPutsTheCursorsOnTheWritePosition)
    {
        CPitchShiftEngine engine;
        engine.m_span = 12.0;
        engine.m_increment = 0.3;
        CPitchShiftChannel channel = MakeChannel(16);
        // 21 samples on a line of 16 make the write position go round once, so Reset is tried on a
        // line that has already wrapped.
        for (int i = 0; i < 21; ++i)
            ProcessOne(engine, channel, 1.0);
        const int position = channel.m_line.m_position;
        channel.Reset();
        // Reset leaves the write position where it is and moves the cursors to it, instead of
        // sending all of them back to the start.
        EXPECT_EQ(channel.m_line.m_position, position);
        EXPECT_EQ(channel.m_cursors[0].m_position, position);
        EXPECT_EQ(channel.m_cursors[1].m_position, position);
        EXPECT_EQ(channel.m_phase, 0.0);
        for (int i = 0; i < channel.m_line.m_size; ++i)
            EXPECT_EQ(channel.m_line.m_data[i], 0.0);
    }

    // Each cursor holds a pointer to the line it reads. A plain member-by-member copy would leave
    // the copy's cursors on the source's line, so both copying and assigning have to point them at
    // the new owner's line.
    TEST(PitchShiftEngine, CopiedChannelReadsItsOwnLine)
    {
        CPitchShiftEngine engine;
        engine.SetMode(CPitchShiftEngine::kModeSmooth);
        engine.m_span = 24.0;
        engine.m_increment = -0.25;
        CPitchShiftChannel channel = MakeChannel(20);
        for (int i = 0; i < 50; ++i)
            ProcessOne(engine, channel, std::sin(i * 0.3));
        CPitchShiftChannel copy(channel);
        // A request for 20 samples gives a line of 32, and the copy must take that size over.
        EXPECT_EQ(copy.m_line.m_size, 32);
        EXPECT_EQ(copy.m_cursors[0].m_line, &copy.m_line);
        EXPECT_EQ(copy.m_cursors[1].m_line, &copy.m_line);
        CPitchShiftChannel assigned;
        assigned = channel;
        EXPECT_EQ(assigned.m_cursors[1].m_line, &assigned.m_line);
        // All three channels go on from the same state with the same input. Equality must be
        // exact, because each performs the same arithmetic on its own line and phase.
        for (int i = 50; i < 100; ++i)
        {
            const double x = std::sin(i * 0.3);
            const double expected = ProcessOne(engine, channel, x);
            EXPECT_EQ(ProcessOne(engine, copy, x), expected);
            EXPECT_EQ(ProcessOne(engine, assigned, x), expected);
        }
    }

    // The shifter is itself the engine, so one mode, span and increment serve all its channels,
    // while line, cursors and phase belong to each channel. Resizing and copying must keep every
    // cursor on the line of its own channel.
    TEST(PitchShiftEngine, MultiChannelShifterKeepsTheChannelsItKeeps)
    {
        CMultiChannelPitchShifter shifter(0);
        EXPECT_EQ(shifter.GetChannelsCount(), 0);
        shifter.SetChannelsCount(2);
        shifter.m_span = 16.0;
        for (int c = 0; c < 2; ++c)
        {
            shifter.GetChannel(c).m_line.SetCount(32);
            shifter.GetChannel(c).Reset();
            // Channel 0 is fed 1 and channel 1 is fed 2, so the newest sample tells later which
            // channel survived and whether two were mixed up.
            for (int i = 0; i < 10; ++i)
                ProcessOne(shifter, shifter.GetChannel(c), c + 1.0);
        }
        shifter.SetChannelsCount(3);
        EXPECT_EQ(shifter.GetChannel(0).m_line.m_data[shifter.GetChannel(0).m_line.m_position], 1.0);
        EXPECT_EQ(shifter.GetChannel(1).m_line.m_data[shifter.GetChannel(1).m_line.m_position], 2.0);
        // The added channel starts with a line of one sample; its owner still has to size it with
        // SetCount.
        EXPECT_EQ(shifter.GetChannel(2).m_line.m_size, 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(shifter.GetChannel(c).m_cursors[0].m_line, &shifter.GetChannel(c).m_line);

        CMultiChannelPitchShifter copy(shifter);
        ASSERT_EQ(copy.GetChannelsCount(), 3);
        EXPECT_EQ(copy.m_span, 16.0);
        EXPECT_EQ(copy.GetChannel(1).m_cursors[1].m_line, &copy.GetChannel(1).m_line);
        EXPECT_EQ(copy.GetChannel(1).m_line.m_data[copy.GetChannel(1).m_line.m_position], 2.0);

        shifter.SetChannelsCount(1);
        EXPECT_EQ(shifter.GetChannelsCount(), 1);
        EXPECT_EQ(shifter.GetChannel(0).m_cursors[0].m_line, &shifter.GetChannel(0).m_line);
        shifter.ResetChannels();
        EXPECT_EQ(shifter.GetChannel(0).m_line.m_data[shifter.GetChannel(0).m_line.m_position], 0.0);
    }

    // The frequency of the strongest bin of a Hann-windowed block, refined by a parabola through its neighbours.
    double PeakFrequency(const std::vector<double>& x, double sampleRate)
    {
        // A direct Fourier sum, bin by bin, which is affordable for a block of 2048. Bin 0 is left
        // out, so a constant offset cannot be taken for the peak.
        const int n = static_cast<int>(x.size());
        int best = 1;
        std::vector<double> magnitudes(static_cast<std::size_t>(n / 2));
        for (int k = 1; k < n / 2; ++k)
        {
            std::complex<double> sum = 0.0;
            for (int i = 0; i < n; ++i)
            {
                const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * i / n);
                sum += w * x[static_cast<std::size_t>(i)] * std::polar(1.0, -2.0 * kPi * k * i / n);
            }
            // The logarithm makes the top of the Hann peak close to a parabola. The tiny added
            // term keeps the logarithm finite when a bin sums to 0.
            magnitudes[static_cast<std::size_t>(k)] = std::log(std::abs(sum) + 1e-300);
            if (magnitudes[static_cast<std::size_t>(k)] > magnitudes[static_cast<std::size_t>(best)])
                best = k;
        }
        const double a = magnitudes[static_cast<std::size_t>(best - 1)];
        const double b = magnitudes[static_cast<std::size_t>(best)];
        const double c = magnitudes[static_cast<std::size_t>(best + 1)];
        // The vertex of the parabola through the three points, in bins from the strongest one.
        // With a = 1, b = 3, c = 2 it is 0.5 * -1 / -3, about 0.17 towards the higher neighbour.
        const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (best + offset) * sampleRate / n;
    }

    TEST(PitchShiftEngine, VoiceShiftsASineByTheRatioWithoutAllocating)
    {
        const double sampleRate = 8000.0;
        CPitchShiftVoice voice;
        voice.SetMode(CPitchShiftEngine::kModeSmooth);
        // The three heads are 200 samples apart, which is five whole periods of 40 samples for 200
        // Hz at 8000. Their sines therefore add in phase, and a wrap of the span causes no jump.
        voice.m_span = 600.0;
        // The delay changes by 1 minus the ratio per sample. At -0.5 a head gains half a sample on
        // the writer each time, so it reads 1.5 samples per output sample and turns 200 Hz into
        // 300.
        voice.m_increment = 1.0 - 1.5;
        voice.m_channel.m_line.SetCount(1024);
        voice.m_channel.Reset();
        // Allocated before the counter starts, and the counter's scope ends before PeakFrequency,
        // which allocates a vector of its own.
        std::vector<double> out(2048);
        {
            PellamTest::CAllocationCounter counter;
            for (int i = 0; i < 1024 + 2048; ++i)
            {
                double x = std::sin(2.0 * kPi * 200.0 * i / sampleRate);
                voice.Process(&x);
                // The first 1024 outputs are dropped, since until the line is filled the heads may
                // still read cleared samples.
                if (i >= 1024)
                    out[static_cast<std::size_t>(i - 1024)] = x;
            }
            EXPECT_EQ(counter.GetCount(), 0);
        }
        // 300 Hz lies at bin 76.8, as bins are 8000 / 2048, about 3.9 Hz, apart. The tolerance of
        // 1.5 Hz is thus tighter than a bin and relies on the parabola.
        EXPECT_NEAR(PeakFrequency(out, sampleRate), 300.0, 1.5);
    }
} // namespace PitchShiftEngineTest
