#pragma once

#include "Pellam/Audio/DSP/CFilterChain.h"

// The built-in "Micro EQ": three percent knobs over a fixed chain, a wide peak at 34 Hz ("Bass"), a gain
// ("Gain") and a very wide peak at 9500 Hz ("Treble"), each knob spanning -15 to +15 dB. Nothing of the
// sub-modules is published and the module has no outputs.
class CMicroEQ : public Pellam::Audio::DSP::CFilterChain
{
public:
    enum
    {
        kBass = 0,
        kGain = 1,
        kTreble = 2,
        kParamsCount = 3
    };

    explicit CMicroEQ(int channelsCount);
    CMicroEQ(const CMicroEQ&) = delete;
    CMicroEQ& operator=(const CMicroEQ&) = delete;
    ~CMicroEQ() override;

    // A new module for the source's channel count, at the default values.
    Pellam::Audio::DSP::IFilter* Clone() const override;
};
