#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Core/BlockPath.h"

namespace Pellam::Audio::DSP
{
    PELLAM_BLOCK_PATH CAudioStreams::CAudioStreams(int count, CAudioStream* streams, bool owns)
        : m_streams(streams), m_ownsStreams(owns), m_count(streams != nullptr && count > 0 ? count : 0)
    {}

    PELLAM_BLOCK_PATH CAudioStreams::CAudioStreams(int channelsCount, int samplesCount) : CAudioStreams(channelsCount)
    {
        if (samplesCount <= 0)
            return;
        // The streams are owned from here on, so the destructor frees whatever was allocated if a buffer fails.
        for (int i = 0; i < m_count; ++i)
        {
            m_streams[i].m_buffer = new float[samplesCount]();
            m_streams[i].m_ownsBuffer = true;
            m_streams[i].m_samplesCount = samplesCount;
        }
    }

    PELLAM_BLOCK_PATH CAudioStreams::CAudioStreams(int channelsCount)
        : m_streams(channelsCount > 0 ? new CAudioStream[channelsCount] : nullptr), m_ownsStreams(true),
          m_count(channelsCount > 0 ? channelsCount : 0)
    {}

    PELLAM_BLOCK_PATH CAudioStreams::CAudioStreams(float** buffers, int channelsCount) : CAudioStreams(channelsCount)
    {
        if (buffers == nullptr)
            return;
        for (int i = 0; i < m_count; ++i)
            m_streams[i].m_buffer = buffers[i];
    }

    PELLAM_BLOCK_PATH CAudioStreams::~CAudioStreams()
    {
        if (m_ownsStreams)
            delete[] m_streams;
    }

    void CAudioStreams::SetBuffers(float** buffers, int samplesCount)
    {
        if (buffers == nullptr)
            return;
        for (int i = 0; i < m_count; ++i)
        {
            CAudioStream& stream = m_streams[i];
            if (stream.m_ownsBuffer && stream.m_buffer != buffers[i])
                delete[] stream.m_buffer;
            stream.m_buffer = buffers[i];
            stream.m_ownsBuffer = false;
            stream.m_samplesCount = samplesCount;
            stream.m_stride = 1;
        }
    }
} // namespace Pellam::Audio::DSP
