#pragma once

#include "Pellam/Audio/DSP/IAudioStream.h"

namespace Pellam::Audio::DSP
{
    // A view on a float buffer that usually belongs to somebody else (a host buffer, one channel of an
    // interleaved buffer); with m_ownsBuffer it deletes the buffer itself. Owners re-point the members
    // between blocks.
    class CAudioStream : public IAudioStream
    {
    public:
        explicit CAudioStream(float* buffer = nullptr, int samplesCount = 0, int offset = 0, int stride = 1,
                              bool ownsBuffer = false);
        // A stream that owns its buffer is copied with a buffer of its own; a view is copied as a view.
        CAudioStream(const CAudioStream& other);
        // Same rule as the copy constructor; the buffer this stream owned is freed.
        CAudioStream& operator=(const CAudioStream& other);
        ~CAudioStream() override;

        // A new stream owning a new zeroed buffer of samplesCount floats; the caller deletes it.
        static CAudioStream* CreateAudioStream(int samplesCount);

        const float* GetData() const override;
        float* GetWritableData() override;
        int GetSamplesCount() const override { return m_samplesCount; }
        int GetStride() const override { return m_stride; }
        bool IsSilent() const override { return m_silent; }
        // Setting the flag zeroes the samples; clearing it leaves them as they are.
        void SetSilent(bool silent) override;

        float* m_buffer;
        int m_offset;
        int m_samplesCount;
        int m_stride;
        bool m_ownsBuffer;
        bool m_silent;

    private:
        void CopyFrom(const CAudioStream& other);
    };
} // namespace Pellam::Audio::DSP
