#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CMultiChannelDelay.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/TPointersValueVector.h"
#include "Pellam/Containers/TVectorMapper.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CConstantFunction.h"
#include "PluginsFilters/CPeakFollower.h"
#include "PluginsFilters/CPluginSlot.h"
#include "PluginsFilters/MixerChannelSupport.h"

#include <algorithm>
#include <cmath>

namespace Pellam::DataModel::Objects
{
    class IParamValueToText;
} // namespace Pellam::DataModel::Objects

namespace PluginsFilters
{
    // What the channel strips of the dual-mono and the stereo builds share: two main channels (plus an optional
    // two-channel side chain), four effect slots (1 and 2 before the gain stage, 3 and 4 after it), a "Peak",
    // "Peak Hold" and highest-peak meter per output, three constant response curves, and a per-channel delay that
    // aligns the two channels when the slots' plug-ins add different latencies to them. The gain stage between
    // the slots is the derived strip's.
    //
    // Set-up, values and blocks come one at a time from the owner; blocks within the maximum block size given to
    // Init allocate nothing. A latency beyond what the alignment lines hold is delayed by what they hold until the
    // next Init makes room for it.
    class CTwoChannelStripBase : public Pellam::Audio::DSP::CBaseCoreDSPFilter
    {
    public:
        static constexpr int kChannelsCount = 2;
        static constexpr int kCurvesCount = 3;
        static constexpr int kOutputParamsCount = 6;
        // The alignment lines hold at least this many samples.
        static constexpr int kMinAlignmentCapacity = 512;

        // Output parameters: per output, in this order, its "Peak", "Peak Hold" and highest peak in dB.
        enum
        {
            kPeak1 = 0,
            kPeakHold1 = 1,
            kMaxPeak1 = 2,
            kPeak2 = 3,
            kPeakHold2 = 4,
            kMaxPeak2 = 5
        };

        // The I/O configurations, by index.
        enum
        {
            kStereoSideChain = 0,
            kStereo = 1
        };

        // Releases the slots, slot 4 first; the hosted processors are not uninitialised.
        ~CTwoChannelStripBase() override;

        void Uninit() override;
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstCustomPropertyInfo>&
        GetCustomPropertiesInfo() const override;
        // Nothing while the sample rate is unknown. Then: slots whose property is marked changed take their new
        // values; the parameter values go to the gain stage; either change of "Reset Max" clears both highest
        // peaks.
        void SetInputProperties(const Pellam::Audio::DSP::IConstFilterProperties& values) override;
        // "Stereo SC" (main and "Side Chain" buses of two channels, two outputs), then "Stereo".
        const Pellam::Audio::DSP::IProcessInfo& GetProcessInfo() const override;
        // The slots' tails plus the longer meter fall; -1 when a slot's is unbounded.
        int GetTailSize() const override;
        // The sum of the loaded slots' latencies, read afresh; inline, as the multiband core asks every band
        // several times per block.
        int GetLatency() const override { return MixerChannelSupport::GetLatency(m_Slots); }
        void UpdateOutputs() override;
        void UpdateOutputObjects() override;
        const Pellam::Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
        const Pellam::Containers::IConstValueVector<const Pellam::Math::IFunction&>& GetOutputCurves() const override;
        Pellam::Containers::IVector<Pellam::Core::IDirty>& GetOutputCurvesDirtyFlags() override;
        // The same flags by their own type, for the multiband core's refresh.
        Pellam::Audio::DSP::CPropertyDirtyFlags& GetOwnOutputCurvesDirtyFlags() { return m_CurveDirtyFlags; }

        // Slot 0 to 3.
        CPluginSlot& GetSlot(int index) { return m_Slots[index]; }
        const CPluginSlot& GetSlot(int index) const { return m_Slots[index]; }
        // Output 0 or 1.
        const CPeakFollower& GetPeakFollower(int output) const { return m_PeakFollowers[output]; }
        const CPeakFollower& GetPeakHoldFollower(int output) const { return m_PeakHoldFollowers[output]; }
        double GetMaxPeak(int output) const { return m_MaxPeaks[output]; }
        const Pellam::Containers::TVectorMapper<Pellam::Audio::DSP::IAudioStream>& GetChannelMap() const
        {
            return m_ChannelMap;
        }
        const Pellam::Audio::DSP::CDynamicAudioStreams& GetWorkStreams() const { return m_WorkStreams; }
        const Pellam::Audio::DSP::CDynamicAudioStreams& GetSideChainStreams() const { return m_SideChainStreams; }
        const Pellam::Audio::DSP::CMultiChannelDelay& GetAlignmentDelay() const { return m_AlignmentDelay; }
        // The longest alignment delay the lines hold now, and whether a block asked for more since the last Init.
        int GetAlignmentCapacity() const { return m_AlignmentCapacity; }
        bool HasAlignmentShortfall() const { return m_AlignmentShortfall; }

    protected:
        using CStreamMap = Pellam::Containers::TVectorMapper<Pellam::Audio::DSP::IAudioStream>;
        using CDirtyFlags =
            Pellam::CoreUtilities::TDynamicCollection<Pellam::Core::CDirty, Pellam::Core::IDirty,
                                                      Pellam::Containers::IVector<Pellam::Core::IDirty>>;

        // The meters of one block, held in a local object so that their state can stay in registers.
        struct CMeters
        {
            // The "Peak" follower takes |output|, the highest peak follows it, the "Peak Hold" follower takes the
            // new "Peak" value.
            void Measure(int output, double sample)
            {
                const double level = peak[output].ProcessInstantAttack(sample < 0.0 ? -sample : sample);
                maxPeak[output] = level > maxPeak[output] ? level : maxPeak[output];
                peakHold[output].ProcessInstantAttack(level);
            }

            CPeakFollower peak[kChannelsCount];
            CPeakFollower peakHold[kChannelsCount];
            double maxPeak[kChannelsCount];
        };

        // The derived strip's parameter and meter descriptions; resetMaxIndex is the parameter whose changes clear
        // the highest peaks.
        CTwoChannelStripBase(
            const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& inputParams,
            const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& outputParams,
            int resetMaxIndex);
        // Settings, meters, reset state, buffers and channel map are copied; the slots start empty, the
        // alignment and the curves new.
        CTwoChannelStripBase(const CTwoChannelStripBase& source);
        CTwoChannelStripBase& operator=(const CTwoChannelStripBase&) = delete;

        void OnInit(const Pellam::Audio::DSP::CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const Pellam::Audio::DSP::CProcessContext& context) override;
        bool ShouldProcessWhileSilent() override;

        // The derived strip's gain stage: the start values of a block (or of SetInputProperties) into its ramp
        // state, and one block of it over the inner context (two inputs and two outputs at least; variations
        // given).
        virtual void ApplyParamValues(const Pellam::Containers::IConstValueVector<double>& values) = 0;
        virtual void ProcessGainStage(const Pellam::Audio::DSP::CProcessContext& context) = 0;
        // The three curve values from the current ramp state.
        virtual void ComputeCurveValues(double values[kCurvesCount]) const = 0;

        CMeters TakeMeters() const;
        void KeepMeters(const CMeters& meters);

        Pellam::Audio::DSP::TFrameProcessor<double> m_FrameProcessor;

    private:
        // Delays each main channel in place by what the other one's plug-ins add over its own.
        void AlignChannels(const Pellam::Audio::DSP::CProcessContext& inner, int latency);

        CPeakFollower m_PeakFollowers[kChannelsCount];
        double m_MaxPeaks[kChannelsCount];
        CPeakFollower m_PeakHoldFollowers[kChannelsCount];
        bool m_ResetMaxState;
        int m_ResetMaxIndex;
        // The latency query refreshes the slots' cached latencies.
        mutable CPluginSlot m_Slots[kPluginSlotsCount];
        Pellam::Audio::DSP::CDynamicAudioStreams m_WorkStreams;
        Pellam::Audio::DSP::CDynamicAudioStreams m_SideChainStreams;
        // Entries 0 and 1: the block's outputs while a block runs; 2 and 3: the side-chain streams.
        CStreamMap m_ChannelMap;
        Pellam::Audio::DSP::CMultiChannelDelay m_AlignmentDelay;
        int m_AlignmentCapacity;
        // The longest alignment delay asked for beyond the capacity since the last Init.
        int m_RequiredAlignment;
        bool m_AlignmentShortfall;
        // The lines hold delayed samples: a block without latency must still drain them once.
        bool m_AlignmentActive;
        Pellam::Math::CConstantFunction m_CurveValues[kCurvesCount];
        Pellam::Containers::TPointersValueVector<const Pellam::Math::IFunction> m_OutputCurves;
        CDirtyFlags m_CurveDirtyFlags;
        Pellam::Audio::DSP::CParamsValues m_OutputValues;
    };

    namespace TwoChannelStripSupport
    {
        // The single-precision 0.01 of the percent parameters, in double arithmetic.
        inline constexpr double kPercent = 0.009999999776482582;

        // The three curve descriptions: "Frequency Response (Gain)", then its channel 1 and 2 forms.
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstCurveInfo>& GetCurvesInfo();
        // A start value within its parameter's range; one that is not a number takes the default.
        inline double Bounded(double value, double min, double max, double fallback)
        {
            return std::isnan(value) ? fallback : std::clamp(value, min, max);
        }

        // A per-sample change of a ramp; one that is not a number changes nothing.
        inline double Step(double value)
        {
            return std::isnan(value) ? 0.0 : value;
        }

        // A new "%+.1f" text of a value (dB, %), owned by the description it is given to.
        Pellam::DataModel::Objects::IParamValueToText* NewSignedValueText();
        // A new table of the six meter descriptions (-60 dB up to 0, the highest peak up to +10), named in output
        // order: peak, peak hold and highest peak of output 1, then of output 2.
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>*
        NewOutputParamsInfo(const char* const names[CTwoChannelStripBase::kOutputParamsCount]);
    } // namespace TwoChannelStripSupport
} // namespace PluginsFilters
