#pragma once

#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "PluginsFilters/CPeakFollower.h"
#include "PluginsFilters/CPluginSlot.h"

#include <cmath>

namespace Pellam::Audio::DSP
{
    class CAutoAudioIOMapper;
}

namespace PluginsFilters::MixerChannelSupport
{
    // Block length the strips assume when the owner cannot say.
    inline constexpr int kDefaultBlockSize = 256;

    // A sum of sample counts as an int, saturated.
    int SaturatingSum(long long sum);

    // Frees a stream collection's samples as well as its streams.
    void ReleaseStreams(Pellam::Audio::DSP::CDynamicAudioStreams& streams);

    // --- A strip's chain of plug-in slots ---

    using CPluginSlots = CPluginSlot[kPluginSlotsCount];

    // The slot values the properties mark dirty, each set in its slot; a plug-in a value loads is fitted by mapper
    // to the strip's inputs and outputs, with mainChannelsCount main channels.
    void ApplySlotValues(CPluginSlots& slots, const Pellam::Audio::DSP::IConstFilterProperties& values,
                         const Pellam::Audio::DSP::CAutoAudioIOMapper& mapper, int inputsCount, int outputsCount,
                         int mainChannelsCount);
    // True when a loaded slot asks to process silence.
    bool ShouldProcessWhileSilent(const CPluginSlots& slots);
    // The loaded slots' latencies, each brought up to date first, summed and saturated.
    int GetLoadedSlotsLatency(CPluginSlots& slots);
    // The same, answered at once while every slot is empty and its cache reads 0 (as it does from the first
    // query after a slot is emptied): the strips ask several times per block.
    inline int GetLatency(CPluginSlots& slots)
    {
        // The four slots looked at in one test, without a branch per slot.
        static_assert(kPluginSlotsCount == 4, "one term per slot");
        const auto holds = [](const CPluginSlot& slot) {
            return static_cast<unsigned>(slot.IsLoaded()) | static_cast<unsigned>(slot.GetLatency() != 0);
        };
        if ((holds(slots[0]) | holds(slots[1]) | holds(slots[2]) | holds(slots[3])) == 0u)
            return 0;
        return GetLoadedSlotsLatency(slots);
    }
    // The loaded slots' tails summed and, when the sum is not negative, the meters' fall added, saturated; -1
    // when a slot's tail has no end.
    int GetTailSize(const CPluginSlots& slots, int metersFallLength);

    // A hosted plug-in's NaN or infinity would stay in a meter for good: after a block, a follower or maximum
    // that holds one starts again from silence.
    void ClearNonFiniteMetersSlow(CPeakFollower& peak, CPeakFollower& peakHold, double& maxPeak);
    inline void ClearNonFiniteMeters(CPeakFollower& peak, CPeakFollower& peakHold, double& maxPeak)
    {
        if (!std::isfinite(peak.envelope + peakHold.envelope + maxPeak))
            ClearNonFiniteMetersSlow(peak, peakHold, maxPeak);
    }
} // namespace PluginsFilters::MixerChannelSupport
