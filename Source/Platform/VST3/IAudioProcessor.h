#pragma once

#include "Platform/VST3/IComponent.h"

#include <bit>

// The real-time side of a component: speaker arrangements of its buses, set-up and the process call with the
// records it takes (audio buffers, parameter changes, events, transport).
namespace Pellam::Platform::VST3
{
    using ParamID = uint32;
    using ParamValue = double;
    using Sample32 = float;
    using Sample64 = double;
    using TSamples = int64;
    using TQuarterNotes = double;
    // One bit per speaker; the channels of a bus are its speakers in bit order.
    using SpeakerArrangement = uint64;
    using Speaker = uint64;

    inline constexpr Speaker kSpeakerL = 1ull << 0;
    inline constexpr Speaker kSpeakerR = 1ull << 1;
    inline constexpr Speaker kSpeakerC = 1ull << 2;
    inline constexpr Speaker kSpeakerLfe = 1ull << 3;
    inline constexpr Speaker kSpeakerLs = 1ull << 4;
    inline constexpr Speaker kSpeakerRs = 1ull << 5;
    inline constexpr Speaker kSpeakerLc = 1ull << 6;
    inline constexpr Speaker kSpeakerRc = 1ull << 7;
    inline constexpr Speaker kSpeakerS = 1ull << 8;
    inline constexpr Speaker kSpeakerSl = 1ull << 9;
    inline constexpr Speaker kSpeakerSr = 1ull << 10;
    inline constexpr Speaker kSpeakerTc = 1ull << 11;
    inline constexpr Speaker kSpeakerTfl = 1ull << 12;
    inline constexpr Speaker kSpeakerTfc = 1ull << 13;
    inline constexpr Speaker kSpeakerTfr = 1ull << 14;
    inline constexpr Speaker kSpeakerTrl = 1ull << 15;
    inline constexpr Speaker kSpeakerTrc = 1ull << 16;
    inline constexpr Speaker kSpeakerTrr = 1ull << 17;
    inline constexpr Speaker kSpeakerLfe2 = 1ull << 18;
    inline constexpr Speaker kSpeakerM = 1ull << 19;

    namespace SpeakerArr
    {
        inline constexpr SpeakerArrangement kEmpty = 0;
        inline constexpr SpeakerArrangement kMono = kSpeakerM;
        inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
        inline constexpr SpeakerArrangement k30Cine = kStereo | kSpeakerC;
        inline constexpr SpeakerArrangement k40Cine = k30Cine | kSpeakerS;
        inline constexpr SpeakerArrangement k50 = k30Cine | kSpeakerLs | kSpeakerRs;
        inline constexpr SpeakerArrangement k51 = k50 | kSpeakerLfe;
        inline constexpr SpeakerArrangement k61Cine = k51 | kSpeakerS;
        inline constexpr SpeakerArrangement k71Cine = k51 | kSpeakerLc | kSpeakerRc;
        inline constexpr SpeakerArrangement k90 = k50 | kSpeakerTfl | kSpeakerTfr | kSpeakerTrl | kSpeakerTrr;
        inline constexpr SpeakerArrangement k91 = k90 | kSpeakerLfe;
        inline constexpr SpeakerArrangement k101 = k91 | kSpeakerTc;
        inline constexpr SpeakerArrangement k111 = k101 | kSpeakerTfc;
        inline constexpr SpeakerArrangement k130 = k90 | kSpeakerSl | kSpeakerSr | kSpeakerTc | kSpeakerTfc;
        inline constexpr SpeakerArrangement k131 = k130 | kSpeakerLfe;
        inline constexpr SpeakerArrangement k222 = 0x7307FFFFull;

        inline int32 getChannelCount(SpeakerArrangement arrangement)
        {
            return std::popcount(arrangement);
        }
    } // namespace SpeakerArr

    enum EProcessModes : int32
    {
        kRealtime = 0,
        kPrefetch = 1,
        kOffline = 2,
    };

    enum ESymbolicSampleSizes : int32
    {
        kSample32 = 0,
        kSample64 = 1,
    };

    struct ProcessSetup
    {
        int32 processMode;
        int32 symbolicSampleSize;
        int32 maxSamplesPerBlock;
        double sampleRate;
    };

    // The channels of one bus for one process call. Without samples (a call of 0 samples) the pointers may be null.
    struct AudioBusBuffers
    {
        int32 numChannels;
        // Bit c set: channel c is silent.
        uint64 silenceFlags;
        union
        {
            Sample32** channelBuffers32;
            Sample64** channelBuffers64;
        };
    };

    // The transport at the first sample of a process call; a field counts only when its flag is in state.
    struct ProcessContext
    {
        enum EStatesAndFlags : uint32
        {
            kPlaying = 1 << 1,
            kCycleActive = 1 << 2,
            kRecording = 1 << 3,
            kSystemTimeValid = 1 << 8,
            kProjectTimeMusicValid = 1 << 9,
            kTempoValid = 1 << 10,
            kBarPositionValid = 1 << 11,
            kCycleValid = 1 << 12,
            kTimeSigValid = 1 << 13,
        };

        uint32 state;
        double sampleRate;
        TSamples projectTimeSamples;
        // Nanoseconds of the system's monotonic clock.
        int64 systemTime;
        TQuarterNotes projectTimeMusic;
        // Start of the current bar.
        TQuarterNotes barPositionMusic;
        TQuarterNotes cycleStartMusic;
        TQuarterNotes cycleEndMusic;
        // Quarter notes per minute.
        double tempo;
        int32 timeSigNumerator;
        int32 timeSigDenominator;
    };

    struct NoteOnEvent
    {
        int16 channel;
        int16 pitch;
        float tuning;
        float velocity;
        int32 length;
        int32 noteId;
    };

    struct NoteOffEvent
    {
        int16 channel;
        int16 pitch;
        float velocity;
        int32 noteId;
        float tuning;
    };

    struct PolyPressureEvent
    {
        int16 channel;
        int16 pitch;
        float pressure;
        int32 noteId;
    };

    // Control numbers of LegacyMIDICCOutEvent beyond the 128 controllers.
    enum EControllerNumbers : int32
    {
        kAfterTouch = 128,
        kPitchBend = 129,
        kCtrlProgramChange = 130,
        kCtrlPolyPressure = 131,
        kCountCtrlNumber,
    };

    // A plug-in's MIDI output that is no note: controllers, pressure, pitch bend (value low 7 bits, value2 high),
    // program change.
    struct LegacyMIDICCOutEvent
    {
        uint8 controlNumber;
        int8 channel;
        int8 value;
        int8 value2;
    };

    struct Event
    {
        enum EEventTypes : uint16
        {
            kNoteOnEvent = 0,
            kNoteOffEvent = 1,
            kPolyPressureEvent = 2,
            kLegacyMIDICCOutEvent = 65535,
        };

        int32 busIndex;
        int32 sampleOffset;
        TQuarterNotes ppqPosition;
        uint16 flags;
        uint16 type;
        union
        {
            NoteOnEvent noteOn;
            NoteOffEvent noteOff;
            PolyPressureEvent polyPressure;
            LegacyMIDICCOutEvent midiCCOut;
        };
    };

    // The points of one parameter within a process call, in sample order.
    class IParamValueQueue : public FUnknown
    {
    public:
        virtual ParamID getParameterId() = 0;
        virtual int32 getPointCount() = 0;
        virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
        // A point at an offset that the queue holds already replaces its value. kResultFalse when the queue is full.
        virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

        static constexpr TUID iid = {char8(0x3C), char8(0x96), char8(0x25), char8(0x00), char8(0xDE), char8(0xD0),
                                     char8(0x44), char8(0x62), char8(0x98), char8(0xE2), char8(0xCD), char8(0xD6),
                                     char8(0x82), char8(0x7C), char8(0x5B), char8(0x96)};
    };

    class IParameterChanges : public FUnknown
    {
    public:
        virtual int32 getParameterCount() = 0;
        virtual IParamValueQueue* getParameterData(int32 index) = 0;
        // The queue of that parameter, made when the list has none; null when the list is full.
        virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

        static constexpr TUID iid = {char8(0xE4), char8(0x7A), char8(0x03), char8(0x63), char8(0x6C), char8(0x76),
                                     char8(0x4D), char8(0xF1), char8(0xA7), char8(0xE8), char8(0x14), char8(0xF0),
                                     char8(0x6B), char8(0xC2), char8(0x8C), char8(0x90)};
    };

    class IEventList : public FUnknown
    {
    public:
        virtual int32 getEventCount() = 0;
        virtual tresult getEvent(int32 index, Event& e) = 0;
        // kResultFalse when the list is full.
        virtual tresult addEvent(Event& e) = 0;

        static constexpr TUID iid = {char8(0x9D), char8(0xAF), char8(0x5E), char8(0x58), char8(0x24), char8(0xFA),
                                     char8(0x4E), char8(0x47), char8(0xA6), char8(0xE1), char8(0x4B), char8(0xCC),
                                     char8(0xCC), char8(0xF6), char8(0x29), char8(0x6B)};
    };

    // One process call. Any list may be null; numSamples 0 carries parameter changes only.
    struct ProcessData
    {
        int32 processMode;
        int32 symbolicSampleSize;
        int32 numSamples;
        int32 numInputs;
        int32 numOutputs;
        AudioBusBuffers* inputs;
        AudioBusBuffers* outputs;
        IParameterChanges* inputParameterChanges;
        IParameterChanges* outputParameterChanges;
        IEventList* inputEvents;
        IEventList* outputEvents;
        ProcessContext* processContext;
    };

    class IAudioProcessor : public FUnknown
    {
    public:
        // kResultTrue when the plug-in takes exactly these arrangements; otherwise it keeps what it can.
        virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                           int32 numOuts) = 0;
        virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
        virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
        virtual uint32 getLatencySamples() = 0;
        virtual tresult setupProcessing(ProcessSetup& setup) = 0;
        virtual tresult setProcessing(TBool state) = 0;
        virtual tresult process(ProcessData& data) = 0;
        // kInfiniteTail: the output never falls silent.
        virtual uint32 getTailSamples() = 0;

        static constexpr uint32 kNoTail = 0;
        static constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

        static constexpr TUID iid = {char8(0xBF), char8(0x6F), char8(0x7B), char8(0xFD), char8(0x0A), char8(0xD6),
                                     char8(0x40), char8(0x42), char8(0x89), char8(0x76), char8(0x33), char8(0xDF),
                                     char8(0x83), char8(0x68), char8(0xED), char8(0x2F)};
    };
} // namespace Pellam::Platform::VST3
