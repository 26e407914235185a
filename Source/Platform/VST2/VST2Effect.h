#pragma once

#include <cstddef>
#include <cstdint>

// The binary interface of second-generation plug-ins: the effect record a plug-in's entry point returns, the calls
// through it and back to the host, and the records they exchange. Layouts are those of the loadable plug-ins of
// this platform (64-bit: pointer-sized fields widened, records padded as the compiler pads them).
namespace Pellam::Platform::VST2
{
    struct CEffect;

    using DispatcherProc = std::intptr_t (*)(CEffect* effect, std::int32_t opcode, std::int32_t index,
                                             std::intptr_t value, void* pointer, float option);
    using HostCallback = DispatcherProc;
    using ProcessProc = void (*)(CEffect* effect, float** inputs, float** outputs, std::int32_t samples);
    using ProcessDoubleProc = void (*)(CEffect* effect, double** inputs, double** outputs, std::int32_t samples);
    using SetParameterProc = void (*)(CEffect* effect, std::int32_t index, float value);
    using GetParameterProc = float (*)(CEffect* effect, std::int32_t index);
    // The entry point a bundle exports, under kEntryName or, in older bundles, kLegacyEntryName.
    using EntryProc = CEffect* (*)(HostCallback callback);

    inline constexpr const char* kEntryName = "VSTPluginMain";
    inline constexpr const char* kLegacyEntryName = "main";

    struct CEffect
    {
        std::int32_t magic;
        DispatcherProc dispatcher;
        ProcessProc process;
        SetParameterProc setParameter;
        GetParameterProc getParameter;
        std::int32_t numPrograms;
        std::int32_t numParams;
        std::int32_t numInputs;
        std::int32_t numOutputs;
        std::int32_t flags;
        // Host-owned: the host's back pointer, and a reserved word it sets to 0.
        std::intptr_t resvd1;
        std::intptr_t resvd2;
        std::int32_t initialDelay;
        std::int32_t realQualities;
        std::int32_t offQualities;
        float ioRatio;
        void* object;
        void* user;
        std::int32_t uniqueID;
        std::int32_t version;
        ProcessProc processReplacing;
        ProcessDoubleProc processDoubleReplacing;
        char future[56];
    };

    static_assert(sizeof(void*) != 8 || sizeof(CEffect) == 192, "effect record layout");
    static_assert(sizeof(void*) != 8 || offsetof(CEffect, uniqueID) == 112, "effect record layout");
    static_assert(sizeof(void*) != 8 || offsetof(CEffect, processReplacing) == 120, "effect record layout");
    static_assert(sizeof(void*) != 8 || offsetof(CEffect, initialDelay) == 80, "effect record layout");

    enum EEffectFlags : std::int32_t
    {
        kFlagHasEditor = 1,
        kFlagProgramChunks = 1 << 5,
        kFlagIsSynth = 1 << 8,
    };

    // Calls from the host into the plug-in (the dispatcher's opcode).
    enum EEffectOpcode : std::int32_t
    {
        kEffOpen = 0,
        kEffClose = 1,
        kEffSetProgram = 2,
        kEffGetProgram = 3,
        kEffSetProgramName = 4,
        kEffGetProgramName = 5,
        kEffGetParamLabel = 6,
        kEffGetParamDisplay = 7,
        kEffGetParamName = 8,
        kEffSetSampleRate = 10,
        kEffSetBlockSize = 11,
        kEffMainsChanged = 12,
        kEffEditGetRect = 13,
        kEffEditOpen = 14,
        kEffEditClose = 15,
        kEffEditIdle = 19,
        kEffGetChunk = 23,
        kEffSetChunk = 24,
        kEffProcessEvents = 25,
        kEffGetProgramNameIndexed = 29,
        kEffGetInputProperties = 33,
        kEffGetOutputProperties = 34,
        kEffGetPlugCategory = 35,
        kEffSetSpeakerArrangement = 42,
        kEffSetBypass = 44,
        kEffGetEffectName = 45,
        kEffGetVendorString = 47,
        kEffGetProductString = 48,
        kEffCanDo = 51,
        kEffGetTailSize = 52,
        kEffIdle = 53,
        kEffShellGetNextPlugin = 70,
    };

    // Calls from the plug-in back into the host (the host callback's opcode).
    enum EHostOpcode : std::int32_t
    {
        kHostAutomate = 0,
        kHostVersion = 1,
        kHostCurrentId = 2,
        kHostGetTime = 7,
        kHostProcessEvents = 8,
        kHostIOChanged = 13,
        kHostSizeWindow = 15,
        kHostGetSampleRate = 16,
        kHostGetBlockSize = 17,
        kHostGetVendorString = 32,
        kHostGetProductString = 33,
        kHostGetVendorVersion = 34,
        kHostCanDo = 37,
        kHostGetLanguage = 38,
        kHostBeginEdit = 43,
        kHostEndEdit = 44,
    };

    enum EPlugCategory : std::int32_t
    {
        kCategoryUnknown = 0,
        kCategoryEffect = 1,
        kCategorySynth = 2,
        kCategoryShell = 10,
    };

    // One event of an event list; MIDI events are the only kind the host reads.
    struct CEvent
    {
        std::int32_t type;
        std::int32_t byteSize;
        std::int32_t deltaFrames;
        std::int32_t flags;
        char data[16];
    };

    inline constexpr std::int32_t kMidiEventType = 1;

    struct CMidiEvent
    {
        std::int32_t type;
        std::int32_t byteSize;
        std::int32_t deltaFrames;
        std::int32_t flags;
        std::int32_t noteLength;
        std::int32_t noteOffset;
        char midiData[4];
        char detune;
        char noteOffVelocity;
        char reserved1;
        char reserved2;
    };

    static_assert(sizeof(CMidiEvent) == 32 && offsetof(CMidiEvent, midiData) == 24, "MIDI event layout");
    static_assert(sizeof(CEvent) == sizeof(CMidiEvent), "event layout");

    // An event list: a count, then that many pointers (the record is allocated longer than declared).
    struct CEvents
    {
        std::int32_t numEvents;
        std::intptr_t reserved;
        CEvent* events[2];
    };

    // Transport and time, filled by the host for each block.
    struct CTimeInfo
    {
        double samplePos;
        double sampleRate;
        double nanoSeconds;
        double ppqPos;
        double tempo;
        double barStartPos;
        double cycleStartPos;
        double cycleEndPos;
        std::int32_t timeSigNumerator;
        std::int32_t timeSigDenominator;
        std::int32_t smpteOffset;
        std::int32_t smpteFrameRate;
        std::int32_t samplesToNextClock;
        std::int32_t flags;
    };

    static_assert(sizeof(CTimeInfo) == 88, "time record layout");

    enum ETimeInfoFlags : std::int32_t
    {
        kTimeTransportChanged = 1,
        kTimeTransportPlaying = 2,
        kTimeCycleActive = 4,
        kTimeRecording = 8,
        kTimeNanosValid = 256,
        kTimePpqPosValid = 512,
        kTimeTempoValid = 1024,
        kTimeBarsValid = 2048,
        kTimeCyclePosValid = 4096,
        kTimeSigValid = 8192,
        kTimeSmpteValid = 16384,
    };

    struct CSpeaker
    {
        float azimuth;
        float elevation;
        float radius;
        float reserved;
        char name[64];
        std::int32_t type;
        char future[28];
    };

    static_assert(sizeof(CSpeaker) == 112, "speaker layout");

    inline constexpr std::int32_t kSpeakerUndefined = 0x7fffffff;
    inline constexpr std::int32_t kArrangementEmpty = -1;
    inline constexpr std::int32_t kArrangementMono = 0;
    inline constexpr std::int32_t kArrangementStereo = 1;
    inline constexpr std::int32_t kArrangementUser = -2;

    // A speaker arrangement: a type, a count, then room for at least 8 speakers (allocated longer for more).
    struct CSpeakerArrangement
    {
        std::int32_t type;
        std::int32_t numChannels;
        CSpeaker speakers[8];
    };

    struct CPinProperties
    {
        char label[64];
        std::int32_t flags;
        std::int32_t arrangementType;
        char shortLabel[8];
        char future[48];
    };

    static_assert(sizeof(CPinProperties) == 128, "pin properties layout");

    struct CRect
    {
        std::int16_t top;
        std::int16_t left;
        std::int16_t bottom;
        std::int16_t right;
    };
} // namespace Pellam::Platform::VST2
