// A plug-in of the third generation for the processor tests: one audio module that is its own controller, whose
// buses, parameters, latency and processing follow the settings of the control block when it is made, and which
// records what the host does to it.

#include "Audio/VST3Host/ProcessorFixtures/ProcessorTestPluginProtocol.h"
#include "Platform/VST3/IPluginFactory.h"
#include "Platform/VST3/String128.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ProcessorTestPlugin
{
    namespace VST3 = Pellam::Platform::VST3;
    namespace Protocol = ProcessorTestPluginProtocol;

    // The one block shared with the tests, which reach it through ProcessorTestPluginGetControl.
    // The CPlugin constructor copies `next`, so a test fills it in before it creates an instance;
    // a later change reaches only instances made afterwards.
    Protocol::CControl g_control;

    // Sections run in series for each filtered channel, the output of one feeding the next.
    constexpr int kSections = 8;

    // Low-pass sections, all alike: enough arithmetic per sample to stand for a plug-in doing real work.
    struct CBiquad
    {
        // The gain at zero frequency is (b0 + b1 + b2) / (1 + a1 + a2) = 0.2699 / 0.2698, so a
        // steady signal passes a section almost unchanged and eight of them in a row neither fade
        // it nor blow it up.
        double b0 = 0.0675, b1 = 0.1349, b2 = 0.0675, a1 = -1.1430, a2 = 0.4128;
        // Filter memory. It carries over from one process call to the next, so cutting a signal
        // into blocks of other lengths does not change the output.
        double z1 = 0.0, z2 = 0.0;

        // Transposed direct form II, and the order of the lines matters: y needs the old z1, and
        // z1 needs the old z2, before each is overwritten. From rest, an input of 1 gives y =
        // 0.0675 and leaves z1 = 0.1349 + 1.1430 * 0.0675 = 0.2121, which is the next output if
        // the next input is 0. The memory stays in double; only the result is narrowed to float.
        float Run(float x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return static_cast<float>(y);
        }
    };

    // Turns a channel count into a speaker mask with one bit per channel. Mono and stereo use the
    // named constants, since those are the values a host will compare with.
    VST3::SpeakerArrangement StandardArrangement(int channels)
    {
        switch (channels)
        {
        case 1:
            return VST3::SpeakerArr::kMono;
        case 2:
            return VST3::SpeakerArr::kStereo;
        default:
            // Six channels give (1 << 6) - 1 = 0x3F. Shifting a 64-bit value by 64 is undefined in
            // C++, so counts from 64 up take the full mask instead, and zero or less gives the
            // empty mask.
            return channels <= 0 ? 0 : (channels >= 64 ? ~0ull : (1ull << channels) - 1);
        }
    }

    // One object behind five interfaces, all sharing one reference count. Processor and controller
    // are the same instance, so no connection between two halves is needed and both see the same
    // m_settings and m_values.
    class CPlugin : public VST3::IComponent,
                    public VST3::IAudioProcessor,
                    public VST3::IEditController,
                    public VST3::IMidiMapping,
                    public VST3::IUnitInfo
    {
    public:
        // Takes its own copy of the settings, so a test may prepare the next instance while this
        // one still runs.
        CPlugin() : m_settings(g_control.next)
        {
            // The way back from a record to its instance: EditFromPlugin casts this pointer to
            // CPlugin*. It has to be stored from a CPlugin*, not from one of the interface
            // pointers, whose addresses can differ.
            m_record.owner = this;
            for (int i = 0; i < Protocol::kMaxParams; ++i)
                m_values[i].store(m_settings.params[i].defaultValue);
            // All the slots are filled, not just the declared buses, so any index below kMaxBuses
            // has an arrangement to read.
            for (int b = 0; b < Protocol::kMaxBuses; ++b)
            {
                m_inputs[b] = StandardArrangement(m_settings.inputs[b].channels);
                m_outputs[b] = StandardArrangement(m_settings.outputs[b].channels);
            }
            // From here on the test sees this instance's record; the record of an earlier instance
            // lives on but is no longer reachable through `last`.
            g_control.last = &m_record;
            ++g_control.instances;
        }

        virtual ~CPlugin()
        {
            // A newer instance may have taken the place already. With A made before B, destroying
            // A leaves `last` on B's record, while destroying B sets it to null and does not bring
            // A's back.
            if (g_control.last == &m_record)
                g_control.last = nullptr;
            --g_control.instances;
        }

        // FUnknown
        VST3::tresult queryInterface(const VST3::TUID iid, void** obj) override
        {
            // Each cast moves the pointer to the right base before it becomes a void*; storing
            // plain `this` would hand out the wrong table of functions for most interfaces.
            // FUnknown is reachable through several bases, so the IComponent one stands for the
            // object's identity. IMidiMapping and IUnitInfo exist only when the midiMapping
            // setting is on.
            void* found = nullptr;
            if (VST3::IsSameID(iid, VST3::FUnknown::iid) || VST3::IsSameID(iid, VST3::IComponent::iid) ||
                VST3::IsSameID(iid, VST3::IPluginBase::iid))
                found = static_cast<VST3::IComponent*>(this);
            else if (VST3::IsSameID(iid, VST3::IAudioProcessor::iid))
                found = static_cast<VST3::IAudioProcessor*>(this);
            else if (VST3::IsSameID(iid, VST3::IEditController::iid))
                found = static_cast<VST3::IEditController*>(this);
            else if (VST3::IsSameID(iid, VST3::IMidiMapping::iid) && m_settings.midiMapping)
                found = static_cast<VST3::IMidiMapping*>(this);
            else if (VST3::IsSameID(iid, VST3::IUnitInfo::iid) && m_settings.midiMapping)
                found = static_cast<VST3::IUnitInfo*>(this);
            *obj = found;
            // On failure the caller gets a null pointer and no reference; on success it owns one
            // more reference and must release it.
            if (found == nullptr)
                return VST3::kNoInterface;
            addRef();
            return VST3::kResultOk;
        }
        VST3::uint32 addRef() override { return ++m_refCount; }
        VST3::uint32 release() override
        {
            // The count is kept in a local because m_refCount is gone once the object has deleted
            // itself.
            const VST3::uint32 count = --m_refCount;
            if (count == 0)
                delete this;
            return count;
        }

        // IPluginBase
        VST3::tresult initialize(VST3::FUnknown*) override { return VST3::kResultOk; }
        VST3::tresult terminate() override { return VST3::kResultOk; }

        // IComponent
        VST3::tresult getControllerClassId(VST3::TUID) override { return VST3::kResultFalse; }
        VST3::tresult setIoMode(VST3::IoMode) override { return VST3::kResultOk; }
        VST3::int32 getBusCount(VST3::MediaType type, VST3::BusDirection dir) override
        {
            // A set answer replaces the count for audio and events in both directions. With
            // busCountAnswer = 1000 the host hears 1000 everywhere, while getBusInfo still refuses
            // audio buses from index 4 on.
            if (m_settings.busCountAnswer != 0)
                return m_settings.busCountAnswer;
            if (type == VST3::kAudio)
                return dir == VST3::kInput ? m_settings.inputBuses : m_settings.outputBuses;
            return dir == VST3::kInput ? m_settings.eventInputBuses : m_settings.eventOutputBuses;
        }
        VST3::tresult getBusInfo(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                                 VST3::BusInfo& bus) override
        {
            // Clearing first means a refused call also leaves defined contents behind.
            std::memset(&bus, 0, sizeof bus);
            bus.mediaType = type;
            bus.direction = dir;
            // Event buses leave here too: whatever the index, they are described as 16 channels,
            // active by default. An audio index outside the arrays is refused before it can be
            // used below.
            if (type != VST3::kAudio || index < 0 || index >= Protocol::kMaxBuses)
            {
                bus.channelCount = 16;
                bus.flags = VST3::BusInfo::kDefaultActive;
                return type == VST3::kEvent ? VST3::kResultOk : VST3::kInvalidArgument;
            }
            const Protocol::CBus& info = dir == VST3::kInput ? m_settings.inputs[index] : m_settings.outputs[index];
            // The count follows the arrangement now in force, not the one in the settings: a
            // stereo bus that setBusArrangements has switched to mono reports 1 channel from then
            // on.
            const VST3::SpeakerArrangement arrangement = dir == VST3::kInput ? m_inputs[index] : m_outputs[index];
            bus.channelCount = m_settings.channelCountAnswer != 0 ? m_settings.channelCountAnswer
                                                                  : VST3::SpeakerArr::getChannelCount(arrangement);
            char name[32];
            std::snprintf(name, sizeof name, "%s %d", dir == VST3::kInput ? "In" : "Out", index);
            VST3::FromUTF8(name, bus.name, 128);
            // The first bus in each direction is the main one and the others are auxiliary.
            bus.busType = index == 0 ? VST3::kMain : VST3::kAux;
            bus.flags = info.defaultActive ? VST3::uint32(VST3::BusInfo::kDefaultActive) : 0u;
            return VST3::kResultOk;
        }
        VST3::tresult getRoutingInfo(VST3::RoutingInfo&, VST3::RoutingInfo&) override { return VST3::kNotImplemented; }
        VST3::tresult activateBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                                  VST3::TBool state) override
        {
            // The record starts at -1, so 0 means the host switched the bus off and -1 that it
            // never touched it. Calls for event buses succeed without leaving a trace.
            if (type == VST3::kAudio && index >= 0 && index < Protocol::kMaxBuses)
                (dir == VST3::kInput ? m_record.inputActive : m_record.outputActive)[index] = state ? 1 : 0;
            return VST3::kResultOk;
        }
        VST3::tresult setActive(VST3::TBool state) override
        {
            m_record.active = state != 0;
            return VST3::kResultOk;
        }
        VST3::tresult setState(VST3::IBStream*) override { return VST3::kResultOk; }
        VST3::tresult getState(VST3::IBStream*) override { return VST3::kResultOk; }

        // IAudioProcessor
        VST3::tresult setBusArrangements(VST3::SpeakerArrangement* inputs, VST3::int32 numIns,
                                         VST3::SpeakerArrangement* outputs, VST3::int32 numOuts) override
        {
            // Counted before any check, so refused proposals count as well.
            ++m_record.setBusArrangementsCalls;
            // Capped at the array size, because the loops below index the arrays with numIns and
            // numOuts once these have been found equal to the caps.
            const int declaredIn = std::min<int>(m_settings.inputBuses, Protocol::kMaxBuses);
            const int declaredOut = std::min<int>(m_settings.outputBuses, Protocol::kMaxBuses);
            if (m_settings.busCountAnswer != 0 || numIns != declaredIn || numOuts != declaredOut)
                return VST3::kResultFalse;
            // Starting from false makes eAcceptNothing refuse even when there are no buses and the
            // loops below never run.
            bool accepted = m_settings.accept != Protocol::eAcceptNothing;
            // A mask of 0 marks a bus the host wants inactive, and it is fine under the default
            // and the mono-or-stereo policies. The default policy compares with the channels in
            // the settings.
            const auto acceptable = [&](VST3::SpeakerArrangement wanted, const Protocol::CBus& bus) {
                switch (m_settings.accept)
                {
                case Protocol::eAcceptDefault:
                    return wanted == StandardArrangement(bus.channels) || wanted == 0;
                case Protocol::eAcceptMonoOrStereo:
                    return wanted == VST3::SpeakerArr::kMono || wanted == VST3::SpeakerArr::kStereo || wanted == 0;
                case Protocol::eAcceptEverything:
                    return true;
                default:
                    return false;
                }
            };
            // Every bus is judged before anything is stored, so a refusal leaves the arrangements
            // and the record as they were.
            for (int i = 0; i < numIns && accepted; ++i)
                accepted = acceptable(inputs[i], m_settings.inputs[i]);
            for (int j = 0; j < numOuts && accepted; ++j)
                accepted = acceptable(outputs[j], m_settings.outputs[j]);
            if (!accepted)
                return VST3::kResultFalse;
            // An inactive bus keeps its channels.
            for (int i = 0; i < numIns; ++i)
                if (inputs[i] != 0)
                    m_inputs[i] = inputs[i];
            for (int j = 0; j < numOuts; ++j)
                if (outputs[j] != 0)
                    m_outputs[j] = outputs[j];
            // The record keeps the request as sent, zeros included. If a host asks for stereo and
            // 0 on two inputs, inputArrangements[1] becomes 0 while m_inputs[1] keeps its earlier
            // mask.
            for (int i = 0; i < numIns; ++i)
                m_record.inputArrangements[i] = inputs[i];
            for (int j = 0; j < numOuts; ++j)
                m_record.outputArrangements[j] = outputs[j];
            return VST3::kResultOk;
        }
        VST3::tresult getBusArrangement(VST3::BusDirection dir, VST3::int32 index,
                                        VST3::SpeakerArrangement& arr) override
        {
            if (index < 0 || index >= Protocol::kMaxBuses)
                return VST3::kInvalidArgument;
            const Protocol::CBus& bus = dir == VST3::kInput ? m_settings.inputs[index] : m_settings.outputs[index];
            // A refusing bus leaves `arr` untouched, so the caller must look at the result before
            // using it.
            if (!bus.reportsArrangement)
                return VST3::kResultFalse;
            arr = dir == VST3::kInput ? m_inputs[index] : m_outputs[index];
            return VST3::kResultOk;
        }
        VST3::tresult canProcessSampleSize(VST3::int32 size) override
        {
            // Render reads and writes channelBuffers32 only, so 64-bit samples must stay refused
            // here.
            return size == VST3::kSample32 ? VST3::kResultTrue : VST3::kResultFalse;
        }
        // process may change the value from another thread. Only the number itself is shared, so
        // relaxed order is enough.
        VST3::uint32 getLatencySamples() override { return m_latency.load(std::memory_order_relaxed); }
        VST3::tresult setupProcessing(VST3::ProcessSetup& setup) override
        {
            m_record.setup = setup;
            return VST3::kResultOk;
        }
        VST3::tresult setProcessing(VST3::TBool state) override
        {
            ++m_record.setProcessingCalls;
            m_record.processing = state != 0;
            return VST3::kResultOk;
        }
        VST3::tresult process(VST3::ProcessData& data) override
        {
            // `call` counts from 0 and is the index of this call in the record. A separate load
            // and store will do because process calls on one instance do not overlap.
            const int call = m_record.processCalls.load(std::memory_order_relaxed);
            m_record.processCalls.store(call + 1, std::memory_order_relaxed);
            // The setting counts from 1: with raiseLatencyCall = 3 the latency changes during the
            // call where `call` is 2. Later calls store the same value again, and 0 turns this
            // off.
            if (m_settings.raiseLatencyCall > 0 && call + 1 >= m_settings.raiseLatencyCall)
                m_latency.store(m_settings.raisedLatency, std::memory_order_relaxed);
            // A host may call with no samples just to deliver parameter changes.
            if (data.numSamples == 0)
                m_record.zeroLengthCalls.fetch_add(1, std::memory_order_relaxed);
            // These hold only the latest call. Channel entries past the number of buses passed
            // keep what an earlier call left there.
            m_record.lastNumInputs = data.numInputs;
            m_record.lastNumOutputs = data.numOutputs;
            for (int b = 0; b < data.numInputs && b < Protocol::kMaxBuses; ++b)
                m_record.lastInputChannels[b] = data.inputs[b].numChannels;
            for (int b = 0; b < data.numOutputs && b < Protocol::kMaxBuses; ++b)
                m_record.lastOutputChannels[b] = data.outputs[b].numChannels;
            // Calls past the 256th are still counted and rendered; only their details are dropped.
            if (call < Protocol::kMaxRecorded)
            {
                m_record.callSamples[call] = data.numSamples;
                // Keeps the address of the buffer, not its samples: good for comparing which
                // buffer the host passed, not for reading from later.
                m_record.callInput0[call] =
                    data.numInputs > 0 && data.inputs[0].numChannels > 0 ? data.inputs[0].channelBuffers32[0] : nullptr;
                m_record.callHadChanges[call] = data.inputParameterChanges != nullptr;
                // Without a context the entry keeps its zeros.
                if (data.processContext != nullptr)
                    m_record.contexts[call] = *data.processContext;
            }
            // Recorded before the early return, so changes and events sent with an empty block are
            // not lost. The changes are only noted; they do not move m_values, so
            // getParamNormalized does not follow them.
            RecordChanges(data.inputParameterChanges, call);
            RecordEvents(data.inputEvents, call);
            if (data.numSamples <= 0)
                return VST3::kResultOk;
            Render(data);
            if (m_settings.outputEvents && data.outputEvents != nullptr)
                SendEvents(*data.outputEvents);
            return VST3::kResultOk;
        }
        VST3::uint32 getTailSamples() override { return m_settings.tail; }

        // IEditController
        VST3::tresult setComponentState(VST3::IBStream*) override { return VST3::kResultOk; }
        VST3::int32 getParameterCount() override
        {
            // Replaces only the count. getParameterInfo goes on refusing indices outside the real
            // list, so a host that trusts a false count meets kInvalidArgument.
            return m_settings.paramCountAnswer != 0 ? m_settings.paramCountAnswer : m_settings.paramCount;
        }
        VST3::tresult getParameterInfo(VST3::int32 index, VST3::ParameterInfo& info) override
        {
            if (index < 0 || index >= m_settings.paramCount || index >= Protocol::kMaxParams)
                return VST3::kInvalidArgument;
            const Protocol::CParam& param = m_settings.params[index];
            std::memset(&info, 0, sizeof info);
            info.id = param.id;
            char title[32];
            std::snprintf(title, sizeof title, "Param %d", index);
            VST3::FromUTF8(title, info.title, 128);
            VST3::FromUTF8("dB", info.units, 128);
            info.stepCount = param.stepCount;
            info.defaultNormalizedValue = param.defaultValue;
            info.unitId = param.unitId;
            info.flags = param.flags;
            return VST3::kResultOk;
        }
        VST3::tresult getParamStringByValue(VST3::ParamID id, VST3::ParamValue value, VST3::String128 string) override
        {
            // The text shows the plain value: for a range of -60 to 6, a normalised 0.5 becomes
            // "-27.000".
            const int index = Find(id);
            if (m_settings.refuseStringByValue || index < 0)
                return VST3::kResultFalse;
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", ToPlain(index, value));
            VST3::FromUTF8(text, string, 128);
            return VST3::kResultOk;
        }
        // The text is read as a normalised value.
        VST3::tresult getParamValueByString(VST3::ParamID id, VST3::TChar* string, VST3::ParamValue& value) override
        {
            if (Find(id) < 0)
                return VST3::kResultFalse;
            const std::string text = VST3::ToUTF8(string, 128);
            char* end = nullptr;
            const double read = std::strtod(text.c_str(), &end);
            // strtod leaves `end` at the start when it finds no number, and then `value` is not
            // touched. Text after the number is ignored, so "0.5 dB" reads as 0.5. Nothing clamps
            // the result to 0..1.
            if (end == text.c_str())
                return VST3::kResultFalse;
            value = read;
            return VST3::kResultOk;
        }
        VST3::ParamValue normalizedParamToPlain(VST3::ParamID id, VST3::ParamValue value) override
        {
            const int index = Find(id);
            return index < 0 ? value : ToPlain(index, value);
        }
        VST3::ParamValue plainParamToNormalized(VST3::ParamID id, VST3::ParamValue plain) override
        {
            const int index = Find(id);
            if (index < 0)
                return plain;
            const Protocol::CParam& param = m_settings.params[index];
            // The inverse of ToPlain: with -60 to 6, a plain -27 gives 33 / 66 = 0.5. It needs
            // plainMax to differ from plainMin.
            return (plain - param.plainMin) / (param.plainMax - param.plainMin);
        }
        VST3::ParamValue getParamNormalized(VST3::ParamID id) override
        {
            const int index = Find(id);
            return index < 0 ? 0.0 : m_values[index].load();
        }
        VST3::tresult setParamNormalized(VST3::ParamID id, VST3::ParamValue value) override
        {
            // Counts calls for unknown ids too.
            ++m_record.setParamNormalizedCalls;
            const int index = Find(id);
            if (index < 0)
                return VST3::kResultFalse;
            m_values[index].store(value);
            // The value is stored before the echo, so a handler that reads the parameter back from
            // inside performEdit finds the new one.
            if (m_settings.echoPerformEdit && m_handler != nullptr)
                m_handler->performEdit(id, value);
            return VST3::kResultOk;
        }
        VST3::tresult setComponentHandler(VST3::IComponentHandler* handler) override
        {
            // Kept without taking a reference, so the host must keep the handler alive or set null
            // first. Both places that use it check for null.
            m_handler = handler;
            return VST3::kResultOk;
        }
        VST3::IPlugView* createView(VST3::FIDString) override { return nullptr; }

        // IMidiMapping
        VST3::tresult getMidiControllerAssignment(VST3::int32 busIndex, VST3::int16 channel,
                                                  VST3::CtrlNumber controller, VST3::ParamID& id) override
        {
            if (busIndex != 0 || channel != 0)
                return VST3::kResultFalse;
            // The ids are fixed and not looked up in the settings; a test that wants them to name
            // real parameters has to declare ids 12, 13 and 14 itself. Any other controller leaves
            // `id` unset.
            switch (controller)
            {
            case 7:
                id = 12;
                return VST3::kResultOk;
            case VST3::kPitchBend:
                id = 13;
                return VST3::kResultOk;
            case VST3::kAfterTouch:
                id = 14;
                return VST3::kResultOk;
            default:
                return VST3::kResultFalse;
            }
        }

        // IUnitInfo
        VST3::int32 getUnitCount() override { return 2; }
        VST3::tresult getUnitInfo(VST3::int32, VST3::UnitInfo&) override { return VST3::kResultFalse; }
        VST3::int32 getProgramListCount() override { return 0; }
        VST3::tresult getProgramListInfo(VST3::int32, VST3::ProgramListInfo&) override { return VST3::kResultFalse; }
        VST3::tresult getProgramName(VST3::ProgramListID, VST3::int32, VST3::String128) override
        {
            return VST3::kResultFalse;
        }
        VST3::UnitID getSelectedUnit() override { return 0; }
        VST3::tresult selectUnit(VST3::UnitID) override { return VST3::kResultOk; }
        VST3::tresult getUnitByBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 busIndex, VST3::int32,
                                   VST3::UnitID& unitId) override
        {
            // Only the first event input belongs to a unit. The channel is not looked at, so every
            // channel of that bus answers unit 1.
            if (type != VST3::kEvent || dir != VST3::kInput || busIndex != 0)
                return VST3::kResultFalse;
            unitId = 1;
            return VST3::kResultOk;
        }

        // The plug-in's own editor changing a parameter.
        void Edit(VST3::ParamID id, double normalized)
        {
            const int index = Find(id);
            // With no handler the edit is dropped whole and the stored value does not move either.
            if (index < 0 || m_handler == nullptr)
                return;
            m_values[index].store(normalized);
            m_handler->beginEdit(id);
            m_handler->performEdit(id, normalized);
            m_handler->endEdit(id);
        }

    private:
        // Gives the position shared by m_settings.params and m_values, or -1 for an unknown id. If
        // two parameters have the same id, the first one wins.
        int Find(VST3::ParamID id) const
        {
            // Both limits are needed, because paramCount comes from the test and may exceed the
            // array.
            for (int i = 0; i < m_settings.paramCount && i < Protocol::kMaxParams; ++i)
                if (m_settings.params[i].id == id)
                    return i;
            return -1;
        }

        // Linear and unclamped: a value outside 0..1 lands outside the plain range. The index must
        // come from a successful Find.
        double ToPlain(int index, double value) const
        {
            const Protocol::CParam& param = m_settings.params[index];
            return param.plainMin + value * (param.plainMax - param.plainMin);
        }

        // Flattens all queues into one list, queue by queue and not sorted by offset. `call` ties
        // each point to its block in callSamples.
        void RecordChanges(VST3::IParameterChanges* changes, int call)
        {
            if (changes == nullptr)
                return;
            for (VST3::int32 q = 0; q < changes->getParameterCount(); ++q)
            {
                VST3::IParamValueQueue* queue = changes->getParameterData(q);
                if (queue == nullptr)
                    continue;
                for (VST3::int32 p = 0; p < queue->getPointCount(); ++p)
                {
                    VST3::int32 offset = 0;
                    VST3::ParamValue value = 0.0;
                    if (queue->getPoint(p, offset, value) != VST3::kResultOk)
                        continue;
                    const int at = m_record.pointsCount.load(std::memory_order_relaxed);
                    // Once the list is full, the rest of the changes are dropped, and so are those
                    // of later calls.
                    if (at >= Protocol::kMaxRecorded)
                        return;
                    m_record.points[at] = {queue->getParameterId(), offset, value, call};
                    m_record.pointsCount.store(at + 1, std::memory_order_relaxed);
                }
            }
        }

        void RecordEvents(VST3::IEventList* events, int call)
        {
            if (events == nullptr)
                return;
            for (VST3::int32 i = 0; i < events->getEventCount(); ++i)
            {
                const int at = m_record.eventsCount.load(std::memory_order_relaxed);
                if (at >= Protocol::kMaxRecorded)
                    return;
                // A fresh, cleared event each time round, so nothing from the previous one can
                // show through.
                VST3::Event event{};
                if (events->getEvent(i, event) != VST3::kResultOk)
                    continue;
                m_record.events[at] = {event, call};
                m_record.eventsCount.store(at + 1, std::memory_order_relaxed);
            }
        }

        void Render(VST3::ProcessData& data)
        {
            const int samples = data.numSamples;
            // Counts output channels across all buses and is never reset between them: with two
            // stereo outputs, the second bus starts at k = 2.
            int k = 0;
            for (VST3::int32 b = 0; b < data.numOutputs; ++b)
            {
                for (VST3::int32 c = 0; c < data.outputs[b].numChannels; ++c, ++k)
                {
                    float* out = data.outputs[b].channelBuffers32[c];
                    const float* in = InputChannel(data, k);
                    // The order of the cases matters. NaN comes first and covers channels without
                    // an input as well; the filter takes only channels 0 and 1, and the others
                    // fall through to silence or a plain copy even in cascade mode.
                    if (m_settings.processing == Protocol::eNaNOutput)
                    {
                        std::fill(out, out + samples, std::numeric_limits<float>::quiet_NaN());
                    }
                    else if (m_settings.processing == Protocol::eBiquadCascade && k < 2)
                    {
                        for (int i = 0; i < samples; ++i)
                        {
                            // The input sample is read before out[i] is written, so the filter
                            // also works when both are the same buffer. A missing input is
                            // filtered as silence, which lets the filter ring out.
                            float x = in != nullptr ? in[i] : 0.0f;
                            // By reference, because Run changes the section's memory; a copy would
                            // forget it after each sample.
                            for (CBiquad& section : m_biquads[k])
                                x = section.Run(x);
                            out[i] = x;
                        }
                    }
                    else if (in == nullptr)
                    {
                        std::fill(out, out + samples, 0.0f);
                    }
                    else if (in != out)
                    {
                        // memmove copes with buffers that overlap. When input and output are the
                        // same buffer, there is nothing to copy and this branch is skipped.
                        std::memmove(out, in, static_cast<std::size_t>(samples) * sizeof(float));
                    }
                }
            }
        }

        // Finds an input channel by its position over all buses. With a mono and a stereo input,
        // position 2 passes the mono bus, becomes 1 and lands on the second channel of the stereo
        // bus; position 3 runs out of buses and gives null.
        static const float* InputChannel(const VST3::ProcessData& data, int flat)
        {
            for (VST3::int32 b = 0; b < data.numInputs; ++b)
            {
                if (flat < data.inputs[b].numChannels)
                    return data.inputs[b].channelBuffers32[flat];
                flat -= data.inputs[b].numChannels;
            }
            return nullptr;
        }

        void SendEvents(VST3::IEventList& list)
        {
            VST3::Event note{};
            note.type = VST3::Event::kNoteOnEvent;
            note.sampleOffset = 3;
            note.noteOn.channel = 15;
            note.noteOn.pitch = 60;
            note.noteOn.velocity = 1.0f;
            list.addEvent(note);
            VST3::Event unknown{};
            unknown.type = VST3::Event::kLegacyMIDICCOutEvent;
            // Above 127, so outside the range of ordinary MIDI controllers.
            unknown.midiCCOut.controlNumber = 132;
            list.addEvent(unknown);
            VST3::Event bend{};
            bend.type = VST3::Event::kLegacyMIDICCOutEvent;
            bend.sampleOffset = 5;
            bend.midiCCOut.controlNumber = VST3::kPitchBend;
            bend.midiCCOut.channel = 2;
            // A pitch bend has two 7-bit halves, low first: 0x40 * 128 + 0x00 = 8192, the centre
            // position.
            bend.midiCCOut.value = 0x00;
            bend.midiCCOut.value2 = 0x40;
            list.addEvent(bend);
        }

        // Starts at 1 for the creator, a reference that createInstance gives back.
        std::atomic<VST3::uint32> m_refCount{1};
        Protocol::CSettings m_settings;
        Protocol::CRecord m_record;
        // Atomic because the host, the test's edits and the readers may be on different threads.
        std::atomic<double> m_values[Protocol::kMaxParams];
        VST3::SpeakerArrangement m_inputs[Protocol::kMaxBuses] = {};
        VST3::SpeakerArrangement m_outputs[Protocol::kMaxBuses] = {};
        std::atomic<VST3::uint32> m_latency{g_control.next.latency};
        VST3::IComponentHandler* m_handler = nullptr;
        // One cascade for each of the first two channels, so their memories do not mix. Neither
        // setActive nor setProcessing clears them; a run that must start from silence needs a new
        // instance.
        CBiquad m_biquads[2][kSections];
    };

    // Offers a single class, CPlugin. It has static lifetime, so handing out a pointer to it
    // involves no counting.
    class CFactory : public VST3::IPluginFactory
    {
    public:
        VST3::tresult queryInterface(const VST3::TUID iid, void** obj) override
        {
            if (VST3::IsSameID(iid, VST3::FUnknown::iid) || VST3::IsSameID(iid, VST3::IPluginFactory::iid))
            {
                *obj = this;
                return VST3::kResultOk;
            }
            *obj = nullptr;
            return VST3::kNoInterface;
        }
        // The factory is the bundle's one static object.
        VST3::uint32 addRef() override { return 1; }
        VST3::uint32 release() override { return 1; }
        VST3::tresult getFactoryInfo(VST3::PFactoryInfo* info) override
        {
            std::memset(info, 0, sizeof *info);
            VST3::CopyFixedText(info->vendor, "Processor Tests");
            return VST3::kResultOk;
        }
        VST3::int32 countClasses() override { return 1; }
        VST3::tresult getClassInfo(VST3::int32 index, VST3::PClassInfo* info) override
        {
            if (index != 0)
                return VST3::kInvalidArgument;
            std::memset(info, 0, sizeof *info);
            // Built from the same words as in createInstance, so the id listed here is the one
            // accepted there.
            const VST3::FUID id(Protocol::kClassWords[0], Protocol::kClassWords[1], Protocol::kClassWords[2],
                                Protocol::kClassWords[3]);
            std::memcpy(info->cid, id.data(), sizeof(VST3::TUID));
            VST3::CopyFixedText(info->category, VST3::kAudioModuleClass);
            VST3::CopyFixedText(info->name, "Processor Test");
            return VST3::kResultOk;
        }
        VST3::tresult createInstance(VST3::FIDString cid, VST3::FIDString iid, void** obj) override
        {
            const VST3::FUID id(Protocol::kClassWords[0], Protocol::kClassWords[1], Protocol::kClassWords[2],
                                Protocol::kClassWords[3]);
            *obj = nullptr;
            // Despite its string type, `cid` is compared as the raw bytes of an id, not as text.
            if (!VST3::IsSameID(cid, id.data()))
                return VST3::kInvalidArgument;
            // The new object holds one reference. If the interface is found the count goes to 2,
            // and the release brings it back to 1, which the caller owns. If not, the release
            // takes it to 0 and destroys the object, and *obj stays null.
            auto* plugin = new CPlugin();
            const VST3::tresult result = plugin->queryInterface(iid, obj);
            plugin->release();
            return result;
        }
    };

    CFactory g_factory;

    // Behind CControl::edit. The record is part of its instance, so the caller must still hold a
    // reference to that instance; a null record does nothing.
    void EditFromPlugin(Protocol::CRecord* record, VST3::ParamID id, double normalized)
    {
        if (record != nullptr)
            static_cast<CPlugin*>(record->owner)->Edit(id, normalized);
    }
} // namespace ProcessorTestPlugin

extern "C" {
// The loader looks these functions up by name, which is why they have C linkage and default
// visibility.
__attribute__((visibility("default"))) bool bundleEntry(Pellam::Platform::CoreFoundation::CFBundleRef)
{
    return true;
}

__attribute__((visibility("default"))) Pellam::Platform::VST3::IPluginFactory* GetPluginFactory()
{
    return &ProcessorTestPlugin::g_factory;
}

__attribute__((visibility("default"))) ProcessorTestPluginProtocol::CControl* ProcessorTestPluginGetControl()
{
    // Set here, so `edit` is null until this function has been called once. Calling it again
    // stores the same pointer.
    ProcessorTestPlugin::g_control.edit = &ProcessorTestPlugin::EditFromPlugin;
    return &ProcessorTestPlugin::g_control;
}
}
