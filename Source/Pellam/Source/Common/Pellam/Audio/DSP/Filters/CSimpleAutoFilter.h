#pragma once

#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Filters/TLFOModule.h"

#include <array>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Sweep Filter": every channel through one second-order low-pass, high-pass, band-pass or
    // notch whose frequency a sine LFO sweeps around "Freq" (down to 0 and up to twice the base at full
    // "Depth", never above 0.9 radians per sample), then an output gain corrected for the resonance.
    class CSimpleAutoFilter : public TLFOModule<CSimpleAutoFilter, 10>
    {
    public:
        enum
        {
            kType = 0,
            kFreq = 1,
            kResonance = 2,
            kDepth = 3,
            kRate = 4,
            kSyncRate = 5,
            kSpread = 6,
            kSync = 7,
            kDephase = 8,
            kGain = 9,
            kParamsCount = 10
        };

        enum
        {
            kLowPass = 0,
            kHighPass = 1,
            kBandPass = 2,
            kNotch = 3
        };

        // The highest swept angular frequency, radians per sample.
        static constexpr double kMaxAngularFrequency = 0.9;

        explicit CSimpleAutoFilter(const Config& config);
        CSimpleAutoFilter(const CSimpleAutoFilter& source);
        ~CSimpleAutoFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        int GetTailSize() const override;

        // Frame processor kernel.
        void ProcessFrame(double* frame);

    protected:
        // Clears the filters too, which keep their memories across silence.
        void OnReset() override;

    private:
        struct SChannel
        {
            explicit SChannel(const Algorithm::CLFO& oscillator) : lfo(oscillator) {}

            Algorithm::CLFO lfo;
            // b0, b1, b2, c1, c2 of the current sample: y = b0 x + b1 x1 + b2 x2 + c1 y1 + c2 y2.
            double coefficients[5] = {};
            // x1, x2, y1, y2.
            double memories[4] = {};
        };

        friend TLFOModule;

        static constexpr bool kRateScaled = true;
        static constexpr double kDisplayShift = 0.0;
        static constexpr bool kDisplayInverted = false;

        // Field scales of the records at the current sample rate, in table order: type, Freq × 2π / fs (radians
        // per sample), resonance / 100, depth / 100, rate, sync rate, spread / 100, sync, -dephase / 100, gain
        // (linear).
        std::array<double, kParamsCount> GetScales() const;
        // Oscillators, filter type, shape factor and output gain from record 0 and the tempo.
        void UpdateSettings();
        void InitChannels(int count);
        int GetLFOsCount() const { return static_cast<int>(m_channels.size()); }
        Algorithm::CLFO& GetLFO(int channel) { return m_channels[channel].lfo; }

        std::vector<SChannel> m_channels;
        int m_filterType = kLowPass;
        // The quality factor Q for low-pass and high-pass, the bandwidth factor k for band-pass and notch.
        double m_shapeFactor = 1.0;
        double m_outputGain = 1.0;
    };
} // namespace Pellam::Audio::DSP::Filters
