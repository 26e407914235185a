/*
 * Implements a scriptable audio unit as a table of C functions over one heap object. A test fills
 * the settings in the shared control block, and the factory copies them into the next unit it
 * makes. The host's calls then arrive through the table, and the functions read those settings and
 * update the unit's record. Render pulls input through the callback stored by SetProperty, writes
 * the output and sends out the MIDI that MIDIEvent queued. An optional thread sends MIDI of its
 * own between Initialize and Uninitialize or Close.
 */
#include "Audio/AUHost/ProcessorUnits/ProcessorUnitProtocol.h"

#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFString.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

// A unit that does what its control block's settings say and records what the host does to it, for the processor
// tests; with the biquad render it is the benchmark's unit too. Render and the MIDI calls allocate nothing.
namespace ProcessorUnit
{
    using namespace ProcessorUnitProtocol;
    namespace CF = Pellam::Platform::CoreFoundation;

    // Shared by the exported getter and the factory. A unit copies the settings when it is made,
    // so a later change here affects units made afterwards and not those already living.
    CControl g_Control;

    // The sections run in series. For a constant signal one section's gain is (0.0675 + 0.1349 +
    // 0.0675) / (1 - 1.1430 + 0.4128) = 0.2699 / 0.2698, so the level stays close to 1 even after
    // all eight.
    constexpr int kSections = 8;
    // A gentle low-pass section (b0, b1, b2, a1, a2), the same in every stage.
    constexpr float kBiquad[5] = {0.0675f, 0.1349f, 0.0675f, -1.1430f, 0.4128f};

    // Holds at a fixed size what Render and MIDIEvent work on, which is why neither needs to
    // allocate.
    struct CUnit : CUnitHead
    {
        AU::AudioComponentInstance instance = nullptr;
        // Twice the largest block, so a full block plus up to kMaxFrames of pullExtraFrames still
        // fits.
        float pulled[kMaxChannels][2 * kMaxFrames] = {};
        // Raw bytes, because the list type declares a single buffer while this one needs room for
        // kMaxChannels. The alignment makes the cast in Render valid.
        alignas(AU::AudioBufferList) unsigned char pullList[AU::AudioBufferListSize(kMaxChannels)] = {};
        // Two delay values per channel and section. They carry over from one render to the next,
        // and Reset leaves them alone.
        float state[kMaxChannels][kSections][2] = {};
        // Three-byte messages waiting to be echoed: MIDIEvent appends them and Render sends them
        // and empties the queue.
        unsigned char pending[kMaxRecorded][3] = {};
        int pendingCount = 0;
        bool firstRender = true;
        // Tells the thread to go on, and also marks that one was started. Initialize and
        // StopThread change it with exchange, so starting and joining happen once per run.
        std::atomic<bool> threadRunning{false};
        std::thread thread;
    };

    // Valid for pointers that came from ProcessorUnitFactory, since the cast assumes the full unit
    // lies behind the table pointer.
    CUnit& Self(AU::AudioUnitPlugIn* self)
    {
        return *static_cast<CUnit*>(self);
    }

    // Returns null for an unknown id and the first match if an id occurs twice. The index also
    // selects the parameter's value in record.values, which is how GetParameter and SetParameter
    // use it.
    CParam* FindParam(CUnit& unit, AU::AudioUnitParameterID id, int* index = nullptr)
    {
        // The clamp keeps the search inside the params array even when a test sets a count that is
        // negative or too large.
        const int count = std::clamp(unit.record.settings.paramCount, 0, kMaxParams);
        for (int i = 0; i < count; ++i)
            if (unit.record.settings.params[i].id == id)
            {
                if (index != nullptr)
                    *index = i;
                return &unit.record.settings.params[i];
            }
        return nullptr;
    }

    // Buffer i of a list, past the one buffer the record declares.
    AU::AudioBuffer* Buffers(AU::AudioBufferList* list)
    {
        // The address is computed from the start of the list in bytes, so indexes above 0 do not
        // go through the one-element array member.
        return reinterpret_cast<AU::AudioBuffer*>(reinterpret_cast<unsigned char*>(list) +
                                                  offsetof(AU::AudioBufferList, mBuffers));
    }

    // Index 0 is input. Every other scope, global included, shares index 1 with output.
    int ScopeIndex(AU::AudioUnitScope scope)
    {
        return scope == AU::kAudioUnitScope_Input ? 0 : 1;
    }

    // A MIDI packet list of up to two packets, written byte by byte as the format lays them out.
    struct CPacketWriter
    {
        unsigned char bytes[512] = {};
        std::size_t used = offsetof(AU::MIDIPacketList, packet);
        AU::UInt32 count = 0;

        // Appends at the current end; the caller must keep the total within the byte array. With a
        // 4-byte list header and 10 bytes before a packet's data, an empty packet moves the end
        // from 4 to 14 and a three-byte one then moves it to 27.
        void Add(const unsigned char* data, AU::UInt16 length, AU::MIDITimeStamp stamp)
        {
            // Fields are copied bytewise because a packet that follows another may start at an
            // address not aligned for them.
            std::memcpy(bytes + used + offsetof(AU::MIDIPacket, timeStamp), &stamp, sizeof stamp);
            std::memcpy(bytes + used + offsetof(AU::MIDIPacket, length), &length, sizeof length);
            std::memcpy(bytes + used + offsetof(AU::MIDIPacket, data), data, length);
            used += offsetof(AU::MIDIPacket, data) + length;
            ++count;
            // The count in the header is brought up to date on every call, so the list is complete
            // after each Add.
            std::memcpy(bytes, &count, sizeof count);
        }

        const AU::MIDIPacketList* Get() const { return reinterpret_cast<const AU::MIDIPacketList*>(bytes); }
    };

    // An empty list is not sent. Render relies on this when it passes a writer to which nothing
    // was added.
    void SendMIDI(CUnit& unit, const CPacketWriter& packets, const AU::AudioTimeStamp* stamp)
    {
        const AU::AUMIDIOutputCallbackStruct& out = unit.record.midiOutput;
        if (out.midiOutputCallback != nullptr && packets.count > 0)
            out.midiOutputCallback(out.userData, stamp, 0, packets.Get());
    }

    // Sends the same note-on over and over, with no time stamp, until the flag drops. threadSends
    // goes up on each pass, whether or not a callback is set.
    void RunThread(CUnit* unit)
    {
        const unsigned char noteOn[3] = {0x90, 60, 100};
        while (unit->threadRunning.load())
        {
            CPacketWriter packets;
            packets.Add(noteOn, 3, 0);
            SendMIDI(*unit, packets, nullptr);
            unit->record.threadSends.fetch_add(1);
            std::this_thread::yield();
        }
    }

    // May be called repeatedly: after the first call the flag is false and nothing happens. The
    // join must come before the unit is deleted, because destroying a thread that is still
    // joinable ends the process.
    void StopThread(CUnit& unit)
    {
        if (unit.threadRunning.exchange(false) && unit.thread.joinable())
            unit.thread.join();
    }

    AU::OSStatus Open(AU::AudioUnitPlugIn* self, AU::AudioComponentInstance instance)
    {
        CUnit& unit = Self(self);
        // Kept because the bypass listener is later called with this instance as its argument.
        unit.instance = instance;
        // Whatever the host leaves in the pull buffers shows.
        for (auto& channel : unit.pulled)
            std::fill(std::begin(channel), std::end(channel), 9.0f);
        // Both scopes of each element start with the same channel count, capped at kMaxChannels
        // because the unit's buffers hold no more.
        for (int s = 0; s < 2; ++s)
            for (int e = 0; e < kMaxElements; ++e)
                unit.record.formatChannels[s][e] =
                    std::min<AU::UInt32>(unit.record.settings.streamChannels, kMaxChannels);
        return AU::noErr;
    }

    AU::OSStatus Close(AU::AudioUnitPlugIn* self)
    {
        CUnit* unit = &Self(self);
        // The thread uses the unit's record and flag, so it has to be finished before the memory
        // goes.
        StopThread(*unit);
        delete unit;
        return AU::noErr;
    }

    AU::OSStatus Initialize(AU::AudioUnitPlugIn* self)
    {
        CUnit& unit = Self(self);
        // Counted before the failure check, so refused attempts show in the record too.
        ++unit.record.initializeCalls;
        if (unit.record.settings.initializeFails)
            return AU::kAudioUnitErr_FailedInitialization;
        unit.record.initialised = true;
        // With exchange, a second Initialize without an Uninitialize between them starts no second
        // thread. Assigning over a thread that is still running would end the process.
        if (unit.record.settings.ownThread && !unit.threadRunning.exchange(true))
            unit.thread = std::thread(RunThread, &unit);
        return AU::noErr;
    }

    AU::OSStatus Uninitialize(AU::AudioUnitPlugIn* self)
    {
        CUnit& unit = Self(self);
        ++unit.record.uninitializeCalls;
        StopThread(unit);
        unit.record.initialised = false;
        return AU::noErr;
    }

    AU::OSStatus Reset(AU::AudioUnitPlugIn* self, AU::AudioUnitScope, AU::AudioUnitElement)
    {
        ++Self(self).record.resetCalls;
        return AU::noErr;
    }

    // Knows two properties and reports the rest as invalid, even those GetProperty answers. Scope
    // and element are not looked at.
    AU::OSStatus GetPropertyInfo(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id, AU::AudioUnitScope,
                                 AU::AudioUnitElement, AU::UInt32* size, AU::Boolean* writable)
    {
        const CSettings& settings = Self(self).record.settings;
        AU::UInt32 answer = 0;
        switch (id)
        {
        case AU::kAudioUnitProperty_BypassEffect:
            if (!settings.bypassProperty)
                return AU::kAudioUnitErr_InvalidProperty;
            answer = sizeof(AU::UInt32);
            break;
        case AU::kAudioUnitProperty_ParameterList:
            // The settings can make this size differ from the real one. Without that, three
            // parameters with 4-byte ids give 12.
            answer = settings.paramListReportedSize != 0
                         ? settings.paramListReportedSize
                         : static_cast<AU::UInt32>(std::clamp(settings.paramCount, 0, kMaxParams)) *
                               sizeof(AU::AudioUnitParameterID);
            break;
        default:
            return AU::kAudioUnitErr_InvalidProperty;
        }
        // The caller may pass null for either result it does not want.
        if (size != nullptr)
            *size = answer;
        if (writable != nullptr)
            *writable = 1;
        return AU::noErr;
    }

    // On entry size is the room the caller offers, on return the bytes written. If the room is too
    // small or data is null, nothing is written and size stays as it was.
    template <class T> AU::OSStatus Answer(const T& value, void* data, AU::UInt32* size)
    {
        if (*size < sizeof(T) || data == nullptr)
            return AU::kAudio_ParamError;
        std::memcpy(data, &value, sizeof(T));
        *size = sizeof(T);
        return AU::noErr;
    }

    // For this property the parameter id arrives in the element argument. The room is checked
    // before any string is created, so the Answer at the end cannot fail and leave strings without
    // an owner.
    AU::OSStatus GetParameterInfo(CUnit& unit, AU::AudioUnitElement element, void* data, AU::UInt32* size)
    {
        const CParam* param = FindParam(unit, element);
        if (param == nullptr || data == nullptr || *size < sizeof(AU::AudioUnitParameterInfo))
            return AU::kAudioUnitErr_InvalidParameter;
        AU::AudioUnitParameterInfo info;
        // Fields not set below, such as the string references, must read as zero.
        std::memset(&info, 0, sizeof info);
        // Copies the full width of the destination field, so the source array must be at least
        // that wide.
        std::memcpy(info.name, param->name, sizeof info.name);
        info.unit = static_cast<AU::AudioUnitParameterUnit>(param->unit);
        info.minValue = param->min;
        info.maxValue = param->max;
        info.defaultValue = param->defaultValue;
        info.flags = param->flags;
        if (param->cfName[0] != '\0')
        {
            // The created reference passes to the host, and the release flag tells the host that
            // it is the one to release it.
            info.cfNameString = CF::CFStringCreateWithCString(param->cfName, CF::kCFStringEncodingUTF8);
            info.flags |= AU::kAudioUnitParameterFlag_HasCFNameString | AU::kAudioUnitParameterFlag_CFNameRelease;
        }
        if (param->unit == AU::kAudioUnitParameterUnit_CustomUnit)
        {
            info.unitName = CF::CFStringCreateWithCString(param->unitName, CF::kCFStringEncodingUTF8);
            // Set here as well, so a parameter with a custom unit but no CF name still asks for
            // its string to be released.
            info.flags |= AU::kAudioUnitParameterFlag_CFNameRelease;
        }
        return Answer(info, data, size);
    }

    // Hands the host an array of at most four strings. A parameter without value strings is
    // answered as not having the property.
    AU::OSStatus GetValueStrings(CUnit& unit, AU::AudioUnitElement element, void* data, AU::UInt32* size)
    {
        const CParam* param = FindParam(unit, element);
        if (param == nullptr || param->valueStringsCount <= 0)
            return AU::kAudioUnitErr_InvalidProperty;
        CF::CFTypeRef values[4] = {};
        const int count = std::min(param->valueStringsCount, 4);
        for (int i = 0; i < count; ++i)
            values[i] = CF::CFStringCreateWithCString(param->valueStrings[i], CF::kCFStringEncodingUTF8);
        const CF::CFArrayRef array = CF::CFArrayCreate(values, count);
        // Drops the references made above; from here on the array's own hold on the strings keeps
        // them alive.
        for (int i = 0; i < count; ++i)
            CF::CFRelease(values[i]);
        const AU::OSStatus status = Answer(array, data, size);
        // On success the host takes over the array's reference. On failure it never received the
        // pointer, so the reference is dropped here.
        if (status != AU::noErr)
            CF::CFRelease(array);
        return status;
    }

    // The size argument is the room on entry and the bytes written on return for the cases that go
    // through Answer. Parameter properties take the parameter id as the element.
    AU::OSStatus GetProperty(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id, AU::AudioUnitScope scope,
                             AU::AudioUnitElement element, void* data, AU::UInt32* size)
    {
        CUnit& unit = Self(self);
        CRecord& record = unit.record;
        const CSettings& settings = record.settings;
        switch (id)
        {
        case AU::kAudioUnitProperty_ElementCount:
            // Gives the host three different replies to cope with: an error, success with zero
            // bytes, or a count.
            if (settings.elementCountFails)
                return AU::kAudioUnitErr_InvalidProperty;
            if (settings.elementCountEmpty)
            {
                *size = 0;
                return AU::noErr;
            }
            return Answer(scope == AU::kAudioUnitScope_Input ? settings.inputElements : settings.outputElements, data,
                          size);
        case AU::kAudioUnitProperty_SupportedNumChannels: {
            // A negative count stands for a unit without the property, while zero is a successful
            // reply with no entries.
            if (settings.channelInfoCount < 0)
                return AU::kAudioUnitErr_InvalidProperty;
            const std::size_t bytes = static_cast<std::size_t>(std::min(settings.channelInfoCount, kChannelInfoRoom)) *
                                      sizeof(AU::AUChannelInfo);
            std::memcpy(data, settings.channelInfos, std::min<std::size_t>(bytes, *size));
            *size = settings.channelInfoReportedSize != 0 ? settings.channelInfoReportedSize
                                                          : static_cast<AU::UInt32>(bytes);
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_StreamFormat: {
            // Fails for one chosen input element. The output scope is not affected by this
            // setting.
            if (scope == AU::kAudioUnitScope_Input && static_cast<int>(element) == settings.formatFailsElement)
                return AU::kAudioUnitErr_InvalidElement;
            AU::AudioStreamBasicDescription format;
            // Only the rate, format id and channel count are filled in. The rate is fixed and does
            // not follow what was set through the sample rate property.
            std::memset(&format, 0, sizeof format);
            format.mSampleRate = 44100.0;
            format.mFormatID = AU::kAudioFormatLinearPCM;
            format.mChannelsPerFrame =
                element < kMaxElements ? record.formatChannels[ScopeIndex(scope)][element] : settings.streamChannels;
            // Channel counts beyond what the unit holds are answered as the settings say.
            if (settings.streamChannels > kMaxChannels)
                format.mChannelsPerFrame = settings.streamChannels;
            return Answer(format, data, size);
        }
        case AU::kAudioUnitProperty_SampleRate:
            // Elements beyond those the record holds are answered with a rate of 0.
            return Answer(element < kMaxElements ? record.sampleRates[ScopeIndex(scope)][element] : 0.0, data, size);
        case AU::kAudioUnitProperty_Latency:
            return Answer(settings.latencySeconds, data, size);
        case AU::kAudioUnitProperty_TailTime:
            return Answer(settings.tailSeconds, data, size);
        case AU::kAudioUnitProperty_BypassEffect:
            if (!settings.bypassProperty)
                return AU::kAudioUnitErr_InvalidProperty;
            return Answer(record.bypass, data, size);
        case AU::kAudioUnitProperty_MaximumFramesPerSlice:
            return Answer(record.maxFramesPerSlice, data, size);
        case AU::kAudioUnitProperty_ParameterList: {
            const int count = std::clamp(settings.paramCount, 0, kMaxParams);
            // Rounds down to whole ids: room for 10 bytes takes two 4-byte ids, and size comes
            // back as 8.
            const int written = std::min<int>(count, static_cast<int>(*size / sizeof(AU::AudioUnitParameterID)));
            auto* ids = static_cast<AU::AudioUnitParameterID*>(data);
            for (int i = 0; i < written; ++i)
                ids[i] = settings.params[i].id;
            *size = static_cast<AU::UInt32>(written) * sizeof(AU::AudioUnitParameterID);
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_ParameterInfo:
            return GetParameterInfo(unit, element, data, size);
        case AU::kAudioUnitProperty_ParameterValueStrings:
            return GetValueStrings(unit, element, data, size);
        case AU::kAudioUnitProperty_ParameterStringFromValue: {
            if (*size < sizeof(AU::AudioUnitParameterStringFromValue))
                return AU::kAudio_ParamError;
            // The request goes both ways: the host puts the value in, and the string is written
            // into the same structure.
            auto* request = static_cast<AU::AudioUnitParameterStringFromValue*>(data);
            const CParam* param = FindParam(unit, element);
            if (param == nullptr || !param->stringFromValue || request->inValue == nullptr)
                return AU::kAudioUnitErr_InvalidProperty;
            char text[32];
            // The prefix marks the text as the unit's own: 0.5 becomes "v0.5". The string created
            // from it is not released here, so the reference goes to the host.
            std::snprintf(text, sizeof text, "v%g", static_cast<double>(*request->inValue));
            request->outString = CF::CFStringCreateWithCString(text, CF::kCFStringEncodingUTF8);
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_ParameterValueFromString: {
            if (*size < sizeof(AU::AudioUnitParameterValueFromString))
                return AU::kAudio_ParamError;
            auto* request = static_cast<AU::AudioUnitParameterValueFromString*>(data);
            const CParam* param = FindParam(unit, element);
            if (param == nullptr || !param->valueFromString || request->inString == nullptr)
                return AU::kAudioUnitErr_InvalidProperty;
            // The value is the length of the string, not a parse of it. "v0.5" gives 4, so this
            // does not undo ParameterStringFromValue.
            request->outValue = static_cast<float>(CF::CFStringGetLength(request->inString));
            return AU::noErr;
        }
        default:
            return AU::kAudioUnitErr_InvalidProperty;
        }
    }

    AU::OSStatus SetProperty(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id, AU::AudioUnitScope scope,
                             AU::AudioUnitElement element, const void* data, AU::UInt32 size)
    {
        CUnit& unit = Self(self);
        CRecord& record = unit.record;
        switch (id)
        {
        case AU::kAudioUnitProperty_SetRenderCallback:
            if (size < sizeof(AU::AURenderCallbackStruct) || element >= kMaxElements)
                return AU::kAudio_ParamError;
            // The element is the input bus. Render reads this slot when it pulls, and the
            // structure is copied whole so the host's own need not outlive the call.
            std::memcpy(&record.renderCallbacks[element], data, sizeof(AU::AURenderCallbackStruct));
            ++record.renderCallbacksSet;
            return AU::noErr;
        case AU::kAudioUnitProperty_MIDIOutputCallback:
            if (size < sizeof(AU::AUMIDIOutputCallbackStruct))
                return AU::kAudio_ParamError;
            std::memcpy(&record.midiOutput, data, sizeof(AU::AUMIDIOutputCallbackStruct));
            return AU::noErr;
        case AU::kAudioUnitProperty_HostCallbacks:
            if (size < sizeof(AU::HostCallbackInfo))
                return AU::kAudio_ParamError;
            std::memcpy(&record.hostCallbacks, data, sizeof(AU::HostCallbackInfo));
            return AU::noErr;
        case AU::kAudioUnitProperty_MaximumFramesPerSlice:
            std::memcpy(&record.maxFramesPerSlice, data, sizeof(AU::UInt32));
            ++record.maxFramesSets;
            return AU::noErr;
        case AU::kAudioUnitProperty_StreamFormat: {
            // A refusal leaves the stored channel count and formatSets unchanged.
            if (record.settings.refuseFormat)
                return AU::kAudioUnitErr_FormatNotSupported;
            AU::AudioStreamBasicDescription format;
            std::memcpy(&format, data, sizeof format);
            // Of the whole format only the channel count is kept, capped at kMaxChannels. A call
            // for an element outside the table stores nothing but is still counted.
            if (element < kMaxElements)
                record.formatChannels[ScopeIndex(scope)][element] =
                    std::min<AU::UInt32>(format.mChannelsPerFrame, kMaxChannels);
            ++record.formatSets;
            return AU::noErr;
        }
        case AU::kAudioUnitProperty_SampleRate:
            if (element < kMaxElements)
                std::memcpy(&record.sampleRates[ScopeIndex(scope)][element], data, sizeof(double));
            ++record.sampleRateSets;
            return AU::noErr;
        case AU::kAudioUnitProperty_BypassEffect:
            if (!record.settings.bypassProperty)
                return AU::kAudioUnitErr_InvalidProperty;
            std::memcpy(&record.bypass, data, sizeof(AU::UInt32));
            ++record.bypassSets;
            // Called directly from within SetProperty and after the new value is stored, so a
            // listener that reads the property back sees the change.
            if (record.bypassListener != nullptr)
                record.bypassListener(record.bypassListenerData, unit.instance, id, AU::kAudioUnitScope_Global, 0);
            return AU::noErr;
        default:
            return AU::kAudioUnitErr_InvalidProperty;
        }
    }

    // There is one slot, for the bypass property; a second registration replaces the first.
    // Listeners for other properties are accepted with noErr but not kept.
    AU::OSStatus AddPropertyListener(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id,
                                     AU::AudioUnitPropertyListenerProc proc, void* userData)
    {
        CRecord& record = Self(self).record;
        if (id != AU::kAudioUnitProperty_BypassEffect)
            return AU::noErr;
        record.bypassListener = proc;
        record.bypassListenerData = userData;
        return AU::noErr;
    }

    AU::OSStatus RemovePropertyListener(AU::AudioUnitPlugIn* self, AU::AudioUnitPropertyID id,
                                        AU::AudioUnitPropertyListenerProc, void* userData)
    {
        CRecord& record = Self(self).record;
        // Matches on the user data alone, not on the procedure. A removal with other user data
        // leaves the listener in place and still reports success.
        if (id == AU::kAudioUnitProperty_BypassEffect && record.bypassListenerData == userData)
        {
            record.bypassListener = nullptr;
            record.bypassListenerData = nullptr;
        }
        return AU::noErr;
    }

    AU::OSStatus GetParameter(AU::AudioUnitPlugIn* self, AU::AudioUnitParameterID id, AU::AudioUnitScope,
                              AU::AudioUnitElement, AU::AudioUnitParameterValue* value)
    {
        CUnit& unit = Self(self);
        int index = 0;
        if (FindParam(unit, id, &index) == nullptr)
            return AU::kAudioUnitErr_InvalidParameter;
        *value = unit.record.values[index];
        return AU::noErr;
    }

    // The value is stored as given, without limiting it to the parameter's minimum and maximum,
    // and it applies at once because the buffer offset is ignored.
    AU::OSStatus SetParameter(AU::AudioUnitPlugIn* self, AU::AudioUnitParameterID id, AU::AudioUnitScope,
                              AU::AudioUnitElement, AU::AudioUnitParameterValue value, AU::UInt32)
    {
        CUnit& unit = Self(self);
        int index = 0;
        if (FindParam(unit, id, &index) == nullptr)
            return AU::kAudioUnitErr_InvalidParameter;
        unit.record.values[index] = value;
        ++unit.record.setParameterCalls;
        return AU::noErr;
    }

    // Works in place, so the output of one section is the input of the next. The channel must be
    // below kMaxChannels.
    void ProcessBiquads(CUnit& unit, int channel, float* samples, int count)
    {
        for (int s = 0; s < kSections; ++s)
        {
            float* z = unit.state[channel][s];
            for (int i = 0; i < count; ++i)
            {
                const float x = samples[i];
                const float y = kBiquad[0] * x + z[0];
                // This must run before z[1] is overwritten, since it needs the previous value.
                // From a zero state an input of 1 gives y = 0.0675, z[0] = 0.1349 + 1.1430 *
                // 0.0675 = 0.21205 and z[1] = 0.0675 - 0.4128 * 0.0675 = 0.03964; the next output
                // for input 0 is then 0.21205.
                z[0] = kBiquad[1] * x - kBiquad[3] * y + z[1];
                z[1] = kBiquad[2] * x - kBiquad[4] * y;
                samples[i] = y;
            }
        }
    }

    AU::OSStatus Render(AU::AudioUnitPlugIn* self, AU::AudioUnitRenderActionFlags*, const AU::AudioTimeStamp* stamp,
                        AU::UInt32 bus, AU::UInt32 frames, AU::AudioBufferList* list)
    {
        CUnit& unit = Self(self);
        CRecord& record = unit.record;
        const CSettings& settings = record.settings;
        // The array is a ring holding the latest kMaxRecorded calls while renderCalls keeps the
        // total. Recording comes before the size check, so refused blocks are recorded as well.
        record.renders[record.renderCalls % kMaxRecorded] = {bus, frames, stamp->mSampleTime};
        ++record.renderCalls;
        if (frames > static_cast<AU::UInt32>(kMaxFrames))
            return AU::kAudioUnitErr_TooManyFramesToProcess;

        // Pull the input bus of the same number, else the first.
        const AU::UInt32 inputs = std::min<AU::UInt32>(settings.inputElements, kMaxElements);
        // With one input element, a render of output bus 1 pulls input bus 0.
        const AU::UInt32 inputBus = bus < inputs ? bus : 0;
        const float* sources[kMaxChannels] = {};
        AU::UInt32 sourceFrames[kMaxChannels] = {};
        int pulledChannels = 0;
        // Without inputs or a callback nothing is pulled, pulledChannels stays 0 and the output
        // below becomes silence, or NaN in that mode.
        if (inputs > 0 && record.renderCallbacks[inputBus].inputProc != nullptr)
        {
            pulledChannels = static_cast<int>(std::min<AU::UInt32>(record.formatChannels[0][inputBus], kMaxChannels));
            auto* pull = reinterpret_cast<AU::AudioBufferList*>(unit.pullList);
            pull->mNumberBuffers = static_cast<AU::UInt32>(pulledChannels);
            // May be more than the host asked to be rendered: a block of 512 with 16 extra frames
            // requests 528.
            const AU::UInt32 asked = frames + settings.pullExtraFrames;
            for (int c = 0; c < pulledChannels; ++c)
            {
                Buffers(pull)[c].mNumberChannels = 1;
                // The settings can announce fewer bytes than the frame count calls for, or, below,
                // offer no memory at all and leave it to the host to supply a pointer.
                Buffers(pull)[c].mDataByteSize = settings.pullShortBytes != 0
                                                     ? settings.pullShortBytes
                                                     : asked * static_cast<AU::UInt32>(sizeof(float));
                Buffers(pull)[c].mData = settings.pullNullData ? nullptr : unit.pulled[c];
            }
            AU::AudioUnitRenderActionFlags flags = 0;
            record.renderCallbacks[inputBus].inputProc(record.renderCallbacks[inputBus].inputProcRefCon, &flags, stamp,
                                                       inputBus, asked, pull);
            record.lastPullFlags = flags;
            for (int c = 0; c < pulledChannels; ++c)
            {
                // Pointer and size are read back from the list because the callback may replace
                // the data pointer or shorten the size.
                sources[c] = static_cast<const float*>(Buffers(pull)[c].mData);
                sourceFrames[c] = Buffers(pull)[c].mDataByteSize / sizeof(float);
            }
            // Keeps the first sample past the block, at index frames, to show what the host put in
            // the extra part. It is -1 when the first channel has no data or no sample beyond the
            // block.
            record.lastPulledBeyond =
                pulledChannels > 0 && sources[0] != nullptr && sourceFrames[0] > frames ? sources[0][frames] : -1.0f;
        }

        for (AU::UInt32 k = 0; k < list->mNumberBuffers; ++k)
        {
            AU::AudioBuffer& buffer = Buffers(list)[k];
            auto* out = static_cast<float*>(buffer.mData);
            if (out == nullptr)
                continue;
            // Limited by the output buffer's own byte size, so a buffer shorter than the block is
            // never written past its end.
            const int count = static_cast<int>(std::min<AU::UInt32>(frames, buffer.mDataByteSize / sizeof(float)));
            if (settings.render == kRenderNaN)
            {
                std::fill(out, out + count, std::numeric_limits<float>::quiet_NaN());
                continue;
            }
            const int channel = static_cast<int>(k);
            if (channel < pulledChannels && sources[channel] != nullptr)
            {
                // A short source is padded with silence: 100 frames pulled for a count of 512 give
                // 100 copied and 412 zeros.
                const int copied = std::min(count, static_cast<int>(sourceFrames[channel]));
                // memmove, because the host may have pointed the pull at the output buffer itself,
                // and the two may then overlap.
                std::memmove(out, sources[channel], static_cast<std::size_t>(copied) * sizeof(float));
                std::fill(out + copied, out + count, 0.0f);
                if (settings.render == kRenderBiquads)
                    ProcessBiquads(unit, channel, out, count);
            }
            else
            {
                std::fill(out, out + count, 0.0f);
            }
        }

        if (settings.midiEcho && record.midiOutput.midiOutputCallback != nullptr)
        {
            CPacketWriter packets;
            // These special packets go out in the first completed render only, and the empty one
            // takes precedence if both are set.
            if (unit.firstRender && settings.emptyPacketFirst)
            {
                const unsigned char noteOn[3] = {0x90, 64, 90};
                // A packet of length 0 comes before a real note in the same list, so a reader has
                // to step over it to reach the note.
                packets.Add(noteOn, 0, 0);
                packets.Add(noteOn, 3, 0);
            }
            else if (unit.firstRender && settings.sixBytePacket)
            {
                // A complete system exclusive message, from 0xF0 to 0xF7, which is longer than the
                // three bytes of a channel message.
                const unsigned char six[6] = {0xF0, 1, 2, 3, 4, 0xF7};
                packets.Add(six, 6, 0);
            }
            SendMIDI(unit, packets, stamp);
            for (int i = 0; i < unit.pendingCount; ++i)
            {
                // Each queued message goes out in a list of its own with packet time 0; the offset
                // it arrived with is not passed on.
                CPacketWriter echo;
                echo.Add(unit.pending[i], 3, 0);
                SendMIDI(unit, echo, stamp);
            }
            // Emptied only where the messages were sent. With echo on but no output callback they
            // stay queued until one is set.
            unit.pendingCount = 0;
        }
        unit.firstRender = false;
        return AU::noErr;
    }

    AU::OSStatus MIDIEvent(AU::AudioUnitPlugIn* self, AU::UInt32 status, AU::UInt32 data1, AU::UInt32 data2,
                           AU::UInt32 offset)
    {
        CUnit& unit = Self(self);
        CRecord& record = unit.record;
        // The oldest entries are overwritten once kMaxRecorded events have come in, while
        // midiEvents keeps the full count.
        const int slot = record.midiEvents % kMaxRecorded;
        record.midi[slot][0] = static_cast<unsigned char>(status);
        record.midi[slot][1] = static_cast<unsigned char>(data1);
        record.midi[slot][2] = static_cast<unsigned char>(data2);
        record.midiOffsets[slot] = offset;
        ++record.midiEvents;
        // Once the queue is full, further events are still recorded above but are not echoed.
        if (record.settings.midiEcho && unit.pendingCount < kMaxRecorded)
        {
            std::memcpy(unit.pending[unit.pendingCount], record.midi[slot], 3);
            ++unit.pendingCount;
        }
        return AU::noErr;
    }

    AU::OSStatus SysEx(AU::AudioUnitPlugIn* self, const AU::UInt8* data, AU::UInt32 length)
    {
        CRecord& record = Self(self).record;
        ++record.sysexCalls;
        // The full length is kept even when the copy below is cut to the size of the record's
        // array.
        record.sysexLength = length;
        std::memcpy(record.sysex, data, std::min<AU::UInt32>(length, sizeof record.sysex));
        return AU::noErr;
    }

    // Filled by position, so the entries must stay in the order in which the table type declares
    // its members.
    const AU::AudioUnitPlugInTable kTable = {
        AU::kAudioUnitPlugInTableVersion,
        Open,
        Close,
        Initialize,
        Uninitialize,
        Reset,
        GetPropertyInfo,
        GetProperty,
        SetProperty,
        AddPropertyListener,
        RemovePropertyListener,
        GetParameter,
        SetParameter,
        Render,
        MIDIEvent,
        SysEx,
        nullptr, // not a view component
    };
} // namespace ProcessorUnit

// C linkage keeps the name unmangled and the visibility exports it, so a test can look it up in
// the loaded binary and reach the same control block the factory reads.
extern "C" __attribute__((visibility("default"))) ProcessorUnitProtocol::CControl* ProcessorUnitGetControl()
{
    return &ProcessorUnit::g_Control;
}

// Settings must be in the control block before this is called. The unit is owned by whoever holds
// the returned pointer until Close deletes it.
extern "C" __attribute__((visibility("default"))) Pellam::Platform::AudioUnit::AudioUnitPlugIn*
ProcessorUnitFactory(const Pellam::Platform::AudioUnit::AudioComponentDescription*)
{
    auto* unit = new ProcessorUnit::CUnit();
    unit->table = &ProcessorUnit::kTable;
    unit->record.settings = ProcessorUnit::g_Control.next;
    // Goes over all kMaxParams slots whatever the parameter count, so each value starts at its
    // default and GetParameter has an answer before the first SetParameter.
    for (int i = 0; i < ProcessorUnitProtocol::kMaxParams; ++i)
        unit->record.values[i] = unit->record.settings.params[i].defaultValue;
    return unit;
}
