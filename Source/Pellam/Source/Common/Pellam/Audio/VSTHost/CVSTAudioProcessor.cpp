/*
 * Drives a VST2 plug-in block by block, translating the host's audio, MIDI, transport and bypass
 * state into its C interface. Init switches the plug-in off, passes on rate, block size and
 * speaker layout, switches it on and then sizes the buffers; Process does nothing outside that
 * running state. Within a block the time record and the MIDI target come first; then, unless the
 * host bypasses the plug-in, events go in at once and audio follows in slices no longer than the
 * buffers. Events the plug-in sends arrive in ReceiveEvents, which shares the target and the
 * holding buffer with Process under one lock.
 */
#include "Pellam/Audio/VSTHost/CVSTAudioProcessor.h"

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/ITransportInfo.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/IConstMIDIEvent.h"
#include "Pellam/Audio/MIDI/IMIDITarget.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CPreciseCPUWatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace Pellam::Audio::VSTHost
{
    namespace VST2 = Platform::VST2;

    // The helpers of the audio thread are inline: in a position-independent build a function that could be
    // interposed is never inlined, and these run for every channel of every block.
    namespace VSTAudioProcessorDetail
    {
        // Negative counts become 0 and counts above kMaxChannels become 256, so loops over the
        // result stay within the pointer arrays of that length.
        inline int ClampChannels(std::int32_t count)
        {
            return std::clamp<std::int32_t>(count, 0, CVSTAudioProcessor::kMaxChannels);
        }

        // A speaker arrangement for count channels, with room for at least 8 speakers.
        std::unique_ptr<char[]> MakeArrangement(int count)
        {
            const int speakers = std::max(8, count);
            // Measured from the start of the speaker array, so that the block fits the speakers
            // really used: 8 for a stereo layout, 12 for twelve channels.
            const std::size_t size = offsetof(VST2::CSpeakerArrangement, speakers) +
                                     static_cast<std::size_t>(speakers) * sizeof(VST2::CSpeaker);
            std::unique_ptr<char[]> memory(new char[size]);
            std::memset(memory.get(), 0, size);
            auto* arrangement = reinterpret_cast<VST2::CSpeakerArrangement*>(memory.get());
            arrangement->type = count == 0   ? VST2::kArrangementEmpty
                                : count == 1 ? VST2::kArrangementMono
                                : count == 2 ? VST2::kArrangementStereo
                                             : VST2::kArrangementUser;
            arrangement->numChannels = count;
            VST2::CSpeaker* speaker = arrangement->speakers;
            for (int i = 0; i < speakers; ++i)
                speaker[i].type = VST2::kSpeakerUndefined;
            return memory;
        }

        // Runs from the constructor's initialiser list, so it takes the effect as a parameter and
        // touches no member. A pin the plug-in does not answer for is given no name here.
        DSP::CProcessInfo MakeProcessInfo(VST2::CEffect* effect)
        {
            const int inputs = ClampChannels(effect->numInputs);
            const int outputs = ClampChannels(effect->numOutputs);
            std::vector<DSP::CInputInfo> inputsInfo(static_cast<std::size_t>(inputs));
            std::vector<DSP::COutputInfo> outputsInfo(static_cast<std::size_t>(outputs));
            VST2::CPinProperties pin;
            for (int i = 0; i < inputs; ++i)
            {
                // Cleared before each query so that the previous pin's label cannot show up in
                // this one; strnlen then bounds a label that fills its array without a terminator.
                std::memset(&pin, 0, sizeof pin);
                if (effect->dispatcher(effect, VST2::kEffGetInputProperties, i, 0, &pin, 0.0f) != 0)
                    inputsInfo[static_cast<std::size_t>(i)].SetName(
                        std::string(pin.label, strnlen(pin.label, sizeof pin.label)).c_str());
            }
            for (int i = 0; i < outputs; ++i)
            {
                std::memset(&pin, 0, sizeof pin);
                if (effect->dispatcher(effect, VST2::kEffGetOutputProperties, i, 0, &pin, 0.0f) != 0)
                    outputsInfo[static_cast<std::size_t>(i)].SetName(
                        std::string(pin.label, strnlen(pin.label, sizeof pin.label)).c_str());
            }
            return DSP::CProcessInfo(inputs, outputs, inputsInfo.data(), outputsInfo.data());
        }

        // Transport frame-rate codes to the plug-in's.
        constexpr std::int32_t kFrameRates[] = {0, 0, 1, 2, 4, 3, 5, 10, 11, 12, 13};

        // Samples of a stream from offset on into destination; silence past its end.
        inline void ReadStream(const DSP::IAudioStream& stream, int offset, int count, float* destination)
        {
            const float* data = stream.GetData();
            const int stride = stream.GetStride();
            // With stride 0 every index reads the same first sample, so the length always
            // suffices. Otherwise a 1500-sample stream read at offset 1024 for 1024 samples gives
            // 476 samples and then 548 zeros.
            const int available = stride == 0 ? offset + count : stream.GetSamplesCount();
            for (int i = 0; i < count; ++i)
            {
                const int at = offset + i;
                destination[i] =
                    data != nullptr && at < available ? data[static_cast<std::ptrdiff_t>(at) * stride] : 0.0f;
            }
        }

        inline void WriteStream(const float* source, int offset, int count, DSP::IAudioStream& stream)
        {
            if (stream.GetData() == nullptr)
                return;
            float* data = stream.GetWritableData();
            const int stride = stream.GetStride();
            // Samples past the stream's end are dropped. With stride 0 all of them land on one
            // sample and the last one stays.
            const int available = stride == 0 ? offset + count : stream.GetSamplesCount();
            for (int i = 0; i < count && offset + i < available; ++i)
                data[static_cast<std::ptrdiff_t>(offset + i) * stride] = source[i];
        }

        inline bool IsDirect(const DSP::IAudioStream& stream, int samplesCount)
        {
            return stream.GetData() != nullptr && stream.GetStride() == 1 && stream.GetSamplesCount() >= samplesCount;
        }

        // Returns the host's own memory only if it is contiguous and covers the whole block; null
        // tells RunPlugin to copy through a buffer instead.
        inline const float* DirectInput(const DSP::IAudioStream& stream, int samplesCount)
        {
            const float* data = stream.GetData();
            return data != nullptr && stream.GetStride() == 1 && stream.GetSamplesCount() >= samplesCount ? data
                                                                                                          : nullptr;
        }

        inline float* DirectOutput(DSP::IAudioStream& stream, int samplesCount)
        {
            return IsDirect(stream, samplesCount) ? stream.GetWritableData() : nullptr;
        }
    } // namespace VSTAudioProcessorDetail

    // m_currentConfiguration is built from m_processInfo, so the order in which the class declares
    // the two matters.
    CVSTAudioProcessor::CVSTAudioProcessor(VST2::CEffect* effect, VST2::HostCallback callback)
        : m_params(effect, callback), m_effect(effect), m_processInfo(VSTAudioProcessorDetail::MakeProcessInfo(effect)),
          m_currentConfiguration(m_processInfo),
          m_sampleRate(44100.0), m_inputPointers{}, m_outputPointers{}, m_directInputs{}, m_directOutputs{},
          m_bufferSize(0), m_maxBlockSize(-1), m_eventList(new CEventList()), m_midiEvents(kMaxEvents),
          m_running(false), m_bypassed(false), m_midiTarget(nullptr), m_heldMIDI(kMaxEvents), m_selfBypass(false),
          m_timeUser(false), m_timeInfo{}, m_lastTransportBits(0)
    {
        std::memset(m_eventList, 0, sizeof(CEventList));
        for (int i = 0; i < kMaxEvents; ++i)
        {
            VST2::CMidiEvent& event = m_midiEvents[static_cast<std::size_t>(i)];
            std::memset(&event, 0, sizeof event);
            // The list points into m_midiEvents for the life of the object, so that vector must
            // not be resized; SendMIDIInput only rewrites its elements.
            m_eventList->events[i] = reinterpret_cast<VST2::CEvent*>(&event);
        }
        // A plug-in that asks for the time before the first block finds a filled record: 44100 Hz,
        // tempo 100 and 4/4, the last two not flagged as valid.
        UpdateTimeInfo(nullptr);
        SizeBuffers(kDefaultBlockSize);
        // Only the answer 1 counts as yes; a plug-in that answers 0 or -1 is bypassed by the
        // host's delay line.
        m_selfBypass = effect->dispatcher(effect, VST2::kEffCanDo, 0, 0, const_cast<char*>("bypass"), 0.0f) == 1;
        // A plug-in that does not claim this here is still marked later, once it asks for the time
        // through UseTimeInfo.
        m_timeUser = effect->dispatcher(effect, VST2::kEffCanDo, 0, 0, const_cast<char*>("receiveTimeInfo"), 0.0f) == 1;
    }

    CVSTAudioProcessor::~CVSTAudioProcessor()
    {
        // The events it points to belong to m_midiEvents and go with that vector.
        delete m_eventList;
    }

    int CVSTAudioProcessor::GetTailSize() const
    {
        // In VST2 a tail of 0 means no answer and becomes -1, while 1 means no tail and becomes 0.
        // Other figures pass through, so 44100 stays 44100, and one too large for an int is cut to
        // 0x7fffffff.
        const std::intptr_t tail = m_effect->dispatcher(m_effect, VST2::kEffGetTailSize, 0, 0, nullptr, 0.0f);
        if (tail == 0)
            return -1;
        if (tail == 1)
            return 0;
        return static_cast<int>(std::clamp<std::intptr_t>(tail, -1, 0x7fffffff));
    }

    // The plug-in may change initialDelay while it runs, so the value is read in one atomic load;
    // relaxed order is enough because no other data depends on it. A delay of -5 gives 0 and
    // 2000000 gives 1048576.
    int CVSTAudioProcessor::ClampedLatency() const
    {
        return std::clamp(std::atomic_ref<std::int32_t>(m_effect->initialDelay).load(std::memory_order_relaxed), 0,
                          kMaxLatency);
    }

    int CVSTAudioProcessor::GetLatency() const
    {
        return ClampedLatency();
    }

    int CVSTAudioProcessor::GetBlockSizeForPlugin() const
    {
        // Holds -1 before the first Init and 0 when the settings name no size; both report 1024,
        // the size Init sends to the plug-in in the latter case.
        const int size = m_maxBlockSize.load();
        return size > 0 ? size : kDefaultBlockSize;
    }

    // Allocates, so it must not run beside Process. One scratch buffer per channel index serves
    // input and output alike: 2 inputs and 6 outputs give 6 buffers.
    void CVSTAudioProcessor::SizeBuffers(int blockSize)
    {
        const int inputs = VSTAudioProcessorDetail::ClampChannels(m_effect->numInputs);
        const int outputs = VSTAudioProcessorDetail::ClampChannels(m_effect->numOutputs);
        // At least 1, since RunPlugin advances by at most this many samples per slice and would
        // never finish with 0.
        m_bufferSize = std::max(blockSize, 1);
        m_scratch.assign(static_cast<std::size_t>(std::max(inputs, outputs)),
                         std::vector<float>(static_cast<std::size_t>(m_bufferSize), 0.0f));
        m_silence.assign(static_cast<std::size_t>(m_bufferSize), 0.0f);
        m_discard.assign(static_cast<std::size_t>(m_bufferSize), 0.0f);
        m_bypassDelay.SetUp(ClampedLatency(), std::min(inputs, outputs));
    }

    void CVSTAudioProcessor::Init(double sampleRate, const DSP::CProcessingSettings& settings)
    {
        namespace Detail = VSTAudioProcessorDetail;
        // Rate, block size and layout are changed with the plug-in switched off, so an Init that
        // follows another without Uninit is handled here.
        Uninit();
        m_sampleRate = sampleRate;
        m_effect->dispatcher(m_effect, VST2::kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        m_maxBlockSize = std::max(settings.maxBlockSize, 0);
        const int blockSize = settings.maxBlockSize > 0 ? settings.maxBlockSize : kDefaultBlockSize;
        m_effect->dispatcher(m_effect, VST2::kEffSetBlockSize, 0, blockSize, nullptr, 0.0f);

        const int pluginInputs = Detail::ClampChannels(m_effect->numInputs);
        const int pluginOutputs = Detail::ClampChannels(m_effect->numOutputs);
        // A negative request means the plug-in's own count and a larger one is limited to it, so 6
        // channels asked of a stereo plug-in give 2.
        const int inputs = settings.inputsCount < 0 ? pluginInputs : std::min(settings.inputsCount, pluginInputs);
        const int outputs = settings.outputsCount < 0 ? pluginOutputs : std::min(settings.outputsCount, pluginOutputs);
        std::unique_ptr<char[]> in = Detail::MakeArrangement(inputs);
        std::unique_ptr<char[]> out = Detail::MakeArrangement(outputs);
        // The input layout travels in the integer argument and the output layout in the pointer
        // argument. Both stay owned here and are freed when Init returns.
        const std::intptr_t accepted = m_effect->dispatcher(m_effect, VST2::kEffSetSpeakerArrangement, 0,
                                                            reinterpret_cast<std::intptr_t>(in.get()), out.get(), 0.0f);
        // After a refusal the configuration goes back to the channels the plug-in declared at
        // construction, not to those requested.
        if (accepted != 0)
            m_currentConfiguration = DSP::CIOConfiguration(inputs, outputs);
        else
            m_currentConfiguration = DSP::CIOConfiguration(m_processInfo);
        // Switched on before the buffers are sized, so that a latency or channel count the plug-in
        // changes while starting is the one SizeBuffers reads.
        ReInit();
        SizeBuffers(blockSize);
    }

    void CVSTAudioProcessor::ReInit()
    {
        // The flag keeps the on and off calls paired: a repeated ReInit or Uninit sends the
        // plug-in nothing.
        if (m_running)
            return;
        m_running = true;
        m_effect->dispatcher(m_effect, VST2::kEffMainsChanged, 0, 1, nullptr, 0.0f);
    }

    void CVSTAudioProcessor::Uninit()
    {
        if (!m_running)
            return;
        m_running = false;
        m_effect->dispatcher(m_effect, VST2::kEffMainsChanged, 0, 0, nullptr, 0.0f);
    }

    void CVSTAudioProcessor::SetBypassed(bool bypassed)
    {
        if (m_selfBypass)
            m_effect->dispatcher(m_effect, VST2::kEffSetBypass, 0, bypassed ? 1 : 0, nullptr, 0.0f);
        // The exchange yields the old state in the same step, so listeners hear only of a real
        // change, whereas a plug-in that bypasses itself is told on each call.
        const bool previous = m_bypassed.exchange(bypassed);
        if (previous != bypassed)
            m_bypassChanged.Notify();
    }

    void CVSTAudioProcessor::SetParamValue(int index, double value)
    {
        // NaN has to be refused here because std::clamp would let it through; a value of 1.3 is
        // sent as 1.0.
        if (index < 0 || index >= m_params.GetCount() || m_effect->setParameter == nullptr || std::isnan(value))
            return;
        m_effect->setParameter(m_effect, index, static_cast<float>(std::clamp(value, 0.0, 1.0)));
    }

    VST2::CTimeInfo* CVSTAudioProcessor::UseTimeInfo()
    {
        // From now on Process refreshes the record at the start of each block it runs. The
        // returned pointer stays good as long as this object, with the contents rewritten in
        // place.
        m_timeUser = true;
        return &m_timeInfo;
    }

    void CVSTAudioProcessor::UpdateTimeInfo(const DSP::ITransportInfo* transport)
    {
        VST2::CTimeInfo& time = m_timeInfo;
        const double sampleRate = m_sampleRate.load();
        std::memset(&time, 0, sizeof time);
        time.sampleRate = sampleRate;
        if (transport != nullptr)
        {
            time.samplePos = static_cast<double>(transport->GetSamplePosition());
            time.tempo = transport->GetTempo();
            time.timeSigNumerator = transport->GetTimeSigNumerator();
            time.timeSigDenominator = transport->GetTimeSigDenominator();
            time.ppqPos = transport->GetQuarterNotePosition();
            time.barStartPos = transport->GetBarStartPosition();
            const std::int32_t bits = (transport->IsPlaying() ? VST2::kTimeTransportPlaying : 0) |
                                      (transport->IsRecording() ? VST2::kTimeRecording : 0);
            time.flags |= bits;
            // When playback starts, the bits differ from those kept and the flag is set; in the
            // next block they match again and it is not.
            if (bits != m_lastTransportBits)
                time.flags |= VST2::kTimeTransportChanged;
            m_lastTransportBits = bits;
            if (transport->IsCycleActive())
            {
                time.cycleStartPos = transport->GetCycleStart();
                time.cycleEndPos = transport->GetCycleEnd();
                time.flags |= VST2::kTimeCycleActive | VST2::kTimeCyclePosValid;
            }
            const double offset = transport->GetSMPTEOffset() * 80.0;
            // An offset of 2.5 becomes 200. NaN and values outside the range fail the comparisons
            // and give 0, since converting them to an integer would be undefined.
            time.smpteOffset = offset > -2147483648.0 && offset < 2147483647.0 ? static_cast<std::int32_t>(offset) : 0;
            const int code = transport->GetSMPTEFrameRate();
            time.smpteFrameRate = code >= 0 && code <= 10 ? VSTAudioProcessorDetail::kFrameRates[code] : 0;
            if (code != 0)
                time.flags |= VST2::kTimeSmpteValid;
        }
        time.nanoSeconds = static_cast<double>(System::CPreciseCPUWatch::GetClockTicks());
        time.flags |= VST2::kTimeNanosValid;
        // Without a tempo the field still gets a usable 100, and the missing flag tells the
        // plug-in that it did not come from the transport.
        if (time.tempo != 0.0)
            time.flags |= VST2::kTimeTempoValid;
        else
            time.tempo = 100.0;
        // One zero is enough to replace both numbers: 3/0 becomes 4/4, without the valid flag.
        if (time.timeSigNumerator != 0 && time.timeSigDenominator != 0)
        {
            time.flags |= VST2::kTimeSigValid;
        }
        else
        {
            time.timeSigNumerator = 4;
            time.timeSigDenominator = 4;
        }
        time.flags |= VST2::kTimePpqPosValid | VST2::kTimeBarsValid;
    }

    bool CVSTAudioProcessor::ReceiveEvents(const VST2::CEvents* events)
    {
        if (events == nullptr || events->numEvents < 1)
            return false;
        // Held for the whole list, so that Process cannot change the target or empty the holding
        // buffer halfway through.
        Core::CAutoLock lock(m_midiLock);
        MIDI::IMIDITarget& target = m_midiTarget != nullptr ? *m_midiTarget : m_heldMIDI;
        bool all = true;
        // The list is longer than its declared two pointers.
        const VST2::CEvent* const* list = events->events;
        for (std::int32_t i = 0; i < events->numEvents; ++i)
        {
            const VST2::CEvent* event = list[i];
            if (event == nullptr || event->type != VST2::kMidiEventType)
                continue;
            const auto* midi = reinterpret_cast<const VST2::CMidiEvent*>(event);
            MIDI::CMIDIEvent converted;
            for (int b = 0; b < 4; ++b)
                converted.m_Data[b] = static_cast<unsigned char>(midi->midiData[b]);
            converted.SetByteCount(3);
            converted.SetTimeStamp(midi->deltaFrames);
            // SendEvent stands to the left of && so that one refused event does not keep the later
            // ones from being sent.
            all = target.SendEvent(converted) && all;
        }
        return all;
    }

    void CVSTAudioProcessor::SendMIDIInput(const DSP::CProcessContext& context)
    {
        if (context.midiInput == nullptr)
            return;
        // Events past the first 2048 of a block are dropped, because the storage is fixed and
        // nothing may be allocated here.
        const int count = std::min(context.midiInput->GetCount(), static_cast<int>(kMaxEvents));
        for (int j = 0; j < count; ++j)
        {
            const MIDI::IConstMIDIEvent& source = context.midiInput->GetItem(j);
            VST2::CMidiEvent& event = m_midiEvents[static_cast<std::size_t>(j)];
            std::memset(&event, 0, sizeof event);
            event.type = VST2::kMidiEventType;
            event.byteSize = sizeof(VST2::CMidiEvent);
            const double stamp = source.GetTimeStamp();
            // Fractions are cut, 12.7 to 12; negative, NaN and oversized stamps move to the start
            // of the block.
            event.deltaFrames = stamp > 0.0 && stamp < 2147483647.0 ? static_cast<std::int32_t>(stamp) : 0;
            const int bytes = std::clamp(source.GetByteCount(), 0, 4);
            for (int b = 0; b < bytes; ++b)
                event.midiData[b] = static_cast<char>(source.GetData()[b]);
        }
        // The list and its events are members, so they remain in place after the dispatcher
        // returns and while the block's audio is processed.
        m_eventList->numEvents = count;
        if (count > 0)
            m_effect->dispatcher(m_effect, VST2::kEffProcessEvents, 0, 0, m_eventList, 0.0f);
    }

    void CVSTAudioProcessor::RunPlugin(const DSP::CProcessContext& context, int inputsCount, int outputsCount)
    {
        namespace Detail = VSTAudioProcessorDetail;
        const int contextInputs = context.inputs != nullptr ? context.inputs->GetCount() : 0;
        const int contextOutputs = context.outputs != nullptr ? context.outputs->GetCount() : 0;
        const int scratchCount = static_cast<int>(m_scratch.size());
        const int samplesCount = std::max(context.samplesCount, 0);
        // The streams are looked at once a block, not once a slice.
        for (int j = 0; j < inputsCount; ++j)
            m_directInputs[j] =
                j < contextInputs ? Detail::DirectInput(context.inputs->GetItem(j), samplesCount) : nullptr;
        bool anyScratchOutput = false;
        for (int i = 0; i < outputsCount; ++i)
        {
            m_directOutputs[i] =
                i < contextOutputs ? Detail::DirectOutput(context.outputs->GetItem(i), samplesCount) : nullptr;
            anyScratchOutput = anyScratchOutput || m_directOutputs[i] == nullptr;
        }
        // The number of leading outputs to look at when copying back. It is 0 when each output
        // already goes to host memory, which skips that loop.
        const int configured =
            anyScratchOutput
                ? std::min({m_currentConfiguration.GetOutputsInfo().GetCount(), contextOutputs, outputsCount})
                : 0;
        for (int offset = 0; offset < samplesCount;)
        {
            // With buffers of 1024 samples, a block of 2500 runs as 1024, 1024 and 452.
            const int n = std::min(samplesCount - offset, m_bufferSize);
            for (int j = 0; j < inputsCount; ++j)
            {
                if (m_directInputs[j] != nullptr)
                {
                    m_inputPointers[j] = const_cast<float*>(m_directInputs[j]) + offset;
                    continue;
                }
                // Output j may use this same buffer, so the plug-in can overwrite its input; that
                // is why it is filled or zeroed again for every slice.
                float* scratch = j < scratchCount ? m_scratch[static_cast<std::size_t>(j)].data() : nullptr;
                if (j < contextInputs)
                {
                    if (scratch != nullptr)
                        Detail::ReadStream(context.inputs->GetItem(j), offset, n, scratch);
                }
                else if (contextInputs == 1 && scratch != nullptr)
                {
                    // A mono host signal also feeds the plug-in's further inputs, so a stereo
                    // plug-in gets it on both channels.
                    Detail::ReadStream(context.inputs->GetItem(0), offset, n, scratch);
                }
                else if (scratch != nullptr)
                {
                    std::fill(scratch, scratch + n, 0.0f);
                }
                m_inputPointers[j] = scratch != nullptr ? scratch : m_silence.data();
            }
            for (int i = 0; i < outputsCount; ++i)
            {
                if (m_directOutputs[i] != nullptr)
                    m_outputPointers[i] = m_directOutputs[i] + offset;
                else
                    m_outputPointers[i] =
                        i < scratchCount ? m_scratch[static_cast<std::size_t>(i)].data() : m_discard.data();
            }
            if (m_effect->processReplacing != nullptr)
                m_effect->processReplacing(m_effect, m_inputPointers, m_outputPointers, n);
            for (int i = 0; i < configured; ++i)
            {
                // Direct outputs were written in place and need no copy.
                if (m_directOutputs[i] == nullptr && i < scratchCount)
                    Detail::WriteStream(m_scratch[static_cast<std::size_t>(i)].data(), offset, n,
                                        context.outputs->GetItem(i));
            }
            offset += n;
        }
    }

    void CVSTAudioProcessor::Process(const DSP::CProcessContext& context)
    {
        // A plug-in is processed only between Init and Uninit: suspended, it may hold no buffers, and before the
        // first Init there are none here to hand it.
        if (context.outputs == nullptr || !m_running || m_bufferSize <= 0)
            return;
        // The plug-in may change its channel counts at any time; what Init did not size reads silence and writes
        // into a discarded buffer.
        const int inputsCount = VSTAudioProcessorDetail::ClampChannels(m_effect->numInputs);
        const int outputsCount = VSTAudioProcessorDetail::ClampChannels(m_effect->numOutputs);
        if (m_timeUser.load())
            UpdateTimeInfo(context.transport);
        // Without a MIDI output the target stays null, as it is between blocks, and the plug-in's events keep
        // going to the holding buffer: nothing to guard.
        const bool midiOut = context.midiOutput != nullptr;
        if (midiOut)
        {
            // The lock covers only the change of target, not the plug-in's processing, during
            // which ReceiveEvents may need it. Events held since earlier go out first, ahead of
            // those this block produces.
            Core::CAutoLock lock(m_midiLock);
            m_midiTarget = context.midiOutput;
            if (m_heldMIDI.GetEvents().GetCount() > 0)
            {
                m_midiTarget->SendEvents(m_heldMIDI.GetEvents());
                m_heldMIDI.Clear();
            }
        }

        bool skipPlugin = false;
        if (!m_selfBypass)
        {
            // Read anew for each block because the plug-in may change its latency while running.
            // Keep hands the line the block even while the plug-in is heard, so that a switch to
            // bypass finds earlier input there.
            m_bypassDelay.SetLatency(ClampedLatency());
            if (m_bypassed.load())
            {
                m_bypassDelay.Process(context);
                skipPlugin = true;
            }
            else
            {
                m_bypassDelay.Keep(context);
            }
        }
        if (!skipPlugin)
        {
            // Events go in before the audio of the same block, as their offsets count from its
            // start. A plug-in bypassed by the host gets neither.
            SendMIDIInput(context);
            RunPlugin(context, inputsCount, outputsCount);
        }

        if (midiOut)
        {
            Core::CAutoLock lock(m_midiLock);
            // The target belongs to this call's context, so it is dropped before returning; events
            // sent between blocks then go to the holding buffer.
            m_midiTarget = nullptr;
        }
    }
} // namespace Pellam::Audio::VSTHost
