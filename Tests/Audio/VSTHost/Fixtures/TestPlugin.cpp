// A small plug-in of the hosted second-generation format, for the hosting tests: it passes its inputs through a
// gain (parameter 0, at 0.5 = unity) and a delay of initialDelay samples, and behaves as its control block says.
#include "Audio/VSTHost/Fixtures/TestPluginProtocol.h"
#include "Platform/AppKit/HostedEditors.h"
#include "Support/TestEditorView.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace TestPlugin
{
    namespace VST2 = Pellam::Platform::VST2;

    // A parameter is written on the audio thread (automation from the process call) and read on others, as hosts
    // do: its value is read and written as an atomic.
    float LoadParam(float& value)
    {
        // Relaxed order is enough, because each value stands alone and no other data is published
        // through it.
        return std::atomic_ref<float>(value).load(std::memory_order_relaxed);
    }

    void StoreParam(float& value, float newValue)
    {
        std::atomic_ref<float>(value).store(newValue, std::memory_order_relaxed);
    }

    using namespace TestPluginProtocol;

    // One block for the whole bundle, shared by its instances and reached by the tests through
    // TestPluginGetControl. Create copies its settings from next, and the counters here outlive
    // the instances.
    CControl g_Control;

    // One instance of the plug-in. Create allocates it, effect.object points back to it so that
    // the callbacks can find it, and kEffClose deletes it.
    struct CInstance
    {
        // First, so that the record is what the effect's object pointer shows.
        CRecord record;
        VST2::CEffect effect{};
        CSettings settings;
        VST2::HostCallback host = nullptr;
        // Indexed by program, then parameter, and sized for the largest counts, whatever the
        // settings claim.
        float values[kMaxPrograms][kMaxParams] = {};
        char programNames[kMaxPrograms][32] = {};
        int program = 0;
        // One ring per output channel. The extra slot lets a delay of kMaxLatency still find its
        // sample before it is overwritten.
        float lines[kMaxChannels][kMaxLatency + 1] = {};
        // The slot written next, shared by all channels and moved on once per sample, after the
        // last channel.
        int position = 0;
        std::thread worker;
        std::atomic<bool> stop{false};
        int shellIndex = 0;
        // The editor's rectangle (top, left, bottom, right), its view and what the view draws with.
        std::int16_t editorRect[4] = {0, 0, TestEditorView::kHeight, TestEditorView::kWidth};
        TestEditorView::CEditorState editorState;
        TestEditorView::AppKit::NSView* editorView = nullptr;
        // The window of the older toolkit the editor paints into, while open there.
        Pellam::Platform::HIToolbox::WindowRef editorWindow = nullptr;
    };

    // The effect reports the raw count from the settings, which may be zero, negative or huge,
    // while the code indexes with this clamped one. There is at least one program, so that program
    // 0 can always be used.
    int HeldPrograms(const CInstance& p)
    {
        return std::clamp(p.settings.numPrograms, 1, kMaxPrograms);
    }

    // Zero is allowed here: parameter reads then give 0, writes are dropped and the gain falls
    // back to unity.
    int HeldParams(const CInstance& p)
    {
        return std::clamp(p.settings.numParams, 0, kMaxParams);
    }

    // Relies on Create having set object, and must not be used after kEffClose has deleted the
    // instance.
    CInstance& Of(VST2::CEffect* e)
    {
        return *static_cast<CInstance*>(e->object);
    }

    // Writes text into a host buffer of size bytes; unterminated: fills the whole buffer with no NUL.
    void PutText(const CInstance& p, void* buffer, int size, const char* text)
    {
        if (buffer == nullptr)
            return;
        char* out = static_cast<char*>(buffer);
        if (p.settings.unterminatedTexts)
        {
            // Exactly size bytes are written, so the host has to stop reading at the end of its
            // own buffer.
            std::memset(out, 'x', static_cast<std::size_t>(size));
            return;
        }
        // Keeps at most size - 1 characters and always ends them with a NUL.
        std::snprintf(out, static_cast<std::size_t>(size), "%s", text);
    }

    // Waits until Work has finished the host calls it is in, then clears the flag so that a later
    // resume can start a new worker. Without a running worker it changes nothing.
    void StopWorker(CInstance& p)
    {
        p.stop = true;
        if (p.worker.joinable())
            p.worker.join();
        p.stop = false;
    }

    // Runs on its own thread until stopped, sending the host MIDI and automation at moments
    // unrelated to the process calls.
    void Work(CInstance* p)
    {
        VST2::CMidiEvent event{};
        event.type = VST2::kMidiEventType;
        event.byteSize = 32;
        // A MIDI control change on the first channel, for controller 7; the third byte is filled
        // in for each round.
        event.midiData[0] = static_cast<char>(0xB0);
        event.midiData[1] = 7;
        // Stands in for the host interface's event list, with room for a single event pointer.
        struct
        {
            std::int32_t numEvents;
            std::intptr_t reserved;
            VST2::CEvent* events[1];
        } list{1, 0, {reinterpret_cast<VST2::CEvent*>(&event)}};
        int n = 0;
        while (!p->stop)
        {
            // The mask keeps the data byte within MIDI's 0 to 127: round 130 sends 2.
            event.midiData[2] = static_cast<char>(n & 0x7f);
            p->host(&p->effect, VST2::kHostProcessEvents, 0, 0, &list, 0.0f);
            // Runs from 0 to 0.99 and starts over: round 250 sends 0.5.
            const float v = static_cast<float>(n % 100) / 100.0f;
            p->host(&p->effect, VST2::kHostAutomate, 0, 0, nullptr, v);
            // Counted after both calls returned, so the number is that of complete rounds.
            p->record.threadSends.fetch_add(1);
            ++n;
            std::this_thread::yield();
        }
    }

    // Does nothing harmful when no editor is open, which kEffEditOpen and kEffClose rely on. The
    // window is only forgotten because it came from the host, while the view was created here and
    // is released.
    void CloseEditor(CInstance& p)
    {
        p.editorWindow = nullptr;
        if (p.editorView == nullptr)
            return;
        p.editorView->removeFromSuperview();
        p.editorView->release();
        p.editorView = nullptr;
    }

    // The view grew at a key: the rectangle follows, and the host is asked for the room.
    void OnEditorResize(void* context, int width, int height)
    {
        auto& p = *static_cast<CInstance*>(context);
        p.record.editorKeys = p.editorState.m_Keys;
        // The rectangle's top and left are 0, so bottom is the height and right is the width. It
        // is updated before the host is asked, so a host that reads it during that call gets the
        // new size.
        p.editorRect[2] = static_cast<std::int16_t>(height);
        p.editorRect[3] = static_cast<std::int16_t>(width);
        p.record.sizeWindowAnswer = p.host(&p.effect, VST2::kHostSizeWindow, width, height, nullptr, 0.0f);
    }

    std::intptr_t EditorDispatch(CInstance& p, std::int32_t opcode, void* ptr)
    {
        // Keeps the first 64 opcodes in the order they came and drops the rest.
        if (p.record.editorOpcodeCount < 64)
            p.record.editorOpcodes[p.record.editorOpcodeCount++] = opcode;
        switch (opcode)
        {
        case VST2::kEffEditGetRect:
            // A nonzero right edge in the settings means the test supplied a rectangle of its own;
            // otherwise the live one is shown, which follows the view's growth. With noRect the
            // host's pointer is left untouched and the answer is 0.
            if (ptr != nullptr && !p.settings.noRect)
                *static_cast<std::int16_t**>(ptr) = p.settings.rect[3] != 0 ? p.settings.rect : p.editorRect;
            return p.settings.noRect ? 0 : 1;
        case VST2::kEffEditOpen:
            p.record.editorParent = ptr;
            // Asked ahead of the null check, so the question reaches the host even when the
            // opening is then refused.
            if (p.settings.selfSizingCanDo)
                p.host(&p.effect, VST2::kHostCanDo, 0, 0, const_cast<char*>("sizeWindow"), 0.0f);
            if (ptr == nullptr)
                return 0;
            // A second open without a close replaces the earlier view instead of leaking it.
            CloseEditor(p);
            // The answer the plug-in gives to hasCockosViewAsConfig also decides how ptr is read:
            // with this value it is an NSView to add a subview to, otherwise a window of the older
            // toolkit to paint into.
            if (p.settings.cocoaViewAnswer == static_cast<std::intptr_t>(0xbeef0000))
            {
                p.editorView = TestEditorView::Create(&p.editorState, p.editorRect[3], p.editorRect[2]);
                TestEditorView::AddTo(p.editorView, static_cast<TestEditorView::AppKit::NSView*>(ptr));
            }
            else
            {
                p.editorWindow = static_cast<Pellam::Platform::HIToolbox::WindowRef>(ptr);
                TestEditorView::PaintPort(p.editorWindow, p.editorState);
            }
            return 1;
        case VST2::kEffEditIdle:
            // In a window of the older toolkit: the keys that reached it, and a fresh picture (a resized port starts
            // empty).
            if (p.editorWindow != nullptr)
            {
                namespace HI = Pellam::Platform::HIToolbox;
                // The && keeps m_Keys unchanged when no keys arrived. It goes up by one for each
                // idle call that found keys, however many there were, and only the first of those
                // makes the editor grow.
                if (!HI::Testing::TakeReceivedKeys(p.editorWindow).empty() && p.editorState.m_Keys++ == 0)
                    OnEditorResize(&p, TestEditorView::kGrownWidth, TestEditorView::kGrownHeight);
                TestEditorView::PaintPort(p.editorWindow, p.editorState);
            }
            return 0;
        case VST2::kEffEditClose:
            CloseEditor(p);
            return 1;
        default:
            return 0;
        }
    }

    std::intptr_t Dispatch(VST2::CEffect* e, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                           float option)
    {
        CInstance& p = Of(e);
        // Opcodes outside 0 to 127 are still handled below, but have no counter.
        if (opcode >= 0 && opcode < 128)
            p.record.opcodeCounts[opcode].fetch_add(1);
        switch (opcode)
        {
        case VST2::kEffEditGetRect:
        case VST2::kEffEditOpen:
        case VST2::kEffEditClose:
        case VST2::kEffEditIdle:
        // Not an editor opcode, but sent along so that it lands in the same ordered log;
        // EditorDispatch answers 0 to it.
        case VST2::kEffIdle:
            return EditorDispatch(p, opcode, ptr);
        case VST2::kEffOpen:
            // Records what the host reports during the open call itself. The copies in g_Control
            // can still be read after this instance is closed.
            p.record.hostSampleRateAtOpen = static_cast<int>(p.host(e, VST2::kHostGetSampleRate, 0, 0, nullptr, 0));
            p.record.hostBlockSizeAtOpen = static_cast<int>(p.host(e, VST2::kHostGetBlockSize, 0, 0, nullptr, 0));
            g_Control.lastOpenSampleRate = p.record.hostSampleRateAtOpen;
            g_Control.lastOpenBlockSize = p.record.hostBlockSizeAtOpen;
            return 0;
        case VST2::kEffClose:
            // The worker uses the instance and the view draws from its state, so both must be
            // finished before the delete. Nothing may touch p or e after it.
            StopWorker(p);
            CloseEditor(p);
            g_Control.liveInstances.fetch_sub(1);
            delete &p;
            return 1;
        case VST2::kEffSetProgram:
            // An index out of range is ignored, so p.program stays valid for the array accesses
            // elsewhere.
            if (value >= 0 && value < HeldPrograms(p))
            {
                p.program = static_cast<int>(value);
                ++p.record.setProgramCalls[p.program];
                // The order is kept for the first 32 changes only, while the count per program
                // goes on.
                if (p.record.programOrderCount < 32)
                    p.record.programOrder[p.record.programOrderCount++] = p.program;
            }
            return 0;
        case VST2::kEffGetProgram:
            return p.program;
        case VST2::kEffSetProgramName:
            // The name is cut to 31 characters and a NUL, the size of its slot.
            if (ptr != nullptr)
                std::snprintf(p.programNames[p.program], 32, "%s", static_cast<const char*>(ptr));
            return 0;
        case VST2::kEffGetProgramName:
            // With unterminatedTexts all 96 bytes are overwritten, so the host's buffer must be at
            // least that large; the sizes below differ by opcode.
            PutText(p, ptr, 96, p.programNames[p.program]);
            return 0;
        case VST2::kEffGetProgramNameIndexed:
            if (index < 0 || index >= HeldPrograms(p))
                return 0;
            PutText(p, ptr, 96, p.programNames[index]);
            return 1;
        case VST2::kEffGetParamLabel:
            PutText(p, ptr, 256, index == 0 ? "dB" : "Hz");
            return 0;
        case VST2::kEffGetParamName: {
            char name[32];
            std::snprintf(name, sizeof name, "Param %d", index);
            PutText(p, ptr, 256, index == 0 ? "Gain" : name);
            return 0;
        }
        case VST2::kEffGetParamDisplay: {
            char text[32];
            // An index out of range reads as "0.000 units", and the gain's starting value as
            // "0.500 units".
            const float v = index >= 0 && index < HeldParams(p) ? LoadParam(p.values[p.program][index]) : 0.0f;
            std::snprintf(text, sizeof text, "%.3f units", static_cast<double>(v));
            PutText(p, ptr, 255, text);
            return 0;
        }
        case VST2::kEffSetSampleRate:
            p.record.sampleRate = option;
            return 0;
        case VST2::kEffSetBlockSize:
            p.record.blockSize = static_cast<std::int32_t>(value);
            return 0;
        case VST2::kEffMainsChanged:
            p.record.resumed = value != 0;
            // The joinable check makes a repeated resume harmless: assigning to a std::thread that
            // is still running would end the process.
            if (value != 0 && p.settings.ownThread && !p.worker.joinable())
                p.worker = std::thread(Work, &p);
            if (value == 0)
                StopWorker(p);
            return 0;
        case VST2::kEffGetChunk: {
            // Bank: every program's values; program: the current one's.
            if (ptr == nullptr)
                return 0;
            // The host gets a pointer into the instance, not a copy, so it must take the bytes
            // before the values change or the instance closes. The size covers the full arrays,
            // even when fewer programs or parameters are reported.
            float* data = index == 0 ? &p.values[0][0] : p.values[p.program];
            *static_cast<void**>(ptr) = data;
            return index == 0 ? static_cast<std::intptr_t>(sizeof p.values)
                              : static_cast<std::intptr_t>(sizeof p.values[0]);
        }
        case VST2::kEffSetChunk:
            p.record.setChunkIndex = index;
            p.record.setChunkSize = static_cast<std::int32_t>(value);
            if (ptr == nullptr)
                return 0;
            // Copies only when the size matches exactly, which keeps memcpy within the array.
            // Anything else leaves the values alone, and the test can see the index and size in
            // the record.
            if (index == 0 && value == static_cast<std::intptr_t>(sizeof p.values))
                std::memcpy(p.values, ptr, sizeof p.values);
            else if (index == 1 && value == static_cast<std::intptr_t>(sizeof p.values[0]))
                std::memcpy(p.values[p.program], ptr, sizeof p.values[0]);
            return 1;
        case VST2::kEffProcessEvents: {
            const auto* list = static_cast<const VST2::CEvents*>(ptr);
            if (list == nullptr)
                return 0;
            VST2::CEvent* const* events = list->events;
            for (int i = 0; i < list->numEvents; ++i)
            {
                // Only the type is read before the check; the MIDI fields are used once it says
                // the event is one.
                const auto* event = reinterpret_cast<const VST2::CMidiEvent*>(events[i]);
                if (event == nullptr || event->type != VST2::kMidiEventType)
                    continue;
                // Counts every MIDI event but stores only the first kMaxRecordedEvents, so the
                // count can exceed what is stored.
                const int n = p.record.eventsReceived++;
                if (n < kMaxRecordedEvents)
                {
                    std::memcpy(p.record.events[n], event->midiData, 4);
                    p.record.eventFrames[n] = event->deltaFrames;
                }
            }
            return 1;
        }
        case VST2::kEffGetInputProperties:
        case VST2::kEffGetOutputProperties: {
            if (ptr == nullptr)
                return 0;
            auto* pin = static_cast<VST2::CPinProperties*>(ptr);
            if (p.settings.unterminatedTexts)
                std::memset(pin->label, 'y', sizeof pin->label);
            else
                std::snprintf(pin->label, sizeof pin->label, "%s %d",
                              opcode == VST2::kEffGetInputProperties ? "In" : "Out", index + 1);
            return 1;
        }
        case VST2::kEffGetPlugCategory:
            // The shell shows itself as one only while its ID is 0, that is, when the host asked
            // for no particular sub-plug-in. An instance made for a sub-plug-in gives its ordinary
            // category.
            if (p.settings.shell && p.effect.uniqueID == 0)
                return VST2::kCategoryShell;
            return p.settings.category;
        case VST2::kEffSetSpeakerArrangement: {
            // The input arrangement arrives as an address in the integer argument, the output one
            // in ptr.
            const auto* in = reinterpret_cast<const VST2::CSpeakerArrangement*>(value);
            const auto* out = static_cast<const VST2::CSpeakerArrangement*>(ptr);
            if (in == nullptr || out == nullptr)
                return 0;
            p.record.arrangementInputs = in->numChannels;
            p.record.arrangementOutputs = out->numChannels;
            // Every speaker the host declared must be readable.
            int sum = 0;
            // At least eight speakers are read from each arrangement, however few channels it
            // declares: 2 channels read 8 speakers, 12 read 12. The host has to provide memory for
            // that many.
            const VST2::CSpeaker* inSpeakers = in->speakers;
            const VST2::CSpeaker* outSpeakers = out->speakers;
            for (int i = 0; i < std::max(8, in->numChannels); ++i)
                sum += inSpeakers[i].type == VST2::kSpeakerUndefined ? 1 : 0;
            for (int i = 0; i < std::max(8, out->numChannels); ++i)
                sum += outSpeakers[i].type == VST2::kSpeakerUndefined ? 1 : 0;
            return p.settings.refuseArrangement || sum < 0 ? 0 : 1;
        }
        case VST2::kEffSetBypass:
            p.record.bypass = static_cast<std::int32_t>(value);
            return p.settings.canBypass ? 1 : 0;
        case VST2::kEffGetEffectName:
            if (p.settings.shell && p.effect.uniqueID != 0)
            {
                char name[32];
                // Gives the same name as the listing below: the ID kShellFirstID + 2 is "Sub 3".
                std::snprintf(name, sizeof name, "Sub %d", p.effect.uniqueID - kShellFirstID + 1);
                PutText(p, ptr, 255, name);
                return 1;
            }
            PutText(p, ptr, 255, p.settings.emptyName ? "" : "Test Plug-in");
            return 1;
        case VST2::kEffGetVendorString:
            PutText(p, ptr, 255, "Test Maker");
            return 1;
        case VST2::kEffGetProductString:
            PutText(p, ptr, 255, "Test Product");
            return 1;
        case VST2::kEffCanDo: {
            const char* text = static_cast<const char*>(ptr);
            if (text == nullptr)
                return 0;
            if (std::strcmp(text, "hasCockosViewAsConfig") == 0)
            {
                // Called only to put the question into the editor log; its answer is dropped.
                EditorDispatch(p, opcode, ptr);
                return p.settings.cocoaViewAnswer;
            }
            if (std::strcmp(text, "bypass") == 0)
                return p.settings.canBypass ? 1 : 0;
            if (std::strcmp(text, "receiveTimeInfo") == 0)
                return p.settings.receiveTimeInfo ? 1 : 0;
            return 0;
        }
        case VST2::kEffGetTailSize:
            return 0;
        case VST2::kEffShellGetNextPlugin: {
            // Each call hands out the next sub-plug-in and 0 ends the list. The index isn't reset,
            // so an instance lists them once.
            if (!p.settings.shell || p.shellIndex >= kShellCount)
                return 0;
            const int n = p.shellIndex++;
            char name[32];
            std::snprintf(name, sizeof name, "Sub %d", n + 1);
            PutText(p, ptr, 128, name);
            return kShellFirstID + n;
        }
        default:
            return 0;
        }
    }

    void SetParameter(VST2::CEffect* e, std::int32_t index, float value)
    {
        CInstance& p = Of(e);
        // Counted before the range check, so calls with a bad index show up too.
        ++p.record.setParameterCalls;
        if (index >= 0 && index < HeldParams(p))
            StoreParam(p.values[p.program][index], value);
    }

    float GetParameter(VST2::CEffect* e, std::int32_t index)
    {
        CInstance& p = Of(e);
        return index >= 0 && index < HeldParams(p) ? LoadParam(p.values[p.program][index]) : 0.0f;
    }

    void ProcessReplacing(VST2::CEffect* e, float** inputs, float** outputs, std::int32_t samples)
    {
        CInstance& p = Of(e);
        ++p.record.processCalls;
        p.record.lastProcessSamples = samples;
        p.record.maxProcessSamples = std::max(p.record.maxProcessSamples, samples);
        // Equality makes this happen once, in the block with that number. The new delay is stored
        // before the host is told, so the host can read it during the call, and this block is
        // already delayed by it.
        if (p.settings.latencyBlock > 0 && p.record.processCalls == p.settings.latencyBlock)
        {
            p.effect.initialDelay = p.settings.latencyValue;
            p.host(e, VST2::kHostIOChanged, 0, 0, nullptr, 0.0f);
        }
        if (p.settings.receiveTimeInfo)
        {
            const auto* time =
                reinterpret_cast<const VST2::CTimeInfo*>(p.host(e, VST2::kHostGetTime, 0, 0, nullptr, 0));
            if (time != nullptr)
            {
                p.record.lastTimeFlags = time->flags;
                p.record.lastTempo = time->tempo;
                p.record.lastTimeSigNumerator = time->timeSigNumerator;
                p.record.lastTimeSigDenominator = time->timeSigDenominator;
            }
        }
        if (p.settings.automateInProcess && HeldParams(p) > 0)
        {
            // Block 37 sends 0.37, and block 100 starts again at 0. The value is stored here
            // first, then reported to the host between a begin and an end of the edit.
            const float automated = static_cast<float>(p.record.processCalls % 100) / 100.0f;
            StoreParam(p.values[p.program][0], automated);
            p.host(e, VST2::kHostBeginEdit, 0, 0, nullptr, 0.0f);
            p.host(e, VST2::kHostAutomate, 0, 0, nullptr, automated);
            p.host(e, VST2::kHostEndEdit, 0, 0, nullptr, 0.0f);
        }
        // Once an event has arrived, the first one recorded is sent back in each block, since the
        // count isn't reset.
        if (p.settings.midiEcho && p.record.eventsReceived > 0)
        {
            VST2::CMidiEvent event{};
            event.type = VST2::kMidiEventType;
            event.byteSize = 32;
            std::memcpy(event.midiData, p.record.events[0], 4);
            struct
            {
                std::int32_t numEvents;
                std::intptr_t reserved;
                VST2::CEvent* events[1];
            } list{1, 0, {reinterpret_cast<VST2::CEvent*>(&event)}};
            p.host(e, VST2::kHostProcessEvents, 0, 0, &list, 0.0f);
        }
        // The settings may claim any channel count, while the lines exist for kMaxChannels, so the
        // loop works with clamped ones.
        const int ins = std::clamp(p.settings.numInputs, 0, kMaxChannels);
        const int outs = std::clamp(p.settings.numOutputs, 0, kMaxChannels);
        const int delay = std::clamp(p.effect.initialDelay, 0, kMaxLatency);
        // Read once per block, after the automation above, so an automated value already applies
        // to this block.
        const float gain = 2.0f * (HeldParams(p) > 0 ? LoadParam(p.values[p.program][0]) : 0.5f);
        for (int i = 0; i < samples; ++i)
        {
            for (int c = 0; c < outs; ++c)
            {
                // With fewer inputs than outputs, the last input feeds the remaining ones: one
                // input and two outputs give the same signal twice. Without inputs the signal is
                // silence.
                const float x = ins > 0 ? inputs[std::min(c, ins - 1)][i] : 0.0f;
                float* line = p.lines[c];
                // Written before the read, so that a delay of 0 returns the current sample.
                line[p.position] = x;
                // Adding the ring's length keeps the left side of % from going negative: at
                // position 2 with a delay of 5 it reads slot kMaxLatency - 2, written five samples
                // earlier.
                const int read = (p.position - delay + kMaxLatency + 1) % (kMaxLatency + 1);
                outputs[c][i] = p.settings.nanOutput ? std::numeric_limits<float>::quiet_NaN() : gain * line[read];
            }
            p.position = (p.position + 1) % (kMaxLatency + 1);
        }
    }

    VST2::CEffect* Create(VST2::HostCallback host)
    {
        // Counted before the entry can abort or block, while entryReturns is counted on the way
        // out, so a difference between them shows a call still inside.
        g_Control.entryCalls.fetch_add(1);
        // A copy, so later changes to next affect only instances made after them.
        const CSettings settings = g_Control.next;
        if (settings.abortInEntry)
            std::abort();
        if (settings.blockInEntry)
        {
            // Stays in the entry until the test sets released, which has to happen from another
            // thread.
            while (!g_Control.released.load())
                std::this_thread::yield();
        }
        // Asked with a null effect, because none exists yet at this point.
        const int requested = static_cast<int>(host(nullptr, VST2::kHostCurrentId, 0, 0, nullptr, 0.0f));
        g_Control.lastRequestedID = requested;
        // An ID of 0 opens the shell itself; any other must be one of the kShellCount IDs from
        // kShellFirstID on, or the entry returns null.
        if (settings.shell && requested != 0 && (requested < kShellFirstID || requested >= kShellFirstID + kShellCount))
        {
            g_Control.entryReturns.fetch_add(1);
            return nullptr;
        }
        auto* p = new CInstance();
        for (auto& count : p->record.opcodeCounts)
            count = 0;
        p->settings = settings;
        p->host = host;
        VST2::CEffect& e = p->effect;
        e.dispatcher = Dispatch;
        e.setParameter = SetParameter;
        e.getParameter = GetParameter;
        e.processReplacing = ProcessReplacing;
        e.numPrograms = settings.numPrograms;
        e.numParams = settings.numParams;
        e.numInputs = settings.numInputs;
        e.numOutputs = settings.numOutputs;
        e.flags = (settings.chunks ? VST2::kFlagProgramChunks : 0) | (settings.synth ? VST2::kFlagIsSynth : 0) |
                  (settings.editor ? VST2::kFlagHasEditor : 0);
        p->editorState.m_Colors[0] = settings.editorColors[0];
        p->editorState.m_Colors[1] = settings.editorColors[1];
        // The view calls back with p as its context, which OnEditorResize casts back to the
        // instance.
        p->editorState.m_OnResize = &OnEditorResize;
        p->editorState.m_Context = p;
        e.initialDelay = settings.initialDelay;
        e.object = p;
        e.uniqueID = settings.shell ? requested : settings.uniqueID;
        e.version = settings.version;
        for (int program = 0; program < kMaxPrograms; ++program)
        {
            // Names count from 1, so index 1 is "Program 2". "Default" has no placeholder, and the
            // surplus argument is ignored.
            std::snprintf(p->programNames[program], 32, program == 0 ? "Default" : "Program %d", program + 1);
            // The gain starts at 0.5 in every program, and the other parameters at 0.1 times the
            // program's number: 0.3 at index 2. A switch of program can thus be told from the
            // values.
            for (int i = 0; i < kMaxParams; ++i)
                p->values[program][i] = i == 0 ? 0.5f : 0.1f * static_cast<float>(program + 1);
        }
        g_Control.liveInstances.fetch_add(1);
        g_Control.entryReturns.fetch_add(1);
        // Points into the instance, so the host must not free it; the memory goes with kEffClose.
        return &e;
    }
} // namespace TestPlugin

// The editor takes this platform's views and windows.
PELLAM_PLATFORM_NATIVE_EDITORS_MARKER();

extern "C" {
// Exported under its plain C name, so that the tests can look it up in the loaded bundle.
__attribute__((visibility("default"))) TestPluginProtocol::CControl* TestPluginGetControl()
{
    return &TestPlugin::g_Control;
}

#if TEST_PLUGIN_ENTRY_MAIN
// The build defines choose which entry names the bundle exports; both lead to the same Create.
__attribute__((visibility("default"))) Pellam::Platform::VST2::CEffect*
VSTPluginMain(Pellam::Platform::VST2::HostCallback host)
{
    return TestPlugin::Create(host);
}
#endif

#if TEST_PLUGIN_ENTRY_LEGACY
// The older entry name only.
__attribute__((visibility("default"))) Pellam::Platform::VST2::CEffect*
main_entry(Pellam::Platform::VST2::HostCallback host) __asm__("main");
// The asm label on the declaration exports this as main, a name C++ keeps for a program's own
// start function.
Pellam::Platform::VST2::CEffect* main_entry(Pellam::Platform::VST2::HostCallback host)
{
    return TestPlugin::Create(host);
}
#endif
}
