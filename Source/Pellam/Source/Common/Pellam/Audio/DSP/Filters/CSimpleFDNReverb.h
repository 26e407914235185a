#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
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
    // Sylvester's Hadamard matrix of order count (a power of two) applied in place, without normalisation:
    // count log2(count) additions.
    void FastHadamardTransform(double* data, unsigned count);

    // One early reflection: the input delay samples ago, times gain.
    struct CReflectionTap
    {
        int delay = 0;
        Core::TCircularBuffer<double> buffer;
        double gain = 0.0;
    };

    // One delay line of the network: its loop gain, its delay and the delay the LFO swings it to.
    struct CFDNLine
    {
        double gain = 1.0;
        double baseDelay = 0.0;
        double currentDelay = 0.0;
    };

    // The memory of one first-order section.
    struct CFDNFilterState
    {
        double x1 = 0.0;
        double y1 = 0.0;
    };

    // What one channel keeps. Lines, and their filter states, are indexed by the global line number: line l
    // belongs to channel l mod C.
    struct CFDNChannel
    {
        std::vector<Core::TCircularBuffer<double>> lines;
        std::vector<CFDNFilterState> loCutStates;
        std::vector<CFDNFilterState> hiCutStates;
        Core::TCircularBuffer<double> preDelay;
        double lastPreDelayRead = 0.0;
        // The channel's pre-delayed input and early reflections, fed into each of its lines.
        double accumulator = 0.0;
    };

    // The reverb's engine: four early-reflection taps and a pre-delay feed a feedback delay network of 4 to 32
    // slowly modulated lines mixed through an unnormalised Hadamard matrix, damped by optional first-order
    // hi-cut and lo-cut sections inside the loop and scaled per line for the decay time.
    class CFeedbackDelayNetwork
    {
    public:
        // The most lines a network runs, as a power of two.
        static constexpr int kMaxLinesLog2 = 5;

        CFeedbackDelayNetwork();

        // Channels, taps and kMaxLinesLog2 lines of room, so that later line counts never allocate. Leaves the
        // network at its largest line count.
        void Allocate(int maxLinesLog2, int tapsCount, int channelsCount);
        // Buffers of the smallest power of two holding the given count; a buffer whose size stays keeps its
        // contents.
        void SetBufferSizes(int preDelaySize, int tapSize, int lineSize);
        // 2^log2 lines; a new count clears the whole network. Answers whether the count changed.
        bool SetLineCount(int log2);
        void Reset();
        // One input sample per channel in, one output per channel out.
        void ProcessFrame(double* frame);

        int GetLineCount() const { return static_cast<int>(m_lines.size()); }
        int GetLineCountLog2() const { return m_lineCountLog2; }

        int m_preDelayWhole = 0;
        double m_preDelayFraction = 0.0;
        std::vector<CReflectionTap> m_taps;
        double m_inputGain = 0.25;
        std::vector<CFDNLine> m_lines;
        bool m_hiCutEnabled = false;
        double m_hiCutB0 = 0.0;
        double m_hiCutB1 = 0.0;
        double m_hiCutA1 = 0.0;
        bool m_loCutEnabled = false;
        double m_loCutB0 = 0.0;
        double m_loCutB1 = 0.0;
        double m_loCutA1 = 0.0;
        double m_modulationDepth = 0.1;
        Algorithm::CLFO m_lfo;
        double m_dryGain = 1.0;
        double m_wetGain = 1.0;
        std::vector<CFDNChannel> m_channels;
        std::vector<double> m_matrix;

    private:
        int m_lineCountLog2 = 0;
    };

    // The built-in "Reverb": an artificial room on every channel from CFeedbackDelayNetwork, mixed dry and wet.
    // "Length" is the decay time to -60 dB; from 60.01 s up the network neither decays nor grows. "Lo-Cut" and
    // "Hi-Cut" damp the loop; each is off at the end of its range.
    class CSimpleFDNReverb : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kDensity = 0,
            kPreDelay = 1,
            kLength = 2,
            kReflectivity = 3,
            kLoCut = 4,
            kHiCut = 5,
            kDry = 6,
            kWet = 7,
            kParamsCount = 8
        };

        explicit CSimpleFDNReverb(int channelsCount);
        CSimpleFDNReverb(const CSimpleFDNReverb& source);
        CSimpleFDNReverb& operator=(const CSimpleFDNReverb&) = delete;
        ~CSimpleFDNReverb() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // Unbounded: silent input keeps the tail running.
        int GetTailSize() const override;

        // Frame processor hooks: two ramp levels, every field additive. The line count and the LFO rate follow
        // the values only at the block's end.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(double* frame) { m_network.ProcessFrame(frame); }
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

        const CFeedbackDelayNetwork& GetNetwork() const { return m_network; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        // Allocates for the rate and channels, then applies the current settings (the defaults when none came).
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        static constexpr int kNoField = -1;

        std::array<double, kParamsCount> GetScales() const;
        // The line count and LFO rate from record 0, then the coefficients.
        void ApplySettings();
        // Line delays and gains, pre-delay, filters and gains from record 0.
        void UpdateCoefficients();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        // Density (list index), pre-delay (samples), length (samples), reflectivity (0..1), lo-cut and hi-cut
        // (radians per sample), dry and wet (0..1).
        LFOModule::TParamRecords<kParamsCount> m_records;
        // The last parameter vector as it came, which a new Init converts at its own rate; false until one came.
        double m_values[kParamsCount] = {};
        bool m_hasSettings = false;
        double m_radiansPerHertz = 1.0;
        CFeedbackDelayNetwork m_network;
    };
} // namespace Pellam::Audio::DSP::Filters
