#pragma once

// What the multi-tap delay and the echo share: the "Delay", "Sync Delay" and "Sync" descriptions, the note
// lengths behind "Sync Delay", the host tempo as quarter notes per sample, and the glide of the delay time.

#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <cmath>
#include <vector>

namespace Pellam::Audio::DSP
{
    class ITransportInfo;
}

namespace Pellam::Audio::DSP::Filters::DelayModule
{
    // "Sync Delay" runs up to "2x": the last two note values of the list cannot be chosen.
    inline constexpr int kMaxSyncDelay = 21;

    // Quarter notes per "Sync Delay" entry, in list order.
    inline constexpr double kNoteLengths[Algorithm::kSyncRatesCount] = {
        1.0 / 24.0, 0.0625, 1.0 / 12.0, 0.09375, 0.125, 1.0 / 6.0, 0.1875, 0.25, 1.0 / 3.0, 0.375, 0.5,  2.0 / 3.0,
        0.75,       1.0,    4.0 / 3.0,  1.5,     2.0,   8.0 / 3.0, 3.0,    4.0,  6.0,       8.0,   12.0, 16.0};

    // The entry at index truncated toward zero; an index outside the list, or NaN, reads its nearest end.
    double GetNoteLength(double index);

    // "Delay" in ms, 0 to maxDelay (default 500), three significant digits on a curve that gives the short
    // times most of the travel.
    DataModel::Objects::CParamInfo MakeDelayParam(double maxDelay);
    // "Sync Delay": the note values, "1/4" by default.
    DataModel::Objects::CParamInfo MakeSyncDelayParam();
    // "Sync": an integer Off / On.
    DataModel::Objects::CParamInfo MakeSyncParam();

    // The tempo step of a block: quarterNotesPerSample becomes the transport's tempo / (60 × sampleRate), times
    // 4 / denominator for a denominator of 1 or more. Answers whether it changed; previous receives the value
    // it had. Without a transport or a sample rate nothing changes. A tempo that is not a finite number of at
    // least 0 reads as 0.
    bool FollowTempo(const ITransportInfo* transport, double sampleRate, double& quarterNotesPerSample,
                     double& previous);

    // The wanted delay in samples: the note length at the tempo when synchronised (0 without a tempo), the free
    // delay otherwise; never beyond maxDelay samples (what the lines hold per tap) nor below 0.
    double GetTargetDelay(bool sync, double syncIndex, double quarterNotesPerSample, double freeDelay, double maxDelay);

    // The longest delay a tap may ask for: maxDelay ms at the rate, rounded to whole samples.
    double GetMaxDelaySamples(double maxDelay, double sampleRate);

    // samplesCount zeros written into the line, as the samples of a silent block would be.
    void WriteSilence(Core::TCircularBuffer<double>& line, int samplesCount);
    // The same into every line.
    void WriteSilence(std::vector<Core::TCircularBuffer<double>>& lines, int samplesCount);

    // The glide of the delay time toward its target: 1/(10 ln 10) s, about 43.4 ms, per factor e.
    inline double GetSmoothingCoefficient(double sampleRate)
    {
        return sampleRate > 0.0 ? 1.0 - std::exp(-23.025850929940457 / sampleRate) : 1.0;
    }
} // namespace Pellam::Audio::DSP::Filters::DelayModule
