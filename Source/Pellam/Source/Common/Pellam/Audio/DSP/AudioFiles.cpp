/*
 * Loads, resamples and saves audio data. LoadAudioFile picks a decoder by extension and passes the
 * result to ResampleAudioData when its rate differs from the requested one. ResampleAudioData
 * converts channels that share one interleaved block in a single pass and other layouts channel by
 * channel, both through Detail::ConvertFrames. SaveAudioDataAsWav gathers the channels into one
 * interleaved buffer and writes it as 32-bit float WAV. Returned data belongs to the caller;
 * unusable input gives null or false, while sizes too large to allocate throw std::bad_alloc.
 */
#include "Pellam/Audio/DSP/AudioFiles.h"

#include "Pellam/Audio/DSP/AudioFileDecoding.h"
#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/SystemAudioFileReader.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Pellam::Audio::DSP
{
    namespace
    {
        // Closes the file when an exception leaves SaveAudioDataAsWav early; on the normal path
        // that method closes it by hand to see the result.
        struct CSndFileCloser
        {
            void operator()(SNDFILE* file) const { sf_close(file); }
        };
        using SndFilePtr = std::unique_ptr<SNDFILE, CSndFileCloser>;

        // Every channel must hold samplesCount samples that can be walked forwards.
        bool ChannelsHold(const ConstAudioStreams& channels, std::int64_t samplesCount)
        {
            const int count = channels.GetCount();
            for (int channel = 0; channel < count; ++channel)
            {
                const IAudioStream& stream = channels.GetItem(channel);
                // A stride of 0 passes and a negative one does not. Channel lengths matter only
                // when there are samples to read; a channel longer than samplesCount is accepted.
                if (stream.GetStride() < 0 || (samplesCount > 0 && stream.GetSamplesCount() < samplesCount))
                    return false;
            }
            return true;
        }

        // Element count for a float array of a × b, throwing instead of wrapping around.
        std::size_t MultiplySizes(std::int64_t a, std::int64_t b)
        {
            // Dividing the limit avoids the overflow that multiplying first could cause, and a = 0
            // is tested before it would be the divisor. With a 32-bit PTRDIFF_MAX the limit is
            // 536870911 floats, so for a = 2 the largest b is 268435455.
            if (a < 0 || b < 0 || (a != 0 && b > static_cast<std::int64_t>(PTRDIFF_MAX / sizeof(float)) / a))
                throw std::bad_alloc();
            return static_cast<std::size_t>(a) * static_cast<std::size_t>(b);
        }

        // Changes the counts alone and leaves the buffers as they are, so samplesCount must not
        // exceed what each channel's buffer holds.
        void SetSamplesCount(CAudioData& data, int samplesCount)
        {
            data.m_samplesCount = samplesCount;
            const int count = data.m_channels.GetCount();
            for (int channel = 0; channel < count; ++channel)
                data.m_channels[channel].m_samplesCount = samplesCount;
        }

        // Quality 0 is the best and slowest, 2 the fastest; every other value, including the 1
        // that LoadAudioFile passes, gives the medium converter.
        int GetConverterType(int quality)
        {
            switch (quality)
            {
            case 0:
                return SRC_SINC_BEST_QUALITY;
            case 2:
                return SRC_SINC_FASTEST;
            default:
                return SRC_SINC_MEDIUM_QUALITY;
            }
        }

        // True when the channels view one block with stride = channel count at distinct offsets, so that the
        // block holds exactly channels × samplesCount floats from *base. offsets receives each channel's offset.
        bool FindSharedBlock(const ConstAudioStreams& channels, const float** base, std::vector<int>& offsets)
        {
            const int count = channels.GetCount();
            // A single channel has nothing to share and is left to ResampleChannels.
            if (count < 2)
                return false;
            const float* lowest = nullptr;
            for (int channel = 0; channel < count; ++channel)
            {
                const IAudioStream& stream = channels.GetItem(channel);
                const float* data = stream.GetData();
                if (data == nullptr || stream.GetStride() != count)
                    return false;
                // The pointers may belong to different arrays, where a plain < is not guaranteed
                // to give an order; std::less is.
                if (lowest == nullptr || std::less<const float*>()(data, lowest))
                    lowest = data;
            }
            offsets.assign(static_cast<std::size_t>(count), -1);
            std::vector<bool> used(static_cast<std::size_t>(count), false);
            // Distances are taken between integer addresses, because subtracting pointers into
            // unrelated arrays is undefined.
            const auto start = reinterpret_cast<std::uintptr_t>(lowest);
            for (int channel = 0; channel < count; ++channel)
            {
                const std::uintptr_t bytes =
                    reinterpret_cast<std::uintptr_t>(channels.GetItem(channel).GetData()) - start;
                // For two channels of 4-byte floats, a second channel 4 bytes after the lowest has
                // offset 1 and is accepted; 8 bytes gives offset 2, which lies in the next frame,
                // and is refused.
                if (bytes % sizeof(float) != 0 || bytes / sizeof(float) >= static_cast<std::uintptr_t>(count))
                    return false;
                const auto offset = static_cast<std::size_t>(bytes / sizeof(float));
                // Two channels on the same samples are refused. As there are as many channels as
                // places in a frame, distinct offsets mean that every place is taken. Swapped
                // stereo channels pass, with offsets 1 and 0.
                if (used[offset])
                    return false;
                used[offset] = true;
                offsets[static_cast<std::size_t>(channel)] = static_cast<int>(offset);
            }
            *base = lowest;
            return true;
        }

        // Converts all channels in one call, so the output is interleaved like the input. On entry
        // result.m_samplesCount must hold the expected output frames, since it sets the size of
        // the block. After false, result is only fit to be discarded.
        bool ResampleSharedBlock(const float* base, const std::vector<int>& offsets, std::int64_t inputFrames,
                                 double ratio, int converterType, CAudioData& result)
        {
            const int count = static_cast<int>(offsets.size());
            const int outputFrames = static_cast<int>(result.m_samplesCount);
            result.SetChannelsCount(count);
            float* block = new float[MultiplySizes(count, outputFrames)]();
            // Channel 0 owns the block from here on, so that every later exit frees it.
            for (int channel = 0; channel < count; ++channel)
            {
                CAudioStream& stream = result.m_channels[channel];
                stream.m_buffer = block;
                // All channels point to the same block, so exactly one may own it; a second owner
                // would free it twice.
                stream.m_ownsBuffer = channel == 0;
                // Each channel keeps its place in the frame, so that a block whose channels are not in
                // offset order still pairs every output channel with its own input.
                stream.m_offset = offsets[static_cast<std::size_t>(channel)];
                stream.m_stride = count;
                stream.m_samplesCount = outputFrames;
            }
            std::int64_t generated = 0;
            if (!Detail::ConvertFrames(base, inputFrames, block, outputFrames, count, ratio, converterType, &generated))
                return false;
            // The converter may produce fewer frames than there is room for; the counts shrink to
            // match and the block keeps its size.
            SetSamplesCount(result, static_cast<int>(std::min<std::int64_t>(generated, outputFrames)));
            return true;
        }

        // Converts each channel on its own into its own array. As in ResampleSharedBlock,
        // result.m_samplesCount holds the expected output frames on entry.
        bool ResampleChannels(const IAudioData& source, double ratio, int converterType, CAudioData& result)
        {
            const ConstAudioStreams& sourceChannels = source.GetChannels();
            const int count = sourceChannels.GetCount();
            const std::int64_t inputFrames = source.GetSamplesCount();
            bool separate = true;
            for (int channel = 0; channel < count; ++channel)
            {
                const IAudioStream& stream = sourceChannels.GetItem(channel);
                // A mono conversion reads consecutive floats, so one channel with another stride
                // or without data is enough to send the whole source through a copy.
                if (stream.GetStride() != 1 || stream.GetData() == nullptr)
                    separate = false;
            }
            // Declared outside the condition because input below may refer to its channels until
            // the loop has ended.
            std::unique_ptr<CAudioData> copy;
            if (!separate && inputFrames > 0)
                copy = std::make_unique<CAudioData>(source);
            const ConstAudioStreams& input = copy != nullptr ? copy->GetChannels() : sourceChannels;

            // Fixed before the loop: result.m_samplesCount may shrink there, while every array
            // keeps this size and each conversion may fill it.
            const int outputFrames = static_cast<int>(result.m_samplesCount);
            Detail::AllocateSeparateChannels(result, count, outputFrames);
            for (int channel = 0; channel < count; ++channel)
            {
                std::int64_t generated = 0;
                if (!Detail::ConvertFrames(input.GetItem(channel).GetData(), inputFrames,
                                           result.m_channels[channel].m_buffer, outputFrames, 1, ratio, converterType,
                                           &generated))
                    return false;
                result.m_samplesCount = std::min(generated, result.m_samplesCount);
            }
            // Every channel ends at the shortest conversion, so that all of them hold the same count.
            SetSamplesCount(result, static_cast<int>(result.m_samplesCount));
            return true;
        }
    } // namespace

    // A given extension replaces that of the path, so a file with a misleading name can still be
    // sent to the right decoder. A sampleRate of 0 or less requests no resampling here.
    CAudioData* LoadAudioFile(const char* path, double sampleRate, const char* extension)
    {
        if (path == nullptr)
            return nullptr;
        std::string type;
        if (extension != nullptr)
        {
            type = extension;
            for (char& c : type)
            {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            }
        }
        else
        {
            type = Detail::GetLowerCaseExtension(path);
        }

        std::unique_ptr<CAudioData> data;
        // These two types must also match in content: a FLAC file named ".wav" is refused with
        // null instead of being decoded. Other types, ".aiff" and ".mp3" among them, go to the
        // system reader.
        if (type == ".wav" || type == ".flac")
        {
            const bool wav = type == ".wav";
            std::int64_t framesRead = 0;
            data.reset(Detail::DecodeAudioFile(path, wav ? Detail::EAudioContainer::Wav : Detail::EAudioContainer::Flac,
                                               wav, &framesRead));
            // Data without a single decoded frame counts as a failed load.
            if (data == nullptr || framesRead < 1)
                return nullptr;
            // A file that ends before the frames it announced keeps what it delivered.
            SetSamplesCount(*data, static_cast<int>(framesRead));
        }
        else
        {
            data.reset(ReadAudioFileWithSystemReader(path, sampleRate));
            if (data == nullptr)
                return nullptr;
        }

        const double rate = data->m_sampleRate;
        // The converted data is a new object and the decoded one is freed on return. If the
        // conversion is refused, the load as a whole returns null.
        if (sampleRate > 0.0 && rate > 0.0 && rate != sampleRate)
            return ResampleAudioData(*data, sampleRate, 1);
        return data.release();
    }

    bool SaveAudioDataAsWav(const char* path, const IAudioData& data)
    {
        const ConstAudioStreams& channels = data.GetChannels();
        const int channelsCount = channels.GetCount();
        // Testing !(rate >= 1.0) below also catches NaN. The upper bound is INT_MAX + 1 because
        // the cast drops the fraction: 2147483647.5 still fits, and 44100.5 is stored as 44100.
        const double rate = data.GetSampleRate();
        const std::int64_t samplesCount = data.GetSamplesCount();
        // A file without channels or with a rate that the header cannot hold would be unreadable.
        if (path == nullptr || channelsCount < 1 || !(rate >= 1.0) || rate >= static_cast<double>(INT_MAX) + 1.0 ||
            samplesCount < 0 || !ChannelsHold(channels, samplesCount))
            return false;

        SF_INFO info = {};
        info.samplerate = static_cast<int>(rate);
        info.channels = channelsCount;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        // Checked before sf_open, which in write mode would already create the file or empty an
        // existing one.
        if (sf_format_check(&info) == 0)
            return false;
        SndFilePtr file(sf_open(path, SFM_WRITE, &info));
        if (file == nullptr)
            return false;
        // No peak chunk: it carries a time stamp, and the format chunk is all that readers of these files need.
        sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

        // Stays false when there are no samples: the file is created and closed, but the call
        // reports false.
        bool written = false;
        if (samplesCount > 0)
        {
            const std::unique_ptr<float[]> buffer(new float[MultiplySizes(channelsCount, samplesCount)]());
            const int frames = static_cast<int>(samplesCount);
            CAudioData interleaved;
            interleaved.SetChannelsCount(channelsCount);
            for (int channel = 0; channel < channelsCount; ++channel)
            {
                // This stream addresses its channel's places inside buffer, so copying into it
                // interleaves. In stereo, frame 3 of channel 1 lands at index 1 + 3 × 2 = 7.
                CAudioStream& stream = interleaved.m_channels[channel];
                stream.m_buffer = buffer.get();
                stream.m_offset = channel;
                stream.m_stride = channelsCount;
                stream.m_samplesCount = frames;
            }
            AudioStreams& destinations = interleaved.GetChannels();
            CopyAudioStreams(channels, destinations, frames);
            // A short write, as on a full disk, counts as a failure, and so does an error that the
            // library recorded despite a full count.
            written =
                sf_writef_float(file.get(), buffer.get(), frames) == frames && sf_error(file.get()) == SF_ERR_NO_ERROR;
        }
        // Closing completes the sizes in the header: a file that was not finished is not a saved file.
        const bool closed = sf_close(file.release()) == 0;
        return written && closed;
    }

    // Quality is 0 to 2 as in GetConverterType. The source is left unchanged. Null means an
    // unusable rate, no channels, channels shorter than the samples count, or a conversion that
    // failed.
    CAudioData* ResampleAudioData(const IAudioData& source, double sampleRate, int quality)
    {
        const double sourceRate = source.GetSampleRate();
        const ConstAudioStreams& channels = source.GetChannels();
        const int channelsCount = channels.GetCount();
        const std::int64_t samplesCount = source.GetSamplesCount();
        // The negated comparisons also refuse NaN, for which every ordinary comparison is false.
        if (!(sourceRate > 0.0) || !std::isfinite(sourceRate) || !(sampleRate > 0.0) || !std::isfinite(sampleRate) ||
            channelsCount < 1 || samplesCount < 0 || !ChannelsHold(channels, samplesCount))
            return nullptr;
        const double ratio = sampleRate / sourceRate;
        // Asked up front, so that a ratio outside the converter's range costs no allocation.
        if (src_is_valid_ratio(ratio) == 0)
            return nullptr;

        // Adding 0.5 before the cast rounds to the nearest frame: 100 frames from 48000 to 44100
        // give 91.875, which becomes 92.
        const auto outputFrames =
            static_cast<std::uint64_t>(static_cast<double>(samplesCount) * sampleRate / sourceRate + 0.5);
        // Keeps the later casts of this count to int lossless.
        if (outputFrames > static_cast<std::uint64_t>(INT_MAX))
            throw std::bad_alloc();
        const int converterType = GetConverterType(quality);

        auto result = std::make_unique<CAudioData>();
        result->m_sampleRate = sampleRate;
        // Set before either helper runs, because both read it as the room to allocate.
        result->m_samplesCount = static_cast<std::int64_t>(outputFrames);

        const float* base = nullptr;
        std::vector<int> offsets;
        // Empty sources skip the block search and take the channel path, which gives every channel
        // a null buffer and a count of 0.
        const bool ok = samplesCount > 0 && FindSharedBlock(channels, &base, offsets)
                            ? ResampleSharedBlock(base, offsets, samplesCount, ratio, converterType, *result)
                            : ResampleChannels(source, ratio, converterType, *result);
        return ok ? result.release() : nullptr;
    }
} // namespace Pellam::Audio::DSP
