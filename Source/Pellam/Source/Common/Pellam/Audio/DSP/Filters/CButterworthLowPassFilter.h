#pragma once

#include "Pellam/Audio/DSP/Filters/CButterworthFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "Butterworth LP Filter": a Butterworth low-pass of variable order, -3 dB at the cut-off for every whole
    // order. A building block of the composite modules and the EQ.
    class CButterworthLowPassFilter : public TButterworthModule<CButterworthLowPassFilter>
    {
    public:
        explicit CButterworthLowPassFilter(const Create& create);
        CButterworthLowPassFilter(const CButterworthLowPassFilter& source);
        ~CButterworthLowPassFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        friend TButterworthModule<CButterworthLowPassFilter>;

        void UpdateCoefficients() override;
    };
} // namespace Pellam::Audio::DSP::Filters
