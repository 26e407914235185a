#pragma once

namespace Pellam::Audio::DSP
{
    // A module that can tell that a block of silent input would change nothing in it now: its state is at rest,
    // its tail has run out and nothing in it moves on its own. An owner that knows a block is silent and does not
    // read the module's outputs (a bypass manager while the module is switched off) asks this first and calls
    // ProcessSilentInput only on a refusal. Found once per binding with a cast from IFilter.
    class IIdleOnSilence
    {
    public:
        // True when ProcessSilentInput of a block of samplesCount samples without variations would only clear the
        // outputs: the module has then counted the block as that call would, and the owner leaves the call out
        // (and with it the clearing of the outputs). False changes nothing.
        virtual bool SkipSilentBlock(int samplesCount) = 0;

    protected:
        ~IIdleOnSilence() = default;
    };
} // namespace Pellam::Audio::DSP
