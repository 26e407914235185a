#pragma once

#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::DSP
{
    class IAudioStream;

    // Milliseconds to seconds through the float nearest 0.001 (this is its reciprocal, not 1000), so that every
    // fade ramp, the cross-fader's and the bypass manager's alike, keeps the length in samples it has always had.
    inline constexpr double kRampScale = 999.999952502551;

    // Delivers one of two multichannel signals and, when the selection changes, cross-fades linearly to the other
    // over the fade time. Select and Process run on the audio thread and allocate nothing.
    class CCrossFader
    {
    public:
        CCrossFader() = default;
        virtual ~CCrossFader() = default;

        void Init(double sampleRate);
        void Reset();
        // Set after Init: the step depends on the sample rate. A time of 0 switches within one sample.
        void SetFadeTime(double milliseconds);
        void Select(bool second);
        void Process(const Containers::IConstVector<IAudioStream>& first,
                     const Containers::IConstVector<IAudioStream>& second, Containers::IVector<IAudioStream>& outputs,
                     int samplesCount);

        bool IsFading() const { return m_fading; }
        bool IsSecondSelected() const { return m_second; }
        float GetPosition() const { return m_position; }
        float GetIncrement() const { return m_increment; }

    private:
        double m_sampleRate = 0.0;
        bool m_fading = false;
        // Weight of the second input.
        float m_position = 0.0f;
        float m_increment = 0.0f;
        bool m_second = false;
    };
} // namespace Pellam::Audio::DSP
