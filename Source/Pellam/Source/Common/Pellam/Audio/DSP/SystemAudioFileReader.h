#pragma once

namespace Pellam::Audio::DSP
{
    class CAudioData;

    // Reads an audio file of any format the system's decoders know into new audio data with one owned array per
    // channel, owned by the caller; null when the file cannot be opened or decoded, holds no frames or has no
    // positive rate. A path ending in ".mp3", ".aif", ".aiff", ".aifc", ".wav" or ".flac" (any letter case) must
    // hold that kind of file. The length is that of the frames decoded: a file that ends before the frames its
    // header announces keeps what it holds. sampleRate > 0 converts to that rate: the length is then the decoded
    // frames × (sampleRate ÷ file rate), truncated.
    CAudioData* ReadAudioFileWithSystemReader(const char* path, double sampleRate);

    // The name under which the DSP framework's file loading knows the same reader.
    inline CAudioData* LoadAudioFileWithSystemReader(const char* path, double sampleRate)
    {
        return ReadAudioFileWithSystemReader(path, sampleRate);
    }
} // namespace Pellam::Audio::DSP
