#pragma once

#include "Pellam/Audio/DSP/CEmptyStream.h"
#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::DSP
{
    // Any number of silent channels without memory: every index gives the same shared CEmptyStream.
    class CEmptyStreams : public Pellam::Containers::IVector<IAudioStream>
    {
    public:
        CEmptyStreams(int channelsCount, int samplesCount)
            : m_channelsCount(channelsCount > 0 ? channelsCount : 0), m_stream(samplesCount)
        {}

        int GetCount() const override { return m_channelsCount; }
        const IAudioStream& GetItem(int) const override { return m_stream; }
        IAudioStream& GetItem(int) override { return m_stream; }

        void SetSamplesCount(int samplesCount) { m_stream.SetSamplesCount(samplesCount); }

        int m_channelsCount;
        CEmptyStream m_stream;
    };
} // namespace Pellam::Audio::DSP
