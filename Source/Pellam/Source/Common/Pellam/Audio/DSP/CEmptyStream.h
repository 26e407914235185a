#pragma once

#include "Pellam/Audio/DSP/IAudioStream.h"

namespace Pellam::Audio::DSP
{
    // A silent stream of any length without sample memory: one stored value with stride 0. Writes of any length
    // land on that value, which then makes the stream non-silent until SetSilent (true).
    class CEmptyStream : public IAudioStream
    {
    public:
        explicit CEmptyStream(int samplesCount = 0) : m_samplesCount(samplesCount) {}

        const float* GetData() const override { return &m_value; }
        float* GetWritableData() override { return &m_value; }
        int GetSamplesCount() const override { return m_samplesCount; }
        int GetStride() const override { return 0; }
        // Silent while the value is not ordered-different from 0 (0.0, -0.0 or a NaN).
        bool IsSilent() const override { return !(m_value < 0.0f || m_value > 0.0f); }
        void SetSilent(bool silent) override
        {
            if (silent)
                m_value = 0.0f;
        }

        void SetSamplesCount(int samplesCount) { m_samplesCount = samplesCount; }

        float m_value = 0.0f;
        int m_samplesCount;
    };
} // namespace Pellam::Audio::DSP
