#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Filters/TLFOModule.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Flanger": every channel through a short delay line whose delay a sine LFO swings around
    // "Delay" by "Depth", part of the delayed signal ("Feedback") fed back into the line; the output is half
    // the line's input (the dry sample plus the fed-back one), a recursive comb whose notches deepen with the
    // feedback. A change of "Delay" glides (90 % in 50 ms).
    class CSimpleFlanger : public TLFOModule<CSimpleFlanger, 9>
    {
    public:
        enum
        {
            kDelay = 0,
            kDepth = 1,
            kRate = 2,
            kSyncRate = 3,
            kSpread = 4,
            kFeedback = 5,
            kSync = 6,
            kDephase = 7,
            kGain = 8,
            kParamsCount = 9
        };

        // The largest feedback factor the line runs at: at 1 a steady input grows without bound.
        static constexpr double kMaxLoopFeedback = 0.99;

        explicit CSimpleFlanger(const Config& config);
        CSimpleFlanger(const CSimpleFlanger& source);
        ~CSimpleFlanger() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        // The time the recirculation needs to fall 60 dB at the longest loop the depth can reach,
        // (2 × delay + 1) × ceil(3 / -log10(feedback)), and at least 4 × the delay.
        int GetTailSize() const override;

        // Frame processor kernel.
        void ProcessFrame(double* frame);

    protected:
        // Clears the lines and lets the LFOs run on.
        void ProcessSilence(int samplesCount) override;
        // Keeps the glided delay within the new lines.
        void OnInit(const CProcessingSettings& settings) override;
        // Clears the lines and makes the delay jump to its target.
        void OnReset() override;

    private:
        struct SChannel
        {
            explicit SChannel(const Algorithm::CLFO& oscillator) : lfo(oscillator) {}

            Algorithm::CLFO lfo;
            double dryGain = 1.0;
            // Of the fed-back sample (the delayed one times the feedback).
            double wetGain = 0.0;
            double feedback = 0.0;
            double fraction = 0.0;
            int delay = 0;
            Core::TCircularBuffer<double> line;
        };

        friend TLFOModule;

        static constexpr bool kRateScaled = true;
        static constexpr double kDisplayShift = -0.25;
        static constexpr bool kDisplayInverted = true;

        // Field scales of the records at the current sample rate, in table order: delay (samples), depth / 100,
        // rate, sync rate, spread / 100, feedback / 100, sync, -dephase / 100, gain (linear).
        std::array<double, kParamsCount> GetScales() const;
        // The target delay, oscillators and gains from record 0 and the tempo.
        void UpdateSettings();
        void InitChannels(int count);
        int GetLFOsCount() const { return static_cast<int>(m_channels.size()); }
        Algorithm::CLFO& GetLFO(int channel) { return m_channels[channel].lfo; }
        void ClearLines();

        std::vector<SChannel> m_channels;
        LFOModule::CDelayGlide m_delay;
    };
} // namespace Pellam::Audio::DSP::Filters
