// Faults first heard by rendering the dual-mono and stereo bundles as a user would, each run through the product as
// a host runs it: non-finite input on one channel or both, the first silent block after sound, switches loaded
// before the first block, layout changes during playback.

#include "VariantTestSupport.h"

#include "Pellam/Audio/DSP/CCrossoverBank.h"
#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace VariantSoundFaultsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using namespace VariantTestSupport;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    // 100 ms: the crossover network has settled.
    constexpr int kSettling = 4800;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int kBandStride = kStripParamsCount + 5;
    constexpr int BandParam(int band, int offset)
    {
        return ProcessorParam(kCoreFirst + 1 + band * kBandStride + offset);
    }
    constexpr int kSolo = 2;
    constexpr int kGain = 3;
    constexpr int kFrequency = 3 + kStripParamsCount;

    CPair Program(int length)
    {
        CPair pair = {Noise(length, 21), Noise(length, 22)};
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                pair[c][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.4 * pair[c][static_cast<std::size_t>(i)] +
                                       0.25 * std::sin(6.283185307179586 * (110.0 + 50.0 * c) * i / kRate));
        return pair;
    }

    bool AllFinite(const CPair& pair)
    {
        for (const std::vector<float>& channel : pair)
            if (!std::all_of(channel.begin(), channel.end(), [](float x) { return std::isfinite(x); }))
                return false;
        return true;
    }

    int BackOnFrom(const CPair& output, const CPair& reference, double tolerance)
    {
        int from = 0;
        for (int c = 0; c < 2; ++c)
        {
            int channelFrom = static_cast<int>(output[c].size());
            while (channelFrom > 0 &&
                   std::fabs(static_cast<double>(output[c][static_cast<std::size_t>(channelFrom) - 1]) -
                             reference[c][static_cast<std::size_t>(channelFrom) - 1]) <= tolerance)
                --channelFrom;
            from = std::max(from, channelFrom);
        }
        return from;
    }

    // A NaN in one channel used to poison the other for good. Now bad samples are heard as silence and both
    // channels are back on the clean render within the settling time; the other channel hardly hears it.
    TEST(VariantNonFiniteInputTest, BothChannelsReturnToTheCleanRenderWithinTheSettlingTime)
    {
        struct CFault
        {
            const char* what;
            bool left;
            bool right;
            int count;
            float value;
        };
        const CFault faults[] = {
            {"one NaN on the left only", true, false, 1, kNaN},
            {"one +Inf on the right only", false, true, 1, kInf},
            {"a block of NaN on the left only", true, false, kBlock, kNaN},
            {"one NaN on both", true, true, 1, kNaN},
        };
        constexpr int kLength = 48000;
        constexpr int kAt = 40 * kBlock;
        const CPair input = Program(kLength);
        SInstance cleanInstance(kRate, kBlock);
        const CPair clean = RunThrough(cleanInstance.Processor(), input, {kBlock});
        for (const CFault& fault : faults)
        {
            SCOPED_TRACE(fault.what);
            CPair faulty = input;
            if (fault.left)
                std::fill_n(faulty[0].begin() + kAt, fault.count, fault.value);
            if (fault.right)
                std::fill_n(faulty[1].begin() + kAt, fault.count, fault.value);
            SInstance instance(kRate, kBlock);
            const CPair output = RunThrough(instance.Processor(), faulty, {kBlock});
            EXPECT_TRUE(AllFinite(output));
            EXPECT_LE(BackOnFrom(output, clean, 1e-6), kAt + fault.count + kSettling);
            // The channels meet only in pan laws whose far side is nearly zero: what the other channel hears of
            // a silenced sample lies far below the tolerance.
            if (fault.left != fault.right)
            {
                const int other = fault.left ? 1 : 0;
                for (std::size_t i = 0; i < output[other].size(); ++i)
                    ASSERT_NEAR(output[other][i], clean[other][i], 1e-6) << i;
            }
        }
    }

    std::vector<float> Dithered(std::vector<float> input, unsigned seed)
    {
        for (float& x : input)
        {
            seed = seed * 1664525u + 1013904223u;
            x += (seed & 0x100u) != 0 ? 1e-9f : -1e-9f;
        }
        return input;
    }

    // Sound then silence equals the render with a dither of 1e-9, which keeps every block out of the silent path.
    TEST(VariantSilenceTest, SoundThenSilenceEqualsTheDitheredRender)
    {
        constexpr int kLength = 48000;
        CPair burst = {std::vector<float>(kLength, 0.0f), std::vector<float>(kLength, 0.0f)};
        burst[0][500] = 1.0f;
        for (int i = 0; i < 4800; ++i)
            burst[1][static_cast<std::size_t>(i)] =
                0.5f * static_cast<float>(std::sin(6.283185307179586 * 60.0 * i / kRate));
        CPair outputs[2];
        for (int run = 0; run < 2; ++run)
        {
            SInstance instance(kRate, kBlock);
            instance.Processor().SetParamValue(BandParam(0, kGain), 30.0);
            const CPair input = run == 0 ? burst : CPair{Dithered(burst[0], 3), Dithered(burst[1], 4)};
            outputs[run] = RunThrough(instance.Processor(), input, {kBlock});
        }
        double largest = 0.0;
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < outputs[0][c].size(); ++i)
                largest = std::max(largest, std::fabs(static_cast<double>(outputs[0][c][i]) - outputs[1][c][i]));
        EXPECT_LE(largest, 1e-6);
    }

    // A band soloed in a loaded state is not heard for the first 20 ms: values applied before the first block
    // start at their targets.
    TEST(VariantFirstBlockTest, ABandSoloedInALoadedStateIsNotHeard)
    {
        SInstance source(kRate, kBlock);
        source.Processor().SetParamValue(kBands, 2.0);
        source.Processor().SetParamValue(BandParam(0, kFrequency), 1000.0);
        source.Processor().SetParamValue(BandParam(1, kSolo), 1.0);
        Pellam::Serialization::CXmlDataObject saved("Preset", 0);
        ASSERT_TRUE(InternalsOf(*source.plugin).SaveState(saved));
        char* text = nullptr;
        ASSERT_TRUE(saved.SaveToString(text));
        const std::unique_ptr<char[]> owned(text);

        SInstance target(kRate, kBlock);
        Pellam::Serialization::CXmlDataObject document("Preset", 0);
        ASSERT_TRUE(document.LoadFromString(text, -1));
        ASSERT_TRUE(InternalsOf(*target.plugin).LoadState(document));
        target.Processor().Init(kRate, StereoSettings(kBlock));
        std::vector<float> sine(9600);
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 60.0 * static_cast<double>(i) / kRate));
        const CPair output = RunThrough(target.Processor(), {sine, sine}, {kBlock});
        double largest = 0.0;
        for (const std::vector<float>& channel : output)
            for (float sample : channel)
                largest = std::max(largest, std::fabs(static_cast<double>(sample)));
        EXPECT_LT(largest, 0.01);
    }

    // The largest step between neighbouring samples of a stretch of both channels, and its energy above 6 kHz.
    void StepAndHighEnergy(const CPair& output, int first, int count, double& step, double& energy)
    {
        step = 0.0;
        energy = 0.0;
        for (const std::vector<float>& channel : output)
        {
            Pellam::Audio::DSP::Algorithm::LinkwitzRileyCrossoverProc<double> highPass(16);
            highPass.SetOrder(8);
            highPass.SetFrequency(6.283185307179586 * 6000.0 / kRate);
            Pellam::Audio::DSP::CCrossoverStates states;
            states.m_LowPass1.Setup(8);
            states.m_LowPass2.Setup(8);
            states.m_AllPass.Setup(8);
            for (int i = 0; i < first + count; ++i)
            {
                const double x = channel[static_cast<std::size_t>(i)];
                double v = x;
                highPass.m_LowPass.ProcessSample(states.m_LowPass1, v);
                highPass.m_LowPass.ProcessSample(states.m_LowPass2, v);
                double a = x;
                highPass.m_AllPass.ProcessSample(states.m_AllPass, a);
                if (i < first)
                    continue;
                step = std::max(step, std::fabs(x - channel[static_cast<std::size_t>(i) - 1]));
                energy += (a - v) * (a - v);
            }
        }
    }

    // A change of the band count during playback cross-fades from the previous network to the new one: the step
    // stays within twice the 200 Hz sine's own, the energy above 6 kHz within ten times the steady level.
    TEST(VariantLayoutChangeTest, BandCountChangesDuringPlaybackDoNotClick)
    {
        constexpr int kChangeAt = 40 * kBlock;
        constexpr int kSpan = 1536;
        std::vector<float> sine(static_cast<std::size_t>(kChangeAt + 4 * kSpan));
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * 200.0 * static_cast<double>(i) / kRate));
        const double ownStep = 0.5 * 6.283185307179586 * 200.0 / kRate;
        for (const auto& [from, to] : {std::pair<double, double>{4.0, 7.0}, std::pair<double, double>{7.0, 1.0}})
        {
            SCOPED_TRACE(::testing::Message() << "bands " << from << " to " << to);
            SInstance instance(kRate, kBlock);
            instance.Processor().SetParamValue(kBands, from);
            const std::vector<float> head(sine.begin(), sine.begin() + kChangeAt);
            const std::vector<float> tail(sine.begin() + kChangeAt, sine.end());
            CPair output = RunThrough(instance.Processor(), {head, head}, {kBlock});
            instance.Processor().SetParamValue(kBands, to);
            const CPair rest = RunThrough(instance.Processor(), {tail, tail}, {kBlock});
            for (int c = 0; c < 2; ++c)
                output[c].insert(output[c].end(), rest[c].begin(), rest[c].end());
            double step = 0.0;
            double energy = 0.0;
            double steadyStep = 0.0;
            double steadyEnergy = 0.0;
            StepAndHighEnergy(output, kChangeAt, kSpan, step, energy);
            StepAndHighEnergy(output, kChangeAt - kSpan, kSpan, steadyStep, steadyEnergy);
            EXPECT_LE(step, 2.0 * ownStep);
            EXPECT_LE(energy, 10.0 * steadyEnergy) << energy / steadyEnergy << " times the steady level";
        }
    }
} // namespace VariantSoundFaultsTest
