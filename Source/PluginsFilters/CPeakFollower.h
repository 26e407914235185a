#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"

namespace PluginsFilters
{
    // An envelope that jumps up to its input at once, holds for a number of samples, then falls exponentially:
    // the "Peak" and "Peak Hold" meters of every channel strip.
    struct CPeakFollower
    {
        // The envelope after one more input sample: a rise is followed at the attack rate, a fall after the hold
        // at the release rate.
        double Process(double input)
        {
            if (attackCoefficient == 0.0)
                return ProcessInstantAttack(input);
            const bool holding = holdCounter < holdLength;
            const bool rising = input > envelope;
            const double released = (envelope - input) * releaseCoefficient + input;
            const double next = rising ? (envelope - input) * attackCoefficient + input : (holding ? envelope : released);
            holdCounter = rising ? 0 : holdCounter + (holding ? 1 : 0);
            envelope = Pellam::Audio::DSP::Algorithm::Detail::FlushToZero<double>(next);
            return envelope;
        }

        // The same with an attack coefficient of 0 (the strips'): a rise is taken at once. Both a held and a
        // released envelope stay at or above a lower input, so the outcome is the larger of the two, without a
        // branch on the signal.
        double ProcessInstantAttack(double input)
        {
            const bool holding = holdCounter < holdLength;
            const bool rising = input > envelope;
            const double released = (envelope - input) * releaseCoefficient + input;
            const double falling = holding ? envelope : released;
            const double next = falling < input ? input : falling;
            holdCounter = rising ? 0 : holdCounter + (holding ? 1 : 0);
            envelope = Pellam::Audio::DSP::Algorithm::Detail::FlushToZero<double>(next);
            return envelope;
        }

        // Back to silence; the ballistics stay.
        void Clear()
        {
            holdCounter = 0;
            envelope = 0.0;
        }

        // Samples the envelope needs to fall by 70 dB after its hold: the meters' share of the tail.
        int GetFallLength() const;

        // The strips' ballistics at a sample rate: "Peak" falls 20 dB in 0.6 s without hold; "Peak Hold" holds
        // 1.5 s, then falls 20 dB in 0.8 s. Both rise at once. A rate that is not a positive number gives no
        // hold and no release.
        void SetPeakBallistics(double sampleRate);
        void SetPeakHoldBallistics(double sampleRate);

        double releaseCoefficient = 0.0;
        double attackCoefficient = 0.0;
        int holdLength = 0;
        // Samples for a fall of 20 dB; only the tail reads it.
        int releaseTime = 0;
        int holdCounter = 0;
        double envelope = 0.0;
    };
} // namespace PluginsFilters
