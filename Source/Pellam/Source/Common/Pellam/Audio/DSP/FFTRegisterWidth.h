#pragma once

// The transforms of FFT.h run on the build's baseline registers (128 bits) and, where the processor reports them,
// on 256-bit ones; both give the same values. Tests and benchmarks compare the two through this switch.

namespace Pellam::Audio::DSP::Algorithm
{
    // Requests the wide registers (true) or the baseline ones (false) for the transforms that start after the
    // call, and returns whether the wide ones are now in use: a request for them on a processor that lacks them
    // returns false. The wide registers are in use from the start wherever they exist.
    bool UseWideRegisters(bool use);
} // namespace Pellam::Audio::DSP::Algorithm
