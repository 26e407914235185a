#include "Pellam/Audio/DSP/CCrossFader.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"

namespace Pellam::Audio::DSP
{
    void CCrossFader::Init(double sampleRate)
    {
        m_sampleRate = sampleRate;
        Reset();
    }

    void CCrossFader::Reset()
    {
        m_fading = false;
        m_position = m_second ? 1.0f : 0.0f;
    }

    void CCrossFader::SetFadeTime(double milliseconds)
    {
        // No rate (or a meaningless one) gives no step: selections then switch at once.
        if (!(m_sampleRate > 0.0))
        {
            m_increment = 0.0f;
            return;
        }
        // A negative or NaN time would step away from the selected input: it switches at once, like 0.
        if (!(milliseconds > 0.0))
            milliseconds = 0.0;
        const float increment = static_cast<float>(kRampScale / (m_sampleRate * milliseconds));
        m_increment = m_second ? increment : -increment;
    }

    void CCrossFader::Select(bool second)
    {
        if (second == m_second)
            return;
        m_second = second;
        m_increment = -m_increment;
        if (m_increment == 0.0f)
        {
            // Without a step the fade could never end: the selection takes effect at once.
            m_fading = false;
            m_position = m_second ? 1.0f : 0.0f;
            return;
        }
        m_fading = true;
    }

    void CCrossFader::Process(const Containers::IConstVector<IAudioStream>& first,
                              const Containers::IConstVector<IAudioStream>& second,
                              Containers::IVector<IAudioStream>& outputs, int samplesCount)
    {
        // A block of no samples leaves a fade where it is.
        if (samplesCount <= 0)
            return;
        if (m_fading)
            m_fading = CrossFadeAudioStreams(first, second, outputs, samplesCount, &m_position, m_increment, -1);
        else
            CopyAudioStreams(m_second ? second : first, outputs, samplesCount);
    }
} // namespace Pellam::Audio::DSP
