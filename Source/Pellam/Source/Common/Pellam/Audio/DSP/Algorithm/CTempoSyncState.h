#pragma once

namespace Pellam::Audio::DSP
{
    class ITransportInfo;
}

namespace Pellam::Audio::DSP::Algorithm
{
    // How an LFO module follows the host: the correction that would put its first oscillator where the song
    // position says it should be, that correction smoothed (what the kernels read), the smoothing coefficient and
    // the host tempo seen at the last block. One per module, not per channel.
    struct CTempoSyncState
    {
        // Samples.
        double m_targetOffset = 0.0;
        double m_smoothedOffset = 0.0;
        double m_smoothingCoefficient = 0.0;
        double m_quarterNotesPerSecond = 0.0;
    };

    // The note values an LFO locks to, slowest last, as the "Sync Rate" list shows them.
    inline constexpr const char* kSyncRateTexts =
        "1/64T;1/64;1/32T;1/64 dot;1/32;1/16T;1/32 dot;1/16;1/8T;1/16 dot;1/8;1/4T;1/8 dot;1/4;1/2T;1/4 dot;1/2;1/1T;"
        "1/2 Dot;1/1;1/1 Dot;2x;3x;4x";
    inline constexpr int kSyncRatesCount = 24;
    // "1/4".
    inline constexpr int kDefaultSyncRate = 13;

    // LFO cycles per quarter note of the "Sync Rate" entry nearest to index; an index outside the list (or NaN)
    // reads its nearest end (the first).
    double GetNearestSyncRate(double index);
    // Interpolated between the entries around a fractional index, the same limits applying.
    double GetInterpolatedSyncRate(double index);

    // Once per block: reads the host tempo into the state (quarter notes per second) and, while the host plays,
    // sets the target offset to the signed distance in samples from where the LFO is in its cycle
    // (lfoPositionInSamples) to where the song position puts it, kept within half a cycle of the previous target
    // so that the smoothed correction never swings the long way round. The LFO runs cyclesPerQuarterNote cycles
    // per quarter note. Answers whether the tempo changed, after which the module recomputes its oscillators.
    // Without a transport nothing changes and the answer is false; a stopped host leaves the target as it was.
    // A tempo that is not a finite number of at least 0 reads as 0, and a position that gives no finite
    // distance leaves the target as it was.
    bool LockLFOToTransport(CTempoSyncState& state, double sampleRate, double lfoPositionInSamples,
                            const ITransportInfo* transport, double cyclesPerQuarterNote);
} // namespace Pellam::Audio::DSP::Algorithm
