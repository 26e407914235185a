#pragma once

#include "Pellam/Audio/DSP/Filters/CButterworthAllPassFilter.h"

// The built-in "Phase Shifter": the Butterworth all-pass up to order 100, so "Amount" 100 runs 50 sections and
// turns the phase at "Frequency" by 9000 degrees.
class CPhaseShifter : public Pellam::Audio::DSP::Filters::CButterworthAllPassFilter
{
public:
    explicit CPhaseShifter(int channelsCount);
    CPhaseShifter(const CPhaseShifter& source);
    ~CPhaseShifter() override;

    Pellam::Audio::DSP::IFilter* Clone() const override;
    const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
};
