/*
 * Drives a peak meter through the module harness with short hand-made signals and checks its
 * readings in decibels against values worked out from the sample rate. CMeter owns a meter and its
 * harness: a test sets parameters, feeds blocks, then calls Value, which refreshes the outputs
 * before reading one. State carries over from block to block, so the order of feeds within a test
 * matters. Some tests go round the harness and hand the meter a process context of their own, or
 * attach it to a meter bank and compare it with a meter working alone.
 */
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CMeterBank.h"
#include "Pellam/Audio/DSP/Filters/CPeakMeter.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PeakMeterTest
{
    namespace DSP = Pellam::Audio::DSP;
    using Pellam::Audio::DSP::Filters::CPeakMeter;

    constexpr double kRate = 44100.0;

    // A channel that says it is silent whatever its samples hold: shows whether the meter read them.
    class CLyingSilentStream : public DSP::IAudioStream
    {
    public:
        explicit CLyingSilentStream(float value) : m_value(value) {}
        const float* GetData() const override { return &m_value; }
        float* GetWritableData() override { return &m_value; }
        int GetSamplesCount() const override { return 64; }
        // A stride of 0 lets the single float stand for 64 samples, since a step through the data
        // stays on the same address.
        int GetStride() const override { return 0; }
        bool IsSilent() const override { return true; }
        // The flag is ignored, so the stream goes on reporting silence whatever its user sets.
        void SetSilent(bool) override {}

    private:
        float m_value;
    };

    class CLyingStreams : public Pellam::Containers::IVector<DSP::IAudioStream>
    {
    public:
        explicit CLyingStreams(float value) : m_stream(value) {}
        int GetCount() const override { return 1; }
        // The index is ignored; with a count of 1 only item 0 is valid.
        const DSP::IAudioStream& GetItem(int) const override { return m_stream; }
        DSP::IAudioStream& GetItem(int) override { return m_stream; }

    private:
        CLyingSilentStream m_stream;
    };

    // A meter of the product's set-up, initialised at 44100 Hz with the defaults.
    struct CMeter
    {
        // The meter is built before the harness that takes it, because members are initialised in
        // the order they are declared. Swapping the two declarations would hand the harness an
        // unbuilt meter.
        explicit CMeter(int channels = 1) : meter(MakeRecord(channels)), harness(meter) { harness.Init(kRate, 4096); }

        // Static because it runs in the initialiser list, before the members exist.
        static CPeakMeter::Create MakeRecord(int channels)
        {
            CPeakMeter::Create create;
            create.channelsCount = channels;
            return create;
        }

        double Value(int channel, int kind)
        {
            // Outputs are refreshed here on purpose: a test that read the values directly could
            // see those of an earlier block. They are laid out channel by channel, so with four
            // outputs per channel, kind 2 of channel 1 is at 1 × 4 + 2 = 6.
            harness.UpdateOutputs();
            return meter.GetOutputParamsValues().GetValue(channel * CPeakMeter::kOutputsPerChannel + kind);
        }

        // Passes a single channel, so it suits one-channel meters; tests with two channels call
        // the harness themselves.
        void Feed(const ModuleTest::CSignal& signal) { harness.Process({signal}); }

        CPeakMeter meter;
        ModuleTest::CModuleHarness harness;
    };

    TEST(PeakMeterTest, DescribesItsParametersAndFourOutputsPerChannel)
    {
        CPeakMeter::Create create;
        create.channelsCount = 2;
        const CPeakMeter meter(create);
        EXPECT_STREQ(meter.GetProductInfo().GetName(), "Peak Meter");
        EXPECT_STREQ(meter.GetProductInfo().GetDescription(), "Peak Level Meter");
        EXPECT_EQ(meter.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(meter.GetProcessInfo().GetOutputsInfo().GetCount(), 0);

        const char* params[] = {"Attack",           "Hold",       "Release",       "Meter Hold",
                                "Hold Reset Speed", "Clip Reset", "Max Peak Reset"};
        // The count is asserted first because the loop indexes both the parameter list and the
        // array of names by it.
        ASSERT_EQ(meter.GetParamsInfo().GetCount(), CPeakMeter::kParamsCount);
        for (int i = 0; i < CPeakMeter::kParamsCount; ++i)
            EXPECT_STREQ(meter.GetParamsInfo().GetItem(i).GetName(), params[i]);
        EXPECT_EQ(meter.GetParamsInfo().GetItem(CPeakMeter::kClipReset).GetType(), 3);

        const char* outputs[] = {"Peak(1)", "Peak Hold(1)", "Peak Max(1)", "Clipped(1)",
                                 "Peak(2)", "Peak Hold(2)", "Peak Max(2)", "Clipped(2)"};
        ASSERT_EQ(meter.GetOutputParamsInfo().GetCount(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_STREQ(meter.GetOutputParamsInfo().GetItem(i).GetName(), outputs[i]);
        // Output 2 is the maximum of the first channel. Its range goes up to 10 dB, as it can show
        // levels over full scale where the peak and the held peak stop at 0.
        EXPECT_EQ(meter.GetOutputParamsInfo().GetItem(2).GetMax(), 10.0);
        EXPECT_EQ(meter.GetOutputParamsValues().GetCount(), 8);
        EXPECT_EQ(meter.GetPrivateOutputParamsValues().GetCount(), 0);
        // ToText allocates the string and leaves it to the caller, who frees it with delete[].
        char* text = nullptr;
        meter.GetOutputParamsInfo().GetItem(3).GetValueToText()->ToText(1.0, text);
        EXPECT_STREQ(text, "Clip");
        delete[] text;

        create.channelsCount = 1;
        // Private outputs move from the public list to the private one, which leaves the public
        // lists empty. With one channel the names also lose their channel number.
        create.privateOutputs = true;
        const CPeakMeter privateMeter(create);
        EXPECT_EQ(privateMeter.GetOutputParamsInfo().GetCount(), 0);
        EXPECT_EQ(privateMeter.GetOutputParamsValues().GetCount(), 0);
        ASSERT_EQ(privateMeter.GetPrivateOutputParamsInfo().GetCount(), 4);
        EXPECT_STREQ(privateMeter.GetPrivateOutputParamsInfo().GetItem(0).GetName(), "Peak");
        EXPECT_EQ(privateMeter.GetPrivateOutputParamsValues().GetCount(), 4);
    }

    TEST(PeakMeterTest, DefaultsReleaseTwentyDecibelsIn400MsAndHoldThePeakFor1500Ms)
    {
        CMeter m;
        // The impulse is followed by 17640 samples, which is 0.4 × 44100, so the reading falls
        // exactly on the 400 ms point.
        ModuleTest::CSignal signal = ModuleTest::Impulse(1 + 17640, 0);
        m.Feed(signal);
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeak), -20.0, 1e-6);
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeakHold), 0.0);

        // The held peak stays for 66150 samples after the peak, then falls 15 dB per second.
        m.Feed(ModuleTest::Silence(66150 - 17640));
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeakHold), 0.0);
        m.Feed(ModuleTest::Silence(1));
        EXPECT_LT(m.Value(0, CPeakMeter::kPeakHold), 0.0);
        // With the one sample before, the fall has run for 44100 samples, or one second, hence 15
        // dB.
        m.Feed(ModuleTest::Silence(44099));
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakHold), -15.0, 0.01);
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeakMax), 0.0);
    }

    TEST(PeakMeterTest, ClampsToTheCeilingsAndReadsTheFloorBelowIt)
    {
        CMeter m;
        // An amplitude of about 1.995, 6 dB over full scale: the moving meters stop at their
        // ceiling of 0 while the maximum shows the real level.
        m.Feed({static_cast<float>(std::pow(10.0, 6.0 / 20.0))});
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeak), 0.0);
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeakHold), 0.0);
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), 6.0, 1e-6);

        CMeter quiet;
        // 0.0005 is about -66 dB, below the floor, so the meter reads exactly -60.
        quiet.Feed(ModuleTest::Constant(100, 0.0005f));
        EXPECT_EQ(quiet.Value(0, CPeakMeter::kPeak), -60.0);
        EXPECT_EQ(quiet.Value(0, CPeakMeter::kClipped), 0.0);
    }

    TEST(PeakMeterTest, ClipsAboveFullScaleUntilClipResetChanges)
    {
        CMeter m;
        // Full scale itself, of either sign, is not a clip; a sample has to go beyond it.
        m.Feed({1.0f, -1.0f});
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 0.0);
        m.Feed({-1.0001f});
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 1.0);
        m.Feed(ModuleTest::Silence(44100));
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 1.0);

        m.harness.SetParam(CPeakMeter::kClipReset, 1.0);
        m.Feed({0.5f});
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 0.0);
        // Sets the clip memory again, so that the next check can pass only if the change from 1
        // back to 0 clears it too.
        m.Feed({1.5f});
        // Going back across the middle clears the memory again.
        m.harness.SetParam(CPeakMeter::kClipReset, 0.0);
        m.Feed({0.5f});
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 0.0);
    }

    // A sample beyond full scale and the highest peak count wherever they fall in a block (the levels are taken
    // four samples at a time with the rest one by one).
    TEST(PeakMeterTest, ClipsAndPeaksCountAnywhereInABlock)
    {
        // With groups of four, 1 is a lone remainder, 4 a full group, 7 a group and three over,
        // and 13 three groups and one over.
        for (int size : {1, 4, 7, 13})
            for (int at = 0; at < size; ++at)
            {
                SCOPED_TRACE(testing::Message() << size << " samples, at " << at);
                ModuleTest::CSignal block(static_cast<std::size_t>(size), 0.25f);
                block[static_cast<std::size_t>(at)] = -0.5f;
                // A fresh meter for each position keeps a maximum or clip found at an earlier one
                // from hiding a miss.
                CMeter m;
                m.Feed(block);
                EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 0.0);
                EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), 20.0 * std::log10(0.5), 1e-9);
                // 0.5 and 1.25 are exact in binary, so the maximum can be held to 1e-9 dB. Being
                // negative, they also show that the magnitude counts.
                block[static_cast<std::size_t>(at)] = -1.25f;
                m.Feed(block);
                EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 1.0);
                EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), 20.0 * std::log10(1.25), 1e-9);
            }
    }

    TEST(PeakMeterTest, MaxPeakResetClearsTheMaximumOnEveryChange)
    {
        CMeter m;
        m.Feed({0.5f});
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), -6.02, 0.01);
        // Both directions are tried, since it is the change that resets and not the value 1.
        for (const double reset : {1.0, 0.0})
        {
            m.harness.SetParam(CPeakMeter::kMaxPeakReset, reset);
            m.Feed({0.0f});
            // The maximum restarts from what the envelope holds one sample of release later.
            EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), 20.0 * std::log10(0.5) - 20.0 / 17640, 1e-9) << reset;
            // Attack is instant by default, so this brings the envelope back to 0.5 and the second
            // pass starts from the same level as the first.
            m.Feed({0.5f});
        }
        // A reset does not touch the moving meters, and Reset does not touch the memories.
        m.Feed({1.25f});
        m.meter.Reset();
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeak), -60.0);
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeakHold), -60.0);
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 1.0);
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), 20.0 * std::log10(1.25), 1e-6);
    }

    TEST(PeakMeterTest, TailCoversTheSlowerOfReleaseAndHeldFall)
    {
        CMeter m;
        // t1 = 17640 · 3.5 = 1.4 s, t2 = 66150 + 58800 · 3 = 5.5 s.
        EXPECT_NEAR(m.meter.GetTailSize(), 5.5 * kRate, 3.0);
        m.harness.SetParam(CPeakMeter::kHoldResetSpeed, 0.0);
        m.harness.SetParam(CPeakMeter::kRelease, 3000.0);
        m.Feed({0.0f});
        // A held peak that never falls gives the release time; the cap is 10 s.
        EXPECT_EQ(m.meter.GetTailSize(), static_cast<int>(10.0 * kRate));
    }

    // At billions of hertz the longest times no longer fit a sample count: the counts saturate (the sanitizer build
    // checks every conversion) and the meter still reads and holds a peak.
    TEST(PeakMeterTest, TimesAtBillionsOfHertzSaturate)
    {
        CMeter m;
        // This rate is the largest 32-bit int, so 3000 ms comes to about 6.4 billion samples,
        // while the 500 ms hold still fits at about 1.07 billion.
        m.harness.Init(2147483647.0, 4096);
        m.harness.SetParam(CPeakMeter::kRelease, 3000.0);
        m.harness.SetParam(CPeakMeter::kHold, 500.0);
        m.harness.SetParam(CPeakMeter::kMeterHold, 3000.0);
        m.Feed(ModuleTest::Impulse(64, 0));
        EXPECT_GT(m.Value(0, CPeakMeter::kPeak), -1.0);
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeakHold), 0.0);
        // Even the 10 s cap is more samples than an int can hold at this rate, so the tail ends at
        // INT_MAX.
        EXPECT_EQ(m.meter.GetTailSize(), INT_MAX);
    }

    TEST(PeakMeterTest, SilentChannelAtTheFloorIsNotRead)
    {
        CMeter m;
        CLyingStreams lying(0.9f);
        // An empty list of outputs, not a null one: the meter writes no audio, but a null list
        // would make it ignore the block.
        PellamTest::CTestChannels none(0, 64);
        DSP::CProcessContext context;
        context.inputs = &lying;
        context.outputs = &none.GetStreams();
        context.samplesCount = 64;
        m.meter.Process(context);
        // Had the samples been read, the peak would be about -0.9 dB instead of the floor.
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeak), -60.0);

        // Above the floor it is processed, samples and all.
        m.Feed({0.5f});
        m.meter.Process(context);
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeak), 20.0 * std::log10(0.9), 1e-6);

        // Without an output list, or with too few inputs, the block is ignored.
        context.outputs = nullptr;
        // Takes the moving meters back to the floor, so that the reading below does not come from
        // the block before.
        m.meter.Reset();
        m.meter.Process(context);
        EXPECT_EQ(m.Value(0, CPeakMeter::kPeak), -60.0);
    }

    TEST(PeakMeterTest, ChannelsAreMeteredApartAndACopyKeepsTheMeters)
    {
        CMeter m(2);
        m.harness.Process({ModuleTest::Constant(10, 0.5f), ModuleTest::Constant(10, 1.5f)});
        EXPECT_NEAR(m.Value(0, CPeakMeter::kPeakMax), -6.02, 0.01);
        EXPECT_EQ(m.Value(0, CPeakMeter::kClipped), 0.0);
        EXPECT_EQ(m.Value(1, CPeakMeter::kClipped), 1.0);

        // Clone returns an object the caller owns. The copy is given no block of its own, so what
        // it reads must come from the copied state.
        std::unique_ptr<DSP::IFilter> copy(m.meter.Clone());
        copy->UpdateOutputs();
        // Index 7 is the clip flag of the second channel and index 2 the maximum of the first, one
        // memory from each.
        EXPECT_EQ(copy->GetOutputParamsValues().GetValue(7), 1.0);
        EXPECT_NEAR(copy->GetOutputParamsValues().GetValue(2), -6.02, 0.01);
    }
    TEST(PeakMeterTest, MetersInABankReadAsMetersOnTheirOwn)
    {
        struct CCase
        {
            const char* name;
            double attack;
            double hold;
            double release;
            double meterHold;
        };
        // The defaults, then ballistics the bank's vector pass hands back to the reference: a slow attack, a
        // detector hold, a held peak that falls every few blocks.
        const CCase cases[] = {{"defaults", 0.0, 0.0, 400.0, 1500.0},
                               {"slow attack", 5.0, 0.0, 400.0, 1500.0},
                               {"detector hold", 0.0, 2.0, 50.0, 1500.0},
                               {"short meter hold", 0.0, 0.0, 20.0, 3.0}};
        // Even and odd sizes are mixed because parity decides below who runs the bank; the empty
        // block takes the even path.
        const int blocks[] = {64, 1, 31, 511, 16, 0, 200};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CMeter alone(2);
            CMeter banked(2);
            DSP::CMeterBank bank;
            bank.Init(4096);
            // Lanes 3 and 4: one channel in each register of the vector pass.
            banked.meter.AttachMeterBank(&bank, 3);
            for (CMeter* m : {&alone, &banked})
            {
                m->harness.SetParam(CPeakMeter::kAttack, c.attack);
                m->harness.SetParam(CPeakMeter::kHold, c.hold);
                m->harness.SetParam(CPeakMeter::kRelease, c.release);
                m->harness.SetParam(CPeakMeter::kMeterHold, c.meterHold);
            }
            for (int round = 0; round < 6; ++round)
                for (int size : blocks)
                {
                    SCOPED_TRACE(testing::Message() << "round " << round << ", block " << size);
                    // Round 2 is loud enough to clip, round 4 is silent so that the meters fall,
                    // and the others stay below full scale. The second channel gets half the
                    // level, which keeps the lanes different.
                    const float scale = round == 2 ? 1.5f : (round == 4 ? 0.0f : 0.7f);
                    const ModuleTest::CSignals signal = {ModuleTest::Noise(size, 3u + size, scale),
                                                         ModuleTest::Noise(size, 7u + size, 0.5f * scale)};
                    // Comes straight after the loud round, so there are memories to clear. Within
                    // the round the value goes from 1 to 0 at the block of 1 and back to 1 at the
                    // block of 16, the same for both meters.
                    if (round == 3)
                        for (CMeter* m : {&alone, &banked})
                        {
                            m->harness.SetParam(CPeakMeter::kClipReset, size % 2 == 0 ? 1.0 : 0.0);
                            m->harness.SetParam(CPeakMeter::kMaxPeakReset, size % 2 == 0 ? 1.0 : 0.0);
                        }
                    alone.harness.Process(signal);
                    banked.harness.Process(signal);
                    // Every other block the owner runs the bank; otherwise reading the meters runs their lanes.
                    if (size % 2 == 0)
                    {
                        // A block with samples must leave its lane waiting in the bank; an empty
                        // one need not.
                        EXPECT_TRUE(bank.IsPending(3) || size == 0);
                        bank.Run();
                    }
                    // Compared without a tolerance: the bank has to give the very same doubles.
                    // For the odd sizes, reading the banked meter here is what gets its lanes run.
                    for (int i = 0; i < 2 * CPeakMeter::kOutputsPerChannel; ++i)
                        EXPECT_EQ(alone.Value(i / CPeakMeter::kOutputsPerChannel, i % CPeakMeter::kOutputsPerChannel),
                                  banked.Value(i / CPeakMeter::kOutputsPerChannel, i % CPeakMeter::kOutputsPerChannel))
                            << "output " << i;
                }
            // The bank is declared after the meter and so is destroyed first; detaching keeps the
            // meter from outliving a bank it is still attached to.
            banked.meter.AttachMeterBank(nullptr, 0);
        }
    }
} // namespace PeakMeterTest
