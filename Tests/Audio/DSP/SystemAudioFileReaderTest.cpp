/*
 * Checks ReadAudioFileWithSystemReader, mostly on files that libsndfile has just written into the
 * test's folder. Lossless files read at their own rate are compared sample by sample, converted
 * ones against the ideal sine, and MP3 by its level. A requested rate of 0 or less keeps the
 * file's rate; a positive one sets the rate of the result. Unreadable or empty files give null,
 * while a file cut short still gives the frames that could be decoded.
 */
#include "AudioFileTestSupport.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/SystemAudioFileReader.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace SystemAudioFileReaderTest
{
    using namespace AudioFileTest;
    using Pellam::Audio::DSP::LoadAudioFile;
    using Pellam::Audio::DSP::ReadAudioFileWithSystemReader;
    using PellamTests::CTestFolder;

    // Adopts the reader's raw pointer, so the data is freed however the test ends; null stays
    // null.
    std::unique_ptr<CAudioData> Read(const std::string& path, double sampleRate)
    {
        return std::unique_ptr<CAudioData>(ReadAudioFileWithSystemReader(path.c_str(), sampleRate));
    }

    // With offset 0 and stride 1, m_buffer[i] is frame i of the channel, which the tests rely on
    // when they index the buffers directly. Each channel must own its buffer, unlike the shared
    // blocks that resampling can return.
    void ExpectSeparateChannels(const CAudioData& data)
    {
        for (int c = 0; c < data.m_channels.GetCount(); ++c)
        {
            EXPECT_TRUE(data.m_channels[c].m_ownsBuffer) << c;
            EXPECT_EQ(data.m_channels[c].m_offset, 0) << c;
            EXPECT_EQ(data.m_channels[c].m_stride, 1) << c;
        }
    }

    // GoogleTest builds a new fixture for each test, so no two tests use the same m_folder object.
    class SystemAudioFileReaderTest : public testing::Test
    {
    protected:
        CTestFolder m_folder;
    };

    // Blocks are sized by the channel count: files of many channels are read whole, every sample in its place.
    TEST_F(SystemAudioFileReaderTest, ReadsFilesOfManyChannels)
    {
        for (const int channels : {1, 2, 3, 8})
        {
            const std::string path = m_folder / ("many" + std::to_string(channels) + ".aiff");
            ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, channels, 48000, 2500));
            // -1, 0 and the file's own 48000 all mean no conversion, so all 2500 frames must come
            // back unchanged.
            for (const double rate : {-1.0, 0.0, 48000.0})
            {
                const auto data = Read(path, rate);
                ASSERT_NE(data, nullptr) << channels;
                EXPECT_EQ(data->GetSampleRate(), 48000.0);
                ASSERT_EQ(data->GetSamplesCount(), 2500);
                ASSERT_EQ(data->GetChannels().GetCount(), channels);
                ExpectSeparateChannels(*data);
                ExpectConsistent(*data);
                // A float's significand has 24 bits, enough to hold a 24-bit sample exactly, so
                // the comparison needs no tolerance.
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < 2500; ++i)
                        ASSERT_EQ(data->m_channels[c].m_buffer[i], ExpectedSample(24, false, c, i))
                            << channels << " channels, channel " << c << " frame " << i;
            }
        }
    }

    // The length follows the file's frames × (rate ÷ file rate), truncated.
    TEST_F(SystemAudioFileReaderTest, ConvertsToTheRequestedRate)
    {
        const std::string path = m_folder / "sine.aif";
        ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 3, 44100, 10000, 300.0));
        // 10000 × 48000 ÷ 44100 is 10884.35 and gives 10884. At 96000 the product is 21768.7 and
        // gives 21768, where the rounding that ResampleAudioData uses would give 21769. 44100.5
        // adds a ninth of a frame, so the length stays 10000 although the result reports the new
        // rate.
        const struct
        {
            double rate;
            std::int64_t frames;
        } cases[] = {{48000.0, 10884}, {22050.0, 5000}, {96000.0, 21768}, {44100.5, 10000}};
        for (const auto& c : cases)
        {
            const auto data = Read(path, c.rate);
            ASSERT_NE(data, nullptr) << c.rate;
            EXPECT_EQ(data->GetSampleRate(), c.rate);
            ASSERT_EQ(data->GetSamplesCount(), c.frames) << c.rate;
            ASSERT_EQ(data->GetChannels().GetCount(), 3);
            ExpectSeparateChannels(*data);
            ExpectConsistent(*data);
            // Skips 500 frames at each end, where the converter lacks neighbours; the shortest
            // result, 5000 frames at 22050, is still compared from 500 to 4500.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_LT(
                    SineError(data->m_channels[channel], 300.0, c.rate, channel, 500, static_cast<int>(c.frames) - 500),
                    1e-3)
                    << c.rate << " channel " << channel;
        }
        // Rates the converter cannot reach from the file's.
        EXPECT_EQ(Read(path, 44100.0 * 300.0), nullptr);
        // This is 1/441 of the file's rate; the request above is 300 times that rate.
        EXPECT_EQ(Read(path, 100.0), nullptr);
    }

    // The file announces more frames than it holds: the data keeps the frames decoded, every one in its place.
    TEST_F(SystemAudioFileReaderTest, ShortReadKeepsTheDecodedFrames)
    {
        // The extension .bin promises no container, so FLAC content is accepted under it.
        const std::string path = m_folder / "cut.bin";
        ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 3, 44100, 20000));
        // FLAC states its total length at the start of the file, so dropping the second half of
        // the bytes leaves the announced 20000 frames in place.
        std::filesystem::resize_file(path, FileSize(path) / 2);
        const auto data = Read(path, -1.0);
        ASSERT_NE(data, nullptr);
        // How many frames half the bytes hold depends on the compression, hence the loose bounds.
        EXPECT_GT(data->GetSamplesCount(), 1000);
        EXPECT_LT(data->GetSamplesCount(), 20000);
        ExpectSeparateChannels(*data);
        ExpectConsistent(*data);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < data->GetSamplesCount(); ++i)
                ASSERT_EQ(data->m_channels[c].m_buffer[i], ExpectedSample(16, false, c, i)) << c << " " << i;
    }

    TEST_F(SystemAudioFileReaderTest, ReadsMp3Files)
    {
        // Whether libsndfile can encode MP3 depends on how it was built, so the test is skipped
        // rather than failed.
        if (!CanWriteMp3())
            GTEST_SKIP() << "this libsndfile does not write MP3";
        const std::string path = m_folder / "tone.mp3";
        ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 44100, 441.0));

        // The general loader must meet the same expectations for MP3 as the system reader called
        // directly.
        for (const auto& data : {Read(path, -1.0), std::unique_ptr<CAudioData>(LoadAudioFile(path.c_str(), -1.0))})
        {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetSampleRate(), 44100.0);
            ASSERT_EQ(data->GetChannels().GetCount(), 2);
            // MP3 encoding works in fixed frames and adds delay and padding, so the decoded length
            // may differ from the 44100 frames written.
            EXPECT_NEAR(static_cast<double>(data->GetSamplesCount()), 44100.0, 2000.0);
            ExpectConsistent(*data);
            // Lossy, but the tone is there at its level: a sine of amplitude 0.5 has an RMS of 0.354.
            for (int c = 0; c < 2; ++c)
            {
                double energy = 0.0;
                const int count = static_cast<int>(data->GetSamplesCount());
                // Leaves out 5000 samples at each end, away from the padding. Even at the lowest
                // accepted count, 42100, that leaves 32100 samples, or 321 periods of 100 samples,
                // so a partial period hardly moves the RMS.
                for (int i = 5000; i < count - 5000; ++i)
                    energy += static_cast<double>(data->m_channels[c].m_buffer[i]) * data->m_channels[c].m_buffer[i];
                EXPECT_NEAR(std::sqrt(energy / (count - 10000)), 0.3536, 0.05) << c;
            }
        }

        const auto converted = Read(path, 48000.0);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->GetSampleRate(), 48000.0);
        ExpectConsistent(*converted);
    }

    TEST_F(SystemAudioFileReaderTest, ChecksTheContainerThatTheNamePromises)
    {
        // WAV content under an .mp3 name must be refused, and so must FLAC under .AIFF, whose
        // capitals show that the case of the extension does not matter.
        const std::string wav = m_folder / "a.mp3";
        ASSERT_TRUE(WriteTestFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, 2, 44100, 100));
        EXPECT_EQ(Read(wav, -1.0), nullptr);
        const std::string flac = m_folder / "a.AIFF";
        ASSERT_TRUE(WriteTestFile(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 2, 44100, 100));
        EXPECT_EQ(Read(flac, -1.0), nullptr);

        // Names that promise nothing take any file the decoders know.
        const std::string other = m_folder / "a.snd";
        ASSERT_TRUE(WriteTestFile(other, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 2, 44100, 100));
        const auto data = Read(other, -1.0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSamplesCount(), 100);
    }

    TEST_F(SystemAudioFileReaderTest, GivesNullForWhatItCannotRead)
    {
        // Calls the reader directly, because a std::string cannot be made from a null pointer.
        EXPECT_EQ(ReadAudioFileWithSystemReader(nullptr, -1.0), nullptr);
        EXPECT_EQ(Read(m_folder / "missing.aiff", -1.0), nullptr);
        // FORM is how an AIFF file begins, so the first four bytes look right and the rest does
        // not.
        PellamTests::WriteFile(m_folder / "text.aiff", "FORM but nothing after it");
        EXPECT_EQ(Read(m_folder / "text.aiff", -1.0), nullptr);
        const std::string empty = m_folder / "empty.aiff";
        // A well-formed file with zero frames gives null with or without conversion, whereas
        // ResampleAudioData turns data without samples into an empty result.
        ASSERT_TRUE(WriteTestFile(empty, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16, 2, 44100, 0));
        EXPECT_EQ(Read(empty, -1.0), nullptr);
        EXPECT_EQ(Read(empty, 48000.0), nullptr);
    }
} // namespace SystemAudioFileReaderTest
