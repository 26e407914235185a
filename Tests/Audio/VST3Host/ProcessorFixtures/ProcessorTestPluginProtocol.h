#pragma once

#include "Platform/VST3/IAudioProcessor.h"
#include "Platform/VST3/IEditController.h"

#include <atomic>
#include <cstdint>

// What the processor tests and their test plug-in bundle share: the settings the next instance is made with and
// the record each instance keeps of what the host did to it. The bundle exports ProcessorTestPluginGetControl,
// which returns its one control block.
namespace ProcessorTestPluginProtocol
{
    namespace VST3 = Pellam::Platform::VST3;

    inline constexpr const char* kControlName = "ProcessorTestPluginGetControl";
    inline constexpr int kMaxBuses = 4;
    inline constexpr int kMaxParams = 16;
    inline constexpr int kMaxRecorded = 256;
    // The class of the bundle's one audio module.
    inline constexpr VST3::uint32 kClassWords[4] = {0x50726F63, 0x54657374, 0x506C7567, 0x696E3031};

    enum EAccept : std::int32_t
    {
        // Only the arrangement each bus reports by default.
        eAcceptDefault = 0,
        // Mono or stereo on every bus, each bus on its own.
        eAcceptMonoOrStereo = 1,
        eAcceptNothing = 2,
        eAcceptEverything = 3,
    };

    enum EProcessing : std::int32_t
    {
        // Output channel k = input channel k (flat over the buses), silence beyond the inputs.
        ePassThrough = 0,
        // A stereo cascade of 8 biquad sections on channels 0 and 1.
        eBiquadCascade = 1,
        // Every output sample is NaN.
        eNaNOutput = 2,
    };

    struct CBus
    {
        std::int32_t channels = 2;
        bool defaultActive = true;
        // False: getBusArrangement refuses.
        bool reportsArrangement = true;
    };

    struct CParam
    {
        VST3::ParamID id = 0;
        std::int32_t flags = VST3::ParameterInfo::kCanAutomate;
        std::int32_t stepCount = 0;
        double defaultValue = 0.0;
        double plainMin = 0.0;
        double plainMax = 1.0;
        VST3::UnitID unitId = VST3::kRootUnitId;
    };

    struct CSettings
    {
        std::int32_t inputBuses = 1;
        std::int32_t outputBuses = 1;
        CBus inputs[kMaxBuses];
        CBus outputs[kMaxBuses];
        std::int32_t eventInputBuses = 1;
        std::int32_t eventOutputBuses = 1;
        std::int32_t accept = eAcceptDefault;
        // Nonsense counts: when not 0, what getBusCount, BusInfo channelCount and getParameterCount answer.
        std::int32_t busCountAnswer = 0;
        std::int32_t channelCountAnswer = 0;
        std::int32_t paramCountAnswer = 0;
        std::int32_t paramCount = 4;
        CParam params[kMaxParams];
        // getParamStringByValue answers kResultFalse.
        bool refuseStringByValue = false;
        // setParamNormalized sends performEdit of the same parameter back through the component handler.
        bool echoPerformEdit = false;
        // On (bus 0, channel 0) controller 7 is mapped to parameter 12, pitch bend to 13 and channel pressure to
        // 14; the unit of event bus 0 is unit 1.
        bool midiMapping = false;
        VST3::uint32 latency = 0;
        // From process call number raiseLatencyCall (from 1) on, the latency is raisedLatency.
        std::int32_t raiseLatencyCall = 0;
        VST3::uint32 raisedLatency = 0;
        VST3::uint32 tail = 0;
        std::int32_t processing = ePassThrough;
        // Every call with samples sends: note on (pitch 60, velocity 1.0, channel 15), legacy controller 132 and
        // a pitch bend (0x00 0x40).
        bool outputEvents = false;
    };

    struct CParamPoint
    {
        VST3::ParamID id;
        std::int32_t offset;
        double value;
        std::int32_t call;
    };

    struct CEventRecord
    {
        VST3::Event event;
        std::int32_t call;
    };

    struct CRecord
    {
        // The instance that keeps this record.
        void* owner = nullptr;
        std::atomic<int> processCalls{0};
        std::atomic<int> zeroLengthCalls{0};
        std::int32_t callSamples[kMaxRecorded] = {};
        const float* callInput0[kMaxRecorded] = {};
        bool callHadChanges[kMaxRecorded] = {};
        VST3::ProcessContext contexts[kMaxRecorded] = {};
        std::atomic<int> pointsCount{0};
        CParamPoint points[kMaxRecorded] = {};
        std::atomic<int> eventsCount{0};
        CEventRecord events[kMaxRecorded] = {};
        std::atomic<int> setBusArrangementsCalls{0};
        VST3::SpeakerArrangement inputArrangements[kMaxBuses] = {};
        VST3::SpeakerArrangement outputArrangements[kMaxBuses] = {};
        std::int32_t inputActive[kMaxBuses] = {-1, -1, -1, -1};
        std::int32_t outputActive[kMaxBuses] = {-1, -1, -1, -1};
        VST3::ProcessSetup setup = {};
        std::int32_t setProcessingCalls = 0;
        bool processing = false;
        bool active = false;
        std::atomic<int> setParamNormalizedCalls{0};
        std::int32_t lastNumInputs = -1;
        std::int32_t lastNumOutputs = -1;
        std::int32_t lastInputChannels[kMaxBuses] = {};
        std::int32_t lastOutputChannels[kMaxBuses] = {};
    };

    struct CControl
    {
        CSettings next;
        // The record of the instance made last; it lives as long as that instance.
        CRecord* last = nullptr;
        // Makes the plug-in edit one of its parameters as its own editor would: beginEdit, performEdit, endEdit.
        void (*edit)(CRecord* instance, VST3::ParamID id, double normalized) = nullptr;
        // Live instances of the bundle.
        std::atomic<int> instances{0};
    };

    using GetControlProc = CControl* (*)();
} // namespace ProcessorTestPluginProtocol
