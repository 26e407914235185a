#pragma once

#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Containers/IConstVector.h"

#include <cstdint>

namespace Pellam::Math
{
    class IBaseFunction;
}

namespace Pellam::Audio::DSP
{
    // Operations over streams and vectors of streams that honour strides, stride-0 channels and the silent flag
    // the same way everywhere. They work in place, allocate nothing and never throw.
    //
    // A destination with stride 0 receives one sample whatever the requested count. A flushed result whose
    // exponent bits are all zero (a zero or a denormal) is stored as +0.0. Vector forms pair channel i with
    // channel i and stop at the shorter vector unless said otherwise.

    using AudioStreams = Pellam::Containers::IVector<IAudioStream>;
    using ConstAudioStreams = Pellam::Containers::IConstVector<IAudioStream>;

    // A silent source of at least samplesCount samples into a destination of exactly samplesCount samples only
    // flags the destination silent. A source without data copies zeros.
    void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, int samplesCount);
    // Destinations beyond the last source receive the last source.
    void CopyAudioStreams(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount);
    // Destinations beyond the last source are cleared.
    void CopyAudioStreamsAndClearRest(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount);

    // Zeroes every sample and flags the stream silent.
    void ClearAudioStream(IAudioStream& stream);
    // A whole stream is cleared by its flag; a part of it is zeroed, and the stream is then not silent.
    void ClearAudioStream(IAudioStream& stream, int samplesCount);
    void ClearAudioStreams(AudioStreams& streams);
    void ClearAudioStreams(AudioStreams& streams, int samplesCount);

    // Products are flushed unless gain >= 1.
    void ApplyGainToAudioStream(IAudioStream& stream, float gain, int samplesCount);
    void ApplyGainToAudioStreams(AudioStreams& streams, float gain, int samplesCount);

    // Adds the source to the destination; a silent source adds nothing.
    void MixAudioStream(const IAudioStream& source, IAudioStream& destination, int samplesCount);
    // Destinations beyond the last source receive the last source.
    void MixAudioStreams(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount);

    // A NaN sample counts as silent. Callers pick the threshold (1e-10 for digital silence).
    bool IsAudioStreamSilent(const IAudioStream& stream, float threshold);
    bool AreAudioStreamsSilent(const ConstAudioStreams& streams, float threshold);
    // The length less the trailing samples whose magnitude is not above threshold.
    int GetNonSilentLength(const IAudioStream& stream, float threshold);
    int GetNonSilentLength(const ConstAudioStreams& streams, float threshold);
    // The number of leading samples whose magnitude is not above threshold; a flagged-silent stream gives its
    // length.
    int GetLeadingSilenceLength(const IAudioStream& stream, float threshold);
    int GetLeadingSilenceLength(const ConstAudioStreams& streams, float threshold);
    // Moves every channel forward by the leading silence that all channels share (threshold 1e-10); with
    // clearTail the freed end is zeroed. Returns the largest channel length less that silence.
    int TrimLeadingSilence(AudioStreams& streams, bool clearTail);

    // A negative maxCount means the larger length. NaN pairs count as equal.
    bool AreAudioStreamsEqual(const IAudioStream& a, const IAudioStream& b, std::int64_t maxCount);
    bool AreAudioStreamsEqual(const ConstAudioStreams& a, const ConstAudioStreams& b, std::int64_t maxCount);
    bool DoAudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b);

    // The base address of the one interleaved buffer that the channels view, or null; *size receives the number
    // of floats they span (0 when null).
    float* GetInterleavedBuffer(AudioStreams& streams, int* size);
    // The channel's offset in floats within the interleaved buffer, or -1.
    int GetInterleavedChannelIndex(AudioStreams& streams, int channel);

    // The position (in [0, 1], owned by the caller) advances by increment after every sample and is clamped to
    // [0, 1]; *position receives the final value. Each returns true while the fade is still running: the final
    // position is neither 0 nor 1 (nor a NaN).
    bool CrossFadeAudioStream(const IAudioStream& from, const IAudioStream& to, IAudioStream& out, int samplesCount,
                              float* position, float increment);
    // channelsCount limits the channels processed when 0 <= channelsCount < out's count. A side with fewer
    // channels contributes zeros.
    bool CrossFadeAudioStreams(const ConstAudioStreams& from, const ConstAudioStreams& to, AudioStreams& out,
                               int samplesCount, float* position, float increment, int channelsCount);
    // out = in × gain, gain being the curve's value at the position, or the position without a curve.
    bool FadeAudioStreams(const ConstAudioStreams& in, AudioStreams& out, int samplesCount, float* position,
                          float increment, const Pellam::Math::IBaseFunction* curve);
    // The same from the last sample towards the first: the first ramp value lands on the last sample.
    bool FadeAudioStreamsBackwards(const ConstAudioStreams& in, AudioStreams& out, int samplesCount, float* position,
                                   float increment, const Pellam::Math::IBaseFunction* curve);
} // namespace Pellam::Audio::DSP
