#pragma once

// Audio files written by the tests themselves (through libsndfile, into a temporary folder) with samples whose
// decoded values are known exactly, and data in memory to resample and save.

#include "Pellam/Audio/DSP/CAudioData.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace AudioFileTest
{
    using Pellam::Audio::DSP::CAudioData;
    using Pellam::Audio::DSP::CAudioStream;
    using Pellam::Audio::DSP::IAudioData;
    using Pellam::Audio::DSP::IAudioStream;

    constexpr double kPi = 3.14159265358979323846;

    // The integer stored for a sample at a depth of bits: both extremes first, then values spread over the range.
    inline std::int64_t SampleCode(int bits, int channel, int frame)
    {
        const std::int64_t range = std::int64_t{1} << (bits - 1);
        if (frame == 0)
            return -range;
        if (frame == 1)
            return range - 1;
        return (static_cast<std::int64_t>(frame) * 7919 + static_cast<std::int64_t>(channel) * 7907) % (2 * range) -
               range;
    }

    // Float files hold these.
    inline float FloatSample(int channel, int frame)
    {
        return static_cast<float>((frame * 37 + channel * 101) % 2001 - 1000) / 1024.0f;
    }

    // What a loader must deliver for a sample of a file written by WriteTestFile. bits 0 is a float file.
    // The WAV loader maps 8-bit unsigned samples 0..255 onto −1..1; every other integer depth is code ÷ 2^(bits−1).
    inline float ExpectedSample(int bits, bool wavUnsigned8, int channel, int frame)
    {
        if (bits == 0)
            return FloatSample(channel, frame);
        const std::int64_t code = SampleCode(bits, channel, frame);
        if (wavUnsigned8)
        {
            float x = static_cast<float>(code + 128);
            x = x * 0.00784313725490196078f;
            return x - 1.0f;
        }
        return static_cast<float>(static_cast<double>(code) / static_cast<double>(std::int64_t{1} << (bits - 1)));
    }

    // Writes frames of every channel in format (libsndfile's major | subtype); false when libsndfile refuses.
    inline bool WriteTestFile(const std::string& path, int format, int bits, int channels, int rate, int frames)
    {
        SF_INFO info = {};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (file == nullptr)
            return false;
        const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
        sf_count_t written = 0;
        if (bits == 0)
        {
            std::vector<float> samples(count);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    samples[static_cast<std::size_t>(i * channels + c)] = FloatSample(c, i);
            written = sf_writef_float(file, samples.data(), frames);
        }
        else
        {
            // Full-scale 32-bit integers: libsndfile keeps their top bits at the file's depth.
            std::vector<int> samples(count);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    samples[static_cast<std::size_t>(i * channels + c)] =
                        static_cast<int>(SampleCode(bits, c, i) * (std::int64_t{1} << (32 - bits)));
            written = sf_writef_int(file, samples.data(), frames);
        }
        return sf_close(file) == 0 && written == frames;
    }

    // Channel c holds a sine of frequency × (c + 1) at amplitude 0.5.
    inline float SineSample(double frequency, double rate, int channel, std::int64_t frame)
    {
        return static_cast<float>(0.5 *
                                  std::sin(2.0 * kPi * frequency * (channel + 1) * static_cast<double>(frame) / rate));
    }

    inline bool WriteSineFile(const std::string& path, int format, int channels, int rate, int frames, double frequency)
    {
        SF_INFO info = {};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (file == nullptr)
            return false;
        std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[static_cast<std::size_t>(i * channels + c)] = SineSample(frequency, rate, c, i);
        const sf_count_t written = sf_writef_float(file, samples.data(), frames);
        return sf_close(file) == 0 && written == frames;
    }

    inline bool CanWriteMp3()
    {
        SF_INFO info = {};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        return sf_format_check(&info) != 0;
    }

    // Points a stream at a buffer without the copying that CAudioStream's assignment does.
    inline void SetStream(CAudioStream& stream, float* buffer, int samplesCount, int offset, int stride, bool owns)
    {
        stream.m_buffer = buffer;
        stream.m_samplesCount = samplesCount;
        stream.m_offset = offset;
        stream.m_stride = stride;
        stream.m_ownsBuffer = owns;
    }

    inline float SampleAt(const IAudioStream& stream, int index)
    {
        return stream.GetData()[static_cast<std::ptrdiff_t>(index) * stream.GetStride()];
    }

    // Channel c, sample i: the sine of SineSample.
    inline std::unique_ptr<CAudioData> MakeSineData(int channels, int frames, double rate, double frequency,
                                                    bool interleaved)
    {
        auto data = std::make_unique<CAudioData>();
        data->m_sampleRate = rate;
        data->m_samplesCount = frames;
        data->SetChannelsCount(channels);
        float* block =
            interleaved ? new float[static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames)] : nullptr;
        for (int c = 0; c < channels; ++c)
        {
            CAudioStream& stream = data->m_channels[c];
            stream.m_buffer = interleaved ? block : new float[static_cast<std::size_t>(frames)];
            stream.m_ownsBuffer = !interleaved || c == 0;
            stream.m_offset = interleaved ? c : 0;
            stream.m_stride = interleaved ? channels : 1;
            stream.m_samplesCount = frames;
            for (int i = 0; i < frames; ++i)
                stream.m_buffer[stream.m_offset + i * stream.m_stride] = SineSample(frequency, rate, c, i);
        }
        return data;
    }

    // Every sample the data claims to hold is read (so that AddressSanitizer sees a view leaving its buffer), and
    // every channel holds the data's count.
    inline void ExpectConsistent(const IAudioData& data)
    {
        const auto& channels = data.GetChannels();
        double sum = 0.0;
        for (int c = 0; c < channels.GetCount(); ++c)
        {
            const IAudioStream& stream = channels.GetItem(c);
            EXPECT_EQ(stream.GetSamplesCount(), static_cast<int>(data.GetSamplesCount())) << "channel " << c;
            if (stream.GetSamplesCount() > 0 && stream.GetData() != nullptr)
                for (int i = 0; i < stream.GetSamplesCount(); ++i)
                    sum += SampleAt(stream, i);
        }
        EXPECT_TRUE(std::isfinite(sum));
    }

    // The largest difference between a channel and the sine it should hold at rate, over frames [first, last).
    inline double SineError(const IAudioStream& stream, double frequency, double rate, int channel, int first, int last)
    {
        double error = 0.0;
        for (int i = first; i < last; ++i)
            error = std::max(error, std::abs(static_cast<double>(SampleAt(stream, i)) -
                                             static_cast<double>(SineSample(frequency, rate, channel, i))));
        return error;
    }

    inline std::uintmax_t FileSize(const std::string& path)
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }
} // namespace AudioFileTest
