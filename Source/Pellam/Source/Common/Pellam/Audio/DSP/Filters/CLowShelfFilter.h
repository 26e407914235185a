#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "Low Shelf Filter": a second-order shelf of slope 1 that raises or lowers everything below the corner
    // frequency by "Gain" dB, half of it at the corner itself. Inside blocks the frequency ramps linearly and the gain
    // linearly in dB.
    class CLowShelfFilter : public TBiquadModule<CLowShelfFilter>
    {
    public:
        enum
        {
            kFrequency = 0,
            kGain = 1,
            kParamsCount = 2
        };

        explicit CLowShelfFilter(const Create& create);
        CLowShelfFilter(const CLowShelfFilter& source);
        ~CLowShelfFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        // From p = angular corner frequency and q = A = 10^(Gain / 80), the square root of the shelf's amplitude.
        void UpdateCoefficients();

    private:
        friend TBiquadModule<CLowShelfFilter>;

        // q: A = 10^(Gain / 80), which ramps by factors (linearly in dB).
        static constexpr bool kGeometricQ = true;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
    };
} // namespace Pellam::Audio::DSP::Filters
