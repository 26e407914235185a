#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The "Low Shelf Filter": a second-order shelf of slope 1 that raises or lowers everything below the corner
    // frequency by "Gain" dB, half of it at the corner itself. Inside blocks the frequency ramps linearly and the gain
    // linearly in dB.
    class CLowShelfFilter : public CBiquadFilter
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

        // Frame processor hooks.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level) { m_values.Advance(level, true); }
        void ApplyParamsVariation() { UpdateCoefficients(); }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void CoreProcess(const CProcessContext& context) override;

        // From p = angular corner frequency and q = A = 10^(Gain / 80), the square root of the shelf's amplitude.
        void UpdateCoefficients();

    private:
        CFilterParamsRamp m_values;
    };
} // namespace Pellam::Audio::DSP::Filters
