#pragma once

#include "Pellam/Audio/DSP/BiquadFiltersCascadeProc.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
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

#include <vector>

namespace Pellam::Audio::DSP
{
    class CMeterBank;
}

namespace PluginsFilters
{
    // The channel strip of one frequency band: four effect slots, slots 1 and 2 before the gain stage and 3 and
    // 4 after it; the band's gain ("Gain", -60 to +60 dB, ramped per sample inside a block); two peak followers
    // and the highest peak measured after the gain ("Peak", "Peak Hold", "Max Peak", in dB); and the gain as a
    // flat response curve. In "Mono SC" the side chain arrives as a second input and is carried from slot to
    // slot without gain; the strip writes the band's output only.
    class CMixerChannel final : public Pellam::Audio::DSP::CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kGain = 0,
            kResetMax = 1,
            kParamsCount = 2
        };

        enum
        {
            kPeak = 0,
            kPeakHold = 1,
            kMaxPeak = 2,
            kOutputParamsCount = 3
        };

        // The I/O configurations, by index.
        enum
        {
            kMonoSideChain = 0,
            kMono = 1
        };

        using CPeakFollower = PluginsFilters::CPeakFollower;

        CMixerChannel();
        // Settings, descriptors and the reset-max state are copied; meters start at zero (coefficients
        // included), slots empty and the gain at 1.0: the copy is initialised before it processes.
        CMixerChannel(const CMixerChannel& source);
        CMixerChannel& operator=(const CMixerChannel&) = delete;
        // Releases the slots' values; the hosted processors are not uninitialised.
        ~CMixerChannel() override;

        IFilter* Clone() const override;
        const Pellam::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
        void Uninit() override;
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstCustomPropertyInfo>&
        GetCustomPropertiesInfo() const override;
        // Nothing before the first Init. Then: slots whose property is marked changed take their new values,
        // and with both parameter values given, the gain follows "Gain" and every change of "Reset Max" clears
        // the highest peak.
        void SetInputProperties(const Pellam::Audio::DSP::IConstFilterProperties& values) override;
        const Pellam::Audio::DSP::IProcessInfo& GetProcessInfo() const override;
        // As the base's, with the strip's own block run directly: it has nothing to do before it.
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override
        {
            NoteProcessedBlock(context.samplesCount);
            CoreProcess(context);
        }
        // The slots' tails plus the meters' fall; -1 when a slot's is unbounded.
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
        Pellam::Audio::DSP::CPropertyDirtyFlags& GetOwnOutputCurvesDirtyFlags() { return m_OutputCurveDirtyFlags; }

        // Slot 0 to 3.
        CPluginSlot& GetSlot(int index) { return m_Slots[index]; }
        const CPluginSlot& GetSlot(int index) const { return m_Slots[index]; }
        float GetGain() const { return m_Gain; }
        float GetGainStep() const { return m_GainStep; }
        double GetMaxPeak() const { return m_MaxPeak; }
        const CPeakFollower& GetPeakFollower() const { return m_PeakFollower; }
        const CPeakFollower& GetPeakHoldFollower() const { return m_PeakHoldFollower; }
        const Pellam::Containers::TVectorMapper<Pellam::Audio::DSP::IAudioStream>& GetStreamMap() const
        {
            return m_StreamMap;
        }
        const Pellam::Audio::DSP::CDynamicAudioStreams& GetSideChainBuffers() const { return m_SideChainBuffers; }

        // Ramp hook of the gain stage: a block's first ramp segment sets the per-sample gain factor.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values, int level);

        // From now on the gain stage leaves its meters to the bank's lane, which its owner runs after every block
        // (with several strips at once); null takes them back. The bank outlives the attachment.
        void AttachMeterBank(Pellam::Audio::DSP::CMeterBank* bank, int lane);

    protected:
        void OnInit(const Pellam::Audio::DSP::CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const Pellam::Audio::DSP::CProcessContext& context) override;
        bool ShouldProcessWhileSilent() override;

    private:
        using CDirtyFlags =
            Pellam::CoreUtilities::TDynamicCollection<Pellam::Core::CDirty, Pellam::Core::IDirty,
                                                      Pellam::Containers::IVector<Pellam::Core::IDirty>>;
        using CStreamMap = Pellam::Containers::TVectorMapper<Pellam::Audio::DSP::IAudioStream>;

        // The gain and the meters over the local context of a block.
        void ProcessGainStage(const Pellam::Audio::DSP::CProcessContext& context);
        // The side chain into its buffer, for the slots after the gain; silence where the block has none.
        void CarrySideChain(const Pellam::Audio::DSP::CProcessContext& context, int samplesCount);
        // A block the bank still holds for the meters is run before they are read or changed.
        void RunPendingMeters();

        float m_Gain;
        float m_GainStep;
        // The block has a ramp segment: the gain moves by the step after every sample.
        bool m_Ramping;
        CPeakFollower m_PeakFollower;
        double m_MaxPeak;
        CPeakFollower m_PeakHoldFollower;
        bool m_ResetMaxState;
        // The levels the meters follow, when no bank takes them: blocks run through them in pieces of their size.
        std::vector<double> m_Levels;
        Pellam::Audio::DSP::CMeterBank* m_MeterBank = nullptr;
        int m_MeterLane = 0;
        // The latency query refreshes the slots' cached latencies.
        mutable CPluginSlot m_Slots[kPluginSlotsCount];
        Pellam::Audio::DSP::CDynamicAudioStreams m_ScratchStreams;
        Pellam::Audio::DSP::CDynamicAudioStreams m_SideChainBuffers;
        // Item 0: the block's output channel while a block runs; item 1: the side-chain buffer.
        CStreamMap m_StreamMap;
        Pellam::Math::CConstantFunction m_GainCurve;
        Pellam::Containers::TPointersValueVector<const Pellam::Math::IFunction> m_OutputCurves;
        CDirtyFlags m_OutputCurveDirtyFlags;
        Pellam::Audio::DSP::CParamsValues m_OutputValues;
    };
} // namespace PluginsFilters
