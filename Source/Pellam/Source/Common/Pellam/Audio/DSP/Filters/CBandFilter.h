#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"

#include <cmath>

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
        // From p = angular centre frequency and q = half the bandwidth. Inline: a ramp designs before every sample.
        void UpdateCoefficients()
        {
            const double w = LimitDesignFrequency(m_values.p[0]);
            const double alpha = std::sin(w) * m_values.q[0];
            const double g = 1.0 / (1.0 + alpha);
            SetCoefficients(g * alpha, 0.0, -(g * alpha), 2.0 * std::cos(w) * g, (alpha - 1.0) * g);
        }

    private:
        friend TBiquadModule<CBandFilter>;

        // q: half the bandwidth, which ramps by increments.
        static constexpr bool kGeometricQ = false;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
    };
} // namespace Pellam::Audio::DSP::Filters
