#pragma once

#include "Pellam/Audio/DSP/CFilterChain.h"

// The built-in "Compressor": the compressor module followed by a hand-set make-up gain of 0 to 40 dB. Publishes
// the compressor's parameters and outputs under their own names, then the gain's with the prefix "Makeup ". The
// make-up is not derived from the compressor's settings.
class CCompressorWithMakeUp : public Pellam::Audio::DSP::CFilterChain
{
public:
    explicit CCompressorWithMakeUp(int channelsCount);
    CCompressorWithMakeUp(const CCompressorWithMakeUp&) = delete;
    CCompressorWithMakeUp& operator=(const CCompressorWithMakeUp&) = delete;
    ~CCompressorWithMakeUp() override;
};
