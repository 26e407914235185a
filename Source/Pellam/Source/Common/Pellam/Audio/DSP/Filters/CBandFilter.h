#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "BP Filter": a band-pass of constant peak gain (1 at the centre frequency) whose width is set
    // by "Bandwidth", used as 1 / Q. Frequency and bandwidth ramp linearly inside blocks.
    class CBandFilter : public CBiquadFilter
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

        // Frame processor hooks.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level) { m_values.Advance(level, false); }
        void ApplyParamsVariation() { UpdateCoefficients(); }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void CoreProcess(const CProcessContext& context) override;

        // From p = angular centre frequency and q = half the bandwidth.
        void UpdateCoefficients();

    private:
        CFilterParamsRamp m_values;
    };
} // namespace Pellam::Audio::DSP::Filters
