#pragma once

namespace Pellam::Audio::DSP
{
    class CAudioData;
    class IAudioData;

    // Reads an audio file into new audio data in the separate layout, owned by the caller; null when the file
    // cannot be opened or decoded, or holds no frames. The lower-cased extension (extension when given, else the
    // path's, dot included) picks the decoder: ".wav" reads RIFF and Wave64 files only, ".flac" FLAC files only,
    // anything else goes to the system audio file reader. A sampleRate > 0 resamples the data to that rate
    // (medium quality); any other value keeps the file's rate.
    CAudioData* LoadAudioFile(const char* path, double sampleRate, const char* extension = nullptr);

    // Writes data as a RIFF WAV file of 32-bit IEEE floats at data's rate (truncated to an integer). True only
    // when every sample was written and the file was finished and closed without error; data without samples
    // leaves a header-only file and gives false.
    bool SaveAudioDataAsWav(const char* path, const IAudioData& data);

    // A new copy of source at sampleRate, owned by the caller, holding round(samplesCount × sampleRate ÷ source
    // rate) frames at most. quality: 0 best, 2 fastest, anything else medium. Null when either rate is not
    // positive, source has no channels, the ratio is beyond what the converter accepts, or the converter fails.
    // Channels that share one interleaved block are converted in one pass, and the result then shares one block
    // laid out like the source's.
    CAudioData* ResampleAudioData(const IAudioData& source, double sampleRate, int quality);
} // namespace Pellam::Audio::DSP
