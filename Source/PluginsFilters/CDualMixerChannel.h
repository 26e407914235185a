#pragma once

#include "PluginsFilters/CTwoChannelStripBase.h"

namespace PluginsFilters
{
    // The channel strip of the dual-mono build: two independent channels, each with its own gain ("Gain Ch1",
    // "Gain Ch2", -60 to +60 dB), pan ("Pan Ch1", "Pan Ch2", -100 to +100 %) and mute, mixed onto a left/right
    // output pair. A channel keeps its full gain on the side it is panned to and V × (1 - |P|) / (1 + |P|) on the
    // other; the default pans put channel 1 left and channel 2 right. Gains, pans and mutes ramp per sample
    // inside a block: a gain by a constant factor, a pan and a mute by a constant step.
    class CDualMixerChannel : public CTwoChannelStripBase
    {
    public:
        enum
        {
            kGain1 = 0,
            kGain2 = 1,
            kPan1 = 2,
            kPan2 = 3,
            kMute1 = 4,
            kMute2 = 5,
            kResetMax = 6,
            kParamsCount = 7
        };

        // The ramp values of each group: linear gains, pan positions (-1 to +1), mute factors (1 sounding).
        enum
        {
            kV1 = 0,
            kV2 = 1,
            kP1 = 2,
            kP2 = 3,
            kM1 = 4,
            kM2 = 5,
            kRampValuesCount = 6
        };

        CDualMixerChannel();
        // Settings, meters and buffers are copied; slots empty, alignment and curves new, the ramp state at the
        // defaults until the copy's first values.
        CDualMixerChannel(const CDualMixerChannel& source);
        CDualMixerChannel& operator=(const CDualMixerChannel&) = delete;
        ~CDualMixerChannel() override;

        IFilter* Clone() const override;
        const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;

        // Frame processor hook: variation vector `level` (1 or 2) of a block into that ramp group; a vector of
        // another length, or a third level, changes nothing.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values, int level);

        // Group 0 holds the current values, groups 1 and 2 their per-sample ratio (gains) or step (the others).
        double GetRampValue(int group, int index) const { return m_Ramp[group][index]; }
        // F = V / (1 + |P|) of channel 0 or 1.
        double GetChannelFactor(int channel) const { return m_Factors[channel]; }

    protected:
        // Exactly seven values, else nothing changes.
        void ApplyParamValues(const Pellam::Containers::IConstValueVector<double>& values) override;
        void ProcessGainStage(const Pellam::Audio::DSP::CProcessContext& context) override;
        void ComputeCurveValues(double values[kCurvesCount]) const override;

    private:
        void SetDefaultRamp();
        void UpdateFactors();

        alignas(16) double m_Ramp[3][kRampValuesCount];
        double m_Factors[kChannelsCount];
    };
} // namespace PluginsFilters
