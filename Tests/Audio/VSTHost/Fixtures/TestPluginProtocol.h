#pragma once

#include "Platform/VST2/VST2Effect.h"

#include <atomic>
#include <cstdint>

// What the test programs and the test plug-in bundle share: the settings the next instance is made with and the
// record each instance keeps of what the host did to it. The bundle exports TestPluginGetControl, which returns its
// one control block; an instance's record is its effect's object pointer.
namespace TestPluginProtocol
{
    inline constexpr int kMaxParams = 8;
    inline constexpr int kMaxPrograms = 8;
    inline constexpr int kMaxChannels = 8;
    inline constexpr int kMaxRecordedEvents = 64;
    inline constexpr int kMaxLatency = 8192;
    inline constexpr int kShellFirstID = 1001;
    inline constexpr int kShellCount = 3;
    inline constexpr const char* kControlName = "TestPluginGetControl";

    struct CSettings
    {
        std::int32_t uniqueID = 0x54737431; // "Tst1"
        std::int32_t version = 7;
        // The counts the effect record declares; what the plug-in really holds is capped at the kMax values.
        std::int32_t numPrograms = 4;
        std::int32_t numParams = 3;
        std::int32_t numInputs = 2;
        std::int32_t numOutputs = 2;
        std::int32_t initialDelay = 0;
        std::int32_t category = 1;
        bool chunks = false;
        bool shell = false;
        bool canBypass = false;
        bool receiveTimeInfo = false;
        bool synth = false;
        // Texts fill the host's whole buffer, without a terminating NUL.
        bool unterminatedTexts = false;
        bool nanOutput = false;
        bool emptyName = false;
        // Every MIDI event received is sent back to the host from processReplacing.
        bool midiEcho = false;
        // While resumed, a thread of the plug-in's own sends MIDI and automates parameter 0.
        bool ownThread = false;
        // Each processReplacing moves parameter 0 as one gesture (begin edit, automate, end edit).
        bool automateInProcess = false;
        // In block number latencyBlock (from 1) the plug-in raises initialDelay to latencyValue and tells the host.
        std::int32_t latencyBlock = 0;
        std::int32_t latencyValue = 0;
        // The entry point waits until released (control block), or aborts.
        bool blockInEntry = false;
        bool abortInEntry = false;
        // Refuse the speaker arrangement.
        bool refuseArrangement = false;
        // The editor: the tests' checkerboard view, in the Cocoa view itself when the vendor extension is answered
        // 0xbeef0000, else in the port of the window given. At the first key it grows and asks the host for the room
        // (which also tells the host that it sizes itself); selfSizingCanDo asks the host's canDo "sizeWindow" as it
        // opens. noRect: opcode 13 gives no rectangle; rect set (right != 0) replaces the view's.
        bool editor = false;
        std::intptr_t cocoaViewAnswer = static_cast<std::intptr_t>(0xbeef0000);
        bool selfSizingCanDo = false;
        bool noRect = false;
        std::int16_t rect[4] = {0, 0, 0, 0};
        std::uint32_t editorColors[2] = {0xC03030, 0x30C0A0};
    };

    struct CRecord
    {
        std::atomic<int> opcodeCounts[128];
        double sampleRate = 0.0;
        std::int32_t blockSize = 0;
        std::int32_t processCalls = 0;
        std::int32_t maxProcessSamples = 0;
        std::int32_t lastProcessSamples = 0;
        std::int32_t arrangementInputs = -1;
        std::int32_t arrangementOutputs = -1;
        std::int32_t bypass = -1;
        bool resumed = false;
        std::int32_t eventsReceived = 0;
        unsigned char events[kMaxRecordedEvents][4] = {};
        std::int32_t eventFrames[kMaxRecordedEvents] = {};
        std::int32_t lastTimeFlags = 0;
        double lastTempo = 0.0;
        std::int32_t lastTimeSigNumerator = 0;
        std::int32_t lastTimeSigDenominator = 0;
        std::atomic<int> threadSends{0};
        std::int32_t hostSampleRateAtOpen = 0;
        std::int32_t hostBlockSizeAtOpen = 0;
        std::int32_t setChunkIndex = -1;
        std::int32_t setChunkSize = -1;
        std::int32_t setParameterCalls = 0;
        std::int32_t setProgramCalls[kMaxPrograms] = {};
        // The order in which programs were set, as long as it fits.
        std::int32_t programOrder[32] = {};
        std::int32_t programOrderCount = 0;
        // The editor opcodes (13, 14, 15, 19, 51, 53) in the order they came, as long as they fit.
        std::int32_t editorOpcodes[64] = {};
        std::int32_t editorOpcodeCount = 0;
        void* editorParent = nullptr;
        std::int32_t editorKeys = 0;
        std::intptr_t sizeWindowAnswer = -1;
    };

    struct CControl
    {
        CSettings next;
        std::atomic<bool> released{false};
        std::atomic<int> entryCalls{0};
        std::atomic<int> entryReturns{0};
        std::atomic<int> liveInstances{0};
        // The host's answer to its current-id request in the last entry call.
        std::atomic<int> lastRequestedID{0};
        // What the host told the last effect opened about the sample rate and block size.
        std::atomic<int> lastOpenSampleRate{0};
        std::atomic<int> lastOpenBlockSize{0};
    };

    using GetControlProc = CControl* (*)();
} // namespace TestPluginProtocol
