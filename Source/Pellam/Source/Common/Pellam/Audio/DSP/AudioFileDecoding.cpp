/*
 * Turns an audio file into one float array per channel and wraps the one-shot rate converter used
 * for resampling. DecodeAudioFile opens the file through libsndfile, refuses an unexpected
 * container, reads interleaved blocks, splits them by channel and enlarges the arrays as frames
 * arrive. AllocateSeparateChannels sets up the first arrays and ResizeSeparateChannels grows or
 * trims them; both keep the samples counts of the data and of its streams equal. No state outlives
 * a call, and files or conversions that are refused come back as null or false.
 */
#include "Pellam/Audio/DSP/AudioFileDecoding.h"

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/System/PathUtils.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

namespace Pellam::Audio::DSP::Detail
{
    namespace
    {
        struct CSndFileCloser
        {
            void operator()(SNDFILE* file) const { sf_close(file); }
        };
        using SndFilePtr = std::unique_ptr<SNDFILE, CSndFileCloser>;

        // Frames per read, and also the least room the arrays start with (unless the file
        // announces less), so that one growth step fits a whole block.
        constexpr int kBlockFrames = 1024;
        // What the channels of a file hold together before the decoder has delivered more.
        constexpr int kFirstSamples = 1 << 18;

        // Gives every channel of data a new array of frames floats holding its first kept samples; data's
        // samples count becomes frames. kept <= frames.
        void ResizeSeparateChannels(CAudioData& data, int kept, int frames)
        {
            const int count = data.m_channels.GetCount();
            for (int channel = 0; channel < count; ++channel)
            {
                CAudioStream& stream = data.m_channels[channel];
                float* resized = frames > 0 ? new float[static_cast<std::size_t>(frames)] : nullptr;
                // With nothing to keep, either pointer may be null, and memcpy must not be given
                // null even for a length of zero.
                if (kept > 0)
                    std::memcpy(resized, stream.m_buffer, static_cast<std::size_t>(kept) * sizeof(float));
                // The old array goes only after its samples were copied, and only if this stream
                // owns it.
                if (stream.m_ownsBuffer)
                    delete[] stream.m_buffer;
                stream.m_buffer = resized;
                stream.m_ownsBuffer = true;
                stream.m_samplesCount = frames;
            }
            data.m_samplesCount = frames;
        }

        bool IsContainer(int format, EAudioContainer container)
        {
            // The mask drops the sample encoding and byte order bits, which would otherwise make
            // the comparisons below fail.
            const int major = format & SF_FORMAT_TYPEMASK;
            switch (container)
            {
            case EAudioContainer::Any:
                return true;
            case EAudioContainer::Wav:
                return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_W64;
            case EAudioContainer::Flac:
                return major == SF_FORMAT_FLAC;
            case EAudioContainer::Aiff:
                return major == SF_FORMAT_AIFF;
            case EAudioContainer::Mp3:
                return major == SF_FORMAT_MPEG;
            }
            return false;
        }

        // The decoder hands 8-bit unsigned samples over as (sample − 128) × 256.
        void ScaleUnsigned8(const short* input, float* output, std::size_t count)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                // The input values are multiples of 256, so the integer division is exact. The
                // middle value 128 arrives as 0, becomes 128 again and ends as 128 × 2 ÷ 255 − 1,
                // about 0.0039, so it does not map to exactly zero.
                float x = static_cast<float>(input[i] / 256 + 128);
                x = x * 0.00784313725490196078f;
                output[i] = x - 1.0f;
            }
        }
    } // namespace

    EAudioContainer GetContainerOfExtension(const char* extension)
    {
        // Null counts as no extension. The comparison is case-sensitive: ".WAV" gives Any unless
        // it was lower-cased first.
        const std::string text = extension != nullptr ? extension : "";
        if (text == ".wav")
            return EAudioContainer::Wav;
        if (text == ".flac")
            return EAudioContainer::Flac;
        if (text == ".aif" || text == ".aiff" || text == ".aifc")
            return EAudioContainer::Aiff;
        if (text == ".mp3")
            return EAudioContainer::Mp3;
        return EAudioContainer::Any;
    }

    std::string GetLowerCaseExtension(const char* path)
    {
        // The unique_ptr takes over the returned array and releases it with delete[].
        const std::unique_ptr<char[]> extension(System::GetFileExtension(Core::CCharString(path)));
        std::string text = extension != nullptr ? extension.get() : "";
        for (char& c : text)
        {
            // Only ASCII letters change, independent of the locale; other bytes pass through
            // untouched.
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return text;
    }

    void AllocateSeparateChannels(CAudioData& data, int channelsCount, int samplesCount)
    {
        data.SetChannelsCount(channelsCount);
        data.m_samplesCount = samplesCount;
        for (int channel = 0; channel < channelsCount; ++channel)
        {
            // The previous m_buffer is overwritten here without being released, so call this on
            // data whose channels hold no arrays yet, as DecodeAudioFile and ResampleChannels do.
            CAudioStream& stream = data.m_channels[channel];
            stream.m_buffer = samplesCount > 0 ? new float[static_cast<std::size_t>(samplesCount)]() : nullptr;
            stream.m_ownsBuffer = true;
            stream.m_samplesCount = samplesCount;
            stream.m_offset = 0;
            stream.m_stride = 1;
        }
    }

    // The caller owns the returned data. A file that opens but delivers no frame still gives
    // non-null data, with null buffers and *framesRead 0, so callers have to check the count as
    // well as the pointer.
    CAudioData* DecodeAudioFile(const char* path, EAudioContainer container, bool fullScaleUnsigned8,
                                std::int64_t* framesRead)
    {
        *framesRead = 0;
        if (path == nullptr)
            return nullptr;
        SF_INFO info = {};
        const SndFilePtr file(sf_open(path, SFM_READ, &info));
        // The INT_MAX limit makes the cast of the announced count below lossless, and at least one
        // channel is needed before kFirstSamples is divided by the channel count.
        if (file == nullptr || !IsContainer(info.format, container) || info.channels < 1 || info.samplerate < 1 ||
            info.frames < 1 || info.frames > INT_MAX)
            return nullptr;

        const int channels = info.channels;
        const int announced = static_cast<int>(info.frames);
        auto data = std::make_unique<CAudioData>();
        data->m_sampleRate = info.samplerate;
        // The header's count is a claim that a file of a few bytes can make in the billions: the channels start
        // small and grow with what the decoder delivers, up to the announced count.
        int capacity = std::min(announced, std::max(kBlockFrames, kFirstSamples / channels));
        AllocateSeparateChannels(*data, channels, capacity);

        // One block holds kBlockFrames frames of every channel, however many channels the file has.
        const std::size_t blockSamples = static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(channels);
        const std::unique_ptr<float[]> block(new float[blockSamples]);
        // Other encodings are read as floats directly; only this case needs the detour through
        // shorts, and shortBlock stays null without it.
        const bool unsigned8 = fullScaleUnsigned8 && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8;
        const std::unique_ptr<short[]> shortBlock(unsigned8 ? new short[blockSamples] : nullptr);

        int done = 0;
        while (done < announced)
        {
            // The last block is cut to what is left, so done never passes announced even if the
            // file holds more.
            const int wanted = std::min(kBlockFrames, announced - done);
            const sf_count_t got = unsigned8 ? sf_readf_short(file.get(), shortBlock.get(), wanted)
                                             : sf_readf_float(file.get(), block.get(), wanted);
            // Both the end of the file and a read error stop the loop; the frames decoded so far
            // are kept.
            if (got <= 0)
                break;
            const int count = static_cast<int>(std::min<sf_count_t>(got, wanted));
            if (count > capacity - done)
            {
                // Doubles while that stays below the announced count, which also rules out
                // overflow. A stereo file announcing 300000 frames starts at 131072, grows to
                // 262144 and then to 300000. One step is enough, because a capacity below the
                // announced count is at least kBlockFrames.
                capacity = announced - capacity > capacity ? capacity * 2 : announced;
                ResizeSeparateChannels(*data, done, capacity);
            }
            const std::size_t samples = static_cast<std::size_t>(count) * static_cast<std::size_t>(channels);
            if (unsigned8)
                ScaleUnsigned8(shortBlock.get(), block.get(), samples);
            for (int channel = 0; channel < channels; ++channel)
            {
                // Fetched anew for each block, since a resize replaces the arrays.
                float* output = data->m_channels[channel].m_buffer + done;
                const float* input = block.get() + channel;
                for (int frame = 0; frame < count; ++frame)
                    output[frame] = input[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels)];
            }
            done += count;
        }
        // Trims the spare room when the file ended early, so that no undecoded samples remain at
        // the end of a channel.
        if (done != capacity)
            ResizeSeparateChannels(*data, done, done);
        *framesRead = done;
        return data.release();
    }

    // Each call stands alone and carries no filter history over, so a signal has to be passed
    // whole rather than in pieces. The output array needs room for outputFrames × channels floats.
    bool ConvertFrames(const float* input, std::int64_t inputFrames, float* output, std::int64_t outputFrames,
                       int channels, double ratio, int converterType, std::int64_t* framesGenerated)
    {
        *framesGenerated = 0;
        // The converter counts in long, which has 32 bits on some platforms; larger counts would
        // be cut by the casts below.
        if (inputFrames > INT_MAX || outputFrames > INT_MAX || channels < 1)
            return false;
        // Nothing to convert is a success with 0 frames, and the pointers are not touched, so they
        // may be null.
        if (inputFrames <= 0 || outputFrames <= 0)
            return true;
        SRC_DATA conversion = {};
        conversion.data_in = input;
        conversion.data_out = output;
        conversion.input_frames = static_cast<long>(inputFrames);
        conversion.output_frames = static_cast<long>(outputFrames);
        conversion.src_ratio = ratio;
        if (src_simple(&conversion, converterType, channels) != 0)
            return false;
        *framesGenerated = std::clamp<std::int64_t>(conversion.output_frames_gen, 0, outputFrames);
        return true;
    }
} // namespace Pellam::Audio::DSP::Detail
