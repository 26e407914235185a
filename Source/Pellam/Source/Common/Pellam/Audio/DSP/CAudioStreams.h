#pragma once

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/BlockPath.h"

namespace Pellam::Audio::DSP
{
    // Channels held in an array of CAudioStream views.
    class CAudioStreams : public Pellam::Containers::IVector<IAudioStream>
    {
    public:
        // Wraps an existing array; the count is 0 when streams is null.
        CAudioStreams(int count, CAudioStream* streams, bool owns);
        // channelsCount streams, each owning a new zeroed buffer of samplesCount floats when samplesCount is not 0.
        CAudioStreams(int channelsCount, int samplesCount);
        // channelsCount default streams: no buffer, length 0, stride 1.
        explicit CAudioStreams(int channelsCount);
        // Stream i views buffers[i]; the length stays 0 until SetBuffers.
        CAudioStreams(float** buffers, int channelsCount);
        CAudioStreams(const CAudioStreams&) = delete;
        CAudioStreams& operator=(const CAudioStreams&) = delete;
        ~CAudioStreams() override;

        // Re-points every channel at buffers[i] with samplesCount samples and stride 1, not owning it (a buffer a
        // channel owned until now is freed); offsets stay.
        void SetBuffers(float** buffers, int samplesCount);

        PELLAM_BLOCK_PATH int GetCount() const override { return m_count; }
        PELLAM_BLOCK_PATH const IAudioStream& GetItem(int index) const override { return m_streams[index]; }
        PELLAM_BLOCK_PATH IAudioStream& GetItem(int index) override { return m_streams[index]; }

        CAudioStream* m_streams;
        bool m_ownsStreams;
        int m_count;
    };
} // namespace Pellam::Audio::DSP
