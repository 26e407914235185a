#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "High Shelf Filter": a second-order shelf of slope 1 that raises or lowers everything above the corner
    // frequency by "Gain" dB, half of it at the corner itself. Inside blocks the frequency ramps linearly and the gain
    // linearly in dB.
    class CHighShelfFilter : public TBiquadModule<CHighShelfFilter>
    {
    public:
        enum
        {
            kFrequency = 0,
            kGain = 1,
            kParamsCount = 2
        };

        explicit CHighShelfFilter(const Create& create);
        CHighShelfFilter(const CHighShelfFilter& source);
        ~CHighShelfFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        // From p = angular corner frequency and q = A = 10^(Gain / 80), the square root of the shelf's amplitude.
        void UpdateCoefficients();

    private:
        friend TBiquadModule<CHighShelfFilter>;

        // q: A = 10^(Gain / 80), which ramps by factors (linearly in dB).
        static constexpr bool kGeometricQ = true;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
    };
} // namespace Pellam::Audio::DSP::Filters
