#include "PluginsFilters/MixerChannelSupport.h"

#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Audio/DSP/CAutoAudioIOMapper.h"
#include "Pellam/Audio/Plugin/IAudioProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace PluginsFilters::MixerChannelSupport
{
    int SaturatingSum(long long sum)
    {
        return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    }

    void ReleaseStreams(Pellam::Audio::DSP::CDynamicAudioStreams& streams)
    {
        for (int i = 0; i < streams.m_Elements.GetCount(); ++i)
            streams.m_Elements[i].SetSamplesCount(0, true);
        streams.m_Elements.SetCount(0, true);
    }

    void ApplySlotValues(CPluginSlots& slots, const Pellam::Audio::DSP::IConstFilterProperties& values,
                         const Pellam::Audio::DSP::CAutoAudioIOMapper& mapper, int inputsCount, int outputsCount,
                         int mainChannelsCount)
    {
        namespace DSP = Pellam::Audio::DSP;
        const Pellam::Containers::IConstVector<Pellam::Core::IDirty>& flags =
            values.GetDirtyFlags(DSP::kCustomProperties);
        const Pellam::Containers::IConstValueVector<DSP::ICustomPropertyItem&>& slotValues =
            values.GetCustomProperties();
        const int count = std::min({kPluginSlotsCount, flags.GetCount(), slotValues.GetCount()});
        for (int k = 0; k < count; ++k)
        {
            if (!flags.GetItem(k).IsDirty())
                continue;
            CPluginSlot& slot = slots[k];
            slot.SetPluginValue(slotValues.GetValue(k));
            if (slot.IsLoaded())
            {
                DSP::CAudioInitSettings request;
                request.inputsCount = inputsCount;
                request.outputsCount = outputsCount;
                const DSP::CAudioInitSettings result =
                    mapper.GetAudioInitSettings(slot.GetProcessor()->GetProcessInfo(), request);
                slot.SetChannelsCounts(result.inputsCount, result.outputsCount);
            }
            slot.SetMainChannelsCount(mainChannelsCount);
        }
    }

    bool ShouldProcessWhileSilent(const CPluginSlots& slots)
    {
        for (const CPluginSlot& slot : slots)
            if (slot.IsLoaded() && slot.ShouldProcessWhileSilent())
                return true;
        return false;
    }

    int GetLoadedSlotsLatency(CPluginSlots& slots)
    {
        long long latency = 0;
        for (CPluginSlot& slot : slots)
        {
            // An empty slot's latency reads as 0: its cache needs a refresh only when it still holds another.
            if (slot.IsLoaded())
            {
                slot.UpdateLatency();
                latency += slot.GetLatency();
            }
            else if (slot.GetLatency() != 0)
            {
                slot.UpdateLatency();
            }
        }
        return SaturatingSum(latency);
    }

    int GetTailSize(const CPluginSlots& slots, int metersFallLength)
    {
        long long tail = 0;
        for (const CPluginSlot& slot : slots)
        {
            if (!slot.IsLoaded())
                continue;
            const int slotTail = slot.GetProcessor()->GetTailSize();
            if (slotTail == -1)
                return -1;
            tail += slotTail;
        }
        if (tail < 0)
            return SaturatingSum(tail);
        return SaturatingSum(tail + metersFallLength);
    }

    void ClearNonFiniteMetersSlow(CPeakFollower& peak, CPeakFollower& peakHold, double& maxPeak)
    {
        if (!std::isfinite(peak.envelope))
            peak.Clear();
        if (!std::isfinite(peakHold.envelope))
            peakHold.Clear();
        if (!std::isfinite(maxPeak))
            maxPeak = 0.0;
    }
} // namespace PluginsFilters::MixerChannelSupport
