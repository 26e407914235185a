#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "HP Filter": a second-order high-pass whose resonance is set as its gain at the cutoff, "Reso Boost"
    // in dB, so that Q = 10^(Reso Boost / 20) (-3 dB is close to maximally flat). Inside blocks the cutoff ramps
    // linearly and the resonance linearly in dB, so Q geometrically.
    class CResonantHighPassFilter : public CBiquadFilter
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

        // Frame processor hooks.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level) { m_values.Advance(level, true); }
        void ApplyParamsVariation() { UpdateCoefficients(); }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void CoreProcess(const CProcessContext& context) override;

        // From p = angular cutoff and q = Q.
        void UpdateCoefficients();

    private:
        CFilterParamsRamp m_values;
    };
} // namespace Pellam::Audio::DSP::Filters
