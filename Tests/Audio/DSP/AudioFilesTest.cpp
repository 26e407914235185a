/*
 * Writes audio files whose decoded samples are known by formula, loads them with LoadAudioFile and
 * compares the result sample by sample, then turns round and checks what SaveAudioDataAsWav puts
 * on disk. The support header supplies both ends of a comparison: WriteTestFile stores the codes
 * from which ExpectedSample computes the wanted floats. Load wraps the loader's raw result in an
 * owning pointer, and ReadBack reads saved files through libsndfile so that saving is not judged
 * by the loader alone. Tests work in a CTestFolder of their own. The last test changes
 * process-wide limits and has to restore them before it reports anything.
 */
#include "AudioFileTestSupport.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace AudioFilesTest
{
    using namespace AudioFileTest;
    using Pellam::Audio::DSP::LoadAudioFile;
    using Pellam::Audio::DSP::ResampleAudioData;
    using Pellam::Audio::DSP::SaveAudioDataAsWav;
    using PellamTests::CTestFolder;

    // The default rate of -1 keeps the file's own rate, and a null extension leaves the choice of
    // decoder to the path.
    std::unique_ptr<CAudioData> Load(const std::string& path, double sampleRate = -1.0, const char* extension = nullptr)
    {
        // The loader hands over a raw pointer that the caller owns; a null result stays an empty
        // unique_ptr, so tests can compare it with nullptr.
        return std::unique_ptr<CAudioData>(LoadAudioFile(path.c_str(), sampleRate, extension));
    }

    // One row of kLoadCases: what to write, under which name, and how the samples should come
    // back.
    struct LoadCase
    {
        // Becomes part of the test's name, so it must be unique and hold only letters, digits and
        // underscores.
        const char* name;
        const char* fileName;
        int format;
        int bits; // 0: float samples
        // Picks between two scalings of the same byte: 255 is 255 × 2/255 − 1 = 1.0 when true, but
        // 127/128 = 0.9921875 when false.
        bool wavUnsigned8;
        int channels;
        int rate;
        int frames;
    };

    // Frame counts run over several read blocks and end inside one.
    const LoadCase kLoadCases[] = {
        {"Wav16Stereo", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, false, 2, 44100, 3001},
        {"Wav24Mono", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24, false, 1, 48000, 2500},
        {"Wav32ThreeChannels", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32, false, 3, 96000, 2049},
        {"WavFloatStereo", "a.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, false, 2, 44100, 1500},
        {"WavDoubleMono", "a.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0, false, 1, 22050, 1024},
        {"WavUnsigned8", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, true, 2, 8000, 1200},
        {"WavExtensible24", "a.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 24, false, 4, 48000, 1100},
        {"Wave64SixChannels", "a.wav", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 16, false, 6, 44100, 3000},
        {"UpperCaseExtension", "A.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, false, 1, 44100, 700},
        {"Flac16Stereo", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, false, 2, 44100, 5000},
        {"Flac24FiveChannels", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24, false, 5, 96000, 2100},
        // Longer than the arrays that decoding starts with: they grow, and keep every frame in its place.
        {"FlacEightChannelsLong", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, false, 8, 96000, 100000},
        {"AiffEightChannelsLong", "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16, false, 8, 48000, 70001},
        {"Aiff16Stereo", "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16, false, 2, 44100, 3001},
        {"Aif24Mono", "a.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, false, 1, 48000, 1800},
        {"AiffSigned8", "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8, false, 3, 11025, 1030},
        {"AiffFloat", "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0, false, 2, 44100, 1030},
        // Without an extension the system reader decodes it, scaling unsigned bytes like every other depth.
        {"NoExtensionUnsigned8", "unsigned8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, false, 1, 8000, 1030},
        {"DotInFolderOnly", "v1.0/file", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16, false, 2, 44100, 1030},
    };

    // GoogleTest builds a new fixture object for each row, so rows that share a name such as a.wav
    // each write into their own m_folder.
    class LoadAudioFileTest : public testing::TestWithParam<LoadCase>
    {
    protected:
        CTestFolder m_folder;
    };

    // Checks the layout as well as the values: a loaded file must arrive as separate, tightly
    // packed channels, whatever its container.
    TEST_P(LoadAudioFileTest, DeliversEveryChannelAtItsOwnRate)
    {
        const LoadCase& c = GetParam();
        const std::string path = m_folder / c.fileName;
        // Needed for the row "v1.0/file", whose parent folder does not exist yet; its dot belongs
        // to the folder and must not be taken for an extension.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteTestFile(path, c.format, c.bits, c.channels, c.rate, c.frames));

        const auto data = Load(path);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSampleRate(), c.rate);
        ASSERT_EQ(data->GetSamplesCount(), c.frames);
        // Fatal, because the loop below indexes m_channels up to c.channels.
        ASSERT_EQ(data->GetChannels().GetCount(), c.channels);
        for (int channel = 0; channel < c.channels; ++channel)
        {
            const CAudioStream& stream = data->m_channels[channel];
            EXPECT_TRUE(stream.m_ownsBuffer);
            EXPECT_EQ(stream.m_offset, 0);
            EXPECT_EQ(stream.m_stride, 1);
            ASSERT_EQ(stream.m_samplesCount, c.frames);
            // Exact equality is intended. Frames 0 and 1 are the extremes of the depth, for 16
            // bits −32768/32768 = −1.0 and 32767/32768, so a wrong divisor or a clipped end shows
            // at once.
            for (int frame = 0; frame < c.frames; ++frame)
                ASSERT_EQ(stream.m_buffer[frame], ExpectedSample(c.bits, c.wavUnsigned8, channel, frame))
                    << "channel " << channel << " frame " << frame;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Formats, LoadAudioFileTest, testing::ValuesIn(kLoadCases),
                             [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

    // Pins the two ends with literal numbers, independent of the arithmetic in ExpectedSample.
    // SampleCode gives −128 and 127 for frames 0 and 1, which an unsigned 8-bit file stores as
    // bytes 0 and 255.
    TEST(LoadAudioFileScalingTest, UnsignedBytesOfWavFilesReachBothEnds)
    {
        CTestFolder folder;
        ASSERT_TRUE(WriteTestFile(folder / "u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8, 1, 8000, 4));
        const auto data = Load(folder / "u8.wav");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->m_channels[0].m_buffer[0], -1.0f); // byte 0
        EXPECT_EQ(data->m_channels[0].m_buffer[1], 1.0f);  // byte 255
    }

    struct RefusedCase
    {
        const char* name;
        const char* fileName;
        // A negative value means that no file is created at all, so the path is missing when it is
        // loaded.
        int format; // 0: the file is not written by libsndfile
        // Null lets the file name decide; otherwise this takes precedence over the name, so a real
        // FLAC file called a.flac is refused when ".wav" is given.
        const char* extension;
    };

    // Each loader takes only the container its extension names.
    const RefusedCase kRefusedCases[] = {
        {"FlacNamedWav", "a.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, nullptr},
        {"AiffNamedWav", "a.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, nullptr},
        {"WavNamedFlac", "a.flac", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr},
        {"WavNamedMp3", "a.mp3", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr},
        {"WavNamedAiff", "a.aiff", SF_FORMAT_WAV | SF_FORMAT_PCM_16, nullptr},
        {"FlacNamedAif", "a.aif", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, nullptr},
        {"FlacGivenWavExtension", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ".wav"},
        {"Wave64GivenFlacExtension", "a.wav", SF_FORMAT_W64 | SF_FORMAT_PCM_16, ".FLAC"},
        {"TextNamedWav", "a.wav", 0, nullptr},
        {"TextNamedFlac", "a.flac", 0, nullptr},
        {"TextWithoutExtension", "text", 0, nullptr},
        {"MissingFile", "missing.wav", -1, nullptr},
        {"MissingFileForSystemReader", "missing.aiff", -1, nullptr},
    };

    class LoadAudioFileRefusalTest : public testing::TestWithParam<RefusedCase>
    {
    protected:
        CTestFolder m_folder;
    };

    // A refusal must be a null result, not empty data, and must not depend on whether a conversion
    // was asked for.
    TEST_P(LoadAudioFileRefusalTest, GivesNull)
    {
        const RefusedCase& c = GetParam();
        const std::string path = m_folder / c.fileName;
        // The text written for format 0 has RIFF at byte 0 and WAVE at byte 8, so a loader that
        // looked at these two marks alone would accept it.
        if (c.format > 0)
            ASSERT_TRUE(WriteTestFile(path, c.format, 16, 2, 44100, 100));
        else if (c.format == 0)
            PellamTests::WriteFile(path, "RIFF....WAVE not really audio, just text that starts like it\n");
        EXPECT_EQ(Load(path, -1.0, c.extension), nullptr);
        // The written files run at 44100, so this second load asks for a real conversion.
        EXPECT_EQ(Load(path, 48000.0, c.extension), nullptr);
    }

    INSTANTIATE_TEST_SUITE_P(Files, LoadAudioFileRefusalTest, testing::ValuesIn(kRefusedCases),
                             [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

    // The name ends in .tmp, so only the extension argument can lead to the FLAC decoder; its
    // upper case shows that case does not matter.
    TEST(LoadAudioFileExtensionTest, GivenExtensionPicksTheDecoder)
    {
        CTestFolder folder;
        const std::string path = folder / "download.tmp";
        ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 2, 44100, 300));
        const auto data = Load(path, -1.0, ".FLAC");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSamplesCount(), 300);
        // Channel 1 rather than 0, so that swapped channels fail: (5 × 7919 + 7907) − 32768 =
        // 14734, and 14734/32768 is about 0.4496.
        EXPECT_EQ(data->m_channels[1].m_buffer[5], ExpectedSample(16, false, 1, 5));
        // A null path is answered with null too.
        EXPECT_EQ(LoadAudioFile(nullptr, -1.0, nullptr), nullptr);
    }

    // These files have a valid header and zero frames; the loader treats them like unreadable
    // ones, so callers never receive data of length 0 from them.
    TEST(LoadAudioFileEmptyTest, FilesWithoutFramesGiveNull)
    {
        CTestFolder folder;
        const struct
        {
            const char* fileName;
            int format;
        } files[] = {{"empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                     {"empty.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                     {"empty.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}};
        for (const auto& file : files)
        {
            const std::string path = folder / file.fileName;
            ASSERT_TRUE(WriteTestFile(path, file.format, 16, 2, 44100, 0)) << file.fileName;
            EXPECT_EQ(Load(path), nullptr) << file.fileName;
        }
    }

    // A file cut short keeps what could be decoded when it is loaded as what its name says.
    TEST(LoadAudioFileTruncatedTest, KeepsTheDecodedFrames)
    {
        CTestFolder folder;
        const std::string path = folder / "cut.flac";
        ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 2, 44100, 20000));
        // The header still promises 20000 frames, while about half of the compressed bytes are
        // gone.
        std::filesystem::resize_file(path, FileSize(path) / 2);
        const auto data = Load(path);
        ASSERT_NE(data, nullptr);
        // Only bounds are checked, because how many frames survive depends on where the cut falls
        // in the compressed stream.
        EXPECT_GT(data->GetSamplesCount(), 0);
        EXPECT_LT(data->GetSamplesCount(), 20000);
        ExpectConsistent(*data);
        // Frame 100 lies near the start, well before the cut, so it must still be exact.
        EXPECT_EQ(data->m_channels[1].m_buffer[100], ExpectedSample(16, false, 1, 100));
    }

    // Rewrites the total frame count (36 bits) of a FLAC file's stream information, which libsndfile reports as
    // the file's length without checking it against the file.
    void SetFlacTotalFrames(const std::string& path, std::uint64_t frames)
    {
        // A failed ASSERT leaves only this helper, before the file is rewritten; the calling test
        // goes on.
        std::string bytes = PellamTests::ReadFile(path);
        // 42 is the 4-byte marker, the 4-byte block header and the 34 bytes of stream information,
        // so every index below stays inside the string.
        ASSERT_GE(bytes.size(), 42u);
        ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
        // The top bit of this byte flags the last metadata block and is masked off; type 0 is the
        // stream information.
        ASSERT_EQ(bytes[4] & 0x7f, 0) << "stream information first";
        auto* info = reinterpret_cast<unsigned char*>(bytes.data()) + 8;
        // The count starts in the middle of this byte. Its upper four bits belong to the sample
        // depth and must survive, and its lower four take bits 35 to 32 of the count.
        info[13] = static_cast<unsigned char>((info[13] & 0xf0) | ((frames >> 32) & 0x0f));
        // The other 32 bits follow, highest byte first: 5001 is 0x1389 and becomes 00 00 13 89.
        for (int i = 0; i < 4; ++i)
            info[14 + i] = static_cast<unsigned char>(frames >> (24 - 8 * i));
        PellamTests::WriteFile(path, bytes);
    }

    // A header that claims billions of frames costs what the file holds: the loaders keep the decoded frames,
    // whichever decoder reads the file.
    TEST(LoadAudioFileFalseLengthTest, KeepsWhatTheFileHolds)
    {
        CTestFolder folder;
        // Reserving memory from the first claim would take 2^27 × 3 channels × 4 bytes = 1.5 GiB,
        // the second is the largest int, and the third is one frame too many, which catches an
        // extra frame at the end.
        for (const std::uint64_t claim : {std::uint64_t{134217728}, std::uint64_t{0x7fffffff}, std::uint64_t{5001}})
        {
            // The same content under two names, so that it reaches two different decoders.
            for (const char* name : {"claim.flac", "claim.bin"})
            {
                const std::string path = folder / name;
                // Written afresh for each claim, so the header edit starts from a correct file.
                ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, 3, 44100, 5000));
                SetFlacTotalFrames(path, claim);
                const auto data = Load(path);
                ASSERT_NE(data, nullptr) << name << " " << claim;
                ASSERT_EQ(data->GetSamplesCount(), 5000) << name << " " << claim;
                ExpectConsistent(*data);
                for (int c = 0; c < 3; ++c)
                    for (int i = 0; i < 5000; ++i)
                        ASSERT_EQ(data->m_channels[c].m_buffer[i], ExpectedSample(16, false, c, i)) << c << " " << i;
                // The rate doubles, so 5000 decoded frames become 10000; a length taken from the
                // claim of 5001 would give 10002 instead.
                const auto resampled = Load(path, 88200.0);
                ASSERT_NE(resampled, nullptr) << name << " " << claim;
                EXPECT_EQ(resampled->GetSamplesCount(), 10000) << name << " " << claim;
            }
        }
    }

    TEST(LoadAudioFileResampleTest, ConvertsToTheRequestedRate)
    {
        CTestFolder folder;
        const std::string path = folder / "sine.wav";
        // One second of sound, with 441 Hz in channel 0 and 882 Hz in channel 1, so frame counts
        // equal rates in the checks below.
        ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 44100, 441.0));

        const auto native = Load(path, -1.0);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->GetSampleRate(), 44100.0);
        EXPECT_EQ(native->GetSamplesCount(), 44100);
        // Zero and the file's own rate both mean no conversion, just like −1.
        for (const double rate : {0.0, 44100.0})
        {
            const auto same = Load(path, rate);
            ASSERT_NE(same, nullptr) << rate;
            EXPECT_EQ(same->GetSampleRate(), 44100.0);
            EXPECT_EQ(same->GetSamplesCount(), 44100);
        }

        const auto converted = Load(path, 48000.0);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->GetSampleRate(), 48000.0);
        EXPECT_EQ(converted->GetSamplesCount(), 48000);
        ExpectConsistent(*converted);
        // The loaded data goes through the resampler at medium quality.
        const std::unique_ptr<CAudioData> expected(ResampleAudioData(*native, 48000.0, 1));
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(converted->GetSamplesCount(), expected->GetSamplesCount());
        // Same input, rate and quality must give identical floats. SampleAt goes through the
        // stride, so the comparison does not depend on the layout that the resampler returns.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 48000; ++i)
                ASSERT_EQ(SampleAt(converted->m_channels[c], i), SampleAt(expected->m_channels[c], i));
        // The comparison above would miss an error shared by both sides, so this one uses the
        // ideal sine. The first and last 1000 frames are left out, because a resampling filter
        // lacks neighbours at the edges.
        for (int c = 0; c < 2; ++c)
            EXPECT_LT(SineError(converted->m_channels[c], 441.0, 48000.0, c, 1000, 47000), 1e-3) << c;

        // Beyond what the converter takes, there is no result.
        EXPECT_EQ(Load(path, 44100.0 * 300.0), nullptr);
    }

    // ---- Saving ----

    struct SavedFile
    {
        // Zeroed because sf_open expects format 0 when reading; on success it holds what the
        // file's header says.
        SF_INFO info = {};
        std::vector<float> samples;
        // Tells a file that could not be opened from one that opened with no frames; samples is
        // empty in both cases.
        bool opened = false;
    };

    // Reads the whole file as interleaved floats: channel c of frame i is samples[i × channels +
    // c].
    SavedFile ReadBack(const std::string& path)
    {
        SavedFile saved;
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &saved.info);
        if (file == nullptr)
            return saved;
        saved.opened = true;
        saved.samples.resize(static_cast<std::size_t>(saved.info.frames * saved.info.channels));
        sf_readf_float(file, saved.samples.data(), saved.info.frames);
        sf_close(file);
        return saved;
    }

    // Uses MakeSineData only for the buffers and layout, then replaces each sample with
    // FloatSample. Those values are multiples of 1/1024 between −1000/1024 and 1000/1024, exact in
    // float, so they can be compared for equality after a float file.
    std::unique_ptr<CAudioData> MakeDistinctData(int channels, int frames, double rate, bool interleaved)
    {
        auto data = MakeSineData(channels, frames, rate, 100.0, interleaved);
        // The index leaves out m_offset: the pointer from GetWritableData already starts at the
        // channel's first sample, also in an interleaved block.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                data->m_channels[c].GetWritableData()[i * data->m_channels[c].m_stride] = FloatSample(c, i);
        return data;
    }

    TEST(SaveAudioDataAsWavTest, WritesFloatWavOfEveryLayout)
    {
        CTestFolder folder;
        struct
        {
            const char* name;
            std::unique_ptr<CAudioData> data;
        } cases[] = {
            {"separate", MakeDistinctData(2, 3000, 44100.75, false)},
            {"interleaved", MakeDistinctData(3, 1000, 48000.0, true)},
            {"mono", MakeDistinctData(1, 5, 8000.0, false)},
        };
        // By reference, since the entries own their data through unique_ptr and cannot be copied.
        for (auto& c : cases)
        {
            const std::string path = folder / (std::string(c.name) + ".wav");
            ASSERT_TRUE(SaveAudioDataAsWav(path.c_str(), *c.data)) << c.name;

            // The header: a RIFF file of IEEE floats (format tag 3), 32 bits per sample.
            const std::string bytes = PellamTests::ReadFile(path);
            // Byte 34 is the furthest one read below; a shorter file has to stop the test here.
            ASSERT_GT(bytes.size(), 36u);
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
            // Finding "fmt " directly after "WAVE" is what makes the fixed offsets 20 and 34
            // valid.
            EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
            EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 3);
            EXPECT_EQ(bytes[21], 0);
            EXPECT_EQ(static_cast<unsigned char>(bytes[34]), 32);

            const SavedFile saved = ReadBack(path);
            ASSERT_TRUE(saved.opened) << c.name;
            const int channels = c.data->m_channels.GetCount();
            EXPECT_EQ(saved.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
            // The file stores a whole number, so the fraction is dropped: 44100.75 is saved as
            // 44100.
            EXPECT_EQ(saved.info.samplerate, static_cast<int>(c.data->m_sampleRate));
            ASSERT_EQ(saved.info.channels, channels);
            ASSERT_EQ(saved.info.frames, c.data->m_samplesCount);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < saved.info.frames; ++i)
                    ASSERT_EQ(saved.samples[static_cast<std::size_t>(i * channels + ch)], FloatSample(ch, i))
                        << c.name << " channel " << ch << " frame " << i;

            // And the loader gives the same data back.
            const auto loaded = Load(path);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->GetSamplesCount(), c.data->m_samplesCount);
            // Index 4 is the last frame of the five-frame mono case, and the last channel would
            // expose a wrong channel order.
            EXPECT_EQ(SampleAt(loaded->m_channels[channels - 1], 4), FloatSample(channels - 1, 4));
        }
    }

    TEST(SaveAudioDataAsWavTest, HonoursStridesAndSilence)
    {
        CTestFolder folder;
        // Separate buffers, so that one channel's stride can change without disturbing the others.
        auto data = MakeDistinctData(3, 200, 44100.0, false);
        // Channel 1: one value standing for every sample; channel 2: flagged silent.
        data->m_channels[1].m_stride = 0;
        // With stride 0 each index lands on element 0, so this value must appear in all 200
        // frames.
        data->m_channels[1].m_buffer[0] = 0.75f;
        // The channel was filled with nonzero samples before, starting at (202 − 1000)/1024, so
        // zeros in the file can only come from honouring the flag.
        data->m_channels[2].SetSilent(true);
        const std::string path = folder / "strides.wav";
        ASSERT_TRUE(SaveAudioDataAsWav(path.c_str(), *data));
        const SavedFile saved = ReadBack(path);
        ASSERT_EQ(saved.info.frames, 200);
        for (int i = 0; i < 200; ++i)
        {
            ASSERT_EQ(saved.samples[static_cast<std::size_t>(i * 3)], FloatSample(0, i));
            ASSERT_EQ(saved.samples[static_cast<std::size_t>(i * 3 + 1)], 0.75f);
            ASSERT_EQ(saved.samples[static_cast<std::size_t>(i * 3 + 2)], 0.0f);
        }
    }

    // Failure here differs from a refusal: the call returns false, yet a readable file with the
    // right channel count and no frames stays behind.
    TEST(SaveAudioDataAsWavTest, DataWithoutSamplesLeavesAHeaderAndFails)
    {
        CTestFolder folder;
        auto data = MakeDistinctData(2, 0, 44100.0, false);
        const std::string path = folder / "empty.wav";
        EXPECT_FALSE(SaveAudioDataAsWav(path.c_str(), *data));
        const SavedFile saved = ReadBack(path);
        ASSERT_TRUE(saved.opened);
        EXPECT_EQ(saved.info.frames, 0);
        EXPECT_EQ(saved.info.channels, 2);
    }

    TEST(SaveAudioDataAsWavTest, RefusesDataNoFileCouldHold)
    {
        CTestFolder folder;
        const std::string path = folder / "refused.wav";

        const CAudioData noChannels;
        EXPECT_FALSE(SaveAudioDataAsWav(path.c_str(), noChannels));
        // Dividing by a rate of 0 makes MakeSineData produce NaN, but MakeDistinctData overwrites
        // those samples, leaving the rate as the only thing wrong.
        auto noRate = MakeDistinctData(2, 10, 0.0, false);
        EXPECT_FALSE(SaveAudioDataAsWav(path.c_str(), *noRate));
        // 4.0e9 is above 2147483647, the largest rate that libsndfile's int field can hold.
        auto hugeRate = MakeDistinctData(2, 10, 4.0e9, false);
        EXPECT_FALSE(SaveAudioDataAsWav(path.c_str(), *hugeRate));
        // A channel shorter than the data's count would be read past its end.
        auto shortChannel = MakeDistinctData(2, 10, 44100.0, false);
        shortChannel->m_channels[1].m_samplesCount = 9;
        EXPECT_FALSE(SaveAudioDataAsWav(path.c_str(), *shortChannel));
        // All four refusals used this path, so its absence shows that the data is checked before a
        // file is created.
        EXPECT_FALSE(std::filesystem::exists(path));

        // Valid data, so the two failures below are due to the path alone; a missing parent folder
        // is not created.
        auto fine = MakeDistinctData(2, 10, 44100.0, false);
        EXPECT_FALSE(SaveAudioDataAsWav(nullptr, *fine));
        EXPECT_FALSE(SaveAudioDataAsWav((folder / "no/such/folder.wav").c_str(), *fine));
    }

    // A write that the file system cuts short is not a saved file.
    TEST(SaveAudioDataAsWavTest, FailsWhenTheFileCannotBeWrittenWhole)
    {
        CTestFolder folder;
        // 44100 frames × 2 channels × 4 bytes is 352800 bytes of samples, far beyond the 4096
        // allowed below.
        const auto data = MakeDistinctData(2, 44100, 44100.0, false);
        const std::string path = folder / "limited.wav";

        rlimit saved = {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // Only the soft limit drops. The hard limit stays as it was, so that an unprivileged
        // process may raise the soft one again.
        limited.rlim_cur = 4096;
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with an error instead, so this has to come before the limit is set.
        void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // Kept in a variable so that the limit and signal handler are restored before any check
        // reports; the limit applies to every file this process writes, including a test report.
        const bool result = SaveAudioDataAsWav(path.c_str(), *data);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        EXPECT_FALSE(result);
        // Holds for a partial file and for none, as FileSize gives 0 when the file is missing.
        EXPECT_LE(FileSize(path), 4096u);
    }
} // namespace AudioFilesTest
