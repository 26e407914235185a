#pragma once

#include <cstdint>
#include <string>

// Shared by the file loaders and the system audio file reader; not for use elsewhere.
namespace Pellam::Audio::DSP
{
    class CAudioData;
}

namespace Pellam::Audio::DSP::Detail
{
    // The kind of file a decoder insists on; Any takes whatever the decoders recognise.
    enum class EAudioContainer
    {
        Any,
        Wav, // RIFF and Wave64
        Flac,
        Aiff,
        Mp3,
    };

    // The container that a lower-cased extension ("." included) promises; Any for extensions without one.
    EAudioContainer GetContainerOfExtension(const char* extension);

    // The lower-cased extension of path from its last "." on, dot included; empty when there is none.
    std::string GetLowerCaseExtension(const char* path);

    // Opens path, checks that it holds the expected container and decodes it at its own rate into new data
    // with one owned array per channel, holding the frames the decoder delivered (at most the announced count):
    // the arrays grow with the decoded frames, so a header that announces more than the file holds costs
    // nothing. *framesRead receives that count, which is also the data's samples count. Null when the file
    // cannot be opened, is another container, announces no frames (or more than a channel can hold), or has no
    // positive rate. With fullScaleUnsigned8, 8-bit unsigned samples are scaled as sample × (2 ÷ 255) − 1 (0
    // gives −1, 255 gives 1), as the WAV loader has always delivered them; otherwise as (sample − 128) ÷ 128,
    // like every other integer depth.
    CAudioData* DecodeAudioFile(const char* path, EAudioContainer container, bool fullScaleUnsigned8,
                                std::int64_t* framesRead);

    // Gives data channelsCount channels, each owning a new zeroed array of samplesCount floats (none when 0),
    // with offset 0 and stride 1; data's samples count becomes samplesCount.
    void AllocateSeparateChannels(CAudioData& data, int channelsCount, int samplesCount);

    // One call of the one-shot converter over interleaved frames. converterType is libsamplerate's. True unless
    // the converter reported an error or a count does not fit 32 bits; *framesGenerated receives the output
    // frames written (0 when there was no input).
    bool ConvertFrames(const float* input, std::int64_t inputFrames, float* output, std::int64_t outputFrames,
                       int channels, double ratio, int converterType, std::int64_t* framesGenerated);
} // namespace Pellam::Audio::DSP::Detail
