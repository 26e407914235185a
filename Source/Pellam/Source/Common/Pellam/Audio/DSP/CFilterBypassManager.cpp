/*
 * Switches a module on and off without clicks by running a dry copy of the input, delayed by the
 * module's latency, beside the module's own output. Init binds the module and sizes the buffers;
 * after that each block goes through ProcessBlock, ProcessSilentBlock or the short cut
 * SkipBlockAtRest. SetBypassed starts or reverses a fade of two ramps, one on the module's input
 * and one on the output mix, and the block methods move it on through m_state, m_position and
 * m_increment. The sign of a non-zero m_increment follows m_active.
 */
#include "Pellam/Audio/DSP/CFilterBypassManager.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CCrossFader.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IFilter.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IIdleOnSilence.h"
#include "Pellam/Audio/DSP/ILatencyChanges.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Core/BlockPath.h"
#include "Pellam/CoreUtilities/TCollection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace Pellam::Audio::DSP
{
    // Takes the MIDI output of a bypassed module, so that it goes nowhere.
    class CDummyMidiTarget : public MIDI::IMIDITarget
    {
    public:
        // Answers true, so that the bypassed module sees its events as delivered.
        bool SendEvent(const MIDI::IConstMIDIEvent&) override { return true; }
        bool SendEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>&) override { return true; }
    };

    namespace
    {
        using CMIDIEvents = CoreUtilities::TCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent,
                                                       Containers::IConstVector<MIDI::IConstMIDIEvent>>;

        // Both stateless, so the audio threads of every manager may share them; built at load time, never lazily
        // on an audio thread.
        CDummyMidiTarget g_dummyMidiTarget;
        const CMIDIEvents g_noMidiEvents;

        // A size that cannot be represented fails like an allocation.
        int CheckedSum(int a, int b)
        {
            // Added in 64 bits, because the overflow of an int sum would be undefined before it
            // could be tested.
            const long long sum = static_cast<long long>(a) + b;
            if (sum > INT_MAX)
                throw std::bad_alloc();
            return static_cast<int>(sum);
        }

        // Counts silent samples without wrapping: at 48000 Hz an int is full after about 12.4
        // hours of silence, and a negative count would look like a dry path that still has sound
        // to drain.
        int SaturatingSum(int a, int b)
        {
            const long long sum = static_cast<long long>(a) + b;
            return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
        }

        // Writes samplesCount samples of the stream, read with its stride, to destination; what the stream does
        // not hold reads as zeros.
        void ReadChannel(const IAudioStream* stream, float* destination, int samplesCount)
        {
            int available = 0;
            const float* source = nullptr;
            int stride = 0;
            if (stream != nullptr && (source = stream->GetData()) != nullptr)
            {
                stride = stream->GetStride();
                // With stride 0 one stored value stands for the whole block, so the stream's own
                // length does not matter. Otherwise only the samples it holds are read: a stream
                // of 100 samples in a block of 256 gives 100 samples and then 156 zeros.
                available = stride == 0 ? samplesCount : std::min(samplesCount, stream->GetSamplesCount());
                available = std::max(available, 0);
            }
            // A missing stream leaves the stride at 0 and available at 0, so it takes the loop,
            // copies nothing and ends in the zero fill below.
            if (stride == 1)
                std::memcpy(destination, source, static_cast<std::size_t>(available) * sizeof(float));
            else
                for (int i = 0; i < available; ++i)
                    destination[i] = source[static_cast<std::ptrdiff_t>(i) * stride];
            if (available < samplesCount)
                std::memset(destination + available, 0,
                            static_cast<std::size_t>(samplesCount - available) * sizeof(float));
        }

        // Copies the samples and the silent flag, and keeps at least the source's room so that the copy takes
        // the same blocks without allocating.
        void CopyStream(const CDynamicAudioStream& source, CDynamicAudioStream& destination)
        {
            const int count = source.GetSamplesCount();
            destination.m_samples.SetCount(std::max(source.m_samples.GetCapacity(), count), false);
            destination.m_samples.SetCount(count, false);
            if (count > 0)
                std::memcpy(destination.m_samples.GetData(), source.m_samples.GetData(),
                            static_cast<std::size_t>(count) * sizeof(float));
            destination.m_silent = source.m_silent;
        }
    } // namespace

    CFilterBypassManager::CFilterBypassManager()
        : Core::THolder<CDynamicAudioStreams>(), CFilterBypassManagerBase(m_Held), m_sampleRate(0.0), m_state(kSteady),
          m_position(0.0f), m_increment(0.0f), m_fadeTime(0.0), m_active(true), m_filter(nullptr), m_delayLines(),
          m_dryMap(), m_latency(0), m_hasProcessed(false), m_drySilentSamples(0), m_noStreams(0, 0)
    {}

    // The copy has the fades, latency and delay lines but no module, so its block methods do no
    // processing until Init binds one.
    CFilterBypassManager::CFilterBypassManager(const CFilterBypassManager& source)
        : CFilterBypassManager(source, nullptr)
    {}

    CFilterBypassManager::CFilterBypassManager(const CFilterBypassManager& source, IFilter* filter)
        : CFilterBypassManager()
    {
        CopyStateFrom(source);
        // Bound after the state is copied, so that the module can then be told the bypass state
        // that came with the copy.
        BindFilter(filter);
        if (m_filter != nullptr)
            m_filter->SetBypassed(!m_active);
    }

    CFilterBypassManager& CFilterBypassManager::operator=(const CFilterBypassManager& source)
    {
        if (this == &source)
            return *this;
        // This manager keeps its own module and only takes over the source's state, so that module
        // must be told the new bypass state. The wet streams are left out: they carry nothing from
        // one block to the next.
        CopyStateFrom(source);
        if (m_filter != nullptr)
            m_filter->SetBypassed(!m_active);
        return *this;
    }

    CFilterBypassManager::~CFilterBypassManager() = default;

    void CFilterBypassManager::CopyStateFrom(const CFilterBypassManager& source)
    {
        const int linesCount = source.m_delayLines.GetCount();
        m_delayLines.m_Elements.SetCount(linesCount, true);
        for (int i = 0; i < linesCount; ++i)
            CopyStream(source.m_delayLines.m_Elements[i], m_delayLines.m_Elements[i]);

        // The map's entries name the source's streams and are rebuilt every block: only its room is taken.
        const int room = std::max(source.m_dryMap.m_Map.GetCapacity(), m_dryMap.m_Map.GetCapacity());
        m_dryMap.m_Map.SetCount(room, false);
        m_dryMap.m_Map.SetCount(0, false);

        m_sampleRate = source.m_sampleRate;
        m_state = source.m_state;
        m_position = source.m_position;
        m_increment = source.m_increment;
        m_fadeTime = source.m_fadeTime;
        m_active = source.m_active;
        m_latency = source.m_latency;
        m_hasProcessed = source.m_hasProcessed;
        m_drySilentSamples = source.m_drySilentSamples;
        // Rest depends on the bound module being idle and on the channels of the last block,
        // neither of which comes with the copy; a full block has to establish it again.
        m_atRest = false;
        // The layout is the bound module's, read again at the next block, and so is its latency.
        m_layout.m_read = false;
        m_latencyChangesValid = false;
    }

    // Needs a bound module. The dry path uses the first input bus and the first output bus only:
    // with a stereo main input, a stereo side input and a stereo output, m_inputsCount is 4 but
    // m_dryChannelsLimit is 2, so the side input does not reach the output when bypassed. Without
    // buses the total channel counts stand in and the limit stays at INT_MAX.
    const CFilterBypassManager::CModuleLayout& CFilterBypassManager::ReadLayout()
    {
        const IIOConfiguration& configuration = m_filter->GetCurrentIOConfiguration();
        CModuleLayout& layout = m_layout;
        layout.m_inputsCount = configuration.GetInputsInfo().GetCount();
        layout.m_outputsCount = configuration.GetOutputsInfo().GetCount();
        layout.m_dryInputsCount = layout.m_inputsCount;
        layout.m_dryOutputsCount = layout.m_outputsCount;
        layout.m_dryChannelsLimit = INT_MAX;
        const Containers::IVector<IBusInfo>& inputBuses = configuration.GetInputBuses();
        if (inputBuses.GetCount() > 0)
        {
            layout.m_dryInputsCount = inputBuses.GetItem(0).GetChannelsCount();
            layout.m_dryChannelsLimit = std::min(layout.m_dryChannelsLimit, layout.m_dryInputsCount);
        }
        const Containers::IVector<IBusInfo>& outputBuses = configuration.GetOutputBuses();
        if (outputBuses.GetCount() > 0)
        {
            layout.m_dryOutputsCount = outputBuses.GetItem(0).GetChannelsCount();
            layout.m_dryChannelsLimit = std::min(layout.m_dryChannelsLimit, layout.m_dryOutputsCount);
        }
        layout.m_read = true;
        return layout;
    }

    // Looks up the optional interfaces once, so that the blocks need no dynamic_cast. Either
    // pointer is null when the module does not implement the interface. What was known about the
    // previous module's latency count and rest is dropped with it.
    void CFilterBypassManager::BindFilter(IFilter* filter)
    {
        m_filter = filter;
        m_idleFilter = dynamic_cast<IIdleOnSilence*>(filter);
        m_latencyChanges = dynamic_cast<ILatencyChanges*>(filter);
        m_latencyChangesValid = false;
        m_atRest = false;
    }

    bool CFilterBypassManager::SkipsSilentBlock(const CProcessContext& context, int samplesCount)
    {
        // The order of the tests matters: the module is asked to skip only when the block carries
        // no variations, since a block with variations has to run through the module.
        return context.variations == nullptr && m_idleFilter != nullptr && m_idleFilter->SkipSilentBlock(samplesCount);
    }

    void CFilterBypassManager::Init(IFilter* filter, double sampleRate, int maxBlockSize)
    {
        BindFilter(filter);
        m_layout = CModuleLayout();
        int inputsCount = 0;
        int outputsCount = 0;
        m_latency = 0;
        if (m_filter != nullptr)
        {
            // The module hears of the bypass state before its latency and layout are read.
            m_filter->SetBypassed(!m_active);
            m_latency = m_filter->GetLatency();
            inputsCount = GetLayout().m_inputsCount;
            outputsCount = GetLayout().m_outputsCount;
        }
        m_sampleRate = sampleRate;

        const int channelsCount = std::max(inputsCount, outputsCount);
        m_wetStreams->m_Elements.SetCount(channelsCount, false);
        m_delayLines.m_Elements.SetCount(inputsCount, true);
        // Makes room for the widest map now, so that PrepareDryStreams can set its count on the
        // audio thread within this capacity.
        if (m_dryMap.m_Map.GetCapacity() < channelsCount)
            m_dryMap.m_Map.SetCount(channelsCount, false);
        m_dryMap.m_Map.SetCount(0, false);

        const int latency = std::max(m_latency, 0);
        if (maxBlockSize >= 1)
        {
            for (int i = 0; i < channelsCount; ++i)
                m_wetStreams->m_Elements[i].SetSamplesCount(maxBlockSize, false);
            // A line holds the delay's history followed by one block: a block of 512 with a
            // latency of 64 needs 576 samples. Without a usable block size, below, only the
            // history is sized and the first block grows the line.
            const int lineLength = CheckedSum(maxBlockSize, latency);
            for (int i = 0; i < inputsCount; ++i)
                m_delayLines.m_Elements[i].SetSamplesCount(lineLength, true);
        }
        else
        {
            for (int i = 0; i < inputsCount; ++i)
                m_delayLines.m_Elements[i].SetSamplesCount(latency, true);
        }
        ClearAudioStreams(m_delayLines);
        // The cleared lines hold nothing but silence, so the dry path counts as already drained.
        m_drySilentSamples = latency;

        // Comes after the sample rate and the latency are set, since the step depends on both.
        ComputeIncrement();
        m_state = kSteady;
        m_position = m_active ? 1.0f : 0.0f;
        m_hasProcessed = false;
        m_atRest = false;
    }

    void CFilterBypassManager::SetFadeTime(double milliseconds)
    {
        m_fadeTime = milliseconds;
        m_atRest = false;
        ComputeIncrement();
    }

    // Sets the ramp's step per sample, positive towards active and negative towards bypassed. A
    // step of 0 means that switches are immediate, and it also ends a fade that is running.
    // m_position is left alone then, because the steady state does not read it and SetBypassed
    // sets it when the next fade starts.
    void CFilterBypassManager::ComputeIncrement()
    {
        // Negated comparisons: a NaN time or rate means no fade, like a zero one.
        if (!(m_fadeTime > 0.0) || !(m_sampleRate > 0.0))
        {
            m_increment = 0.0f;
            m_state = kSteady;
            return;
        }
        float increment = static_cast<float>(kRampScale / (m_sampleRate * m_fadeTime));
        if (m_latency >= 1)
        {
            // A ramp lasts at least the latency, so that the dry and wet paths overlap for a whole delay.
            const float longest = 1.0f / static_cast<float>(m_latency);
            // A latency of 480 samples limits the step to 1/480, so a full ramp takes about 480
            // samples even when the fade time asks for less.
            if (longest < increment)
                increment = longest;
        }
        if (increment == 0.0f)
        {
            // A fade too long for a float step could never end.
            m_increment = 0.0f;
            m_state = kSteady;
            return;
        }
        m_increment = m_active ? increment : -increment;
    }

    PELLAM_BLOCK_PATH bool CFilterBypassManager::SetBypassed(bool bypassed)
    {
        // The module is told even when the state does not change; the return below only skips the
        // manager's own work.
        if (m_filter != nullptr)
            m_filter->SetBypassed(bypassed);
        const bool active = !bypassed;
        if (active == m_active)
            return m_active;
        m_active = active;
        m_atRest = false;
        const float previous = m_increment;
        // In the middle of a fade this is the whole reversal: the state and position stay and the
        // ramp runs back. An input ramp that had risen to 0.3 falls from 0.3 to 0 and then becomes
        // steady, without passing through the output ramp.
        m_increment = -m_increment;
        // Without a fade time, or before any sound went through, the switch is immediate; during a fade the
        // ramp has just reversed and goes on from where it is.
        if (previous == 0.0f || m_state != kSteady || !m_hasProcessed)
            return m_active;
        // Switching on first raises the module's input from silence while the dry signal is heard,
        // then mixes from dry to wet. Switching off does the reverse: the output goes to dry
        // first, and the module's input falls once its output is no longer heard. With a step of
        // 1/128 and blocks of 64, each of the two ramps takes two blocks.
        if (m_active)
        {
            m_state = kInputFade;
            m_position = 0.0f;
            m_increment = std::fabs(m_increment);
        }
        else
        {
            m_state = kOutputFade;
            m_position = 1.0f;
            m_increment = -std::fabs(m_increment);
        }
        return m_active;
    }

    // Ends a running fade at its target and keeps the bypass state, the latency and the fade time.
    // As m_hasProcessed is cleared, a switch before the next samples takes effect at once.
    void CFilterBypassManager::Reset()
    {
        m_state = kSteady;
        m_position = m_active ? 1.0f : 0.0f;
        m_hasProcessed = false;
        m_atRest = false;
        // The module drops its history with this Reset: the dry path must not replay audio from before it.
        ClearAudioStreams(m_delayLines);
        m_drySilentSamples = std::max(m_latency, 0);
    }

    int CFilterBypassManager::GetLatency() const
    {
        // The latency last taken over by Init or by a block. It is the same when active and
        // bypassed, because the dry path is delayed to match the module.
        return m_latency;
    }

    // Brings m_latency up to date before a block uses it. A latency that the caller has already
    // read is taken as given; otherwise a module that counts its changes is asked again only when
    // the count has moved, and a module without a count is asked in every such block.
    PELLAM_BLOCK_PATH void CFilterBypassManager::CheckLatency(const int* moduleLatency)
    {
        if (m_filter == nullptr)
            return;
        if (moduleLatency != nullptr)
        {
            TakeLatency(*moduleLatency);
            return;
        }
        if (m_latencyChanges != nullptr)
        {
            // Counted before the latency is read: a change while it is read moves the count past this one.
            const std::uint64_t changes = m_latencyChanges->GetLatencyChanges();
            if (m_latencyChangesValid && changes == m_latencyChangesSeen)
                return;
            m_latencyChangesSeen = changes;
            m_latencyChangesValid = true;
        }
        TakeLatency(m_filter->GetLatency());
    }

    PELLAM_BLOCK_PATH void CFilterBypassManager::TakeLatency(int latency)
    {
        if (latency == m_latency)
            return;
        m_latency = latency;
        m_atRest = false;
        // The shortest ramp depends on the latency. The delay lines need no work here:
        // PrepareDryStreams adapts them from their old length at the next block that uses them.
        ComputeIncrement();
    }

    bool CFilterBypassManager::HasRampEnded() const
    {
        // Judged by the position rather than by whether the block moved it, so that a block of no samples
        // leaves a fade where it is instead of completing it with a jump.
        return (m_increment > 0.0f && m_position >= 1.0f) || (m_increment < 0.0f && m_position <= 0.0f);
    }

    // Gives the wet streams the channels and length of this block. They are scratch space, so
    // callers must not expect an earlier block's samples in them.
    void CFilterBypassManager::SizeWetStreams(int channelsCount, int samplesCount)
    {
        // Usually sized already by the previous block.
        auto& streams = m_wetStreams->m_Elements;
        if (streams.GetCount() != channelsCount)
            streams.SetCount(channelsCount, false);
        for (int i = 0; i < channelsCount; ++i)
            if (streams[i].GetSamplesCount() != samplesCount)
                streams[i].SetSamplesCount(samplesCount, false);
    }

    bool CFilterBypassManager::IsDryInPlace(const CProcessContext& context)
    {
        // With latency the dry signal comes from the delay lines, so it differs from what the
        // shared buffers hold.
        if (m_latency > 0 || context.inputs == nullptr || context.inputs != context.outputs)
            return false;
        // As PrepareDryStreams decides: the dry signal is the inputs themselves, channel for channel.
        const CModuleLayout& layout = GetLayout();
        const int sourceCount = context.inputs->GetCount();
        // One channel spread over several outputs has to be copied, so the outputs do not yet hold
        // the dry signal.
        if (layout.m_dryInputsCount == 1 && layout.m_dryOutputsCount > 1 && sourceCount >= 1)
            return false;
        return std::min(sourceCount, layout.m_dryChannelsLimit) == sourceCount;
    }

    // Returns the streams to hear when bypassed: the inputs, the delay lines, or a map that picks
    // channels from either. The result may refer to inputs, so inputs must outlive its use, and
    // the next call changes the map and the lines.
    Containers::IVector<IAudioStream>&
    CFilterBypassManager::PrepareDryStreams(Containers::IVector<IAudioStream>* inputs, int samplesCount)
    {
        Containers::IVector<IAudioStream>* source = inputs;
        if (m_latency > 0)
        {
            const int latency = m_latency;
            const int length = CheckedSum(latency, samplesCount);
            const int inputsCount = inputs != nullptr ? inputs->GetCount() : 0;
            const int linesCount = m_delayLines.GetCount();
            for (int i = 0; i < linesCount; ++i)
            {
                CDynamicAudioStream& line = m_delayLines.m_Elements[i];
                const int previous = line.GetSamplesCount();
                // The newest history sits at the end of the line and moves to its front. This must
                // come before the resize: with a latency of 64, going from a block of 512 to one
                // of 64 shrinks the line from 576 to 128 samples and would cut off the history at
                // 512.
                if (previous > latency)
                    std::memmove(line.GetWritableData(), line.GetData() + (previous - latency),
                                 static_cast<std::size_t>(latency) * sizeof(float));
                line.SetSamplesCount(length, false);
                // Fetched again after the resize, which may have moved the samples.
                float* data = line.GetWritableData();
                if (previous < latency)
                {
                    // Missing history reads as silence.
                    const int missing = latency - previous;
                    // When the latency has grown beyond the line, the old samples stay next to the
                    // new block. With 320 samples held and a latency of 512, they move to 192 and
                    // the first 192 samples become zeros.
                    std::memmove(data + missing, data, static_cast<std::size_t>(previous) * sizeof(float));
                    std::memset(data, 0, static_cast<std::size_t>(missing) * sizeof(float));
                }
                // The new block goes in after the history, and readers start at the front of the
                // line, so they get the input delayed by exactly latency samples. A line without
                // an input channel is fed zeros, so that its history still moves on.
                ReadChannel(i < inputsCount ? &inputs->GetItem(i) : nullptr, data + latency, samplesCount);
            }
            source = &m_delayLines;
        }
        if (source == nullptr)
            source = &m_noStreams;

        const int sourceCount = source->GetCount();
        const CModuleLayout& layout = GetLayout();
        int count = std::min(sourceCount, layout.m_dryChannelsLimit);
        const int inputsCount = layout.m_dryInputsCount;
        const int outputsCount = layout.m_dryOutputsCount;

        auto& map = m_dryMap.m_Map;
        if (inputsCount == 1 && outputsCount > 1 && sourceCount >= 1)
        {
            // A mono main input under a wider main output: the one dry channel goes to every output.
            map.SetCount(outputsCount, false);
            for (int i = 0; i < outputsCount; ++i)
            {
                map[i].m_Source = source;
                map[i].m_Index = 0;
            }
            return m_dryMap;
        }
        count = std::max(count, 0);
        // When no channel has to be dropped, the source itself is returned. ProcessBlock compares
        // that address with the inputs to see whether the dry signal needs no map. Four source
        // channels under a limit of 2 give a map of the first two.
        if (count == sourceCount)
            return *source;
        map.SetCount(count, false);
        for (int i = 0; i < count; ++i)
        {
            map[i].m_Source = source;
            map[i].m_Index = i;
        }
        return m_dryMap;
    }

    namespace
    {
        // A bypassed module neither hears nor sends MIDI: the block's events go straight to the owner's output.
        void RouteMidiAround(const CProcessContext& context, CProcessContext& local)
        {
            // With an output present, the events are passed on before local is changed, and the
            // module then gets an empty input and a target that discards what it sends.
            if (context.midiOutput == nullptr)
                return;
            if (context.midiInput != nullptr && context.midiInput->GetCount() > 0)
                context.midiOutput->SendEvents(*context.midiInput);
            local.midiInput = &g_noMidiEvents;
            local.midiOutput = &g_dummyMidiTarget;
        }
    } // namespace

    // Handles a block that may carry sound. A module that handles bypass itself gets the context
    // unchanged; otherwise the latency is brought up to date first, since the choice of path and
    // the dry delay depend on it.
    PELLAM_BLOCK_PATH void CFilterBypassManager::ProcessBlock(const CProcessContext& context, const int* moduleLatency)
    {
        const int samplesCount = std::max(context.samplesCount, 0);
        if (samplesCount > 0)
            m_hasProcessed = true;
        // Rest holds for an unbroken run of skipped blocks, so a full block has to earn it anew.
        m_atRest = false;
        if (m_filter == nullptr)
            return;
        if (m_filter->HandlesBypass())
        {
            m_filter->Process(context);
            return;
        }
        CheckLatency(moduleLatency);

        if (m_state == kSteady && m_active && m_latency <= 0)
        {
            // Nothing reads the dry signal here, and without latency it keeps no history to feed.
            m_drySilentSamples = context.inputs != nullptr ? 0 : SaturatingSum(m_drySilentSamples, samplesCount);
            m_filter->Process(context);
            return;
        }

        if (m_state == kSteady && !m_active && IsDryInPlace(context))
        {
            // Bypassed in place without latency: the outputs already hold the dry signal, so only the module
            // runs, on silence, as below.
            CProcessContext wet = context;
            RouteMidiAround(context, wet);
            m_drySilentSamples = 0;
            if (SkipsSilentBlock(context, samplesCount))
            {
                m_atRest = true;
                m_restCopies = false;
                // Recorded for SkipBlockAtRest, which accepts the next block only with the same
                // number of channels and again with shared buffers.
                m_restChannelsCount = context.inputs->GetCount();
                return;
            }
            SizeWetStreams(GetLayout().m_outputsCount, samplesCount);
            wet.inputs = nullptr;
            // The module writes to scratch streams, because the context's outputs already hold the
            // dry signal that is to be heard.
            wet.outputs = m_wetStreams;
            m_filter->ProcessSilentInput(wet);
            return;
        }

        CProcessContext local = context;
        if (!m_active)
            RouteMidiAround(context, local);

        // Done even while an active module with latency is steady, so that the delay lines have
        // true history when a bypass comes. It must precede the module's run, which may overwrite
        // the inputs when the buffers are shared.
        Containers::IVector<IAudioStream>& dry = PrepareDryStreams(context.inputs, samplesCount);
        // Judged by whether there are inputs and not by their samples: a block of zeros still
        // starts the count again.
        m_drySilentSamples = context.inputs != nullptr ? 0 : SaturatingSum(m_drySilentSamples, samplesCount);
        Containers::IVector<IAudioStream>& outputs = context.outputs != nullptr ? *context.outputs : m_noStreams;
        const int inputsCount = GetLayout().m_inputsCount;
        const int outputsCount = GetLayout().m_outputsCount;

        switch (m_state)
        {
        case kInputFade: {
            // The same streams serve as the module's input and output here, so they need the
            // larger of the two channel counts.
            const int channelsCount = std::max(inputsCount, outputsCount);
            SizeWetStreams(channelsCount, samplesCount);
            // Channels that the fade below does not write must not feed an earlier output of the
            // module back into its input.
            for (int i = 0; i < channelsCount; ++i)
                ClearAudioStream(m_wetStreams->m_Elements[i]);
            const CEmptyStreams silence(inputsCount, samplesCount);
            const Containers::IVector<IAudioStream>& inputs = context.inputs != nullptr ? *context.inputs : m_noStreams;
            CrossFadeAudioStreams(silence, inputs, *m_wetStreams, samplesCount, &m_position, m_increment, -1);
            CProcessContext wet = local;
            wet.inputs = m_wetStreams;
            wet.outputs = m_wetStreams;
            m_filter->Process(wet);
            if (HasRampEnded())
            {
                // A falling ramp ends the switch to bypassed. A rising one has only brought the
                // module's input to full level, so the output mix follows from 0 in the next
                // block.
                if (m_increment < 0.0f)
                {
                    m_state = kSteady;
                }
                else
                {
                    m_state = kOutputFade;
                    m_position = 0.0f;
                }
            }
            // Only the dry signal is heard during the input ramp; what the module wrote to the wet
            // streams is dropped.
            CopyAudioStreamsAndClearRest(dry, outputs, samplesCount);
            break;
        }
        case kOutputFade: {
            SizeWetStreams(outputsCount, samplesCount);
            // Drops a silent flag that an earlier use may have left on these streams, so that the
            // module's new output is not taken for silence.
            for (int i = 0; i < outputsCount; ++i)
                m_wetStreams->m_Elements[i].SetSilent(false);
            CProcessContext wet = local;
            wet.outputs = m_wetStreams;
            m_filter->Process(wet);
            // Position 0 is all dry and 1 is all wet. The module wrote to its own streams, so the
            // dry signal is still intact here even when the inputs and outputs are shared.
            CrossFadeAudioStreams(dry, *m_wetStreams, outputs, samplesCount, &m_position, m_increment, -1);
            if (HasRampEnded())
            {
                if (m_increment < 0.0f)
                {
                    // The output is now fully dry, so the module's input can fall to silence from
                    // full level without being heard.
                    m_state = kInputFade;
                    m_position = 1.0f;
                }
                else
                {
                    m_state = kSteady;
                }
            }
            break;
        }
        default:
            if (m_active)
            {
                // Reached when active with latency: the module writes straight to the outputs, and
                // the dry streams were prepared only to keep their history.
                m_filter->Process(local);
            }
            else
            {
                // The module keeps running on silence, so that its state drains and its outputs stay current.
                if (SkipsSilentBlock(local, samplesCount))
                {
                    // The next blocks may do the same through SkipBlockAtRest while the dry signal is the inputs.
                    m_atRest = m_latency <= 0 && context.inputs != nullptr && &dry == context.inputs &&
                               context.outputs != nullptr && context.outputs != context.inputs;
                    m_restCopies = true;
                    if (m_atRest)
                        m_restChannelsCount = context.inputs->GetCount();
                }
                else
                {
                    SizeWetStreams(outputsCount, samplesCount);
                    CProcessContext wet = local;
                    wet.inputs = nullptr;
                    wet.outputs = m_wetStreams;
                    m_filter->ProcessSilentInput(wet);
                }
                CopyAudioStreamsAndClearRest(dry, outputs, samplesCount);
            }
            break;
        }
    }

    // Repeats the last skipped bypassed block without the work of ProcessBlock. It returns false
    // when the block differs in channel count, in whether the buffers are shared or in having
    // variations, or when the module declines; the caller must then process the block in full, as
    // nothing has been sent or copied yet.
    PELLAM_BLOCK_PATH bool CFilterBypassManager::SkipBlockAtRest(const CProcessContext& context,
                                                                 Containers::IVector<IAudioStream>* inputs,
                                                                 Containers::IVector<IAudioStream>* outputs,
                                                                 int inputsCount)
    {
        // At rest the latency has not changed: a module stays idle only while its latency stays put.
        if (!m_atRest || inputsCount != m_restChannelsCount || inputs == nullptr || outputs == nullptr ||
            (inputs != outputs) != m_restCopies || context.variations != nullptr)
            return false;
        const int samplesCount = std::max(context.samplesCount, 0);
        // m_idleFilter needs no null test: m_atRest is set only after it has accepted a silent
        // block, and BindFilter clears the flag when the module changes.
        if (!m_idleFilter->SkipSilentBlock(samplesCount))
            return false;
        // As Process would: the block's events go around the switched-off module.
        if (context.midiOutput != nullptr && context.midiInput != nullptr && context.midiInput->GetCount() > 0)
            context.midiOutput->SendEvents(*context.midiInput);
        if (samplesCount > 0)
            m_hasProcessed = true;
        m_drySilentSamples = 0;
        // A sink's outputs are an empty vector: nothing to copy into.
        if (m_restCopies && outputs->GetCount() > 0)
            CopyAudioStreamsAndClearRest(*inputs, *outputs, samplesCount);
        return true;
    }

    // Handles a block whose input is silent. The result is true while the outputs may still carry
    // sound, either from the module or from the delayed dry path. Unlike ProcessBlock it does not
    // set m_hasProcessed, so a switch after nothing but silence needs no fade.
    bool CFilterBypassManager::ProcessSilentBlock(const CProcessContext& context, const int* moduleLatency)
    {
        m_atRest = false;
        if (m_filter == nullptr)
            return false;
        if (m_filter->HandlesBypass())
            return m_filter->ProcessSilentInput(context);
        CheckLatency(moduleLatency);

        const int samplesCount = std::max(context.samplesCount, 0);
        if (m_state == kSteady && m_active && m_latency <= 0)
        {
            // As in Process: the dry path has nothing to drain and nothing reads it.
            m_drySilentSamples = SaturatingSum(m_drySilentSamples, samplesCount);
            return m_filter->ProcessSilentInput(context);
        }

        CProcessContext local = context;
        if (!m_active)
            RouteMidiAround(context, local);

        const int inputsCount = GetLayout().m_inputsCount;
        const int outputsCount = GetLayout().m_outputsCount;

        // Whether the dry output of this block may still carry the input from before the silence.
        const bool dryDraining = m_latency > 0 && m_drySilentSamples < m_latency;
        CEmptyStreams silence(inputsCount, samplesCount);
        // Feeding silence keeps the delay lines moving, so that the old input runs out of them.
        // The dry streams may refer to silence, which therefore has to live until the outputs are
        // written.
        Containers::IVector<IAudioStream>& dry = PrepareDryStreams(&silence, samplesCount);
        m_drySilentSamples = SaturatingSum(m_drySilentSamples, samplesCount);
        Containers::IVector<IAudioStream>& outputs = context.outputs != nullptr ? *context.outputs : m_noStreams;

        // Keeps the state from the start of the block: when the input ramp ends below, the output
        // mix starts with the next block and not with this one.
        bool outputFade = m_state == kOutputFade;
        if (m_state == kInputFade)
        {
            // Nothing to fade in silence: only the ramp moves on, and the block goes as in the steady state.
            m_position = std::min(m_position + m_increment * static_cast<float>(samplesCount), 1.0f);
            m_position = std::max(m_position, 0.0f);
            if (m_increment > 0.0f && m_position >= 1.0f)
            {
                m_state = kOutputFade;
                m_position = 0.0f;
            }
            else if (m_increment < 0.0f && m_position <= 0.0f)
            {
                m_state = kSteady;
            }
            outputFade = false;
        }

        bool result = false;
        if (outputFade)
        {
            SizeWetStreams(outputsCount, samplesCount);
            CProcessContext wet = local;
            wet.outputs = m_wetStreams;
            result = m_filter->ProcessSilentInput(wet);
            CrossFadeAudioStreams(dry, *m_wetStreams, outputs, samplesCount, &m_position, m_increment, -1);
            if (HasRampEnded())
            {
                if (m_increment < 0.0f)
                {
                    m_state = kInputFade;
                    m_position = 1.0f;
                }
                else
                {
                    m_state = kSteady;
                }
            }
            // The mix still contains the dry path, so its remaining history counts as sound even
            // when the module has gone quiet.
            result = result || dryDraining;
        }
        else if (m_active)
        {
            result = m_filter->ProcessSilentInput(local);
        }
        else
        {
            if (!SkipsSilentBlock(local, samplesCount))
            {
                SizeWetStreams(outputsCount, samplesCount);
                CProcessContext wet = local;
                wet.outputs = m_wetStreams;
                result = m_filter->ProcessSilentInput(wet);
            }
            // The dry output is written even when the module skipped the block, since the delay
            // lines may still hold sound from before the silence.
            CopyAudioStreamsAndClearRest(dry, outputs, samplesCount);
            result = result || dryDraining;
        }
        return result;
    }
} // namespace Pellam::Audio::DSP
