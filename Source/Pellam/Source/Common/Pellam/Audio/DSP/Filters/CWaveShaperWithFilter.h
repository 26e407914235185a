#pragma once

#include "Pellam/Audio/DSP/CFilterChain.h"

// The built-in "Wave Shaper": the wave shaper module, a Butterworth low-pass of up to 24 dB per octave to tame
// what the shaping adds, and an output level. Publishes the shaper's parameters and outputs, the low-pass's
// slope and cut-off as "Filter Slope" and "Filter Cutoff", and the level's with the prefix "Out ". A slope of 0
// takes the low-pass out of the path.
class CWaveShaperWithFilter : public Pellam::Audio::DSP::CFilterChain
{
public:
    explicit CWaveShaperWithFilter(int channelsCount);
    CWaveShaperWithFilter(const CWaveShaperWithFilter&) = delete;
    CWaveShaperWithFilter& operator=(const CWaveShaperWithFilter&) = delete;
    ~CWaveShaperWithFilter() override;
};
