#pragma once

#include "Pellam/Audio/DSP/Filters/CButterworthFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "Butterworth AP Filter": the Butterworth low-pass's poles over mirrored zeros, so a magnitude of 1 at
    // every whole order and a phase that falls by 90 degrees per order at the cut-off. Its order is the "Amount"
    // parameter. The base of the phase shifter.
    class CButterworthAllPassFilter : public TButterworthModule<CButterworthAllPassFilter>
    {
    public:
        enum
        {
            kAmount = kSlope
        };

        explicit CButterworthAllPassFilter(const Create& create);
        CButterworthAllPassFilter(const CButterworthAllPassFilter& source);
        ~CButterworthAllPassFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

    protected:
        friend TButterworthModule<CButterworthAllPassFilter>;

        void UpdateCoefficients() override;
    };
} // namespace Pellam::Audio::DSP::Filters
