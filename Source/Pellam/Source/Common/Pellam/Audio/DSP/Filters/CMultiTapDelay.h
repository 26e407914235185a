#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "MultiTap Delay": "Repeats" evenly spaced echoes of the dry input without feedback, tap k
    // playing the input delayed by (k + 1) × the delay time. The taps' levels follow a decay (or build-up)
    // curve, and with several channels each tap sounds fully on one channel and "Spread" lowers it on the
    // others. The delay is free in ms or a note value at the host tempo, and glides when it changes.
    class CMultiTapDelay : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kRepeats = 0,
            kDelay = 1,
            kSyncDelay = 2,
            kDecay = 3,
            kSpread = 4,
            kMix = 5,
            kSync = 6,
            kGain = 7,
            kParamsCount = 8
        };

        // The catalogue builds it with 8 repeats of up to 5000 ms.
        struct Create
        {
            int channelsCount = 1;
            // The highest "Repeats", at least 1.
            int maxRepeats = 8;
            // The highest "Delay", in ms.
            double maxDelay = 5000.0;
        };

        explicit CMultiTapDelay(const Create& create);
        CMultiTapDelay(const CMultiTapDelay& source);
        CMultiTapDelay& operator=(const CMultiTapDelay&) = delete;
        ~CMultiTapDelay() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // Twice the span of the longest possible tap: 2 × max(current, target delay) × the highest "Repeats".
        int GetTailSize() const override;

        // Frame processor hooks: two ramp levels; the gain moves by factors, the rest by increments.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(double* frame);
        // The kernel for N lines known in advance (0: the module's count).
        template <int N> void RunFrame(double* frame);
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

        // The size of the channels' delay lines (0 before the first Init).
        int GetLineSize() const { return m_lines.empty() ? 0 : m_lines[0].m_size; }
        // The linear gain of tap on channel.
        double GetTapGain(int channel, int tap) const;
        double GetCurrentDelay() const { return m_currentDelay; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        // Writes the silence into the lines so that the taps read it later.
        void ProcessSilence(int samplesCount) override;
        void OnInit(const CProcessingSettings& settings) override;
        // Clears the lines and makes the delay jump to its target.
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        // The taps' delays in whole samples and their fractions.
        struct CDelayTap
        {
            int delay = 0;
            double fraction = 0.0;
        };

        std::array<double, kParamsCount> GetScales() const;
        // Tap count, gains, sync state and target delay from record 0 and the tempo.
        void UpdateTaps();
        // The taps from..to - 1 start reading afresh, with nothing read before.
        void SyncReaders(int from, int to);

        int m_maxRepeats;
        LFOModule::TParamRecords<kParamsCount> m_records;
        bool m_hasParams = false;
        std::vector<CDelayTap> m_taps;
        std::vector<Core::TCircularBuffer<double>> m_lines;
        // What each tap read on each channel at the previous step (channel c, tap k at c × maxRepeats + k): the
        // sample one older than the current read, towards which the fraction interpolates. A tap reads its
        // line at the line's write position minus its delay: a reader that kept its own position would move in
        // step with the line from the moment it starts reading.
        std::vector<double> m_lastReads;
        // Channel c's gain of tap k at c × maxRepeats + k.
        std::vector<double> m_tapGains;
        // The highest "Delay", ms.
        double m_maxDelay;
        // The longest delay of one tap, samples.
        double m_maxDelaySamples = 0.0;
        double m_smoothing = 1.0;
        // Samples.
        double m_currentDelay = 0.0;
        double m_targetDelay = 0.0;
        // The host tempo (0 until one arrives).
        double m_quarterNotesPerSample = 0.0;
        bool m_syncOn = false;
        int m_activeRepeats = 1;
        // The taps' delays are to be worked out from the current delay at the next frame.
        bool m_tapsStale = true;
        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
    };
} // namespace Pellam::Audio::DSP::Filters
