#include "Audio/AUHost/AUProcessorTestSupport.h"

#include "Pellam/Audio/DSP/CBufferMIDITarget.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/System/CCriticalSection.h"
#include "Support/AllocationCounter.h"
#include "Support/RealTimeProbe.h"

#include <gtest/gtest.h>

#include <mutex>

namespace AUProcessorRealTimeTest
{
    using namespace AUProcessorTestSupport;

    class AUProcessorRealTime : public CProcessorFixture
    {};

    // Ten thousand blocks with MIDI both ways, a moving transport, bypass switched every hundred blocks (the
    // processor's own line: the unit has no bypass) and a parameter set from the audio thread every block:
    // nothing is allocated or thrown, and the only locks taken are the MIDI lock and the parameter events' queue.
    TEST_F(AUProcessorRealTime, BlocksAllocateThrowAndLockNothingElse)
    {
        Next().midiEcho = true;
        Next().latencySeconds = 0.001;
        Next().paramCount = 1;
        Next().params[0].id = 7;
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        DSP::CBufferMIDITarget input(4), output(4096);
        Pellam::Audio::MIDI::CMIDIEvent note;
        note.m_Data[0] = 0x90;
        note.m_Data[1] = 60;
        note.SetTimeStamp(3.0);
        input.SendEvent(note);
        CTransport transport;
        CBlock in(2, 64), out(2, 64);
        in.Fill(0, 0.25f, 0.0f);
        in.Fill(1, -0.25f, 0.0f);

        // The queue lock of the parameter events is whatever the first notification takes.
        const void* queueLock = nullptr;
        if (PellamTest::CRealTimeProbe::IsActive())
        {
            PellamTest::CRealTimeProbe probe;
            processor->SetParamValue(0, 0.5);
            queueLock = probe.GetFirstLockNotAllowed();
            ASSERT_NE(queueLock, nullptr);
            ASSERT_EQ(probe.GetLocks(), 1) << "a parameter change takes the queue's lock and nothing else";
        }

        PellamTest::CRealTimeRecord record;
        int received = 0;
        {
            PellamTest::CAllocationCounter counter;
            for (int block = 0; block < 10000; ++block)
            {
                // Switched between blocks, as the slot does on the interface thread.
                if (block % 100 == 0)
                    processor->SetBypassed(!processor->IsBypassed());
                transport.m_playing = (block / 50) % 2 == 0;
                transport.m_beat += 0.0625;
                transport.m_samplePosition += 64;
                output.Clear();
                PellamTest::CRealTimeProbe probe;
                probe.AllowLocksWithin(&processor->GetMIDILock(), sizeof(Pellam::System::CCriticalSection));
                if (queueLock != nullptr)
                    probe.AllowLocksWithin(queueLock, sizeof(std::mutex));
                processor->SetParamValue(0, (block % 10) / 10.0);
                RunBlock(*processor, &in, &out, 64, &transport, &input.GetEvents(), &output);
                record.Add(probe);
                received += output.GetEvents().GetCount();
            }
            record.allocations = counter.GetCount();
        }
        EXPECT_EQ(record.allocations, 0);
        if (PellamTest::CRealTimeProbe::IsActive())
        {
            EXPECT_GT(record.locks, 0) << "the probe sees the MIDI lock";
            EXPECT_EQ(record.locksNotAllowed, 0) << record.firstNotAllowed;
            EXPECT_EQ(record.waits, 0);
            EXPECT_EQ(record.throws, 0);
            EXPECT_EQ(record.fileOperations, 0);
        }
        // Half the blocks ran the unit, which echoed the note of each.
        EXPECT_EQ(RecordOf(*processor).renderCalls, 5000);
        EXPECT_EQ(received, 5000);
        // Every block brings another value (the first may equal the default).
        EXPECT_GE(RecordOf(*processor).setParameterCalls, 9999);
    }

    // The unit sends MIDI from a thread of its own while blocks run: what arrives between blocks waits for the
    // next, what arrives during one goes to its target.
    TEST_F(AUProcessorRealTime, MIDIFromTheUnitsOwnThreadMeetsTheBlocks)
    {
        Next().ownThread = true;
        auto processor = Make();
        ASSERT_NE(processor, nullptr);
        processor->Init(48000.0, Settings(64));
        CBlock in(2, 64), out(2, 64);
        int received = 0;
        DSP::CBufferMIDITarget output(4096);
        for (int block = 0; block < 200 || RecordOf(*processor).threadSends.load() < 50; ++block)
        {
            output.Clear();
            RunBlock(*processor, &in, &out, 64, nullptr, nullptr, &output);
            received += output.GetEvents().GetCount();
        }
        processor->Uninit();
        EXPECT_GT(received, 0);
        for (int i = 0; i < output.GetEvents().GetCount(); ++i)
            EXPECT_EQ(output.GetEvents().GetItem(i).GetData()[0], 0x90);
    }
} // namespace AUProcessorRealTimeTest
