// The analyser's worker runs on the shared pool; nothing signals its end, so the tests wait for what it must
// produce (a published curve, a tail) with a generous deadline that only a failure reaches. Audio that must be
// analysed whole goes in as one block within the maximum block size: the worker then finds all of it pending
// however late it runs (faster than real time, smaller blocks could overrun what it keeps pending).

#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Core/IDirty.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace SpectrumAnalyzerTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CSpectrumAnalyzer;

    // With the default transform of 2048 samples a bin is 44100 / 2048 = 21.53 Hz wide; the test
    // tones are placed on whole multiples of it.
    constexpr double kRate = 44100.0;

    // Polls on the calling thread until the predicate holds. The predicate runs at least once and
    // may have effects: most callers refresh the curves in it, as a published curve is seen only
    // after UpdateOutputObjects.
    template <class Predicate> bool WaitUntil(Predicate predicate)
    {
        // The steady clock is not moved by changes of the system time, which could otherwise end
        // the wait early or stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!predicate())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Gives up the rest of the time slice, so that the worker can run even on a machine
            // with few cores.
            std::this_thread::yield();
        }
        return true;
    }

    // Leaves the fields it does not set at the defaults of the record.
    CSpectrumAnalyzer::Create Record(int channels, bool mix = false, double phase = 0.0)
    {
        CSpectrumAnalyzer::Create create;
        create.channelsCount = channels;
        create.mixChannels = mix;
        create.phase = phase;
        return create;
    }

    // Builds a full set of parameter values without a module. With no arguments it equals the
    // defaults checked in the first test; the two thresholds are fixed at -120 and 0.
    DSP::CDynamicParamsValues Values(double precision = 7.0, double speed = 100.0, double attack = 0.0,
                                     double release = 300.0, double peakReset = 0.0)
    {
        DSP::CDynamicParamsValues values;
        values.SetCount(CSpectrumAnalyzer::kParamsCount);
        // The order must be that of the module's parameter indices, as the loop copies by
        // position.
        const double all[CSpectrumAnalyzer::kParamsCount] = {precision, speed, attack, release, peakReset, -120.0, 0.0};
        for (int i = 0; i < CSpectrumAnalyzer::kParamsCount; ++i)
            values.SetValue(i, all[i]);
        return values;
    }

    // Channel c has its instant curve at 2c and its maximum curve at 2c + 1, so index 2 is the
    // instant curve of the second channel. The value is what the last UpdateOutputObjects took
    // over.
    double Curve(CSpectrumAnalyzer& module, int index, double x)
    {
        return module.GetOutputCurves().GetValue(index).Evaluate(x);
    }

    TEST(SpectrumAnalyzerTest, DescribesItsParametersAndInputOnlyConfigurations)
    {
        const CSpectrumAnalyzer module(Record(2));
        const struct
        {
            const char* name;
            double min;
            double max;
            double defaultValue;
        } params[] = {{"Precision", 1, 10, 7},     {"Speed", 0, 200, 100},   {"Attack", 0, 5000, 0},
                      {"Release", 0, 5000, 300},   {"Peak Reset", 0, 60, 0}, {"Abs Threshold", -120, 0, -120},
                      {"Rel Threshold", 0, 100, 0}};
        // The table has one row per parameter in index order, and the loop reads both lists by the
        // same index; a wrong count therefore ends the test here.
        ASSERT_EQ(module.GetParamsInfo().GetCount(), CSpectrumAnalyzer::kParamsCount);
        for (int i = 0; i < CSpectrumAnalyzer::kParamsCount; ++i)
        {
            const auto& info = module.GetParamsInfo().GetItem(i);
            EXPECT_STREQ(info.GetName(), params[i].name);
            EXPECT_EQ(info.GetMin(), params[i].min) << params[i].name;
            EXPECT_EQ(info.GetMax(), params[i].max) << params[i].name;
            EXPECT_EQ(info.GetDefault(), params[i].defaultValue) << params[i].name;
        }
        EXPECT_EQ(module.GetParamsInfo().GetItem(0).GetType(), 1);

        EXPECT_STREQ(module.GetProductInfo().GetName(), "Spectrum Analyzer");
        EXPECT_STREQ(module.GetProductInfo().GetDescription(), "Spectrum Analyzer");
        const DSP::IProcessInfo& info = module.GetProcessInfo();
        EXPECT_EQ(info.GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(info.GetOutputsInfo().GetCount(), 0);
        // A module made for two channels also offers the configuration with one: entry i has i + 1
        // inputs, and none has an output.
        ASSERT_EQ(info.GetIOConfigurations().GetCount(), 2);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(info.GetIOConfigurations().GetItem(i).GetInputsInfo().GetCount(), i + 1);
            EXPECT_EQ(info.GetIOConfigurations().GetItem(i).GetOutputsInfo().GetCount(), 0);
            EXPECT_EQ(info.GetIOConfigurations().GetItem(i).GetOutputBuses().GetCount(), 0);
        }
    }

    TEST(SpectrumAnalyzerTest, NamesItsCurvesPerChannelOrOncePerMix)
    {
        struct Case
        {
            CSpectrumAnalyzer::Create create;
            std::vector<std::string> names;
        };
        // The channel number appears only when there is more than one analysis to tell apart: a
        // single channel and a mix both use the plain names. For the two-channel mix the list
        // describes two curves while four entries exist.
        const Case cases[] = {
            {Record(1), {"Instant Spectrum", "Max Spectrum"}},
            {Record(2), {"Instant Spectrum(1)", "Max Spectrum(1)", "Instant Spectrum(2)", "Max Spectrum(2)"}},
            {Record(2, true), {"Instant Spectrum", "Max Spectrum"}},
            {Record(1, true), {"Instant Spectrum", "Max Spectrum"}}};
        for (const Case& c : cases)
        {
            const CSpectrumAnalyzer module(c.create);
            const auto& curves = module.GetOutputCurvesInfo();
            // Ends the test on a wrong count, before the loop uses the same index for both lists.
            ASSERT_EQ(curves.GetCount(), static_cast<int>(c.names.size()));
            for (int i = 0; i < curves.GetCount(); ++i)
                EXPECT_EQ(curves.GetItem(i).GetName(), c.names[i]);
            EXPECT_EQ(curves.GetItem(0).GetXInfo().GetMin(), 20.0);
            EXPECT_EQ(curves.GetItem(1).GetXInfo().GetMin(), 10.0);
            EXPECT_EQ(curves.GetItem(0).GetYInfo().GetMin(), -120.0);
            EXPECT_EQ(curves.GetItem(0).GetYInfo().GetMax(), 0.0);
            // Every channel has its two entries, also in mix mode.
            EXPECT_EQ(const_cast<CSpectrumAnalyzer&>(module).GetOutputCurves().GetCount(), 2 * c.create.channelsCount);
        }
    }

    TEST(SpectrumAnalyzerTest, SettingsFollowTheRateAndTheParameters)
    {
        struct Case
        {
            double rate;
            DSP::CDynamicParamsValues values;
            int fftSize;
            int frames;
        };
        // At 44.1 kHz the size is 2^(precision + 4): 32, 2048 and 16384 for 1, 7 and 10. Higher
        // rates lengthen it, but it stays a power of two: 2048 * 96000 / 44100 is about 4458 and
        // gives 4096, while 48 kHz leaves 2048. More speed gives more frames for the large size, 4
        // at 100 and 7 at 200.
        const Case cases[] = {{44100.0, Values(1.0), 32, 1},
                              {44100.0, Values(7.0), 2048, 1},
                              {44100.0, Values(10.0), 16384, 4},
                              {44100.0, Values(10.0, 200.0), 16384, 7},
                              {48000.0, Values(7.0), 2048, 1},
                              {96000.0, Values(7.0), 4096, 1},
                              // Far below any real rate the size stays usable.
                              {1000.0, Values(1.0), 2, 1}};
        for (const Case& c : cases)
        {
            const auto settings = CSpectrumAnalyzer::ComputeSettings(c.rate, c.values);
            EXPECT_EQ(settings.fftSize, c.fftSize) << c.rate << " " << c.values.GetValue(0);
            EXPECT_EQ(settings.framesCount, c.frames) << c.rate << " " << c.values.GetValue(0);
        }
        // Covers each whole precision at the reference rate, from 32 at 1 to 16384 at 10.
        for (int precision = 1; precision <= 10; ++precision)
            EXPECT_EQ(CSpectrumAnalyzer::ComputeSettings(kRate, Values(precision)).fftSize, 1 << (precision + 4));

        const auto settings = CSpectrumAnalyzer::ComputeSettings(kRate, Values(7.0, 100.0, 10.0, 400.0, 60.0));
        // Times in milliseconds become samples: 10 ms * 44.1 = 441 and 400 ms * 44.1 = 17640. The
        // peak reset, given per second, becomes a fall per sample.
        EXPECT_EQ(settings.attackSamples, 441.0);
        EXPECT_EQ(settings.releaseSamples, 17640.0);
        EXPECT_DOUBLE_EQ(settings.peakResetPerSample, 60.0 / kRate);

        // Values outside the ranges (a NaN included) are taken at the nearest end.
        const auto wild = CSpectrumAnalyzer::ComputeSettings(kRate, Values(1e9, 1e12, -5.0, NAN));
        // Precision is taken as 10 and speed as 200, which gives the same 16384 and 7 as the table
        // row with those values.
        EXPECT_EQ(wild.fftSize, 16384);
        EXPECT_EQ(wild.framesCount, 7);
        EXPECT_EQ(wild.attackSamples, 0.0);
        // A NaN compares false with both limits, so a plain range check can let it through; here
        // it has to come out as the lower end, 0.
        EXPECT_EQ(wild.releaseSamples, 0.0);
    }

    // Init is not called, so no audio can have been analysed. The floor is -200, below the -120 at
    // which the curves' axis starts, and a refresh with nothing new must not mark a curve.
    TEST(SpectrumAnalyzerTest, CurvesReadTheFloorUntilTheWorkerHasProducedOne)
    {
        CSpectrumAnalyzer module(Record(2));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Curve(module, i, 1000.0), -200.0);
        module.UpdateOutputObjects();
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Curve(module, i, 1000.0), -200.0);
            EXPECT_FALSE(module.GetOutputCurvesDirtyFlags().GetItem(i).IsDirty());
        }
        EXPECT_EQ(module.GetTailSize(), 0);
    }

    TEST(SpectrumAnalyzerTest, SineCentredOnABinReadsAboutMinusSixDecibelsAtItsFrequency)
    {
        CSpectrumAnalyzer module(Record(1));
        ModuleTest::CModuleHarness harness(module);
        // The maximum block size equals the signal length, so the whole sine reaches the worker as
        // one block.
        harness.Init(kRate, 8192);
        const int bin = 93;
        // Bin 93 is about 2002.6 Hz. A tone exactly on a bin has its peak at a computed point of
        // the spectrum, so the level can be checked to 0.01 dB.
        const double frequency = bin * kRate / 2048;
        harness.Process({ModuleTest::Sine(8192, frequency, kRate)});

        // The first spectra may cover only part of the sine, so the wait is for the final level
        // and not just for any new curve. 6.02 dB is a factor of two in amplitude.
        ASSERT_TRUE(WaitUntil([&] {
            module.UpdateOutputObjects();
            return std::fabs(Curve(module, 0, frequency) + 6.02) < 0.01;
        })) << Curve(module, 0, frequency);
        EXPECT_TRUE(module.GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_TRUE(module.GetOutputCurvesDirtyFlags().GetItem(1).IsDirty());
        EXPECT_NEAR(Curve(module, 1, frequency), -6.02, 0.01);
        // The third harmonic falls on a bin too, number 279, and must stay far below the tone.
        EXPECT_LT(Curve(module, 0, 3 * frequency), -100.0);
        // Defaults: N = 2048, release 300 ms; the tail lets the curves fall 200 dB.
        EXPECT_EQ(module.GetTailSize(), 2 * 2048 + 132300);
    }

    TEST(SpectrumAnalyzerTest, TailFollowsTheParametersAndThePeakReset)
    {
        CSpectrumAnalyzer module(Record(1));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 256);
        harness.SetParam(CSpectrumAnalyzer::kPrecision, 10.0);
        harness.SetParam(CSpectrumAnalyzer::kSpeed, 200.0);
        // Without a release time the fall of the curves depends on the peak reset alone, so the
        // tail has only that term besides the two transform lengths.
        harness.SetParam(CSpectrumAnalyzer::kRelease, 0.0);
        harness.SetParam(CSpectrumAnalyzer::kPeakReset, 60.0);
        harness.Process({ModuleTest::Silence(256)});
        // 2N with N = 16384, then 200 dB at 60 dB/s.
        const int expected = 2 * 16384 + static_cast<int>(200.0 * (1.0 / (60.0 / kRate)));
        // The worker derives the settings after the block has been handed over, so the tail
        // changes some time later. No refresh is needed to read it.
        EXPECT_TRUE(WaitUntil([&] { return module.GetTailSize() == expected; })) << module.GetTailSize();
    }

    TEST(SpectrumAnalyzerTest, MixModeAnalysesTheMeanOnTheFirstEntriesOnly)
    {
        CSpectrumAnalyzer module(Record(2, true));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 8192);
        const double frequency = 40 * kRate / 2048;
        // Opposite channels cancel except for the sine on the left: the mean is half of it, -6 dB lower.
        ModuleTest::CSignal left = ModuleTest::Sine(8192, frequency, kRate);
        // The mean of a sine and silence has half the amplitude, so the level goes from -6.02 to
        // -12.04 dB. A sum, or the left channel alone, would still read -6.02.
        harness.Process({left, ModuleTest::Silence(8192)});
        ASSERT_TRUE(WaitUntil([&] {
            module.UpdateOutputObjects();
            return std::fabs(Curve(module, 0, frequency) + 12.04) < 0.02;
        })) << Curve(module, 0, frequency);
        // Checked after the mix has been published and refreshed, so these entries had their
        // chance to change and stayed at the floor.
        EXPECT_EQ(Curve(module, 2, frequency), -200.0);
        EXPECT_EQ(Curve(module, 3, frequency), -200.0);
        EXPECT_FALSE(module.GetOutputCurvesDirtyFlags().GetItem(2).IsDirty());
    }

    TEST(SpectrumAnalyzerTest, InitWithFewerInputsSilencesTheChannelsBeyondThem)
    {
        CSpectrumAnalyzer module(Record(2));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 8192);
        const double frequency = 40 * kRate / 2048;
        const ModuleTest::CSignal sine = ModuleTest::Sine(8192, frequency, kRate);
        harness.Process({sine, sine});
        // Waits until the second channel shows its tone; otherwise the floor expected below could
        // just mean that nothing had arrived yet.
        ASSERT_TRUE(WaitUntil([&] {
            module.UpdateOutputObjects();
            return Curve(module, 2, frequency) > -10.0;
        }));

        // Starts again with one input and no outputs, while the module keeps the curves for its
        // two channels.
        harness.Init(kRate, 512, 1, 0);
        // Removes the marks of the first analysis, so that those found below come from the refresh
        // after the new Init.
        for (int i = 0; i < 4; ++i)
            module.GetOutputCurvesDirtyFlags().GetItem(i).SetClean();
        // A single refresh without waiting: the channel that lost its input must be silenced by
        // Init and this call, not by a later run of the worker.
        module.UpdateOutputObjects();
        EXPECT_EQ(Curve(module, 2, frequency), -200.0);
        EXPECT_EQ(Curve(module, 3, frequency), -200.0);
        EXPECT_TRUE(module.GetOutputCurvesDirtyFlags().GetItem(2).IsDirty());
        EXPECT_TRUE(module.GetOutputCurvesDirtyFlags().GetItem(3).IsDirty());
    }

    TEST(SpectrumAnalyzerTest, AudioSideAllocatesNothingOnceInitialised)
    {
        CSpectrumAnalyzer module(Record(2));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        // Five blocks of these sizes take 906 samples, so if they repeat in turn the 200000
        // samples make about 1100 blocks.
        harness.SetBlockSizes({512, 100, 1, 37, 256});
        harness.SetSilentBlocks(true);
        // Both ramps last as long as the signal, so parameters keep moving through the sounding
        // and the silent parts.
        harness.RampParam(CSpectrumAnalyzer::kSpeed, 200.0, 200000);
        harness.RampParam(CSpectrumAnalyzer::kRelease, 1000.0, 200000);
        ModuleTest::CSignal noise = ModuleTest::Noise(200000, 5);
        // Silence in the middle takes the audio side from sound into silence and back again.
        std::fill(noise.begin() + 100000, noise.begin() + 150000, 0.0f);
        harness.Process({noise, noise});
        // Makes the zeros below mean something: they count only if many blocks ran and some of
        // them took the silent path.
        EXPECT_GE(harness.GetBlocksCount(), 1000);
        EXPECT_GT(harness.GetSilentBlocksCount(), 0);
        const ModuleTest::CRealTimeCounts& counts = harness.GetRealTimeCounts();
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.throws, 0);
        EXPECT_EQ(counts.io, 0);
    }

    TEST(SpectrumAnalyzerTest, CopyAnalysesLikeItsSourceWithAWorkerOfItsOwn)
    {
        CSpectrumAnalyzer module(Record(1));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        // The copy is made from a module that has already been initialised, yet it needs its own
        // Init, here with a larger block size, and starts at the floor.
        std::unique_ptr<DSP::IFilter> copy(module.Clone());
        EXPECT_EQ(copy->GetOutputCurves().GetValue(0).Evaluate(100.0), -200.0);
        ModuleTest::CModuleHarness copyHarness(*copy);
        copyHarness.Init(kRate, 8192);
        const double frequency = 30 * kRate / 2048;
        copyHarness.Process({ModuleTest::Sine(8192, frequency, kRate)});
        ASSERT_TRUE(WaitUntil([&] {
            copy->UpdateOutputObjects();
            return std::fabs(copy->GetOutputCurves().GetValue(0).Evaluate(frequency) + 6.02) < 0.01;
        }));
        // The source has been fed nothing, so even after a refresh it must not show the tone that
        // its copy analysed.
        module.UpdateOutputObjects();
        EXPECT_EQ(Curve(module, 0, frequency), -200.0);
    }

    // Once the worker has heard that the input went silent, more silence costs the audio thread no lock and no
    // wake: an analyser switched off, or fed nothing, runs for free. The blocks carry no variations, as in a
    // chain whose host moves nothing. (Without the probe, as under ThreadSanitizer, nothing is counted.)
    TEST(SpectrumAnalyzerTest, SilenceAlreadyReportedCostsTheAudioThreadNoLock)
    {
        CSpectrumAnalyzer module(Record(2));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 256);
        // A stream set without channels, since the module has no outputs; the variations stay
        // unset in the context.
        DSP::CEmptyStreams noOutputs(0, 256);
        DSP::CProcessContext context;
        context.outputs = &noOutputs;
        context.samplesCount = 256;
        // This first silent block may still have to tell the worker, so it runs before the
        // counting starts.
        EXPECT_FALSE(module.ProcessSilentInput(context));
        // Counting covers the time from here on, so only the repeated silent blocks and the checks
        // around them fall into it.
        ModuleTest::CRealTimeScope scope;
        for (int block = 0; block < 64; ++block)
            EXPECT_FALSE(module.ProcessSilentInput(context));
        EXPECT_TRUE(scope.GetCounts().IsClean());
    }

    // The silence kept back from the worker must not hold back what else it has to do: a reset during the
    // silence restarts the engines and publishes their curves without any audio coming.
    TEST(SpectrumAnalyzerTest, AResetDuringASilenceStillReachesTheCurves)
    {
        CSpectrumAnalyzer module(Record(1));
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 256);
        harness.SetSilentBlocks(true);
        Pellam::Core::IDirty& instantFlag = module.GetOutputCurvesDirtyFlags().GetItem(0);
        // Refreshes first, because the mark is set when a new curve is taken over. Once set it
        // stays, so a wait on this cannot miss a curve that came between two polls.
        const auto published = [&] {
            module.UpdateOutputObjects();
            return instantFlag.IsDirty();
        };
        harness.ProcessSilence(256);
        // The first run derives the settings, which starts the engine and gives its first curves.
        ASSERT_TRUE(WaitUntil(published));
        // Sixteen more silent blocks put the module well into the silence before the reset, the
        // state in which silence is no longer passed on.
        harness.ProcessSilence(16 * 256);
        // Cleaned before the reset. In the other order a curve published quickly could lose its
        // mark, and the wait would fail.
        instantFlag.SetClean();
        module.Reset();
        harness.ProcessSilence(4 * 256);
        EXPECT_TRUE(WaitUntil(published));
    }

    // Meant for ThreadSanitizer and AddressSanitizer: the worker is kept busy with the largest transforms while
    // the interface thread refreshes and reads the curves, the module is initialised again and finally destroyed.
    TEST(SpectrumAnalyzerTest, ReinitialisingAndDestroyingWhileTheWorkerIsBusyIsClean)
    {
        // The rounds differ: odd ones keep two inputs at the second Init, while even ones drop to
        // one and are initialised a third time with a block of 128.
        for (int round = 0; round < 4; ++round)
        {
            auto module = std::make_unique<CSpectrumAnalyzer>(Record(2));
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(kRate, 256);
            harness.SetParam(CSpectrumAnalyzer::kPrecision, 10.0);
            harness.SetParam(CSpectrumAnalyzer::kSpeed, 200.0);
            harness.SetParam(CSpectrumAnalyzer::kPeakReset, 30.0);

            // These two are shared with the interface thread and must be atomic, or the sanitizer
            // would report the test's own variables.
            std::atomic<bool> stop{false};
            std::atomic<double> sum{0.0};
            // Plays the interface side: it refreshes and reads all curves without a pause while
            // the main thread processes and calls Init.
            std::thread interface([&] {
                while (!stop.load())
                {
                    module->UpdateOutputObjects();
                    double local = 0.0;
                    for (int i = 0; i < module->GetOutputCurves().GetCount(); ++i)
                        local += module->GetOutputCurves().GetValue(i).Evaluate(1000.0);
                    // Stores one finished sum per pass. Keeping the values in use also stops the
                    // curve reads from being dropped as dead code.
                    sum.store(local);
                }
            });

            const ModuleTest::CSignal noise = ModuleTest::Noise(40000, static_cast<unsigned>(round));
            harness.Process({noise, noise});
            harness.Init(48000.0, 512, 1 + round % 2, 0);
            harness.Process({noise, noise});
            if (round % 2 == 0)
                harness.Init(kRate, 128);
            stop.store(true);
            // The thread uses the module and the local variables by reference, so it must end
            // before they do; destroying a thread that is still joinable would also terminate the
            // program.
            interface.join();
            // Each curve is expected at or below 0 dB, so their sum is too. It is read after the
            // join, when it can no longer change.
            EXPECT_LE(sum.load(), 0.0);
            // Destroyed here with the worker still holding work.
        }
    }
} // namespace SpectrumAnalyzerTest
