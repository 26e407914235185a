#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Filters/TLFOModule.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Chorus": every channel through a short delay line read at a delay that a sine or triangle
    // LFO swings around "Delay" by "Depth", the delayed signal mixed with the dry one ("Dry-Wet"). A change of
    // "Delay" glides (90 % in 50 ms); switching "Shape" keeps the LFO's phase.
    class CSimpleChorus : public TLFOModule<CSimpleChorus, 10>
    {
    public:
        enum
        {
            kDelay = 0,
            kDepth = 1,
            kRate = 2,
            kSyncRate = 3,
            kShape = 4,
            kSpread = 5,
            kDryWet = 6,
            kSync = 7,
            kDephase = 8,
            kGain = 9,
            kParamsCount = 10
        };

        enum
        {
            kSine = 0,
            kTriangle = 1,
            kShapesCount = 2
        };

        explicit CSimpleChorus(const Config& config);
        CSimpleChorus(const CSimpleChorus& source);
        ~CSimpleChorus() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        // Twice the glided average delay.
        int GetTailSize() const override;

        // Frame processor kernel.
        void ProcessFrame(double* frame);

    protected:
        // Keeps the glided delay within the new lines.
        void OnInit(const CProcessingSettings& settings) override;
        // Clears the lines and makes the delay jump to its target.
        void OnReset() override;

    private:
        struct SVoice
        {
            explicit SVoice(const Algorithm::CLFO& oscillator) : lfos{oscillator, oscillator} {}

            // One per shape; only the current shape's runs.
            Algorithm::CLFO lfos[kShapesCount];
            double dryGain = 1.0;
            double wetGain = 0.0;
            double fraction = 0.0;
            int whole = 0;
            Core::TCircularBuffer<double> line;
        };

        friend TLFOModule;

        static constexpr bool kRateScaled = true;
        static constexpr double kDisplayShift = 0.25;
        static constexpr bool kDisplayInverted = false;

        // Field scales of the records at the current sample rate, in table order: delay (samples), depth / 100,
        // rate, sync rate, shape, spread / 100, dry-wet / 100, sync, -dephase / 100, gain (linear).
        std::array<double, kParamsCount> GetScales() const;
        // The target delay, shape, oscillators and gains from record 0 and the tempo.
        void UpdateSettings();
        void InitChannels(int count);
        int GetLFOsCount() const { return static_cast<int>(m_voices.size()); }
        // The current shape's.
        Algorithm::CLFO& GetLFO(int channel) { return m_voices[channel].lfos[m_shape]; }

        std::vector<SVoice> m_voices;
        LFOModule::CDelayGlide m_delay;
        int m_shape = kSine;
    };
} // namespace Pellam::Audio::DSP::Filters
