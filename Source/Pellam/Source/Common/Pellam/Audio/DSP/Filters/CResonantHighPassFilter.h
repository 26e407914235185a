#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "HP Filter": a second-order high-pass whose resonance is set as its gain at the cutoff, "Reso Boost"
    // in dB, so that Q = 10^(Reso Boost / 20) (-3 dB is close to maximally flat). Inside blocks the cutoff ramps
    // linearly and the resonance linearly in dB, so Q geometrically.
    class CResonantHighPassFilter : public TBiquadModule<CResonantHighPassFilter>
    {
    public:
        enum
        {
            kFrequency = 0,
            kResoBoost = 1,
            kParamsCount = 2
        };

        explicit CResonantHighPassFilter(const Create& create);
        CResonantHighPassFilter(const CResonantHighPassFilter& source);
        ~CResonantHighPassFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        // From p = angular cutoff and q = Q.
        void UpdateCoefficients();

    private:
        friend TBiquadModule<CResonantHighPassFilter>;

        // q: Q = 10^(Reso Boost / 20), which ramps by factors (linearly in dB).
        static constexpr bool kGeometricQ = true;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
    };
} // namespace Pellam::Audio::DSP::Filters
