#pragma once

#include "PluginsFilters/CTwoChannelStripBase.h"

namespace PluginsFilters
{
    // The channel strip of the stereo build: a left/right pair with one gain ("Gain", -60 to +60 dB), a stereo
    // width ("Spread", -100 % mono to +100 % the difference signal only, 0 unchanged) and a balance ("Pan",
    // -100 to +100 %: the side it points to keeps full gain, the other gets (1 - |P|) / (1 + |P|)). Gain, spread
    // and pan ramp per sample inside a block: the gain by a constant factor, the others by a constant step.
    class CStereoMixerChannel : public CTwoChannelStripBase
    {
    public:
        enum
        {
            kGain = 0,
            kSpread = 1,
            kPan = 2,
            kResetMax = 3,
            kParamsCount = 4
        };

        // The ramp values of each group (padded to four): linear gain, spread and pan (-1 to +1).
        enum
        {
            kV = 0,
            kS = 1,
            kP = 2,
            kRampValuesCount = 4
        };

        CStereoMixerChannel();
        // Settings, meters, buffers and the gain factor are copied; slots empty, alignment and curves new, the
        // ramp state at the defaults until the copy's first values.
        CStereoMixerChannel(const CStereoMixerChannel& source);
        CStereoMixerChannel& operator=(const CStereoMixerChannel&) = delete;
        ~CStereoMixerChannel() override;

        IFilter* Clone() const override;
        const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;

        // Frame processor hook: variation vector `level` (1 or 2) of a block into that ramp group; a vector of
        // another length, or a third level, changes nothing.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values, int level);

        double GetRampValue(int group, int index) const { return m_Ramp[group][index]; }
        // D = V / ((1 + |S|)(1 + |P|)), in single precision.
        float GetGainFactor() const { return m_GainFactor; }

    protected:
        // Exactly four values, else nothing changes.
        void ApplyParamValues(const Pellam::Containers::IConstValueVector<double>& values) override;
        void ProcessGainStage(const Pellam::Audio::DSP::CProcessContext& context) override;
        void ComputeCurveValues(double values[kCurvesCount]) const override;

    private:
        void UpdateGainFactor();

        alignas(16) double m_Ramp[3][kRampValuesCount];
        float m_GainFactor;
    };
} // namespace PluginsFilters
