#pragma once

#include "Platform/AudioUnit/AudioUnitTypes.h"

#include <atomic>
#include <cstdint>

// What the processor tests and the processor test unit share: the settings the next instance is made with and the
// record each instance keeps of what the host did to it. The bundle exports ProcessorUnitGetControl, which returns
// its one control block; an instance's record follows its table pointer (RecordOf in the test support).
namespace ProcessorUnitProtocol
{
    namespace AU = Pellam::Platform::AudioUnit;

    inline constexpr const char* kControlName = "ProcessorUnitGetControl";
    inline constexpr const char* kFactoryName = "ProcessorUnitFactory";
    inline constexpr int kMaxParams = 8;
    inline constexpr int kMaxElements = 16;
    inline constexpr int kMaxChannels = 16;
    inline constexpr int kMaxRecorded = 64;
    inline constexpr int kMaxFrames = 8192;
    inline constexpr int kChannelInfoRoom = 160;

    enum ERender : int
    {
        // Output channel k of a bus is pulled input channel k of the input bus of the same number (bus 0 when
        // there is none), zeros beyond the pulled channels.
        kRenderCopy = 0,
        // The copy through a cascade of eight biquad sections per channel.
        kRenderBiquads = 1,
        // NaN in every output sample.
        kRenderNaN = 2,
    };

    struct CParam
    {
        AU::AudioUnitParameterID id = 0;
        char name[52] = {};
        // Non-empty: handed over as a CFString (HasCFNameString, CFNameRelease).
        char cfName[32] = {};
        AU::UInt32 unit = 0;
        // For the custom unit code.
        char unitName[16] = {};
        float min = 0.0f;
        float max = 1.0f;
        float defaultValue = 0.0f;
        AU::UInt32 flags = 0;
        int valueStringsCount = 0;
        // An empty entry stands for a null value in the array.
        char valueStrings[4][8] = {};
        // The unit's own text for a value: "v<value>" when true; none otherwise.
        bool stringFromValue = false;
        // The unit's own reading of a text: its length when true; none otherwise.
        bool valueFromString = false;
    };

    struct CSettings
    {
        AU::UInt32 inputElements = 1;
        AU::UInt32 outputElements = 1;
        bool elementCountFails = false;
        bool elementCountEmpty = false;
        // -1: the property fails. Entries beyond the buffer the host gives are not written.
        int channelInfoCount = 1;
        AU::AUChannelInfo channelInfos[kChannelInfoRoom] = {{2, 2}};
        // Non-zero: the size the unit reports, whatever it wrote.
        AU::UInt32 channelInfoReportedSize = 0;
        // Channels of every element's current format; formatFailsElement (input scope) fails to read.
        AU::UInt32 streamChannels = 2;
        int formatFailsElement = -1;
        double latencySeconds = 0.0;
        double tailSeconds = 0.0;
        bool bypassProperty = false;
        bool refuseFormat = false;
        bool initializeFails = false;
        int paramCount = 0;
        // Non-zero: the parameter list's size the unit reports.
        AU::UInt32 paramListReportedSize = 0;
        CParam params[kMaxParams];
        ERender render = kRenderCopy;
        // The unit pulls into buffers without memory, asks for extra frames, or gives a short buffer.
        bool pullNullData = false;
        AU::UInt32 pullExtraFrames = 0;
        AU::UInt32 pullShortBytes = 0;
        // Every MIDI event received is sent back from the next render; the first render also sends a packet of
        // six bytes (sixBytePacket) or an empty packet and a note-on (emptyPacketFirst).
        bool midiEcho = false;
        bool sixBytePacket = false;
        bool emptyPacketFirst = false;
        // While initialised, a thread of the unit's own sends note-ons through the MIDI output callback.
        bool ownThread = false;
    };

    struct CRender
    {
        AU::UInt32 bus;
        AU::UInt32 frames;
        double sampleTime;
    };

    struct CRecord
    {
        CSettings settings;
        AU::AURenderCallbackStruct renderCallbacks[kMaxElements] = {};
        int renderCallbacksSet = 0;
        AU::AUMIDIOutputCallbackStruct midiOutput = {};
        AU::HostCallbackInfo hostCallbacks = {};
        AU::AudioUnitPropertyListenerProc bypassListener = nullptr;
        void* bypassListenerData = nullptr;
        AU::UInt32 maxFramesPerSlice = 0;
        int maxFramesSets = 0;
        AU::UInt32 formatChannels[2][kMaxElements] = {};
        int formatSets = 0;
        double sampleRates[2][kMaxElements] = {};
        int sampleRateSets = 0;
        int initializeCalls = 0;
        int uninitializeCalls = 0;
        int resetCalls = 0;
        bool initialised = false;
        int renderCalls = 0;
        CRender renders[kMaxRecorded] = {};
        AU::UInt32 lastPullFlags = 0;
        // The first pulled sample past the frames rendered, when the unit asked for more; -1 otherwise.
        float lastPulledBeyond = -1.0f;
        AU::UInt32 bypass = 0;
        int bypassSets = 0;
        int midiEvents = 0;
        unsigned char midi[kMaxRecorded][3] = {};
        AU::UInt32 midiOffsets[kMaxRecorded] = {};
        int sysexCalls = 0;
        AU::UInt32 sysexLength = 0;
        unsigned char sysex[8] = {};
        int setParameterCalls = 0;
        float values[kMaxParams] = {};
        std::atomic<int> threadSends{0};
    };

    // The start of every instance of the unit: the table, then the record.
    struct CUnitHead : AU::AudioUnitPlugIn
    {
        CRecord record;
    };

    struct CControl
    {
        CSettings next;
    };

    using GetControlProc = CControl* (*)();
} // namespace ProcessorUnitProtocol
