/*
 * Checks that ResampleAudioData converts audio to another sample rate and keeps the signal, the
 * channel layout and the source intact. Sources are mostly sines from MakeSineData; where a case
 * needs an unusual layout, the test rewires the streams of a CAudioData by hand before converting.
 * Conversions go through Resample, which takes ownership of the returned pointer. Results are
 * judged by sample count, by the buffer, offset and stride of their channels, and by SineError
 * against the ideal sine. The tests share nothing but constant tables, so their order does not
 * matter.
 */
#include "AudioFileTestSupport.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace ResampleAudioDataTest
{
    using namespace AudioFileTest;
    using Pellam::Audio::DSP::ResampleAudioData;

    // The unique_ptr adopts the raw pointer, so the result is freed even when an ASSERT leaves the
    // test early. A refused conversion shows up as an empty unique_ptr. Tests that name no quality
    // run at 1.
    std::unique_ptr<CAudioData> Resample(const IAudioData& source, double rate, int quality = 1)
    {
        return std::unique_ptr<CAudioData>(ResampleAudioData(source, rate, quality));
    }

    // One conversion and its expected length. The size is a literal, so a mistake in the
    // function's formula cannot be repeated in the test.
    struct SizeCase
    {
        std::int64_t frames;
        double from;
        double to;
        std::int64_t size; // round(frames × to ÷ from)
    };

    // The result is sized for the rounded count; the converter may deliver a little less, never more.
    TEST(ResampleAudioDataTest, SizesTheResultForTheRoundedCount)
    {
        // 1001 × 44100 ÷ 96000 is 459.8 and rounds to 460; 1 × 44100 ÷ 48000 is 0.92 and rounds to
        // 1. 3 × 48000 ÷ 44100 is 3.27 and rounds to 3, so a result of 4 frames fails.
        const SizeCase cases[] = {
            {44100, 44100.0, 48000.0, 48000}, {48000, 48000.0, 44100.0, 44100}, {1, 48000.0, 44100.0, 1},
            {1000, 44100.0, 22050.0, 500},    {3, 44100.0, 48000.0, 3},         {1001, 96000.0, 44100.0, 460},
        };
        for (const SizeCase& c : cases)
        {
            for (const bool interleaved : {false, true})
            {
                const auto source = MakeSineData(2, static_cast<int>(c.frames), c.from, 100.0, interleaved);
                const auto result = Resample(*source, c.to);
                ASSERT_NE(result, nullptr) << c.frames << " " << c.from << " " << c.to;
                EXPECT_EQ(result->GetSampleRate(), c.to);
                EXPECT_LE(result->GetSamplesCount(), c.size);
                // A long source may fall short by two frames at most: 1001 frames must give 458 to
                // 460. Sources of 1 or 3 frames may give nothing at all, so their lower bound is
                // 0.
                EXPECT_GE(result->GetSamplesCount(), c.frames > 100 ? c.size - 2 : 0);
                EXPECT_EQ(result->GetChannels().GetCount(), 2);
                ExpectConsistent(*result);
            }
        }
        // One second of mono gets no slack: 44100 frames must become exactly 48000.
        const auto full = Resample(*MakeSineData(1, 44100, 44100.0, 100.0, false), 48000.0);
        EXPECT_EQ(full->GetSamplesCount(), 48000);
    }

    struct LayoutCase
    {
        const char* name;
        int channels;
        bool interleaved;
    };

    // Runs each TEST_P once for every entry of kLayoutCases.
    class ResampleLayoutTest : public testing::TestWithParam<LayoutCase>
    {};

    // Both ways the signal stays the same sine, now counted at the new rate.
    TEST_P(ResampleLayoutTest, KeepsTheSignal)
    {
        const LayoutCase& c = GetParam();
        for (const auto& rates : {std::pair{44100.0, 48000.0}, std::pair{48000.0, 44100.0}})
        {
            const auto source = MakeSineData(c.channels, 20000, rates.first, 300.0, c.interleaved);
            const auto result = Resample(*source, rates.second);
            ASSERT_NE(result, nullptr);
            ExpectConsistent(*result);
            const int count = static_cast<int>(result->GetSamplesCount());
            // The first and last 500 frames are left out, because the converter lacks neighbouring
            // samples on one side there. Going down, 20000 frames become about 18375, so the
            // comparison spans 500 to 17875. Passing the channel number makes each channel answer
            // for its own signal, which exposes swapped channels.
            for (int channel = 0; channel < c.channels; ++channel)
                EXPECT_LT(SineError(result->m_channels[channel], 300.0, rates.second, channel, 500, count - 500), 1e-3)
                    << "channel " << channel;

            // One shared block, laid out like the source's, when the source is one; separate arrays otherwise.
            const bool shared = c.interleaved && c.channels > 1;
            // Only channel 0 owns a shared block; the others are views into it. With five
            // channels, channel 3 has offset 3 and stride 5 in channel 0's buffer. Mono counts as
            // separate even when it was made as one block, with offset 0 and stride 1.
            for (int channel = 0; channel < c.channels; ++channel)
            {
                const CAudioStream& stream = result->m_channels[channel];
                EXPECT_EQ(stream.m_ownsBuffer, !shared || channel == 0);
                EXPECT_EQ(stream.m_offset, shared ? channel : 0);
                EXPECT_EQ(stream.m_stride, shared ? c.channels : 1);
                if (shared)
                {
                    EXPECT_EQ(stream.m_buffer, result->m_channels[0].m_buffer);
                }
            }
        }
    }

    const LayoutCase kLayoutCases[] = {
        {"Mono", 1, false},
        {"MonoInOneBlock", 1, true},
        {"SeparateStereo", 2, false},
        {"InterleavedStereo", 2, true},
        {"InterleavedFiveChannels", 5, true},
    };

    // The names become suffixes of the test names, so GoogleTest needs them unique and made of
    // ASCII letters, digits or underscores.
    INSTANTIATE_TEST_SUITE_P(Layouts, ResampleLayoutTest, testing::ValuesIn(kLayoutCases),
                             [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

    // Channel 0 lies at offset 1 of the block and channel 1 at offset 0: each output channel keeps its own
    // signal and its own place.
    TEST(ResampleAudioDataTest, BlockWithChannelsOutOfOrderKeepsEachChannel)
    {
        auto source = MakeSineData(2, 10000, 44100.0, 300.0, true);
        float* block = source->m_channels[0].m_buffer;
        // The samples are rewritten to suit the offsets set below: frame i of channel 1 goes to 2
        // * i, that of channel 0 to 2 * i + 1. Changing the offsets alone would merely swap the
        // two signals.
        for (int i = 0; i < 10000; ++i)
        {
            block[2 * i] = SineSample(300.0, 44100.0, 1, i);
            block[2 * i + 1] = SineSample(300.0, 44100.0, 0, i);
        }
        source->m_channels[0].m_offset = 1;
        source->m_channels[1].m_offset = 0;

        const auto result = Resample(*source, 48000.0);
        ASSERT_NE(result, nullptr);
        ExpectConsistent(*result);
        // Numbering the output channels by their index would give 0 and 1 here, the wrong way
        // round.
        EXPECT_EQ(result->m_channels[0].m_offset, 1);
        EXPECT_EQ(result->m_channels[1].m_offset, 0);
        const int count = static_cast<int>(result->GetSamplesCount());
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT(SineError(result->m_channels[channel], 300.0, 48000.0, channel, 500, count - 500), 1e-3)
                << "channel " << channel;
    }

    // Two channels viewing the same samples of a block shorter than two frames per sample: the block path
    // would read past it, so they are converted one by one.
    TEST(ResampleAudioDataTest, ChannelsSharingAnOffsetAreConvertedSeparately)
    {
        const int frames = 4000;
        auto source = std::make_unique<CAudioData>();
        source->m_sampleRate = 44100.0;
        source->m_samplesCount = frames;
        source->SetChannelsCount(2);
        // Frame i lies at 2 * i, so the last of the 4000 frames is at 7998 and 7999 floats
        // suffice. A true interleaved block of two channels would take 8000.
        float* block = new float[static_cast<std::size_t>(2 * (frames - 1) + 1)];
        for (int i = 0; i < frames; ++i)
            block[2 * i] = SineSample(300.0, 44100.0, 0, i);
        // Both streams get offset 0 and stride 2 on the same array, and just the first is marked
        // as its owner.
        for (int c = 0; c < 2; ++c)
            SetStream(source->m_channels[c], block, frames, 0, 2, c == 0);

        const auto result = Resample(*source, 48000.0);
        ASSERT_NE(result, nullptr);
        ExpectConsistent(*result);
        const int count = static_cast<int>(result->GetSamplesCount());
        for (int c = 0; c < 2; ++c)
        {
            // A stride of 1 shows that the block path was not taken. Both channels are compared
            // with the signal of channel 0, since that is what both view.
            EXPECT_EQ(result->m_channels[c].m_stride, 1);
            EXPECT_LT(SineError(result->m_channels[c], 300.0, 48000.0, 0, 500, count - 500), 1e-3);
        }
    }

    // Strided and constant channels are laid out one sample after another before they are converted.
    TEST(ResampleAudioDataTest, StridedChannelsConvertLikeTheirSamples)
    {
        const int frames = 3000;
        auto plain = MakeSineData(2, frames, 44100.0, 200.0, false);
        plain->m_channels[1].SetSilent(false);
        for (int i = 0; i < frames; ++i)
            plain->m_channels[1].m_buffer[i] = 0.25f;

        auto strided = std::make_unique<CAudioData>();
        strided->m_sampleRate = 44100.0;
        strided->m_samplesCount = frames;
        strided->SetChannelsCount(2);
        // The signal sits in every third float with zeros between, 9000 floats for 3000 frames. A
        // conversion that ignored the stride would mix the zeros into the result.
        float* spread = new float[static_cast<std::size_t>(3 * frames)]();
        for (int i = 0; i < frames; ++i)
            spread[3 * i] = plain->m_channels[0].m_buffer[i];
        SetStream(strided->m_channels[0], spread, frames, 0, 3, true);
        // With a stride of 0 every frame reads the same element, so one float stands for 3000
        // frames of 0.25. The plain data spells those frames out.
        SetStream(strided->m_channels[1], new float[1]{0.25f}, frames, 0, 0, true);

        const auto expected = Resample(*plain, 48000.0);
        const auto result = Resample(*strided, 48000.0);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetSamplesCount(), expected->GetSamplesCount());
        // No tolerance is needed: once laid out, both sources feed the converter the same values,
        // so the results must be equal sample by sample.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < result->GetSamplesCount(); ++i)
                ASSERT_EQ(SampleAt(result->m_channels[c], i), SampleAt(expected->m_channels[c], i)) << c << " " << i;
        // The source is left as it was.
        EXPECT_EQ(strided->m_channels[0].m_stride, 3);
        EXPECT_EQ(strided->m_channels[1].m_buffer[0], 0.25f);
    }

    TEST(ResampleAudioDataTest, LeavesTheSourceAlone)
    {
        auto source = MakeSineData(2, 2000, 44100.0, 300.0, true);
        source->m_channels[1].SetSilent(true);
        // Copied after SetSilent, so nothing that call does to the samples is blamed on the
        // conversion. The 4000 floats are the whole block, 2000 frames of 2 channels.
        std::vector<float> before(source->m_channels[0].m_buffer, source->m_channels[0].m_buffer + 4000);
        const auto result = Resample(*source, 22050.0);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(source->m_channels[1].IsSilent());
        EXPECT_FALSE(source->m_channels[0].IsSilent());
        EXPECT_EQ(source->GetSampleRate(), 44100.0);
        EXPECT_EQ(std::vector<float>(source->m_channels[0].m_buffer, source->m_channels[0].m_buffer + 4000), before);
    }

    TEST(ResampleAudioDataTest, QualityPicksTheConverter)
    {
        const auto source = MakeSineData(1, 5000, 44100.0, 5000.0, false);
        const auto best = Resample(*source, 48000.0, 0);
        const auto medium = Resample(*source, 48000.0, 1);
        // 7 lies outside the qualities 0 to 2 and must give the same samples as 1.
        const auto other = Resample(*source, 48000.0, 7);
        const auto fastest = Resample(*source, 48000.0, 2);
        ASSERT_TRUE(best && medium && other && fastest);
        // Compares just the frames both results have, so a different length alone does not count.
        // Indexing m_buffer directly suits mono results, which have offset 0 and stride 1.
        const auto differs = [](const CAudioData& a, const CAudioData& b) {
            for (int i = 0; i < std::min(a.m_samplesCount, b.m_samplesCount); ++i)
                if (a.m_channels[0].m_buffer[i] != b.m_channels[0].m_buffer[i])
                    return true;
            return false;
        };
        EXPECT_TRUE(differs(*best, *medium));
        EXPECT_TRUE(differs(*fastest, *medium));
        EXPECT_FALSE(differs(*other, *medium));
    }

    TEST(ResampleAudioDataTest, DataWithoutSamplesStaysEmpty)
    {
        // Having no samples is not an error: the result keeps the three channels and takes the new
        // rate. Data without channels, by contrast, is refused in the next test.
        auto source = MakeSineData(3, 0, 44100.0, 100.0, false);
        const auto result = Resample(*source, 48000.0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetSamplesCount(), 0);
        EXPECT_EQ(result->GetChannels().GetCount(), 3);
        EXPECT_EQ(result->GetSampleRate(), 48000.0);
    }

    TEST(ResampleAudioDataTest, RefusesWhatCannotBeConverted)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        const auto source = MakeSineData(2, 100, 44100.0, 100.0, true);
        // The last two rates are finite and positive but 257 times the source's and a 300th of it.
        // NaN makes every ordered comparison false, so a check such as rate <= 0 does not catch
        // it.
        for (const double rate : {0.0, -48000.0, nan, infinity, 44100.0 * 257.0, 44100.0 / 300.0})
            EXPECT_EQ(Resample(*source, rate), nullptr) << rate;

        for (const double rate : {0.0, -44100.0, nan})
        {
            // The sine is built at a valid rate and the field overwritten afterwards, which leaves
            // the rate as the one thing wrong.
            auto wrongRate = MakeSineData(2, 100, 44100.0, 100.0, false);
            wrongRate->m_sampleRate = rate;
            EXPECT_EQ(Resample(*wrongRate, 48000.0), nullptr) << rate;
        }

        const CAudioData noChannels;
        CAudioData noChannelsWithRate;
        // With a valid rate and a sample count set, the lack of channels is the one reason left to
        // refuse this data.
        noChannelsWithRate.m_sampleRate = 44100.0;
        noChannelsWithRate.m_samplesCount = 100;
        EXPECT_EQ(Resample(noChannels, 48000.0), nullptr);
        EXPECT_EQ(Resample(noChannelsWithRate, 48000.0), nullptr);

        // A channel that holds fewer samples than the data claims.
        auto shortChannel = MakeSineData(2, 100, 44100.0, 100.0, false);
        // Trusting the data's count of 100 would read 50 samples beyond what this channel says it
        // holds.
        shortChannel->m_channels[1].m_samplesCount = 50;
        EXPECT_EQ(Resample(*shortChannel, 48000.0), nullptr);
    }
} // namespace ResampleAudioDataTest
