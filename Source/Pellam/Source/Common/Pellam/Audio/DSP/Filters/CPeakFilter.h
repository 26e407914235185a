#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "Peak Filter": a peaking band that boosts or cuts around "Frequency" by "Gain" dB, "Bandwidth" octaves
    // wide (taken as 1 / Q). A building block of the equalizers. Frequency and bandwidth ramp linearly, the gain
    // linearly in dB.
    class CPeakFilter : public TBiquadModule<CPeakFilter>
    {
    public:
        enum
        {
            kFrequency = 0,
            kBandwidth = 1,
            kGain = 2,
            kParamsCount = 3
        };

        explicit CPeakFilter(const Create& create);
        CPeakFilter(const CPeakFilter& source);
        ~CPeakFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        // From p = angular centre frequency, q = half the bandwidth and r = A = 10^(Gain / 40).
        void UpdateCoefficients();

    private:
        friend TBiquadModule<CPeakFilter>;

        static constexpr bool kGeometricQ = false;
        static constexpr bool kGeometricR = true;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
        static double GetDesignR(const Containers::IConstValueVector<double>& values);
    };
} // namespace Pellam::Audio::DSP::Filters
