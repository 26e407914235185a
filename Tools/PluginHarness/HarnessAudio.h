#pragma once

#include "Platform/RTAS/RTASHostProtocol.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PluginHarness
{
    // Audio held as one vector of samples per channel.
    struct CAudio
    {
        int rate = 0;
        std::vector<std::vector<float>> channels;

        int Length() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
        void Resize(int channelsCount, int samples);
    };

    // The sample rates the harness renders at, those the plug-ins take.
    constexpr int kMinSampleRate = 1000;
    constexpr int kMaxSampleRate = 768000;
    // The most samples a channel the harness renders: it counts them in int.
    constexpr std::int64_t kMaxFrames = 0x7fffffff;
    bool IsUsableRate(int rate);

    // Any file libsndfile reads, as 32-bit floats, read block by block whatever its header announces; a file at a
    // rate the harness does not render, or without samples, is an error. warning says when the file holds fewer
    // samples than its header announces (empty otherwise).
    bool ReadAudioFile(const std::string& path, CAudio& audio, std::string& error, std::string& warning);
    // The channel count of a file libsndfile reads; 0 with error when it reads none.
    int AudioFileChannels(const std::string& path, std::string& error);
    // A WAV file of 32-bit floats, written whole or not at all.
    bool WriteAudioFile(const std::string& path, const CAudio& audio, std::string& error);
    // The built-in test signal: a logarithmic sine sweep from 40 Hz to 8 kHz under bursts of noise, at about
    // -12 dBFS, the channels a little apart; the same every time.
    CAudio MakeTestSignal(int channelsCount, int rate, int samples);

    // What the host sends at its sample: a control value in [0, 1] (the host block is cut there), or MIDI bytes
    // (with their offset in the block).
    struct SEvent
    {
        std::int64_t sample = 0;
        // In the events file, for messages; 0 for events made otherwise.
        int line = 0;
        bool isMIDI = false;
        int control = 0;
        double value = 0.0;
        unsigned char bytes[4] = {};
        int length = 0;
    };

    // One event a line: "<sample> ctrl <n> <0..1>" or "<sample> midi <hex bytes>"; blank lines and lines
    // starting with '#' are skipped. Ordered by sample, lines of one sample in file order. A folder or a file that
    // cannot be read is an error.
    bool ReadEventsFile(const std::string& path, std::vector<SEvent>& events, std::string& error);
    bool ParseEvents(const std::string& text, std::vector<SEvent>& events, std::string& error);
    // What follows the time and the kind ("ctrl" or "midi") on a line, into event; false with what was expected
    // in expected.
    bool ParseEventFields(const std::string& kind, std::istream& fields, SEvent& event, std::string& expected);

    // Every event names a control the instance has and that a host sets (not one of the plug-in's outputs, which
    // a host only reads) and, when length is 0 or more, lies before that sample; else false with the file's line
    // in error.
    bool CheckEvents(const std::vector<SEvent>& events, std::int64_t length, const RTASPlugInInterface& table,
                     RTASInstance* instance, const std::string& path, std::string& error);

    // The protocol's answers in words.
    std::string ResultText(int32_t result);

    // What a host does while a plug-in's window is open: the instance processed on an audio thread of its own, in
    // blocks of one size (cut where a control event falls, as --render cuts them), from an input played in a loop
    // or from silence, its output recorded when asked. Paced, the thread follows the real clock by itself;
    // stepped, it processes only the blocks that ProcessUntil asks for, so that a virtual clock decides what has
    // been processed whatever the threads' timing.
    class CLiveAudio
    {
    public:
        struct SSetup
        {
            int rate = 48000;
            int block = 512;
            // Channel c of the host from channel c of the input (wrapping); silence without channels.
            CAudio input;
            // Ordered by sample, counted from the first sample processed.
            std::vector<SEvent> events;
            bool record = false;
            bool paced = false;
        };

        struct SStats
        {
            std::int64_t samples = 0;
            std::int64_t blocks = 0;
            // Counted from block kWarmupBlocks on; -1 before that block, or when the harness cannot count them.
            int allocations = -1;
            bool finite = true;
            int32_t failure = RTAS_OK;
            // Samples of output the recording could not keep: a paced thread whose recording was not taken in
            // time, or the end of what a WAV file holds.
            std::int64_t unrecorded = 0;
        };

        // The blocks whose allocations are not counted: what an instance sets up on its first blocks.
        static constexpr int kWarmupBlocks = 16;
        // Far longer than any block takes, under a sanitizer too.
        static constexpr std::chrono::seconds kPatience{10};

        CLiveAudio(const RTASPlugInInterface& table, RTASInstance* instance, int inputs, int sideChainBuffer,
                   int outputs);
        CLiveAudio(const CLiveAudio&) = delete;
        CLiveAudio& operator=(const CLiveAudio&) = delete;
        ~CLiveAudio();

        // Starts the audio thread (once).
        void Start(SSetup setup);
        // Stepped: returns once every block that ends at or before the sample has been processed (the recording
        // taken as it goes), or the instance failed. When the thread has processed nothing for kPatience, stalled
        // runs (and again after each further kPatience): a plug-in whose audio thread waits for the interface
        // thread gets it that way instead of both waiting for ever.
        void ProcessUntil(std::int64_t sample, const std::function<void()>& stalled = {});
        // Takes what the audio thread recorded into Recorded.
        void TakeRecording();
        // Ends the thread after the block in progress and takes the rest of the recording; Stats are then final.
        void Stop();

        bool IsRunning() const { return m_Thread.joinable(); }
        const CAudio& Recorded() const { return m_Recorded; }
        SStats Stats() const;

    private:
        void Run();
        // Stepped: the next block is asked for and, when recording, has room.
        bool IsNextBlockDue() const;
        // Paced: sleeps until the monotonic clock reaches due; false when the thread is to end instead.
        bool SleepUntil(std::chrono::steady_clock::time_point due);
        void ProcessBlock(std::int64_t start, SStats& stats);
        void Record(int samples, SStats& stats);
        std::int64_t RoomForRecording() const;

        const RTASPlugInInterface& m_Table;
        RTASInstance* const m_Instance;
        const int m_Inputs;
        const int m_SideChainBuffer;
        const int m_Outputs;
        SSetup m_Setup;

        // The host's buffers, made before the thread starts.
        std::vector<std::vector<float>> m_InputBuffers;
        std::vector<std::vector<float>> m_OutputBuffers;
        std::vector<float*> m_InputPointers;
        std::vector<float*> m_OutputPointers;
        std::vector<RTASMIDIPacket> m_Packets;
        std::vector<RTASMIDIPacket> m_Sent;
        std::size_t m_NextEvent = 0;
        RTASTransport m_Transport{};

        // The recording on its way from the audio thread: frames of interleaved channels in a ring that the audio
        // thread fills and the caller empties.
        std::vector<float> m_Ring;
        std::int64_t m_RingFrames = 0;
        std::atomic<std::int64_t> m_Written{0};
        std::atomic<std::int64_t> m_Read{0};
        std::int64_t m_RecordLimit = 0;
        CAudio m_Recorded;

        // 1 once the thread is to end: a paced thread sleeps on this word alone, so that each block period costs
        // it one system call and no lock.
        std::atomic<int> m_StopWord{0};
        mutable std::mutex m_Lock;
        std::condition_variable m_Changed;
        // Under m_Lock.
        bool m_Stop = false;
        bool m_Ended = false;
        std::int64_t m_Target = 0;
        // Where the next block starts; the audio thread moves it on under m_Lock.
        std::atomic<std::int64_t> m_Processed{0};
        // The audio thread's figures as of its last block, under m_Lock.
        SStats m_Stats;
        std::thread m_Thread;
    };
} // namespace PluginHarness
