#pragma once

#include "Pellam/Audio/DSP/ITransportInfo.h"

#include <cstdint>

namespace Pellam::Platform::RTAS
{
    class CTransportSource;
}

namespace PellamExt::RTASPlugin
{
    // The host's transport for one block, over the library's transport source (or none). Built on the stack for
    // each block; the loop and the bar start are asked of the host at most once, when first read. Every answer
    // the host cannot give (no source, an old host) is 0 or false.
    class CRTASTransportInfo : public Pellam::Audio::DSP::ITransportInfo
    {
    public:
        // Inline: every block builds one.
        CRTASTransportInfo(const Pellam::Platform::RTAS::CTransportSource* source, double sampleRate)
            : m_Source(source), m_SampleRate(sampleRate)
        {}

        double GetTempo() const override;
        int GetTimeSigNumerator() const override;
        int GetTimeSigDenominator() const override;
        bool IsPlaying() const override;
        bool IsCycleActive() const override;
        bool IsRecording() const override { return false; }
        std::int64_t GetSamplePosition() const override;
        double GetTimePosition() const override;
        double GetQuarterNotePosition() const override;
        double GetBarStartPosition() const override;
        double GetCycleStart() const override;
        double GetCycleEnd() const override;
        int GetSMPTEFrameRate() const override;
        double GetSMPTEOffset() const override;

        static constexpr double kTicksPerQuarterNote = 960000.0;

    private:
        void QueryLoop() const;
        void QueryBarStart() const;
        void QueryLastPair() const;

        const Pellam::Platform::RTAS::CTransportSource* m_Source;
        mutable bool m_LoopQueried = false;
        mutable bool m_LoopValid = false;
        mutable bool m_BarStartQueried = false;
        mutable bool m_BarStartValid = false;
        mutable bool m_LastPairQueried = false;
        mutable bool m_LastPairValid = false;
        mutable bool m_LoopActive = false;
        mutable double m_BarStart = 0.0;
        mutable double m_LoopStart = 0.0;
        mutable double m_LoopEnd = 0.0;
        mutable int m_LastInt = 0;
        mutable double m_LastDouble = 0.0;
        double m_SampleRate;
    };
} // namespace PellamExt::RTASPlugin
