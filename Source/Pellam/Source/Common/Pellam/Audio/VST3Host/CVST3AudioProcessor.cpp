/*
 * Runs a hosted VST 3 plug-in: sets it up in Init, feeds it audio, MIDI and parameter changes in
 * Process, and carries its output back. Parameter changes travel by comparison:
 * CollectModelChanges queues each model value that differs from the one last sent, and the next
 * process call delivers it. While no blocks arrive, OnIdleTimer delivers them instead, through
 * process calls of zero samples. Init, Process, ReleasePlugin and the timer take the
 * m_audioRunning lock, so that one of them at a time works with the plug-in. Bypass goes through
 * the plug-in's own bypass parameter if one was found, otherwise through m_bypassDelay.
 */
#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/ITimerProvider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pellam::Audio::VST3Host
{
    namespace VST3 = Platform::VST3;

    namespace VST3AudioProcessorDetail
    {
        // Tells whether the plug-in can work on the stream's own memory. VST 3 channel buffers are
        // contiguous floats, so a stream with another stride, without data or with too few samples
        // goes through m_channelBuffers instead.
        bool IsDirect(const DSP::IAudioStream& stream, int samplesCount)
        {
            return stream.GetData() != nullptr && stream.GetStride() == 1 && stream.GetSamplesCount() >= samplesCount;
        }

        void Silence(DSP::IAudioStream& stream, int samplesCount)
        {
            DSP::ClearAudioStream(stream, samplesCount);
        }
    } // namespace VST3AudioProcessorDetail

    CVST3AudioProcessor::CVST3AudioProcessor(VST3::IAudioProcessor* processor, VST3::IComponent* component,
                                             VST3::IEditController* controller, System::ITimerProvider* timers)
        : m_params(controller), m_currentConfiguration(nullptr), m_processor(processor), m_controller(controller),
          m_component(component), m_midiMapping(nullptr), m_inputEvents(nullptr), m_outputEvents(nullptr),
          m_inputParamChanges(nullptr), m_outputParamChanges(nullptr), m_audioInputBusCount(0),
          m_audioOutputBusCount(0), m_inputChannelCount(0), m_outputChannelCount(0), m_eventInputBusCount(0),
          m_eventOutputBusCount(0), m_bypassParamIndex(-1), m_sampleRate(0.0), m_maxBlockSize(-1), m_processing(false),
          m_bypassed(false), m_bypassParamCommand(this, &CVST3AudioProcessor::OnBypassParamChanged), m_timers(timers),
          m_idleTimerCommand(nullptr), m_blockSinceTick(false), m_audioRunning(true), m_idleTicks(0),
          m_initialized(false), m_processContext{}
    {
        // The processor holds its own reference to each interface it is given; ReleasePlugin gives
        // them back.
        if (m_processor != nullptr)
            m_processor->addRef();
        if (m_component != nullptr)
            m_component->addRef();
        if (m_controller != nullptr)
        {
            m_controller->addRef();
            void* mapping = nullptr;
            // A successful queryInterface already adds a reference, so m_midiMapping needs no
            // addRef of its own but is released like the others. It stays null for a controller
            // without MIDI mapping.
            if (m_controller->queryInterface(VST3::IMidiMapping::iid, &mapping) == VST3::kResultOk)
                m_midiMapping = static_cast<VST3::IMidiMapping*>(mapping);
        }

        m_inputEvents = new VST3::EventList(kMaxEvents);
        m_outputEvents = new VST3::EventList(kMaxEvents);
        m_inputParamChanges = new VST3::ParameterChanges(m_params.GetPluginParamCount());
        m_outputParamChanges = new VST3::ParameterChanges(m_params.GetPluginParamCount());

        NegotiateConfigurations();

        if (m_controller != nullptr)
        {
            const int count = CVST3HostParamsAdapter::ClampParamCount(m_controller->getParameterCount());
            // Looks for the plug-in's bypass parameter. If the loop ends without one,
            // m_bypassParamIndex stays -1, and Process takes that as the sign to do the bypass
            // itself.
            for (int i = 0; i < count; ++i)
            {
                VST3::ParameterInfo info{};
                if (m_controller->getParameterInfo(i, info) != VST3::kResultOk)
                    continue;
                if ((info.flags & VST3::ParameterInfo::kIsBypass) != 0)
                {
                    m_bypassParamIndex = i;
                    break;
                }
                if ((info.flags & VST3::ParameterInfo::kIsProgramChange) != 0 && info.unitId == VST3::kRootUnitId)
                    break;
            }
        }

        const int pluginParams = m_params.GetPluginParamCount();
        m_sentValues.resize(static_cast<std::size_t>(pluginParams));
        // Starts from the values the parameters have now, so that the first block sends what has
        // changed since and not the whole parameter list.
        for (int i = 0; i < pluginParams; ++i)
            m_sentValues[static_cast<std::size_t>(i)] = m_params.GetNormalizedValue(i);

        if (m_bypassParamIndex >= 0)
        {
            if (m_controller != nullptr)
                m_bypassed = m_controller->getParamNormalized(m_params.GetParamId(m_bypassParamIndex)) > 0.5;
            if (m_bypassed.load())
                m_bypassChangedEvent.Notify();
            // Only a bypass parameter among the exposed ones has a model parameter to listen to.
            if (m_bypassParamIndex < m_params.GetCount())
                m_params.GetParam(m_bypassParamIndex).GetValueChangedEvent().AddListener(m_bypassParamCommand);
        }

        m_initialized = false;
        if (m_timers == nullptr)
            m_timers = m_messageLoop.GetInstance();
        m_idleTimerCommand = new Core::TCommand<CVST3AudioProcessor>(this, &CVST3AudioProcessor::OnIdleTimer);
        // Started last, once all that OnIdleTimer reads exists; until Init sets m_initialized a
        // tick returns at once.
        m_timers->StartTimer(kIdlePeriodMs, m_idleTimerCommand);
    }

    CVST3AudioProcessor::~CVST3AudioProcessor()
    {
        ReleasePlugin();
        if (m_bypassParamIndex >= 0 && m_bypassParamIndex < m_params.GetCount())
            m_params.GetParam(m_bypassParamIndex).GetValueChangedEvent().RemoveListener(m_bypassParamCommand);
        // The lists were handed to the plug-in in process calls, so they go only after
        // ReleasePlugin has let the plug-in go and stopped the timer that fills them.
        m_inputEvents->release();
        m_outputEvents->release();
        m_inputParamChanges->release();
        m_outputParamChanges->release();
    }

    void CVST3AudioProcessor::StopIdleTimer()
    {
        if (m_idleTimerCommand == nullptr)
            return;
        if (m_timers == nullptr)
            m_timers = m_messageLoop.GetInstance();
        m_timers->StopTimer(m_idleTimerCommand, true);
        // Null marks the timer as stopped, so that a second call, such as the destructor's after
        // an explicit ReleasePlugin, returns at the top.
        m_idleTimerCommand = nullptr;
    }

    void CVST3AudioProcessor::ReleasePlugin()
    {
        // The timer goes first because its handler reads m_params and calls the processor. Each
        // pointer below is set to null after its release, which makes a repeated call harmless and
        // lets the other methods see that the plug-in is gone.
        StopIdleTimer();
        m_params.Detach();
        // Under the audio lock, so that no block is inside the plug-in while its interfaces go.
        Core::CAutoLock lock(m_audioRunning);
        if (m_processor != nullptr)
            m_processor->release();
        m_processor = nullptr;
        if (m_component != nullptr)
            m_component->release();
        m_component = nullptr;
        if (m_midiMapping != nullptr)
            m_midiMapping->release();
        m_midiMapping = nullptr;
        if (m_controller != nullptr)
            m_controller->release();
        m_controller = nullptr;
    }

    const DSP::IIOConfiguration& CVST3AudioProcessor::GetCurrentIOConfiguration() const
    {
        if (m_currentConfiguration != nullptr)
            return *m_currentConfiguration;
        return m_processInfo;
    }

    int CVST3AudioProcessor::GetTailSize() const
    {
        if (m_processor == nullptr)
            return 0;
        const std::uint32_t tail = m_processor->getTailSamples();
        // The infinite tail is all bits set, which reads as -1 (unbounded); so does any figure beyond an int.
        return tail > 0x7FFFFFFFu ? -1 : static_cast<int>(tail);
    }

    int CVST3AudioProcessor::ClampedLatency() const
    {
        if (m_processor == nullptr)
            return 0;
        const std::uint32_t latency = m_processor->getLatencySamples();
        // Limited while still unsigned: a reported 0xFFFFFFFF becomes kMaxLatency here, where a
        // plain cast to int would give -1.
        return static_cast<int>(std::min<std::uint32_t>(latency, kMaxLatency));
    }

    int CVST3AudioProcessor::GetLatency() const
    {
        return ClampedLatency();
    }

    void CVST3AudioProcessor::Init(double sampleRate, const DSP::CProcessingSettings& settings)
    {
        // Set before and again after the work: a tick during a long Init may use up the first
        // mark, and the second makes the idle count start from the end of Init. Process does the
        // same around a block.
        m_blockSinceTick = true;
        {
            Core::CAutoLock lock(m_audioRunning);
            SetAudioRunning(true);
            if (m_component != nullptr && m_processor != nullptr)
            {
                // VST 3 accepts a new setup only while the component is inactive, and processing
                // has to stop before that. Hence the order: processing off, inactive, setup and
                // buses, active, processing on.
                Uninit();
                m_component->setActive(false);
                m_sampleRate = sampleRate;
                // Zero records that no maximum was given. The plug-in is then set up for
                // kDefaultBlockSize, and Process cuts longer blocks into slices of that size. With
                // a maximum of 512 both figures are 512.
                m_maxBlockSize = settings.maxBlockSize >= 0 ? settings.maxBlockSize : 0;
                const int blockSize = settings.maxBlockSize > 0 ? settings.maxBlockSize : kDefaultBlockSize;
                VST3::ProcessSetup setup{};
                setup.processMode = VST3::kRealtime;
                setup.symbolicSampleSize = VST3::kSample32;
                setup.maxSamplesPerBlock = blockSize;
                setup.sampleRate = sampleRate;
                m_processor->setupProcessing(setup);

                m_currentConfiguration = nullptr;
                ApplyConfiguration(settings);

                // Inputs and outputs share one set of buffers, indexed by channel, so the larger
                // count serves both: 2 inputs and 6 outputs need 6 buffers.
                const int buffers = std::max(m_inputChannelCount, m_outputChannelCount);
                m_channelBuffers.resize(static_cast<std::size_t>(buffers));
                for (auto& buffer : m_channelBuffers)
                {
                    if (buffer == nullptr)
                        buffer = std::make_unique<DSP::CDynamicAudioStream>();
                    buffer->SetSamplesCount(blockSize, false);
                }
                m_component->setActive(true);
                ReInit();
                // The line is sized here, off the audio thread; a latency raised later is followed up to this
                // size until the next Init.
                m_bypassDelay.SetUp(ClampedLatency(), std::min(m_inputChannelCount, m_outputChannelCount));
            }
            // Set even when there is no plug-in; Process therefore tests m_processor as well.
            m_initialized = true;
        }
        m_blockSinceTick = true;
    }

    void CVST3AudioProcessor::ReInit()
    {
        // The exchange lets only the change from stopped to running reach the plug-in, so repeated
        // calls do not repeat setProcessing. Uninit mirrors this for the way back.
        if (m_processing.exchange(true))
            return;
        if (m_processor != nullptr)
            m_processor->setProcessing(true);
    }

    void CVST3AudioProcessor::Uninit()
    {
        if (!m_processing.exchange(false))
            return;
        if (m_processor != nullptr)
            m_processor->setProcessing(false);
    }

    void CVST3AudioProcessor::SetBypassed(bool bypassed)
    {
        // The old state is taken before the parameter is touched. The plug-in's controller has the
        // last word on the new one, so the comparison at the end notifies only if the state really
        // differs from the one before.
        const bool old = m_bypassed.exchange(bypassed);
        if (m_bypassParamIndex >= 0 && m_bypassParamIndex < m_params.GetCount() && m_controller != nullptr)
        {
            CVST3HostParamAdapter& param = m_params.GetParam(m_bypassParamIndex);
            // Goes through the model parameter, whose value-changed event OnBypassParamChanged
            // listens to; that handler reads the controller back into m_bypassed.
            param.SetValue(bypassed ? param.GetInfo().GetMax() : param.GetInfo().GetMin());
        }
        else if (m_bypassParamIndex >= 0 && m_controller != nullptr)
        {
            // A bypass parameter past the last automatable one has no model parameter and no listener.
            m_params.SetPluginValue(m_bypassParamIndex, bypassed ? 1.0 : 0.0);
            m_bypassed = m_controller->getParamNormalized(m_params.GetParamId(m_bypassParamIndex)) > 0.5;
        }
        if (m_bypassed.load() != old)
            m_bypassChangedEvent.Notify();
    }

    void CVST3AudioProcessor::OnBypassParamChanged()
    {
        const bool old = m_bypassed.load();
        // A normalized value above 0.5 counts as bypassed, exactly 0.5 does not; the constructor
        // and SetBypassed use the same threshold.
        if (m_bypassParamIndex >= 0 && m_controller != nullptr)
            m_bypassed = m_controller->getParamNormalized(m_params.GetParamId(m_bypassParamIndex)) > 0.5;
        if (m_bypassed.load() != old)
            m_bypassChangedEvent.Notify();
    }

    void CVST3AudioProcessor::SetParamValue(int index, double value)
    {
        // An index outside the exposed parameters is ignored. No event is needed for the
        // processor's sake, since CollectModelChanges finds changes by comparing values.
        if (index >= 0 && index < m_params.GetCount())
            m_params.GetParam(index).SetValueWithoutNotify(value);
    }

    bool CVST3AudioProcessor::CollectModelChanges()
    {
        // Process and OnIdleTimer call this with the audio lock held, which keeps m_sentValues and
        // the queue to one thread at a time. A true result obliges the caller to deliver the
        // queue: the values already count as sent and will not be queued again.
        m_inputParamChanges->clearQueue();
        bool changed = false;
        const int count = std::min(m_params.GetPluginParamCount(), static_cast<int>(m_sentValues.size()));
        for (int i = 0; i < count; ++i)
        {
            const double value = m_params.GetNormalizedValue(i);
            double& sent = m_sentValues[static_cast<std::size_t>(i)];
            // NaN compares unequal even to itself, so without the second test it would be queued
            // again for every block.
            if (value == sent || std::isnan(value))
                continue;
            sent = value;
            VST3::int32 queueIndex = 0;
            VST3::IParamValueQueue* queue = m_inputParamChanges->addParameterData(m_params.GetParamId(i), queueIndex);
            VST3::int32 pointIndex = 0;
            // The point sits at sample offset 0, so a change applies from the start of the block.
            // If 0.25 was sent last and the model now holds 0.5, one point of 0.5 is queued, and
            // the next call queues nothing unless the value moves again.
            if (queue != nullptr && queue->addPoint(0, value, pointIndex) == VST3::kResultOk)
                changed = true;
        }
        return changed;
    }

    void CVST3AudioProcessor::CallProcess(int samples, CBusBuffers& inputs, CBusBuffers& outputs,
                                          VST3::IParameterChanges* changes, VST3::IParameterChanges* outChanges,
                                          VST3::IEventList* outEvents, VST3::ProcessContext* context)
    {
        VST3::ProcessData data{};
        data.processMode = VST3::kRealtime;
        data.symbolicSampleSize = VST3::kSample32;
        data.numSamples = samples;
        data.numInputs = m_audioInputBusCount;
        data.numOutputs = m_audioOutputBusCount;
        // The caller makes sure that m_processor is not null. A plug-in without buses on a side
        // gets a null pointer there, not the unspecified data() of an empty container.
        data.inputs = inputs.empty() ? nullptr : inputs.data();
        data.outputs = outputs.empty() ? nullptr : outputs.data();
        data.inputParameterChanges = changes;
        data.outputParameterChanges = outChanges;
        data.inputEvents = m_inputEvents;
        data.outputEvents = outEvents;
        data.processContext = context;
        m_processor->process(data);
    }

    void CVST3AudioProcessor::FlushParameterChanges(VST3::IParameterChanges* changes)
    {
        if (m_processor == nullptr)
            return;
        // A context of its own, without a transport, so that a flush leaves m_processContext as
        // the last block left it.
        VST3::ProcessContext context{};
        FillProcessContext(nullptr, context);
        CallProcess(0, m_emptyInputBuffers, m_emptyOutputBuffers, changes, nullptr, nullptr, &context);
    }

    void CVST3AudioProcessor::SendOutputEvents(const DSP::CProcessContext& context)
    {
        if (context.midiOutput != nullptr)
        {
            const VST3::int32 count = m_outputEvents->getEventCount();
            for (VST3::int32 i = 0; i < count; ++i)
            {
                VST3::Event event{};
                if (m_outputEvents->getEvent(i, event) != VST3::kResultOk)
                    continue;
                MIDI::CMIDIEvent converted;
                if (FromVST3Event(event, converted))
                    context.midiOutput->SendEvent(converted);
            }
        }
        // Cleared even without a MIDI target; otherwise events of earlier slices would pile up and
        // be sent again once there is one.
        m_outputEvents->clear();
    }

    void CVST3AudioProcessor::Process(const DSP::CProcessContext& context)
    {
        namespace Detail = VST3AudioProcessorDetail;
        m_blockSinceTick = true;
        {
            Core::CAutoLock lock(m_audioRunning);
            SetAudioRunning(true);
            // Outside Init and Uninit the plug-in is not processing and holds no buffers of ours.
            if (m_processor != nullptr && m_initialized.load() && m_processing.load())
            {
                const int samples = std::max(context.samplesCount, 0);
                // Collected before the branches below, because each of them has to deliver the
                // changes: bypassed, empty and normal blocks alike.
                bool changed = CollectModelChanges();
                const bool hostBypass = m_bypassParamIndex < 0;
                // Asked anew for each block, since a plug-in may change its latency while running.
                if (hostBypass)
                    m_bypassDelay.SetLatency(ClampedLatency());
                if (hostBypass && m_bypassed.load())
                {
                    m_bypassDelay.Process(context);
                    // The plug-in gets no audio while the host bypasses it, but a call of zero
                    // samples still brings its parameters up to date for when bypass ends.
                    if (changed)
                    {
                        FillProcessContext(context.transport, m_processContext);
                        CallProcess(0, m_emptyInputBuffers, m_emptyOutputBuffers, m_inputParamChanges, nullptr, nullptr,
                                    &m_processContext);
                    }
                }
                else if (samples == 0)
                {
                    // A block of no samples still carries the model changes just marked as sent.
                    if (changed)
                        FlushParameterChanges(m_inputParamChanges);
                }
                else
                {
                    // Done before the plug-in runs, while the input streams still hold what came
                    // in; output streams may lie in the same memory.
                    if (hostBypass)
                        m_bypassDelay.Keep(context);
                    const int contextInputs = context.inputs != nullptr ? context.inputs->GetCount() : 0;
                    const int contextOutputs = context.outputs != nullptr ? context.outputs->GetCount() : 0;
                    int k = 0;
                    // k counts channels across the buses and picks the context stream: with a
                    // stereo bus followed by a mono one, the streams 0 and 1 feed the first bus
                    // and stream 2 the second.
                    for (auto& bus : m_inputBuffers)
                    {
                        for (VST3::int32 c = 0; c < bus.numChannels; ++c, ++k)
                        {
                            if (k < contextInputs && Detail::IsDirect(context.inputs->GetItem(k), samples))
                            {
                                // The cast is needed because VST 3 uses one non-const pointer type
                                // for input and output buffers.
                                bus.channelBuffers32[c] = const_cast<float*>(context.inputs->GetItem(k).GetData());
                                continue;
                            }
                            DSP::CDynamicAudioStream& buffer = *m_channelBuffers[static_cast<std::size_t>(k)];
                            buffer.SetSamplesCount(samples, false);
                            // A missing input depends on how many there are. A single stream is
                            // copied to the remaining channels, so mono feeds both sides of a
                            // stereo bus; with two streams for three channels, the third is
                            // silent.
                            if (k < contextInputs)
                                DSP::CopyAudioStream(context.inputs->GetItem(k), buffer, samples);
                            else if (contextInputs == 1)
                                DSP::CopyAudioStream(context.inputs->GetItem(0), buffer, samples);
                            else
                                buffer.SetSilent(true);
                            bus.channelBuffers32[c] = buffer.GetWritableData();
                        }
                    }
                    // Counting restarts, so output channel k gets the same m_channelBuffers entry
                    // as input channel k. Where neither is direct, the plug-in is asked to work in
                    // place, which VST 3 allows.
                    k = 0;
                    for (auto& bus : m_outputBuffers)
                    {
                        for (VST3::int32 c = 0; c < bus.numChannels; ++c, ++k)
                        {
                            if (k < contextOutputs && Detail::IsDirect(context.outputs->GetItem(k), samples))
                            {
                                bus.channelBuffers32[c] = context.outputs->GetItem(k).GetWritableData();
                                continue;
                            }
                            DSP::CDynamicAudioStream& buffer = *m_channelBuffers[static_cast<std::size_t>(k)];
                            buffer.SetSamplesCount(samples, false);
                            bus.channelBuffers32[c] = buffer.GetWritableData();
                        }
                    }

                    // Slices are needed only when Init was given no maximum. If kDefaultBlockSize
                    // were 1024, a block of 2500 samples would run as 1024, 1024 and 452.
                    const int limit = m_maxBlockSize != 0 || samples <= kDefaultBlockSize ? samples : kDefaultBlockSize;
                    FillProcessContext(context.transport, m_processContext);
                    int nextEvent = 0;
                    for (int offset = 0; offset < samples;)
                    {
                        const int length = std::min(limit, samples - offset);
                        ConvertMIDIInput(context, nextEvent, offset, length, samples, changed);
                        CallProcess(length, m_inputBuffers, m_outputBuffers, changed ? m_inputParamChanges : nullptr,
                                    m_outputParamChanges, m_outputEvents, &m_processContext);
                        m_inputEvents->clear();
                        // The changes went with this slice; left set, the flag alone would hand
                        // the same queue to the next slice.
                        changed = false;
                        SendOutputEvents(context);
                        m_outputParamChanges->clearQueue();
                        // Moves each channel pointer to the start of the next slice. They need not
                        // be moved back, because the next block that reaches the plug-in assigns
                        // them all anew.
                        for (auto* buses : {&m_inputBuffers, &m_outputBuffers})
                            for (auto& bus : *buses)
                                for (VST3::int32 c = 0; c < bus.numChannels; ++c)
                                    bus.channelBuffers32[c] += length;
                        // The musical position has to move with the audio, or each slice would
                        // look to the plug-in like the start of the block.
                        AdvanceProcessContext(m_processContext, length);
                        offset += length;
                    }

                    // Runs after the last slice, when the buffers hold the whole block. Direct
                    // streams were written by the plug-in itself and need no copy.
                    for (int i = 0; i < contextOutputs; ++i)
                    {
                        DSP::IAudioStream& stream = context.outputs->GetItem(i);
                        if (i < m_outputChannelCount)
                        {
                            if (!Detail::IsDirect(stream, samples))
                                DSP::CopyAudioStream(*m_channelBuffers[static_cast<std::size_t>(i)], stream, samples);
                        }
                        else if (m_outputChannelCount == 1)
                        {
                            // Stream 0 was completed in the first pass of this loop, directly or
                            // by copy, so a mono plug-in can be spread from it to the remaining
                            // outputs.
                            DSP::CopyAudioStream(context.outputs->GetItem(0), stream, samples);
                        }
                        else
                        {
                            Detail::Silence(stream, samples);
                        }
                    }
                }
            }
        }
        m_blockSinceTick = true;
    }

    void CVST3AudioProcessor::OnIdleTimer()
    {
        if (!m_initialized.load())
            return;
        // A mark since the last tick means that audio was active, so the count of idle ticks
        // starts over.
        if (m_blockSinceTick.exchange(false))
        {
            m_idleTicks = 0;
            // Read without the lock: a block running now sets it again, and the next tick looks once more.
            if (IsAudioRunning())
                return;
        }
        else if (IsAudioRunning())
        {
            ++m_idleTicks;
            // Audio counts as stopped after 1500 ms of ticks without a block; at a period of 50 ms
            // that would be the 30th tick. If the lock is taken, a block or Init is at work: the
            // count is kept and the next tick tries again.
            if (m_idleTicks * kIdlePeriodMs >= 1500 && m_audioRunning.TryLock())
            {
                m_idleTicks = 0;
                SetAudioRunning(false);
                m_audioRunning.Unlock();
            }
            if (IsAudioRunning())
                return;
        }
        else
        {
            m_idleTicks = 0;
        }
        // Tries and does not wait, so the timer's thread is not held up by a running block; that
        // block collects the changes itself.
        if (!m_audioRunning.TryLock())
            return;
        // Tested again under the lock, since a block may have come in and set the flag after the
        // checks above. Only then does the timer stand in for Process.
        if (!IsAudioRunning() && CollectModelChanges())
            FlushParameterChanges(m_inputParamChanges);
        m_audioRunning.Unlock();
    }
} // namespace Pellam::Audio::VST3Host
