// What every filter module (biquads, Butterworth cascades, IIR comb) must show alike: silence before it knows
// its parameters and rate, silence and channel handling, no subnormal output, curves marked only on a change,
// clones, sweeps over the whole parameter range at every rate, and real-time blocks.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/IIdleOnSilence.h"
#include "Pellam/Core/IDirty.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace FilterModulesBehaviourTest
{
    using namespace FilterModuleTestSupport;

    class FilterModulesBehaviour : public ::testing::TestWithParam<CModuleKind>
    {
    protected:
        std::unique_ptr<DSP::IFilter> Make(int channels) const { return GetParam().make(channels); }

        // Values inside the range that make every module ring for a while.
        std::vector<double> RingingValues() const
        {
            switch (GetParam().family)
            {
            case EFamily::kBiquad:
                return {700.0, std::string(GetParam().name) == "band-pass" ? 0.2 : 12.0};
            case EFamily::kButterworth:
                return {700.0, 6.0};
            case EFamily::kComb:
                return {700.0, 80.0};
            case EFamily::kThreeParams:
                // The peak filter (frequency, bandwidth, gain) or the multimode one (band-pass, frequency,
                // resonance).
                if (std::string(GetParam().name) == "peak")
                    return {700.0, 0.2, 12.0};
                return {2.0, 700.0, 90.0};
            }
            return {};
        }

        void SetRinging(ModuleTest::CModuleHarness& harness) const
        {
            const std::vector<double> values = RingingValues();
            for (std::size_t i = 0; i < values.size(); ++i)
                harness.SetParam(static_cast<int>(i), values[i]);
        }

        static CSignal Run(DSP::IFilter& module, const CSignal& input)
        {
            PellamTest::CTestChannels in(1, static_cast<int>(input.size()));
            PellamTest::CTestChannels out(1, static_cast<int>(input.size()));
            in[0] = input;
            RunBlock(module, in, out, 0, static_cast<int>(input.size()), nullptr);
            return out[0];
        }

        static bool RunSilent(DSP::IFilter& module, int samplesCount)
        {
            PellamTest::CTestChannels in(1, samplesCount);
            PellamTest::CTestChannels out(1, samplesCount);
            DSP::CProcessContext context;
            context.inputs = &in.GetStreams();
            context.outputs = &out.GetStreams();
            context.samplesCount = samplesCount;
            return module.ProcessSilentInput(context);
        }
    };

    std::string Name(const ::testing::TestParamInfo<CModuleKind>& info)
    {
        std::string name;
        for (const char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    }

    // The biquads and cascades put out nothing until a design has run; parameters before Init are not taken. The
    // comb, whose feedback starts at 0, passes its input until then.
    TEST_P(FilterModulesBehaviour, IsSilentUntilParametersMeetASampleRate)
    {
        const CSignal noise = ModuleTest::Noise(500, 2);
        const CSignal before = GetParam().family == EFamily::kComb ? noise : ModuleTest::Silence(500);
        std::unique_ptr<DSP::IFilter> module = Make(1);
        SetParams(*module, RingingValues());
        EXPECT_EQ(Run(*module, noise), before);

        DSP::CProcessingSettings settings;
        settings.applyDefaults = false;
        module->Init(48000.0, settings);
        EXPECT_EQ(Run(*module, noise), before);

        SetParams(*module, RingingValues());
        const CSignal after = Run(*module, noise);
        EXPECT_GT(ModuleTest::PeakdB(after), -40.0);
        EXPECT_NE(after, noise);
    }

    // A silent block of no samples keeps the memories, one of a sample or more clears them, so that a resonance
    // does not ring on after the silence. The comb keeps its lines: it skips silent blocks only after its tail.
    TEST_P(FilterModulesBehaviour, SilenceOfNoSamplesKeepsTheMemoriesAndOfOneClearsThem)
    {
        std::unique_ptr<DSP::IFilter> module = Make(1);
        Start(*module, 48000.0, RingingValues());
        std::unique_ptr<DSP::IFilter> uninterrupted(module->Clone());
        const CSignal impulse = ModuleTest::Impulse(64, 0);
        const CSignal ring = ModuleTest::Silence(300);
        Run(*module, impulse);
        Run(*uninterrupted, impulse);

        const bool comb = GetParam().family == EFamily::kComb;
        EXPECT_EQ(RunSilent(*module, 0), comb);
        const CSignal expected = Run(*uninterrupted, ring);
        EXPECT_GT(ModuleTest::PeakdB(expected), -80.0);
        EXPECT_EQ(Run(*module, ring), expected);

        if (comb)
            return;
        EXPECT_FALSE(RunSilent(*module, 1));
        EXPECT_EQ(Run(*module, ring), ModuleTest::Silence(300));
    }

    // After a silent block of samples the memories are clear, so the module says its next silent blocks change
    // nothing, until input, new values or a reset come. The comb, which rings on through its tail, never says so.
    // Blocks it was spared give the same samples afterwards as blocks it ran.
    TEST_P(FilterModulesBehaviour, SaysItsSilentBlocksChangeNothingOnlyWhileAtRest)
    {
        std::unique_ptr<DSP::IFilter> module = Make(1);
        Start(*module, 48000.0, RingingValues());
        std::unique_ptr<DSP::IFilter> unskipped(module->Clone());
        auto* idle = dynamic_cast<DSP::IIdleOnSilence*>(module.get());
        ASSERT_NE(idle, nullptr);
        const bool atRest = GetParam().family != EFamily::kComb;
        const CSignal impulse = ModuleTest::Impulse(64, 0);

        EXPECT_FALSE(idle->SkipSilentBlock(64));
        Run(*module, impulse);
        Run(*unskipped, impulse);
        RunSilent(*module, 0);
        EXPECT_FALSE(idle->SkipSilentBlock(64));
        RunSilent(*module, 32);
        RunSilent(*unskipped, 32);
        EXPECT_EQ(idle->SkipSilentBlock(64), atRest);
        RunSilent(*unskipped, 64);
        if (!atRest)
            RunSilent(*module, 64);

        // New values, a reset and input each end it.
        SetParams(*module, RingingValues());
        SetParams(*unskipped, RingingValues());
        EXPECT_FALSE(idle->SkipSilentBlock(64));
        RunSilent(*module, 16);
        RunSilent(*unskipped, 16);
        EXPECT_EQ(idle->SkipSilentBlock(64), atRest);
        module->Reset();
        unskipped->Reset();
        EXPECT_FALSE(idle->SkipSilentBlock(64));
        RunSilent(*module, 16);
        RunSilent(*unskipped, 16);
        EXPECT_EQ(Run(*module, impulse), Run(*unskipped, impulse));
        EXPECT_FALSE(idle->SkipSilentBlock(64));
        const CSignal ring = ModuleTest::Silence(300);
        EXPECT_EQ(Run(*module, ring), Run(*unskipped, ring));
    }

    // With one input and two outputs one channel is filtered and the second output is 0; with two inputs and one
    // output the first input is filtered.
    TEST_P(FilterModulesBehaviour, FiltersMinOfInputsAndOutputsChannels)
    {
        const CSignals input = {ModuleTest::Noise(800, 5), ModuleTest::Noise(800, 6)};
        std::unique_ptr<DSP::IFilter> mono = Make(1);
        Start(*mono, 44100.0, RingingValues());
        const CSignal expected = Run(*mono, input[0]);

        std::unique_ptr<DSP::IFilter> wide = Make(2);
        ModuleTest::CModuleHarness harness(*wide);
        harness.Init(44100.0, 256, 1, 2);
        SetRinging(harness);
        harness.Process({ModuleTest::Silence(1)});
        wide->Reset();
        const CSignals out = harness.Process({input[0]});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], expected);
        EXPECT_EQ(out[1], ModuleTest::Silence(800));

        ModuleTest::CModuleHarness narrow(*wide);
        narrow.Init(44100.0, 256, 2, 1);
        SetRinging(narrow);
        narrow.Process({ModuleTest::Silence(1), ModuleTest::Silence(1)});
        wide->Reset();
        const CSignals one = narrow.Process(input);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], expected);
    }

    // Blocks without ramps on contiguous channels take a plain loop per channel; on interleaved ones the frame
    // processor: both give the same samples.
    TEST_P(FilterModulesBehaviour, PlainAndInterleavedBlocksAgree)
    {
        std::unique_ptr<DSP::IFilter> plain = Make(2);
        Start(*plain, 44100.0, RingingValues());
        std::unique_ptr<DSP::IFilter> interleaved(plain->Clone());

        const CSignals input = {ModuleTest::Noise(3000, 9), ModuleTest::Noise(3000, 10)};
        const CSignals out = RunContiguous(*plain, input);
        EXPECT_EQ(RunInterleaved(*interleaved, input), out);
        EXPECT_GT(ModuleTest::PeakdB(out[1]), -40.0);
    }

    // Tiny inputs and long decays never come out as subnormal floats.
    TEST_P(FilterModulesBehaviour, PutsOutNoSubnormal)
    {
        std::unique_ptr<DSP::IFilter> module = Make(1);
        Start(*module, 48000.0, RingingValues());
        CSignal input = ModuleTest::Silence(48000);
        input[0] = 1.0f;
        input[20000] = 1e-30f;
        for (int n = 30000; n < 30100; ++n)
            input[n] = std::ldexp(1.0f, -140 + (n % 7));
        const CSignal output = Run(*module, input);
        for (std::size_t n = 0; n < output.size(); ++n)
            ASSERT_FALSE(IsSubnormal(output[n])) << "sample " << n << ": " << output[n];
        EXPECT_EQ(output.back(), 0.0f);
    }

    // The curves are marked dirty only when what they show changed.
    TEST_P(FilterModulesBehaviour, MarksNoCurveWithoutAChange)
    {
        std::unique_ptr<DSP::IFilter> module = Make(1);
        Start(*module, 48000.0, RingingValues());
        module->UpdateOutputObjects();
        Pellam::Containers::IVector<Pellam::Core::IDirty>& flags = module->GetOutputCurvesDirtyFlags();
        ASSERT_GE(flags.GetCount(), 2);
        const auto clean = [&flags] {
            for (int i = 0; i < flags.GetCount(); ++i)
                flags.GetItem(i).SetClean();
        };
        const auto anyDirty = [&flags] {
            for (int i = 0; i < flags.GetCount(); ++i)
                if (flags.GetItem(i).IsDirty())
                    return true;
            return false;
        };
        clean();
        module->UpdateOutputObjects();
        EXPECT_FALSE(anyDirty());

        Run(*module, ModuleTest::Noise(256, 1));
        SetParams(*module, RingingValues());
        module->UpdateOutputObjects();
        EXPECT_FALSE(anyDirty());

        std::vector<double> changed = RingingValues();
        changed[GetParam().family == EFamily::kThreeParams && changed[0] < 3.0 ? 1 : 0] = 1500.0;
        SetParams(*module, changed);
        module->UpdateOutputObjects();
        EXPECT_TRUE(flags.GetItem(0).IsDirty());
        EXPECT_TRUE(flags.GetItem(1).IsDirty());
    }

    // A clone carries the source's memories and values: once both have their parameters they sound alike.
    TEST_P(FilterModulesBehaviour, CloneProcessesLikeItsSource)
    {
        std::unique_ptr<DSP::IFilter> module = Make(2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(96000.0, 128);
        SetRinging(harness);
        harness.Process({ModuleTest::Noise(1000, 1), ModuleTest::Noise(1000, 2)});

        std::unique_ptr<DSP::IFilter> clone(module->Clone());
        EXPECT_STREQ(clone->GetProductInfo().GetName(), module->GetProductInfo().GetName());
        SetParams(*module, RingingValues());
        SetParams(*clone, RingingValues());
        const CSignals input = {ModuleTest::Noise(2000, 3), ModuleTest::Noise(2000, 4)};
        const CSignals fromSource = harness.Process(input);
        PellamTest::CTestChannels in(2, 2000);
        PellamTest::CTestChannels out(2, 2000);
        in[0] = input[0];
        in[1] = input[1];
        RunBlock(*clone, in, out, 0, 2000, nullptr);
        EXPECT_EQ(out[0], fromSource[0]);
        EXPECT_EQ(out[1], fromSource[1]);
    }

    // Both parameters swept over their whole range at audio rate, by linear ramps and by ramps of two orders,
    // keep every module finite at every rate, up to 22 kHz at 8 kHz.
    TEST_P(FilterModulesBehaviour, StaysFiniteThroughSweepsAtEveryRate)
    {
        for (const double rate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0})
        {
            SCOPED_TRACE(rate);
            std::unique_ptr<DSP::IFilter> module = Make(2);
            const auto& params = module->GetParamsInfo();
            const double lows[2] = {params.GetItem(0).GetMin(), params.GetItem(1).GetMin()};
            const double highs[2] = {params.GetItem(0).GetMax(), params.GetItem(1).GetMax()};

            // Linear ramps, frequency and second parameter at different paces, in blocks of varied sizes.
            ModuleTest::CModuleHarness harness(*module);
            harness.Init(rate, 512);
            harness.SetBlockSizes({512, 67, 300, 1});
            const CSignals noise = {ModuleTest::Noise(6000, 1), ModuleTest::Noise(6000, 2)};
            for (int sweep = 0; sweep < 4; ++sweep)
            {
                harness.RampParam(0, sweep % 2 == 0 ? highs[0] : lows[0], 1500);
                harness.RampParam(1, sweep % 2 == 0 ? highs[1] : lows[1], 2600);
                const CSignals out = harness.Process(noise);
                for (const CSignal& channel : out)
                    for (std::size_t n = 0; n < channel.size(); ++n)
                        ASSERT_TRUE(std::isfinite(channel[n])) << "linear sweep " << sweep << ", sample " << n;
            }

            // Two orders: from one end to the other along a parabola within each block.
            constexpr int kBlock = 1024;
            PellamTest::CTestChannels in(2, kBlock);
            PellamTest::CTestChannels out(2, kBlock);
            in[0] = ModuleTest::Noise(kBlock, 7);
            in[1] = ModuleTest::Noise(kBlock, 8);
            CTestVariations variations(*module);
            for (int sweep = 0; sweep < 6; ++sweep)
            {
                const std::vector<double> from =
                    sweep % 2 == 0 ? std::vector<double>{lows[0], lows[1]} : std::vector<double>{highs[0], highs[1]};
                const std::vector<double> to =
                    sweep % 2 == 0 ? std::vector<double>{highs[0], highs[1]} : std::vector<double>{lows[0], lows[1]};
                std::vector<double> second(2);
                for (int i = 0; i < 2; ++i)
                    second[i] = 2.0 * (to[i] - from[i]) / (static_cast<double>(kBlock) * kBlock);
                CTestVariations::Set(variations.m_start, from);
                CTestVariations::Set(variations.m_end, to);
                // Steps for every parameter, 0 for those beyond the first two.
                std::vector<double> first = {second[0] * 0.5, second[1] * 0.5};
                first.resize(static_cast<std::size_t>(params.GetCount()), 0.0);
                second.resize(first.size(), 0.0);
                variations.SetEntries({first, second});
                RunBlock(*module, in, out, 0, kBlock, &variations);
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < kBlock; ++n)
                        ASSERT_TRUE(std::isfinite(out[c][n])) << "sweep of two orders " << sweep << ", sample " << n;
            }
        }
    }

    // Many blocks of every size with ramps of both parameters allocate nothing, take no lock, throw nothing and
    // do no I/O.
    TEST_P(FilterModulesBehaviour, RampingBlocksAreRealTimeSafe)
    {
        std::unique_ptr<DSP::IFilter> module = Make(2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(44100.0, 512);
        harness.SetBlockSizes({512, 1, 13, 256, 511});
        harness.SetSilentBlocks(true);
        const auto& params = module->GetParamsInfo();
        const CSignals noise = {ModuleTest::Noise(8000, 1), ModuleTest::Noise(8000, 2)};
        for (int round = 0; round < 6; ++round)
        {
            const bool up = round % 2 == 0;
            harness.RampParam(0, up ? params.GetItem(0).GetMax() : params.GetItem(0).GetMin(), 7000);
            harness.RampParam(1, up ? params.GetItem(1).GetMax() : params.GetItem(1).GetMin(), 5000);
            harness.Process(noise);
            harness.ProcessSilence(3000);
            harness.UpdateOutputs();
        }
        EXPECT_GT(harness.GetBlocksCount(), 100);
        EXPECT_TRUE(harness.GetRealTimeCounts().IsClean())
            << harness.GetRealTimeCounts().allocations << " allocations, " << harness.GetRealTimeCounts().locks
            << " locks, " << harness.GetRealTimeCounts().throws << " throws, " << harness.GetRealTimeCounts().io
            << " I/O calls";
    }

    INSTANTIATE_TEST_SUITE_P(EveryModule, FilterModulesBehaviour, ::testing::ValuesIn(ModuleKinds()), Name);

    // ---- The kernels' memories ----

    // A value a recursion keeps must be 0 or at least 2^-1021: below that the arithmetic would run on
    // subnormals as a decay dies away, which the float outputs alone would not show.
    bool IsKeepable(double value)
    {
        return value == 0.0 || std::fabs(value) >= std::ldexp(1.0, -1021);
    }

    bool AreKeepable(const Pellam::Audio::DSP::Algorithm::BiquadSectionState<double>& m)
    {
        return IsKeepable(m.x1) && IsKeepable(m.x2) && IsKeepable(m.y1) && IsKeepable(m.y2);
    }

    // A resonance at a quarter of the sample rate whose poles lie at radius 0.9: from an impulse it reaches
    // 2^-1021 after some 6700 samples.
    constexpr double kRadius = 0.9;
    const Pellam::Audio::DSP::Algorithm::BiquadSection<double> kResonator = {1.0, 0.0, 0.0, 0.0, -kRadius* kRadius};
    constexpr int kDecaySamples = 12000;
    // Blocks of the plain loops, so that the memories can be looked at between them.
    constexpr int kPlainBlock = 7;

    TEST(FilterModulesKernels, BiquadKeepsNoSubnormalInItsMemories)
    {
        Pellam::Audio::DSP::Algorithm::BiquadFilterProc frames(1);
        frames.m_coefficients = kResonator;
        for (int n = 0; n < kDecaySamples; ++n)
        {
            double frame = n == 0 ? 1.0 : 0.0;
            frames.ProcessFrame(&frame);
            ASSERT_TRUE(AreKeepable(frames.m_memories[0])) << "sample " << n;
        }
        EXPECT_EQ(frames.m_memories[0].y1, 0.0);

        Pellam::Audio::DSP::Algorithm::BiquadFilterProc plain(1);
        plain.m_coefficients = kResonator;
        CSignal input(kPlainBlock, 0.0f);
        CSignal output(kPlainBlock);
        for (int first = 0; first < kDecaySamples; first += kPlainBlock)
        {
            input[0] = first == 0 ? 1.0f : 0.0f;
            plain.ProcessChannel(0, input.data(), output.data(), kPlainBlock);
            ASSERT_TRUE(AreKeepable(plain.m_memories[0])) << "block at " << first;
        }
        EXPECT_EQ(plain.m_memories[0].y1, 0.0);
    }

    // The same through the Butterworth kernel with both blended stages in use: the last section at half
    // weight and the first-order stage at half weight.
    TEST(FilterModulesKernels, ButterworthKeepsNoSubnormalInItsMemories)
    {
        using CCascade = Pellam::Audio::DSP::Algorithm::ButterworthFilterProc<double>;
        const auto make = [] {
            CCascade cascade(1, 4);
            cascade.m_Sections[0] = kResonator;
            cascade.m_Sections[1] = kResonator;
            cascade.m_FirstOrder = {0.5, 0.5, kRadius};
            cascade.m_LastSectionWeight = 0.5;
            cascade.m_FirstOrderWeight = 0.5;
            return cascade;
        };
        const auto keepable = [](const CCascade::CState& state) {
            for (int s = 0; s < state.m_Sections.GetCount(); ++s)
                if (!AreKeepable(state.m_Sections[s]))
                    return false;
            return IsKeepable(state.m_FirstOrder.x1) && IsKeepable(state.m_FirstOrder.y1);
        };

        CCascade frames = make();
        for (int n = 0; n < kDecaySamples; ++n)
        {
            double x = n == 0 ? 1.0 : 0.0;
            frames.ProcessSample(frames.m_States[0], x);
            ASSERT_TRUE(keepable(frames.m_States[0])) << "sample " << n;
        }
        EXPECT_EQ(frames.m_States[0].m_Sections[1].y1, 0.0);
        EXPECT_EQ(frames.m_States[0].m_FirstOrder.y1, 0.0);

        CCascade plain = make();
        CSignal input(kPlainBlock, 0.0f);
        for (int first = 0; first < kDecaySamples; first += kPlainBlock)
        {
            input[0] = first == 0 ? 1.0f : 0.0f;
            plain.ProcessChannel(
                plain.m_States[0], input.data(), [](int, double) {}, kPlainBlock);
            ASSERT_TRUE(keepable(plain.m_States[0])) << "block at " << first;
        }
        EXPECT_EQ(plain.m_States[0].m_FirstOrder.y1, 0.0);
    }

    // The phase shifter's whole "Amount" travel, 0 to 100 within a block and back, runs 50 sections at the top
    // without allocating.
    TEST(FilterModulesRealTime, PhaseShifterRampsItsWholeAmount)
    {
        std::unique_ptr<DSP::IFilter> module = FindKind("phase shifter").make(2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(48000.0, 1024);
        harness.SetParam(0, 1000.0);
        const CSignals noise = {ModuleTest::Noise(4096, 1), ModuleTest::Noise(4096, 2)};
        for (int round = 0; round < 4; ++round)
        {
            harness.RampParam(1, round % 2 == 0 ? 100.0 : 0.0, 1024);
            const CSignals out = harness.Process(noise);
            for (const CSignal& channel : out)
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample));
        }
        EXPECT_TRUE(harness.GetRealTimeCounts().IsClean());
    }
} // namespace FilterModulesBehaviourTest
