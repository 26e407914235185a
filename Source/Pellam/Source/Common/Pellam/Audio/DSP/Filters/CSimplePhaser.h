#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Filters/TLFOModule.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Phaser": every channel through a chain of up to 32 first-order all-pass sections sharing one
    // coefficient that a sine LFO swings ("Depth"), with the chain's output fed back into its input
    // ("Feedback") and mixed with the dry signal ("Dry-Wet"). "Intensity" sets the number of sections
    // continuously: the last one is cross-faded in by the fractional part.
    class CSimplePhaser : public TLFOModule<CSimplePhaser, 10>
    {
    public:
        enum
        {
            kIntensity = 0,
            kDepth = 1,
            kRate = 2,
            kSyncRate = 3,
            kSpread = 4,
            kFeedback = 5,
            kDryWet = 6,
            kSync = 7,
            kDephase = 8,
            kGain = 9,
            kParamsCount = 10
        };

        static constexpr int kMaxStages = 32;
        // The largest feedback factor the loop runs at: at 1 the all-pass loop has a gain of 1 and a steady
        // input grows without bound.
        static constexpr double kMaxLoopFeedback = 0.99;

        explicit CSimplePhaser(const Config& config);
        CSimplePhaser(const CSimplePhaser& source);
        ~CSimplePhaser() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

        // Frame processor kernel.
        void ProcessFrame(double* frame);

    protected:
        // Clears the sections, then lets the LFOs run on.
        void ProcessSilence(int samplesCount) override;
        void OnReset() override;

    private:
        struct SChannel
        {
            explicit SChannel(const Algorithm::CLFO& oscillator) : lfo(oscillator) {}

            Algorithm::CLFO lfo;
            int stagesCount = 0;
            // Weight of one more, partial section.
            double lastStageWeight = 0.0;
            // The chain's output of the previous sample.
            double feedbackSample = 0.0;
            double inputMemories[kMaxStages] = {};
            double outputMemories[kMaxStages] = {};
        };

        friend TLFOModule;

        static constexpr bool kRateScaled = false;
        static constexpr double kDisplayShift = -0.25;
        static constexpr bool kDisplayInverted = true;

        // Field scales of the records, in table order: intensity × 0.32 (sections), depth / 100, rate, sync rate,
        // spread / 100, feedback / 100, dry-wet / 100, sync, -dephase / 100, gain (linear).
        std::array<double, kParamsCount> GetScales() const;
        // Oscillators and section counts from record 0 and the tempo.
        void UpdateSettings();
        void InitChannels(int count);
        int GetLFOsCount() const { return static_cast<int>(m_channels.size()); }
        Algorithm::CLFO& GetLFO(int channel) { return m_channels[channel].lfo; }
        void ClearSections();

        std::vector<SChannel> m_channels;
    };
} // namespace Pellam::Audio::DSP::Filters
