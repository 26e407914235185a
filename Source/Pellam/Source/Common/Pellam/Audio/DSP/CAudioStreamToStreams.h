#pragma once

#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::DSP
{
    // A one-channel vector over a single stream (none when the stream is null).
    class CAudioStreamToStreams : public Pellam::Containers::IVector<IAudioStream>
    {
    public:
        CAudioStreamToStreams(IAudioStream* stream, bool owns)
            : m_stream(stream), m_ownsStream(owns), m_count(stream != nullptr ? 1 : 0)
        {}
        CAudioStreamToStreams(const CAudioStreamToStreams&) = delete;
        CAudioStreamToStreams& operator=(const CAudioStreamToStreams&) = delete;
        ~CAudioStreamToStreams() override
        {
            if (m_ownsStream)
                delete m_stream;
        }

        int GetCount() const override { return m_count; }
        // Every index gives the one stream.
        const IAudioStream& GetItem(int) const override { return *m_stream; }
        IAudioStream& GetItem(int) override { return *m_stream; }

        IAudioStream* m_stream;
        bool m_ownsStream;
        int m_count;
    };
} // namespace Pellam::Audio::DSP
