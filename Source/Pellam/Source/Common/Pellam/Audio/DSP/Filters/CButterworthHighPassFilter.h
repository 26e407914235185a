#pragma once

#include "Pellam/Audio/DSP/Filters/CButterworthFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "Butterworth HP Filter": a Butterworth high-pass of variable order, -3 dB at the cut-off for every whole
    // order. The equalizer's low cut.
    class CButterworthHighPassFilter : public TButterworthModule<CButterworthHighPassFilter>
    {
    public:
        explicit CButterworthHighPassFilter(const Create& create);
        CButterworthHighPassFilter(const CButterworthHighPassFilter& source);
        ~CButterworthHighPassFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        friend TButterworthModule<CButterworthHighPassFilter>;

        void UpdateCoefficients() override;
    };
} // namespace Pellam::Audio::DSP::Filters
