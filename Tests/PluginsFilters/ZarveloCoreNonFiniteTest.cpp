/*
 * Feeds NaN and infinity to the multiband core, through its inputs and through a hosted plug-in,
 * and checks that the output, the meters, the replaced-sample counter, the message log and the
 * heap show no lasting trace. The recovery tests make a clean and a faulty run on separate new
 * cores with the same settings and the same repeatable signal, so only the fault can make them
 * differ, and then measure from where the two agree again. The other tests keep one core over many
 * blocks, since they look at what one block leaves for the next.
 */
#include "PluginsFilters/ZarveloCoreTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/System/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ZarveloCoreNonFiniteTest
{
    using namespace MixerTest;

    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    // The network has settled 100 ms after a disturbance.
    constexpr int kSettling = 4800;
    // 19200 samples are exactly 75 blocks of 256. The plug-in test copies whole blocks out of the
    // signal, so a length that is no multiple of kBlock would make its last copy read past the
    // end.
    constexpr int kLength = 4 * 4800;
    constexpr int kFaultAt = 4000;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    // Noise at about -12 dBFS with a 60 Hz sine under it, so that every band carries sound.
    std::vector<float> Signal(int length)
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        unsigned seed = 77;
        for (int i = 0; i < length; ++i)
        {
            // The fixed start value and the wrap-around of unsigned arithmetic give the same
            // samples on every call, so separate renders can be compared sample by sample.
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly; divided by 2^24 and shifted
            // down, the noise runs from -0.5 to just under 0.5.
            const float noise = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            samples[static_cast<std::size_t>(i)] =
                0.25f * noise + 0.25f * static_cast<float>(std::sin(6.283185307179586 * 60.0 * i / kRate));
        }
        return samples;
    }

    // Five bands with a steeper and a shallower crossover and gains, as a user sets them.
    std::unique_ptr<CCoreFixture> MakeCore(int configuration = CMixerChannel::kMono)
    {
        auto fixture = std::make_unique<CCoreFixture>(kRate, configuration, kBlock);
        fixture->SetBands(5);
        fixture->SetSlope(1, 4);
        fixture->SetSlope(2, 1);
        fixture->SetGain(1, 6.0);
        fixture->SetGain(3, -9.0);
        fixture->Apply();
        return fixture;
    }

    struct CRender
    {
        std::vector<float> output;
        std::int64_t replaced;
    };

    // The number of input vectors must fit the configuration: one for kMono, two for
    // kMonoSideChain with the side chain second. Each needs kLength samples, the length the
    // channels are made for.
    CRender Render(const std::vector<std::vector<float>>& input, int configuration = CMixerChannel::kMono)
    {
        std::unique_ptr<CCoreFixture> fixture = MakeCore(configuration);
        const int channels = static_cast<int>(input.size());
        CChannels inputs(channels, kLength), outputs(1, kLength);
        for (int c = 0; c < channels; ++c)
            inputs[c] = input[static_cast<std::size_t>(c)];
        RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
        return {outputs[0], fixture->m_core->GetNonFiniteInputCount()};
    }

    bool AllFinite(const std::vector<float>& samples)
    {
        for (float sample : samples)
            if (!std::isfinite(sample))
                return false;
        return true;
    }

    // The first sample from which the output stays within tolerance of the clean render.
    int BackOnCleanFrom(const std::vector<float>& output, const std::vector<float>& clean, double tolerance)
    {
        // Walks back from the end, so a brief touch of the clean render in mid-recovery does not
        // count. If the last deviation is at index 6 of 10 samples the result is 7; 0 means no
        // deviation at all, and the full size means the last sample is still off. A NaN fails the
        // comparison and so counts as a deviation.
        int from = static_cast<int>(output.size());
        while (from > 0 && std::fabs(static_cast<double>(output[static_cast<std::size_t>(from) - 1]) -
                                     clean[static_cast<std::size_t>(from) - 1]) <= tolerance)
            --from;
        return from;
    }

    struct CFault
    {
        const char* what;
        int channel;
        int count;
        float value;
    };

    // A non-finite input sample never reaches a memory: it is heard as silence, counted, and the output is back
    // on the clean render within the network's settling time after the last bad sample.
    TEST(ZarveloCoreNonFiniteTest, BadInputSamplesAreSilencedAndTheOutputReturnsToTheCleanRender)
    {
        const CFault faults[] = {
            {"one NaN", 0, 1, kNaN},
            {"one +Inf", 0, 1, kInf},
            {"one -Inf", 0, 1, -kInf},
            {"a block of NaN", 0, kBlock, kNaN},
            {"NaN on the side chain only", 1, 1, kNaN},
        };
        const std::vector<float> signal = Signal(kLength);
        const std::vector<float> sideChain(static_cast<std::size_t>(kLength), 0.125f);
        const CRender clean = Render({signal, sideChain}, CMixerChannel::kMonoSideChain);
        ASSERT_TRUE(AllFinite(clean.output));
        EXPECT_EQ(clean.replaced, 0);
        for (const CFault& fault : faults)
        {
            SCOPED_TRACE(fault.what);
            std::vector<std::vector<float>> input = {signal, sideChain};
            // A block-aligned start, so that "a block of NaN" is one whole block.
            const int first = kFaultAt / kBlock * kBlock;
            std::fill_n(input[static_cast<std::size_t>(fault.channel)].begin() + first, fault.count, fault.value);
            const CRender faulty = Render(input, CMixerChannel::kMonoSideChain);
            EXPECT_TRUE(AllFinite(faulty.output));
            // The counter goes up per sample, not per block, and covers the side chain too: the
            // block of NaN must give 256.
            EXPECT_EQ(faulty.replaced, fault.count);
            const int back = BackOnCleanFrom(faulty.output, clean.output, 1e-6);
            EXPECT_LE(back, first + fault.count + kSettling);
            if (fault.channel == 1)
            {
                EXPECT_EQ(back, 0) << "the side chain does not reach the band's sound";
            }
            // The output can be back before the fault ends, as with the side chain, where back is
            // 0, so the difference is held at zero.
            RecordProperty(std::string(fault.what) + ": samples to recover within 1e-6",
                           std::max(back - first - fault.count, 0));
        }
    }

    // A NaN from a band's hosted plug-in goes out with its block, but the crossover memories and the strip's
    // meters it reached start again from silence: the next blocks are clean.
    TEST(ZarveloCoreNonFiniteTest, ABandFilterThatPutsOutNaNForABlockLeavesNothingBehind)
    {
        const std::vector<float> signal = Signal(kLength);
        std::vector<float> clean;
        std::vector<float> faulty;
        // Both rounds host the plug-in, so the two runs differ in its gain for one block and in
        // nothing else.
        for (const bool fault : {false, true})
        {
            std::unique_ptr<CCoreFixture> fixture = MakeCore();
            auto plugin = std::make_shared<CFakePlugin>(1, 1);
            fixture->SetPlugin(1, 0, plugin);
            fixture->Apply();
            CChannels inputs(1, kBlock), outputs(1, kBlock);
            std::vector<float>& output = fault ? faulty : clean;
            for (int first = 0; first < kLength; first += kBlock)
            {
                std::copy_n(signal.begin() + first, kBlock, inputs[0].begin());
                // Set before every block: the gain is NaN for the block at 4000 / 256 * 256 = 3840
                // and goes back to 1 for the next one.
                plugin->GetProcessor().SetGain(fault && first == kFaultAt / kBlock * kBlock ? kNaN : 1.0f);
                RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
                output.insert(output.end(), outputs[0].begin(), outputs[0].end());
            }
            // Read after the last block, 59 blocks past the NaN: an envelope computed from its own
            // former value would still carry it.
            const PluginsFilters::CMixerChannel& strip = fixture->m_core->GetBandFilter(1);
            EXPECT_TRUE(std::isfinite(strip.GetPeakFollower().envelope));
            EXPECT_TRUE(std::isfinite(strip.GetPeakHoldFollower().envelope));
            EXPECT_TRUE(std::isfinite(strip.GetMaxPeak()));
            EXPECT_EQ(fixture->m_core->GetNonFiniteInputCount(), 0);
        }
        const int first = kFaultAt / kBlock * kBlock;
        // The faulty block itself is left out, as its NaN may go out; the check starts at 3840 +
        // 256 = 4096.
        for (int i = first + kBlock; i < kLength; ++i)
            ASSERT_TRUE(std::isfinite(faulty[static_cast<std::size_t>(i)])) << i;
        EXPECT_LE(BackOnCleanFrom(faulty, clean, 1e-6), first + kBlock + kSettling);
    }

    // Silence, band switches and band changes after a NaN find nothing of it.
    TEST(ZarveloCoreNonFiniteTest, SilenceSwitchesAndBandChangesAfterANaNStayFinite)
    {
        std::unique_ptr<CCoreFixture> fixture = MakeCore();
        CChannels inputs(1, kBlock), outputs(1, kBlock);
        const std::vector<float> signal = Signal(kBlock);
        auto block = [&](bool sound, float fault) {
            for (int i = 0; i < kBlock; ++i)
                inputs[0][i] = sound ? signal[static_cast<std::size_t>(i)] : 0.0f;
            // Sample 17 is overwritten in every call, so 0 stands for no fault, and a silent call
            // must pass 0 to be truly silent.
            inputs[0][17] = fault;
            Pellam::Audio::DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = kBlock;
            inputs.View(0, kBlock);
            outputs.View(0, kBlock);
            if (sound)
                fixture->m_core->Process(context);
            else
                fixture->m_core->ProcessSilentInput(context);
            outputs.SettleSilentFlags(0, kBlock);
            return AllFinite(outputs[0]);
        };
        ASSERT_TRUE(block(true, kNaN));
        // Two seconds of silence.
        for (int i = 0; i < 2 * 48000 / kBlock; ++i)
            ASSERT_TRUE(block(false, 0.0f)) << i;
        for (int band = 0; band < 5; ++band)
        {
            fixture->SetSwitches(band, band % 2 == 0, false, false);
            fixture->Apply();
            ASSERT_TRUE(block(true, 0.0f)) << band;
            // The counts run 7, 6, 5, 4, 3, so each round changes the layout, and the infinity
            // sent in even rounds is still fresh when the next round sets its switches.
            fixture->SetBands(7 - band);
            fixture->Apply();
            ASSERT_TRUE(block(true, band % 2 == 0 ? kInf : 0.0f)) << band;
        }
    }

    TEST(ZarveloCoreNonFiniteTest, TheMessageLogHearsOfReplacedSamplesOnce)
    {
        std::unique_ptr<CCoreFixture> fixture = MakeCore();
        Pellam::CoreUtilities::CMemMessageLog log;
        CChannels inputs(1, kBlock), outputs(1, kBlock);
        RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
        EXPECT_FALSE(fixture->m_core->ReportNonFiniteInput(log));
        inputs[0][3] = kNaN;
        inputs[0][4] = kInf;
        RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
        EXPECT_TRUE(fixture->m_core->ReportNonFiniteInput(log));
        // The two bad samples are still in the input here, so the counter reaches 2 + 2 = 4 while
        // the log keeps its single message.
        RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
        EXPECT_FALSE(fixture->m_core->ReportNonFiniteInput(log));
        EXPECT_EQ(log.GetMessageCount(), 1);
        EXPECT_EQ(fixture->m_core->GetNonFiniteInputCount(), 4);
    }

    TEST(ZarveloCoreNonFiniteTest, BlocksWithBadSamplesAllocateNothing)
    {
        std::unique_ptr<CCoreFixture> fixture = MakeCore();
        auto plugin = std::make_shared<CFakePlugin>(1, 1);
        fixture->SetPlugin(2, 3, plugin);
        fixture->Apply();
        CChannels inputs(1, kBlock), outputs(1, kBlock);
        const std::vector<float> signal = Signal(kBlock);
        std::copy(signal.begin(), signal.end(), inputs[0].begin());
        // One block runs before the allocation counter exists, so that work done only once at the
        // start is not counted.
        RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
        PellamTest::CAllocationCounter allocations;
        for (int block = 0; block < 1000; ++block)
        {
            // The write position moves on by one sample per block and old values stay, so bad
            // samples pile up in the buffer. As 256 divided by 3 leaves 1, position 0 gets NaN at
            // block 0, -Inf at block 256 and 0.5 at block 512.
            inputs[0][block % kBlock] = block % 3 == 0 ? kNaN : (block % 3 == 1 ? -kInf : 0.5f);
            plugin->GetProcessor().SetGain(block % 7 == 0 ? kInf : 1.0f);
            RunBlocks(*fixture->m_core, inputs, outputs, kBlock);
        }
        EXPECT_EQ(allocations.GetCount(), 0);
    }
} // namespace ZarveloCoreNonFiniteTest
