#pragma once

#include "Pellam/Audio/DSP/Filters/CBiquadFilter.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Filter": one resonant biquad per channel as a low-pass, high-pass, band-pass or notch
    // ("Type"), "Resonance" setting its quality, and an output gain that depends on both, so that the level stays
    // comparable across resonances. The response curves show the section without that gain. "Type" ramps like
    // the others and switches where it crosses a half.
    class CSimpleMultiModeFilter : public TBiquadModule<CSimpleMultiModeFilter>
    {
    public:
        enum
        {
            kType = 0,
            kFrequency = 1,
            kResonance = 2,
            kParamsCount = 3
        };

        explicit CSimpleMultiModeFilter(const Create& create);
        CSimpleMultiModeFilter(const CSimpleMultiModeFilter& source);
        ~CSimpleMultiModeFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;

        // Frame processor kernel: the section, then the output gain (the memories keep the section's output).
        void ProcessFrame(double* frame)
        {
            Algorithm::BiquadFilterProc& section = GetSection();
            section.ProcessFrame(frame);
            const int count = section.m_memories.GetCount();
            for (int c = 0; c < count; ++c)
                frame[c] *= m_outputGain;
        }
        // A block without ramps on plain arrays, channel after channel.
        void ProcessPlain(const CPlainChannels& channels);

        double GetOutputGain() const { return m_outputGain; }

    protected:
        // From p = angular frequency, q = resonance (0 to 1) and r = the "Type" value.
        void UpdateCoefficients();

    private:
        friend TBiquadModule<CSimpleMultiModeFilter>;

        static constexpr bool kGeometricQ = false;
        static constexpr bool kGeometricR = false;
        static double GetDesignQ(const Containers::IConstValueVector<double>& values);
        static double GetDesignR(const Containers::IConstValueVector<double>& values);

        // Set by every design; unity until the first one.
        double m_outputGain = 1.0;
    };
} // namespace Pellam::Audio::DSP::Filters
