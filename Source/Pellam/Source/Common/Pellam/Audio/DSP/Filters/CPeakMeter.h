#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CEnvelopeFollower.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"

#include <vector>

namespace Pellam::Audio::DSP
{
    class CMeterBank;
}

namespace Pellam::Audio::DSP::Filters
{
    // Meters of n input channels, without audio output. Per channel four values: "Peak" (an envelope with
    // attack, hold and release), "Peak Hold" (the peak held for "Meter Hold", then falling at "Hold Reset
    // Speed"), "Peak Max" (the highest peak since "Max Peak Reset" last changed) and "Clipped" (a sample beyond
    // full scale since "Clip Reset" last changed). A silent channel whose meters are at the floor costs nothing.
    class CPeakMeter : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kAttack = 0,
            kHold = 1,
            kRelease = 2,
            kMeterHold = 3,
            kHoldResetSpeed = 4,
            kClipReset = 5,
            kMaxPeakReset = 6,
            kParamsCount = 7
        };

        // Output value 4c + k of channel c.
        enum
        {
            kPeak = 0,
            kPeakHold = 1,
            kPeakMax = 2,
            kClipped = 3,
            kOutputsPerChannel = 4
        };

        struct Create
        {
            int channelsCount = 1;
            // The bottom of the dB outputs, and the level at or below which a silent channel is skipped.
            double floor = -60.0;
            // The top of "Peak" and "Peak Hold", dB.
            double ceiling = 0.0;
            // The top of "Peak Max", dB.
            double maxCeiling = 10.0;
            // True: the meters are private outputs (for the module's own interface), not published to the host.
            bool privateOutputs = false;
        };

        // The product's output meter: one channel, -60 to 0 dB (+10 dB for the maximum), public outputs.
        CPeakMeter();
        explicit CPeakMeter(const Create& create);
        CPeakMeter(const CPeakMeter& source);
        CPeakMeter& operator=(const CPeakMeter&) = delete;
        ~CPeakMeter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        // The time for the meters to fall from the ceiling to the floor, at most 10 s.
        int GetTailSize() const override;
        const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
        // Turns the detectors into the meter values.
        void UpdateOutputs() override;

        // From now on channel c leaves its meters to the bank's lane firstLane + c, which the owner runs after
        // every block (with other meters at once); null takes them back. The bank outlives the attachment.
        void AttachMeterBank(CMeterBank* bank, int firstLane);

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        // Drops the moving meters; "Clipped" and "Peak Max" stay until their reset parameters change.
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        // A channel's meters: the detector ("Peak"), the held peak ("Peak Hold") following its envelope, the
        // highest envelope ("Peak Max") and the clip memory.
        struct SChannel
        {
            CEnvelopeFollower detector;
            CEnvelopeFollower held;
            double maximum = 0.0;
            bool clipped = false;
        };

        void ProcessChannel(int channel, const IAudioStream& stream, int samplesCount);
        // A block the bank still holds for the channel's meters is run before they are read or changed.
        void RunPending(int channel);
        void RunAllPending();

        CProcessInfo m_processInfo;
        int m_holdLength = 0;
        int m_releaseLength = 0;
        int m_meterHoldLength = 0;
        // Samples per 20 dB of fall.
        int m_fallLength = 0;
        std::vector<SChannel> m_channels;
        CMeterBank* m_meterBank = nullptr;
        int m_firstLane = 0;
        bool m_lastClipReset = false;
        bool m_lastMaxPeakReset = false;
        double m_floor;
        // 10^(floor / 20): the linear level of the floor.
        double m_floorLevel;
        double m_ceiling;
        double m_maxCeiling;
        CParamsValues m_outputValues;
    };
} // namespace Pellam::Audio::DSP::Filters
