#pragma once

#include "Pellam/Audio/DSP/CDynamicAudioStream.h"
#include "Pellam/Audio/DSP/CEmptyStreams.h"
#include "Pellam/Audio/DSP/ILatencyChanges.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/TVectorMapper.h"
#include "Pellam/Core/THolder.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

#include <cstdint>

namespace Pellam::Audio::DSP
{
    struct CProcessContext;
    class IFilter;
    class IIdleOnSilence;

    // Scratch channels that keep their buffers when their count or length goes down.
    using CDynamicAudioStreams =
        CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;

    class CFilterBypassManagerBase
    {
    public:
        explicit CFilterBypassManagerBase(CDynamicAudioStreams& wetStreams) : m_wetStreams(&wetStreams) {}
        CFilterBypassManagerBase(const CFilterBypassManagerBase&) = delete;
        CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
        virtual ~CFilterBypassManagerBase() = default;

    protected:
        // Always the holder's own collection, also in copies.
        CDynamicAudioStreams* m_wetStreams;
    };

    // Runs one module in place of its owner and switches it in and out of the signal path without clicks. While
    // bypassed, the output is the input delayed by the module's latency. A switch is two ramps of one fade time:
    // bypassing cross-fades the output to the dry signal, then fades the module's input to silence; activating
    // fades the module's input in while the output stays dry, then cross-fades the output to the module. A
    // switch during a ramp reverses it where it stands.
    //
    // Init, Reset and SetFadeTime run under the owner's lock; SetBypassed, Process and ProcessSilentInput on the
    // audio thread, where blocks of at most the maximum block size given to Init allocate nothing (a latency
    // that grows between Init calls is the exception: the dry delay lines grow with it).
    class CFilterBypassManager : public Core::THolder<CDynamicAudioStreams>, public CFilterBypassManagerBase
    {
    public:
        enum
        {
            kInputFade = 0,
            kOutputFade = 1,
            kSteady = 2
        };

        CFilterBypassManager();
        // The copy is bound to no module (its Process does nothing and its ProcessSilentInput answers false)
        // until Init binds it: the source's module belongs to the source's owner and may die with it.
        CFilterBypassManager(const CFilterBypassManager& source);
        // The copy takes the source's settings, state and dry history and is bound to filter at once (told its
        // bypass state), so that an owner copying itself with a clone of its module can process before the next
        // Init. Filter may be null.
        CFilterBypassManager(const CFilterBypassManager& source, IFilter* filter);
        // Takes the source's settings, state and dry history; stays bound to its own module, which is told the
        // new bypass state.
        CFilterBypassManager& operator=(const CFilterBypassManager& source);
        ~CFilterBypassManager() override;

        // Binds the module (not owned) after the module's own Init: reads its latency and current
        // configuration and reserves what blocks of up to maxBlockSize need. A latency whose dry delay lines
        // (maxBlockSize + latency samples) an int cannot count fails like an allocation, with std::bad_alloc.
        void Init(IFilter* filter, double sampleRate, int maxBlockSize);
        void SetFadeTime(double milliseconds);
        // Tells the module every time; on a change starts the fades (or switches at once before the first
        // block since Init or Reset, or without a fade time). Returns true when the module is now active.
        bool SetBypassed(bool bypassed);
        // Ends any fade and drops the dry history.
        void Reset();
        // The latency the manager adds: the module's, by which the dry path is delayed too.
        int GetLatency() const;
        // Reads the module's latency again, unless a module that counts its latency changes says that it cannot
        // have moved since the manager last read it. Inline, as every block asks.
        void UpdateLatency()
        {
            if (m_filter != nullptr && !(m_latencyChanges != nullptr && m_latencyChangesValid &&
                                         m_latencyChanges->GetLatencyChanges() == m_latencyChangesSeen))
                CheckLatency(nullptr);
        }

        void Process(const CProcessContext& context) { ProcessBlock(context, nullptr); }
        // A block whose inputs are all silent. True while the outputs carry sound: the module's result, or the
        // delayed dry signal still draining from the dry path.
        bool ProcessSilentInput(const CProcessContext& context) { return ProcessSilentBlock(context, nullptr); }
        // The same, given the module's latency as its owner read it for this block, with nothing run since that
        // could change it: the owner that needs every band's latency before the block asks each module once.
        void Process(const CProcessContext& context, int moduleLatency) { ProcessBlock(context, &moduleLatency); }
        bool ProcessSilentInput(const CProcessContext& context, int moduleLatency)
        {
            return ProcessSilentBlock(context, &moduleLatency);
        }

        // For an owner that hands the block inputs and outputs (one vector for both when it runs the module in
        // place; inputsCount channels of input) with the rest of context: true when the block was done as Process
        // would do it, the switched-off module at rest and nothing changed since the manager's last block, which
        // left out the module's silent block the same way. Process's only other work is then the dry copy when
        // the outputs are not the inputs and the block's MIDI events passed on around the module. False changes
        // nothing, and the owner then calls Process.
        bool SkipBlockAtRest(const CProcessContext& context, Containers::IVector<IAudioStream>* inputs,
                             Containers::IVector<IAudioStream>* outputs, int inputsCount);

        // The last block left out the switched-off module's silent block: SkipBlockAtRest may answer true.
        bool IsAtRest() const { return m_atRest; }
        IFilter* GetFilter() const { return m_filter; }
        bool IsActive() const { return m_active; }
        int GetState() const { return m_state; }
        float GetPosition() const { return m_position; }
        float GetIncrement() const { return m_increment; }
        double GetFadeTime() const { return m_fadeTime; }

    private:
        using CStreamsMapper = Containers::TVectorMapper<IAudioStream, Containers::IVector<IAudioStream>>;

        // What the blocks need of the module's current configuration, read when the module is bound: its
        // configuration changes only with its Init, which the manager's own Init follows.
        struct CModuleLayout
        {
            bool m_read = false;
            int m_inputsCount = 0;
            int m_outputsCount = 0;
            // The channel counts the dry signal is laid out for: the first buses' where there are buses.
            int m_dryInputsCount = 0;
            int m_dryOutputsCount = 0;
            // The most dry channels passed on: the first buses' sizes, or no limit without buses.
            int m_dryChannelsLimit = 0;
        };

        void CopyStateFrom(const CFilterBypassManager& source);
        // The bound module's layout, read once per binding.
        const CModuleLayout& GetLayout() { return m_layout.m_read || m_filter == nullptr ? m_layout : ReadLayout(); }
        const CModuleLayout& ReadLayout();
        void ComputeIncrement();
        // Takes the module's latency as UpdateLatency describes, or the one given when there is one.
        void CheckLatency(const int* moduleLatency);
        void TakeLatency(int latency);
        void ProcessBlock(const CProcessContext& context, const int* moduleLatency);
        bool ProcessSilentBlock(const CProcessContext& context, const int* moduleLatency);
        Containers::IVector<IAudioStream>& PrepareDryStreams(Containers::IVector<IAudioStream>* inputs,
                                                             int samplesCount);
        void SizeWetStreams(int channelsCount, int samplesCount);
        // The block's outputs are its inputs and hold the dry signal as it is to come out: no latency, the same
        // vector, channel for channel.
        bool IsDryInPlace(const CProcessContext& context);
        // The ramp has reached the end it runs towards.
        bool HasRampEnded() const;
        // Binds the module and, where it can tell that its silent blocks change nothing, that side of it.
        void BindFilter(IFilter* filter);
        // True when the switched-off module's silent block is left out: no variations to follow, and the module
        // says the block would change nothing in it (nothing reads its outputs while it is switched off).
        bool SkipsSilentBlock(const CProcessContext& context, int samplesCount);

        double m_sampleRate;
        int m_state;
        float m_position;
        float m_increment;
        double m_fadeTime;
        bool m_active;
        IFilter* m_filter;
        // The bound module as one that can tell its silent blocks change nothing; null when it cannot.
        IIdleOnSilence* m_idleFilter = nullptr;
        // The bound module as one that counts its latency changes, null when it does not; the count as it stood
        // when the latency was last read from it, valid once it was read since the binding or the last Init.
        ILatencyChanges* m_latencyChanges = nullptr;
        std::uint64_t m_latencyChangesSeen = 0;
        bool m_latencyChangesValid = false;
        // Set by a block of Process that left out the switched-off module's silent block (steady, no latency, the
        // dry signal the inputs themselves), with the input channel count of that block and whether its outputs
        // were another vector, which took a copy of the inputs; cleared by every other block and by anything that
        // changes the manager's state or binding.
        bool m_atRest = false;
        bool m_restCopies = false;
        int m_restChannelsCount = 0;
        CDynamicAudioStreams m_delayLines;
        CStreamsMapper m_dryMap;
        int m_latency;
        bool m_hasProcessed;
        // Silent samples pushed into the dry path since the last block of real input; the dry output is silent
        // once this reaches the latency.
        int m_drySilentSamples;
        // Stands for a missing input or output vector.
        CEmptyStreams m_noStreams;
        CModuleLayout m_layout;
    };
} // namespace Pellam::Audio::DSP
