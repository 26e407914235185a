#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"

#include <cmath>

namespace Pellam::Audio::DSP
{
    // An envelope that rises towards its input at the attack rate (at once with a coefficient of 0), holds for a
    // number of samples, then falls exponentially at the release rate: the detectors and held peaks of the meters.
    struct CEnvelopeFollower
    {
        // The envelope after one more input sample.
        double Process(double input)
        {
            if (attackCoefficient == 0.0)
                return ProcessInstantAttack(input);
            const bool holding = holdCounter < holdLength;
            const bool rising = input > envelope;
            const double released = Release(input);
            const double next =
                rising ? (envelope - input) * attackCoefficient + input : (holding ? envelope : released);
            holdCounter = rising ? 0 : holdCounter + (holding ? 1 : 0);
            envelope = Algorithm::Detail::FlushToZero<double>(next);
            return envelope;
        }

        // The same with an attack coefficient of 0: a rise is taken at once. The outcome is the larger of the input
        // and the held or released envelope, without a branch on the signal.
        double ProcessInstantAttack(double input)
        {
            const bool holding = holdCounter < holdLength;
            const bool rising = input > envelope;
            const double released = Release(input);
            const double falling = holding ? envelope : released;
            const double next = falling < input ? input : falling;
            holdCounter = rising ? 0 : holdCounter + (holding ? 1 : 0);
            envelope = Algorithm::Detail::FlushToZero<double>(next);
            return envelope;
        }

        // The envelope fallen one sample towards a lower input: r·e + (1 - r)·input, the envelope's share fused
        // (one rounding). The input's share does not wait for the envelope, so one sample after another waits for
        // one fused multiply-add.
        double Release(double input) const
        {
            return std::fma(releaseCoefficient, envelope, (1.0 - releaseCoefficient) * input);
        }

        // Back to silence; the ballistics stay.
        void Clear()
        {
            holdCounter = 0;
            envelope = 0.0;
        }

        double releaseCoefficient = 0.0;
        double attackCoefficient = 0.0;
        int holdLength = 0;
        // Samples for a fall of 20 dB; only the tail reads it.
        int releaseTime = 0;
        int holdCounter = 0;
        double envelope = 0.0;
    };
} // namespace Pellam::Audio::DSP
