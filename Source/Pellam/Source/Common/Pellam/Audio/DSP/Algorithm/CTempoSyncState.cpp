/*
 * Converts sync list positions into LFO rates and works out how far an LFO is from the phase the
 * song position asks for. The rate lookups clamp their index before reading the table.
 * LockLFOToTransport stores the tempo first and the target offset only if the host plays and the
 * numbers are usable; smoothing towards that target is left to others.
 */
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"

#include "Pellam/Audio/DSP/ITransportInfo.h"

#include <cmath>

namespace Pellam::Audio::DSP::Algorithm
{
    namespace TempoSync
    {
        // Cycles per quarter note of each "Sync Rate" entry; the last is repeated so that interpolating at the
        // last index reads inside the table.
        constexpr double kSyncRates[kSyncRatesCount + 1] = {
            24.0,      16.0, 12.0,      32.0 / 3.0, 8.0,        6.0,    16.0 / 3.0, 4.0, 3.0,
            8.0 / 3.0, 2.0,  1.5,       4.0 / 3.0,  1.0,        0.75,   2.0 / 3.0,  0.5, 0.375,
            1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125,      1.0 / 12.0, 0.0625, 0.0625};
    } // namespace TempoSync

    double GetNearestSyncRate(double index)
    {
        if (!(index > 0.0))
            return TempoSync::kSyncRates[0];
        if (index >= kSyncRatesCount - 1)
            return TempoSync::kSyncRates[kSyncRatesCount - 1];
        // Rounds half up: 12.5 reads entry 13. The checks above keep the cast in range.
        return TempoSync::kSyncRates[static_cast<int>(index + 0.5)];
    }

    double GetInterpolatedSyncRate(double index)
    {
        // NaN reads the first entry, as the comparisons fall through to it.
        if (!(index > 0.0))
            return TempoSync::kSyncRates[0];
        if (index >= kSyncRatesCount - 1)
            return TempoSync::kSyncRates[kSyncRatesCount - 1];
        const int k = static_cast<int>(index);
        const double low = TempoSync::kSyncRates[k];
        // Index 13.5 lies between 1.0 and 0.75 and gives 0.875.
        return low + (TempoSync::kSyncRates[k + 1] - low) * (index - k);
    }

    bool LockLFOToTransport(CTempoSyncState& state, double sampleRate, double lfoPositionInSamples,
                            const ITransportInfo* transport, double cyclesPerQuarterNote)
    {
        if (transport == nullptr)
            return false;

        double quarterNotesPerSecond = transport->GetTempo() / 60.0;
        const int denominator = transport->GetTimeSigDenominator();
        if (denominator > 0)
            quarterNotesPerSecond = quarterNotesPerSecond * 4.0 / denominator;
        // The negated comparison also catches NaN, which once stored would differ from itself and
        // report a change at every block.
        if (!(quarterNotesPerSecond >= 0.0) || !std::isfinite(quarterNotesPerSecond))
            quarterNotesPerSecond = 0.0;
        const bool changed = quarterNotesPerSecond != state.m_quarterNotesPerSecond;
        state.m_quarterNotesPerSecond = quarterNotesPerSecond;

        const double rate = cyclesPerQuarterNote * quarterNotesPerSecond;
        // The tempo is already stored, so a change is reported even while the host is stopped.
        // Leaving at a zero rate also keeps the divisions below from dividing by zero.
        if (!(rate > 0.0) || !transport->IsPlaying())
            return changed;
        const double period = sampleRate / rate;

        // Where the song position puts the LFO in its cycle, and where it is.
        const double wanted =
            std::fmod(sampleRate * transport->GetQuarterNotePosition() / quarterNotesPerSecond, period);
        const double actual = std::fmod(lfoPositionInSamples, period);
        double target = wanted - actual;
        if (!std::isfinite(target))
            return changed;
        // Offsets a whole period apart mean the same phase. With a period of 24000 and a previous
        // target of 0, a target of -14000 becomes 10000, the shorter way.
        if (std::fabs(target - state.m_targetOffset) > 0.5 * period)
            target = target > state.m_targetOffset ? target - period : target + period;
        state.m_targetOffset = target;
        return changed;
    }
} // namespace Pellam::Audio::DSP::Algorithm
