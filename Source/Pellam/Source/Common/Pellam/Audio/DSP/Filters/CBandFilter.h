#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "BP Filter": a band-pass of constant peak gain (1 at the centre frequency) whose width is set
    // by "Bandwidth", used as 1 / Q. Frequency and bandwidth ramp linearly inside blocks.
    class CBandFilter : public TBiquadModule<CBandFilter>
    {
    public:
        enum
        {
            kFrequency = 0,
            kBandwidth = 1,
            kParamsCount = 2
        };

        explicit CBandFilter(const Create& create);
        CBandFilter(const CBandFilter& source);
        ~CBandFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        // From p = angular centre frequency and q = half the bandwidth.
        void UpdateCoefficients();

    private:
        friend TBiquadModule<CBandFilter>;

        // q: half the bandwidth, which ramps by increments.
        static constexpr bool kGeometricQ = false;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
    };
} // namespace Pellam::Audio::DSP::Filters
