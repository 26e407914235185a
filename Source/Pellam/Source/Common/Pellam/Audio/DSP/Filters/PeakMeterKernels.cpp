/*
 * Meters one channel in two stages: an envelope follows the rectified samples, and a held peak
 * follows that envelope. RunReference defines the result sample by sample. RunHolding works on
 * local copies and writes them back only when its shortcut held for the whole block; otherwise it
 * passes the untouched channel to RunReference. State carries over between blocks in the channel,
 * so blocks must arrive in order.
 */
#include "Pellam/Audio/DSP/Filters/PeakMeterKernels.h"

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Pellam::Audio::DSP::Filters
{
    namespace PeakMeterDetail
    {
        // An envelope whose exponent field is below 2 (magnitude below 2^-1021) becomes +0.0.
        inline double Flush(double value)
        {
            // A release toward silence shrinks the envelope by a factor each sample; without the
            // flush it would linger in subnormal numbers, which many processors handle slowly.
            return Algorithm::Detail::FlushToZero<double>(value);
        }

        void RunReference(const CPeakMeterBallistics& ballistics, CPeakMeterChannel& channel, const float* data,
                          int stride, int count)
        {
            for (int n = 0; n < count; ++n)
            {
                // The index is widened before multiplying, so a long block with a large stride
                // doesn't overflow int.
                const float sample = std::fabs(data[static_cast<std::ptrdiff_t>(n) * stride]);
                const double a = sample;
                if (a > channel.envelope)
                {
                    channel.detectorCounter = 0;
                    // The coefficient is the share of the distance that remains: from 0.2 toward
                    // 1.0 with attack 0.5 gives 0.6, and attack 0 jumps straight to the sample.
                    channel.envelope = (channel.envelope - a) * ballistics.attack + a;
                }
                else if (channel.detectorCounter < ballistics.hold)
                    ++channel.detectorCounter;
                else
                    channel.envelope = (channel.envelope - a) * ballistics.release + a;
                // Sticky across blocks; a sample of exactly 1.0 does not count as clipped.
                channel.clipped = channel.clipped || sample > 1.0f;
                channel.envelope = Flush(channel.envelope);
                channel.maximum = std::max(channel.maximum, channel.envelope);

                const double g = channel.envelope;
                // An equal envelope is not a rise, so a steady level still uses up the hold. With
                // meterHold 2, two samples keep the peak and the third starts its fall.
                if (g > channel.held)
                {
                    channel.heldCounter = 0;
                    channel.held = g;
                }
                else if (channel.heldCounter < ballistics.meterHold)
                    ++channel.heldCounter;
                else
                    channel.held = (channel.held - g) * ballistics.fall + g;
                channel.held = Flush(channel.held);
            }
        }

        // With an instant attack and no detector hold, the reference's envelope is the larger of the sample and
        // the released envelope, and while the held peak holds it is the running maximum: every step selects
        // instead of branching. An envelope below the flush threshold (or at zero) ends the attempt; the block
        // then goes to the reference from where it started.
        void RunHolding(const CPeakMeterBallistics& ballistics, CPeakMeterChannel& channel, const float* data,
                        int stride, int count)
        {
            // The held counter grows by at most one per sample, so this sum proves the fall branch
            // can't be reached: 300 + 512 fits a meterHold of 1000. The sum is taken in long long
            // so that it can't overflow.
            const bool fits = ballistics.attack == 0.0 && ballistics.hold == 0 && channel.detectorCounter == 0 &&
                              channel.heldCounter >= 0 &&
                              static_cast<long long>(channel.heldCounter) + count <= ballistics.meterHold;
            if (!fits || count <= 0)
            {
                RunReference(ballistics, channel, data, stride, count);
                return;
            }
            const double release = ballistics.release;
            double envelope = channel.envelope;
            double maximum = channel.maximum;
            double held = channel.held;
            bool clipped = false;
            bool low = false;
            int lastRise = -1;
            for (int n = 0; n < count; ++n)
            {
                const float sample = std::fabs(data[static_cast<std::ptrdiff_t>(n) * stride]);
                const double a = sample;
                const double released = (envelope - a) * release + a;
                // For a release between 0 and 1 this matches the reference's branches. From 0.8, a
                // sample of 0.5 at release 0.9 gives 0.77; a sample of 1.0 gives 0.82 released, so
                // 1.0 wins.
                envelope = a > released ? a : released;
                clipped = clipped || sample > 1.0f;
                // The reference would zero such an envelope and carry that into later samples,
                // which this loop doesn't do. The held peak needs no test of its own, as it is
                // never below the envelope here.
                low = low || envelope < 0x1p-1021;
                maximum = maximum < envelope ? envelope : maximum;
                const bool rises = envelope > held;
                lastRise = rises ? n : lastRise;
                held = rises ? envelope : held;
            }
            if (low)
            {
                RunReference(ballistics, channel, data, stride, count);
                return;
            }
            channel.envelope = envelope;
            channel.maximum = maximum;
            channel.clipped = channel.clipped || clipped;
            channel.held = held;
            // Counts the samples since the last rise: in a block of 512 with the last rise at 500,
            // 11 remain. Without a rise, the earlier count runs on. The detector counter stays at
            // 0, so it needs no update.
            channel.heldCounter = lastRise >= 0 ? count - 1 - lastRise : channel.heldCounter + count;
        }

        // Order matters: callers expect the reference first, and GetPeakMeterKernels picks index
        // 1. The count in GetPeakMeterKernelVariants is written by hand and must follow this
        // array.
        constexpr CPeakMeterKernels kVariants[] = {{"reference", &RunReference}, {"holding", &RunHolding}};
    } // namespace PeakMeterDetail

    const CPeakMeterKernels* GetPeakMeterKernelVariants(int& count)
    {
        count = 2;
        return PeakMeterDetail::kVariants;
    }

    const CPeakMeterKernels& GetPeakMeterKernels()
    {
        return PeakMeterDetail::kVariants[1];
    }
} // namespace Pellam::Audio::DSP::Filters
