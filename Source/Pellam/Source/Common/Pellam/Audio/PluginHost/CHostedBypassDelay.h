#pragma once

#include "Pellam/Audio/DSP/CMultiChannelDelay.h"

#include <atomic>

namespace Pellam::Audio::DSP
{
    struct CProcessContext;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::PluginHost
{
    // The dry path of a hosted plug-in that cannot bypass itself (VST 2, VST 3 and Audio Unit processors): while
    // bypassed, its input delayed by the plug-in's latency, so that switching keeps the timing without a gap.
    //
    // While the plug-in runs, the lines keep only what a switch to bypass reads: the last `latency` input samples
    // of every channel, which costs nothing without latency and a copy of at most `latency` samples a block with
    // one. Once the latency grows, the samples older than those kept for the previous latency read as silence, as
    // they do when a latency first appears.
    //
    // SetUp runs off the audio thread; SetLatency, then Process or Keep, run on it once a block and allocate
    // nothing.
    class CHostedBypassDelay
    {
    public:
        // The least the lines hold, so that a latency raised in a block usually needs no larger lines.
        static constexpr int kMinCapacity = 512;

        CHostedBypassDelay();
        CHostedBypassDelay(const CHostedBypassDelay&) = delete;
        CHostedBypassDelay& operator=(const CHostedBypassDelay&) = delete;

        // Silent lines for max(kMinCapacity, latency) samples on channelsCount channels (-1 keeps the count);
        // clears the cut flag.
        void SetUp(int latency, int channelsCount);
        // Before Process or Keep in every block: the delay for the plug-in's latency now (negative counts as 0),
        // cut to what SetUp sized, which is noted until the next SetUp. Returns the delay set.
        int SetLatency(int latency);
        // Bypassed: the outputs are the inputs delayed (CMultiChannelDelay::Process).
        void Process(const DSP::CProcessContext& context);
        // Not bypassed: keeps what a later switch to bypass reads. Leaves the outputs alone.
        void Keep(const DSP::CProcessContext& context);

        // A latency beyond what SetUp sized was cut since.
        bool WasCut() const { return m_cut.load(); }
        int GetCapacity() const { return m_capacity; }

    private:
        DSP::CMultiChannelDelay m_lines;
        int m_capacity;
        // The delay in use, the same on every channel.
        int m_delay;
        // How many of the newest samples of the lines hold what a bypass reads (input, or silence); older ones
        // are stale.
        int m_kept;
        std::atomic<bool> m_cut;
    };
} // namespace Pellam::Audio::PluginHost
