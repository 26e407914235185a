#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Filters/TLFOModule.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Tremolo": every channel times g², g swinging with a sine LFO between 1 and 1 - "Depth", then
    // times "Gain". The LFO runs free at "Rate" or follows the host tempo at a note value; "Spread" sets the
    // channels apart in phase, "Dephase" shifts the synchronised LFO against the beat.
    class CSimpleTremolo : public TLFOModule<CSimpleTremolo, 7>
    {
    public:
        enum
        {
            kDepth = 0,
            kRate = 1,
            kSyncRate = 2,
            kSpread = 3,
            kSync = 4,
            kDephase = 5,
            kGain = 6,
            kParamsCount = 7
        };

        explicit CSimpleTremolo(const Config& config);
        CSimpleTremolo(const CSimpleTremolo& source);
        ~CSimpleTremolo() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

        // Frame processor kernel.
        void ProcessFrame(double* frame);

    private:
        friend TLFOModule;

        static constexpr bool kRateScaled = false;
        static constexpr double kDisplayShift = 0.0;
        static constexpr bool kDisplayInverted = false;

        // Field scales of the records, in table order: depth / 200, rate, sync rate, spread / 100, sync,
        // -dephase / 100, gain (linear).
        std::array<double, kParamsCount> GetScales() const;
        // Frequency and phase offset of every oscillator from record 0 and the tempo.
        void UpdateSettings();
        void InitChannels(int count);
        int GetLFOsCount() const { return static_cast<int>(m_oscillators.size()); }
        Algorithm::CLFO& GetLFO(int channel) { return m_oscillators[channel]; }

        std::vector<Algorithm::CLFO> m_oscillators;
    };
} // namespace Pellam::Audio::DSP::Filters
