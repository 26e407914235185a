/*
 * Tests the hand-over of audio and property values from an audio thread to a pool worker through
 * CFilterWorkerContext. The posting side fills a pending snapshot with PushInput, MarkSilence,
 * SetPendingProperties and RequestReset; TakePendingProperties then moves all of it to the current
 * side, which the tests compare with known ramps and values. Replaced objects go to a deferred
 * list under m_outputLock and are released later, outside that lock. The early tests drive both
 * sides from one thread, and the last one runs an audio thread, the pool worker and a reader at
 * once.
 */
#include "FilterPropertiesTestSupport.h"

#include "Pellam/Audio/DSP/CAudioStream.h"
#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CFilterWorkerContext.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/System/IPoolWorkerTask.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FilterWorkerContextTest
{
    using Pellam::Audio::DSP::CAudioStream;
    using Pellam::Audio::DSP::CAudioStreams;
    using Pellam::Audio::DSP::CFilterProperties;
    using Pellam::Audio::DSP::CFilterWorkerContext;
    using Pellam::Audio::DSP::CProcessContext;
    using Pellam::Audio::DSP::IsAnyPropertyDirty;
    using Pellam::Audio::DSP::IStringItem;
    using Pellam::Audio::DSP::kParams;
    using Pellam::Audio::DSP::kStrings;
    using PellamTest::CInputsFilter;

    using CStringItem = Pellam::Core::MTRefCountItem<const char*, Pellam::Core::CCharString>;

    // Two parameters and one string.
    CInputsFilter MakeFilter()
    {
        return CInputsFilter(
            {CInputsFilter::CParamInfo(2, 0.0, 10.0, 1.0, "A"), CInputsFilter::CParamInfo(2, 0.0, 10.0, 2.0, "B")},
            {CInputsFilter::CStringInfo("Name", "", "abc")}, {}, {}, {});
    }

    // A block of input channels; channel c holds first + c × 1000 + i at sample i.
    class CInputBlock
    {
    public:
        // The context points to this object's own m_streams, so a block has to stay where it was
        // built for as long as it is pushed.
        CInputBlock(int channels, int samplesCount, float first) : m_streams(channels, samplesCount)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < samplesCount; ++i)
                    m_streams.m_streams[c].m_buffer[i] = first + static_cast<float>(c * 1000 + i);
            m_context.inputs = &m_streams;
            m_context.samplesCount = samplesCount;
        }

        void Fill(float value)
        {
            for (int c = 0; c < m_streams.m_count; ++c)
                for (int i = 0; i < m_context.samplesCount; ++i)
                    m_streams.m_streams[c].m_buffer[i] = value;
        }

        CAudioStreams m_streams;
        CProcessContext m_context;
    };

    // Copies the filled part of one channel, so that a test can compare it with a whole vector.
    // The length is the snapshot's one sample count, shared by all its channels, not the capacity
    // of the channel.
    std::vector<float> Samples(const CFilterWorkerContext::CAudioSnapshot& snapshot, int channel)
    {
        const auto& stream = snapshot.m_streams.m_Elements[channel];
        return std::vector<float>(stream.GetData(), stream.GetData() + snapshot.m_samplesCount);
    }

    // Ramp(100, 3) gives 100, 101, 102. The values used here are small whole numbers, which a
    // float holds exactly, so the tests can compare with ==.
    std::vector<float> Ramp(float first, int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(first + static_cast<float>(i));
        return values;
    }

    std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // One call of SetupStreams and the smallest capacity it may leave per channel. 512 samples
    // times factor 2 asks for 1024, while a block size or factor of 0 or below still has to give
    // 256.
    struct CSetupCase
    {
        int channels;
        int maxBlockSize;
        int factor;
        int room;
    };

    TEST(FilterWorkerContextTest, SetupStreamsReservesRoomOnBothSides)
    {
        const CSetupCase cases[] = {{2, 512, 2, 1024}, {1, 0, 2, 256},  {3, 512, 0, 256},
                                    {1, -1, 5, 256},   {0, 64, 2, 128}, {-2, 64, 2, 128}};
        for (const CSetupCase& c : cases)
        {
            CFilterWorkerContext context;
            context.SetupStreams(c.channels, c.maxBlockSize, c.factor);
            // A negative channel count has to act like 0: the case with -2 expects empty stream
            // lists.
            const int channels = c.channels > 0 ? c.channels : 0;
            // The factor is kept as given, even the 0 for which the room falls back to its
            // minimum.
            EXPECT_EQ(context.m_blocksFactor, c.factor);
            EXPECT_EQ(context.m_pendingViews.GetCount(), channels);
            for (const CFilterWorkerContext::CAudioSnapshot* snapshot :
                 {&context.m_pendingAudio, &context.m_currentAudio})
            {
                EXPECT_EQ(snapshot->m_samplesCount, 0);
                ASSERT_EQ(snapshot->m_streams.GetCount(), channels);
                // Capacity is compared with "at least", since an allocation may be rounded up.
                // What matters is that later pushes of up to this many samples fit.
                for (int i = 0; i < channels; ++i)
                    EXPECT_GE(snapshot->m_streams.m_Elements[i].m_samples.GetCapacity(), c.room);
            }
        }
    }

    // Two channels with room for 512 × 2 = 1024 samples each, the number on which the overflow
    // tests below rely.
    class FilterWorkerContextAudioTest : public testing::Test
    {
    protected:
        FilterWorkerContextAudioTest() { m_context.SetupStreams(2, 512, 2); }

        CFilterWorkerContext m_context;
    };

    TEST_F(FilterWorkerContextAudioTest, BlocksAccumulateUntilTheRoomIsFullThenARunRestarts)
    {
        // The starts lie 10000 apart, further than the 1000 between channels, so a sample left
        // over from a wrong block or channel shows up in the comparison.
        CInputBlock first(2, 512, 0.0f);
        CInputBlock second(2, 512, 10000.0f);
        CInputBlock third(2, 512, 20000.0f);
        EXPECT_TRUE(m_context.PushInput(first.m_context));
        EXPECT_TRUE(m_context.PushInput(second.m_context));
        EXPECT_EQ(m_context.m_pendingAudio.m_samplesCount, 1024);
        // The third block would need 1536 samples where 1024 fit. The push still succeeds, but the
        // two older blocks are dropped and the run starts again with this one, so the worker gets
        // the newest audio.
        EXPECT_TRUE(m_context.PushInput(third.m_context));
        EXPECT_EQ(m_context.m_pendingAudio.m_samplesCount, 512);

        m_context.TakePendingProperties();
        EXPECT_EQ(m_context.m_currentAudio.m_samplesCount, 512);
        EXPECT_FALSE(m_context.m_currentAudio.m_silent);
        EXPECT_EQ(Samples(m_context.m_currentAudio, 0), Ramp(20000.0f, 512));
        EXPECT_EQ(Samples(m_context.m_currentAudio, 1), Ramp(21000.0f, 512));
        // The take empties the pending side, so the same samples cannot be handed over twice.
        EXPECT_EQ(m_context.m_pendingAudio.m_samplesCount, 0);
    }

    TEST_F(FilterWorkerContextAudioTest, BlocksLandAfterThePendingSamplesInOrder)
    {
        CInputBlock first(2, 100, 0.0f);
        // Starts at 100, where the first block ends, so the 100 + 28 samples of channel 0 form one
        // unbroken ramp. A gap, an overlap or a swapped order would break it.
        CInputBlock second(2, 28, 100.0f);
        ASSERT_TRUE(m_context.PushInput(first.m_context));
        ASSERT_TRUE(m_context.PushInput(second.m_context));
        m_context.TakePendingProperties();
        EXPECT_EQ(Samples(m_context.m_currentAudio, 0), Ramp(0.0f, 128));
        EXPECT_EQ(Samples(m_context.m_currentAudio, 1), Concat(Ramp(1000.0f, 100), Ramp(1100.0f, 28)));

        // After a take the next block starts a new run at offset 0.
        ASSERT_TRUE(m_context.PushInput(second.m_context));
        m_context.TakePendingProperties();
        // Without the restart at offset 0 these 28 samples would follow the 128 already taken.
        EXPECT_EQ(Samples(m_context.m_currentAudio, 0), Ramp(100.0f, 28));
    }

    TEST(FilterWorkerContextTest, InputsAreSpreadOverThePendingChannels)
    {
        CFilterWorkerContext context;
        context.SetupStreams(3, 16, 2);

        // A constant channel (stride 0) and a silent one; the third pending channel repeats the last input.
        float constant = 0.5f;
        // With stride 0, all 8 reads hit the single float, so copying the channel as one plain
        // memory block would run past it. The second entry is just a placeholder, replaced below.
        CAudioStream streams[2] = {CAudioStream(&constant, 8, 0, 0), CAudioStream(nullptr, 8)};
        // The buffer holds 9 although the stream is marked silent. The zeros expected below
        // therefore prove that the flag wins over the buffer's content.
        std::vector<float> silent(8, 9.0f);
        streams[1] = CAudioStream(silent.data(), 8);
        streams[1].SetSilent(true);
        CAudioStreams inputs(2, streams, false);
        CProcessContext block;
        block.inputs = &inputs;
        block.samplesCount = 8;
        ASSERT_TRUE(context.PushInput(block));
        context.TakePendingProperties();
        EXPECT_EQ(Samples(context.m_currentAudio, 0), std::vector<float>(8, 0.5f));
        EXPECT_EQ(Samples(context.m_currentAudio, 1), std::vector<float>(8, 0.0f));
        // Channel 2 has no input of its own and repeats input 1, the silent one. Starting over
        // with input 0 would give 0.5 here.
        EXPECT_EQ(Samples(context.m_currentAudio, 2), std::vector<float>(8, 0.0f));
    }

    TEST(FilterWorkerContextTest, ABlockLongerThanTheRoomStillLandsWhole)
    {
        CFilterWorkerContext context;
        // Block size 0 and factor 0 ask for the minimum room, and the block of 300 samples is
        // longer than those 256.
        context.SetupStreams(1, 0, 0);
        CInputBlock big(1, 300, 0.0f);
        ASSERT_TRUE(context.PushInput(big.m_context));
        // The second push replaces the first instead of joining it, so the count stays 300 and
        // does not become 600.
        ASSERT_TRUE(context.PushInput(big.m_context));
        EXPECT_EQ(context.m_pendingAudio.m_samplesCount, 300);
        context.TakePendingProperties();
        EXPECT_EQ(Samples(context.m_currentAudio, 0), Ramp(0.0f, 300));
    }

    TEST_F(FilterWorkerContextAudioTest, RejectedInputChangesNothing)
    {
        // A valid block is pending before the bad calls, so that a rejected call which cleared or
        // extended the run would be noticed.
        CInputBlock block(2, 64, 0.0f);
        ASSERT_TRUE(m_context.PushInput(block.m_context));

        // Three ways to have nothing to push: no inputs set, a sample count of 0, and a stream
        // list without channels. PushInput has to return false for them before it touches the
        // pending run.
        CProcessContext noInputs;
        noInputs.samplesCount = 64;
        CInputBlock empty(2, 64, 0.0f);
        empty.m_context.samplesCount = 0;
        CAudioStreams none(0);
        CProcessContext noChannels;
        noChannels.inputs = &none;
        noChannels.samplesCount = 64;
        for (const CProcessContext* rejected : {&noInputs, &empty.m_context, &noChannels})
            EXPECT_FALSE(m_context.PushInput(*rejected));
        // A silence of zero or negative length is refused as well. Accepting -5 would shorten the
        // 64 pending samples.
        EXPECT_FALSE(m_context.MarkSilence(0));
        EXPECT_FALSE(m_context.MarkSilence(-5));

        EXPECT_EQ(m_context.m_pendingAudio.m_samplesCount, 64);
        EXPECT_FALSE(m_context.m_pendingAudio.m_silent);
        m_context.TakePendingProperties();
        EXPECT_EQ(Samples(m_context.m_currentAudio, 0), Ramp(0.0f, 64));
    }

    TEST_F(FilterWorkerContextAudioTest, SilenceIsCountedAndDroppedByTheNextBlock)
    {
        CInputBlock before(2, 64, 500.0f);
        ASSERT_TRUE(m_context.PushInput(before.m_context));
        // Silence after real samples adds to the count, 64 + 256 = 320, but marks the whole
        // snapshot silent, including the samples pushed before it.
        ASSERT_TRUE(m_context.MarkSilence(256));
        m_context.TakePendingProperties();
        EXPECT_EQ(m_context.m_currentAudio.m_samplesCount, 64 + 256);
        EXPECT_TRUE(m_context.m_currentAudio.m_silent);
        // The emptied pending side starts out as silent; the next block has to clear the flag.
        EXPECT_TRUE(m_context.m_pendingAudio.m_silent);

        CInputBlock block(2, 128, 0.0f);
        // The 32 silent samples are thrown away when the block arrives: the count is 128, not 160,
        // and the ramp starts at offset 0.
        ASSERT_TRUE(m_context.MarkSilence(32));
        ASSERT_TRUE(m_context.PushInput(block.m_context));
        EXPECT_FALSE(m_context.m_pendingAudio.m_silent);
        EXPECT_EQ(m_context.m_pendingAudio.m_samplesCount, 128);
        m_context.TakePendingProperties();
        EXPECT_FALSE(m_context.m_currentAudio.m_silent);
        EXPECT_EQ(Samples(m_context.m_currentAudio, 0), Ramp(0.0f, 128));
    }

    TEST_F(FilterWorkerContextAudioTest, SilenceBeyondTheRoomIsGivenAsZerosAndNeverWraps)
    {
        // 3000 samples of silence exceed the 1024 reserved, so the streams have to be readable
        // beyond the room set up for them.
        ASSERT_TRUE(m_context.MarkSilence(3000));
        m_context.TakePendingProperties();
        ASSERT_EQ(m_context.m_currentAudio.m_samplesCount, 3000);
        EXPECT_TRUE(m_context.m_currentAudio.m_silent);
        for (int channel = 0; channel < 2; ++channel)
        {
            // Checks the 1976 samples behind the reserved room: a reader that ignores the silent
            // flag still has to find zeros there.
            const std::vector<float> samples = Samples(m_context.m_currentAudio, channel);
            EXPECT_EQ(std::vector<float>(samples.begin() + 1024, samples.end()), std::vector<float>(3000 - 1024, 0.0f));
        }

        // Two such marks add up to 4000000000, more than an int can hold. The count has to stop at
        // 2147483647, because a wrapped sum would turn negative.
        ASSERT_TRUE(m_context.MarkSilence(2000000000));
        ASSERT_TRUE(m_context.MarkSilence(2000000000));
        EXPECT_EQ(m_context.m_pendingAudio.m_samplesCount, 2147483647);
    }

    // Fixture for the property path. m_values plays the filter's own values on the audio thread,
    // with counts taken from the same filter as the context's snapshots so that the indexes match.
    class FilterWorkerContextPropertiesTest : public testing::Test
    {
    protected:
        FilterWorkerContextPropertiesTest()
        {
            m_context.SetupStreams(1, 64, 2);
            m_context.InitProperties(m_filter);
            m_values.SetCountsFromFilter(m_filter);
        }

        // Sets the value and its dirty flag together, since it is the flags that tell
        // SetPendingProperties what has changed.
        void SetParam(int index, double value)
        {
            m_values.GetParamsValues().SetValue(index, value);
            m_values.GetDirtyFlags(kParams).GetItem(index).SetDirty();
        }

        void SetName(const char* text)
        {
            auto* item = new CStringItem(text);
            m_values.GetStrings().SetValue(0, *item);
            // SetValue has taken its own reference, so the one from creation is given back and
            // m_values is left as the sole owner.
            item->Release();
            m_values.GetDirtyFlags(kStrings).GetItem(0).SetDirty();
        }

        CInputsFilter m_filter = MakeFilter();
        CFilterWorkerContext m_context;
        CFilterProperties m_values;
    };

    TEST_F(FilterWorkerContextPropertiesTest, InitPropertiesSizesBothSnapshots)
    {
        for (const CFilterProperties* snapshot : {&m_context.m_pendingProperties, &m_context.m_currentProperties})
        {
            EXPECT_EQ(snapshot->GetParamsValues().GetCount(), 2);
            EXPECT_EQ(snapshot->GetStrings().GetCount(), 1);
            EXPECT_EQ(snapshot->GetCurves().GetCount(), 0);
            EXPECT_FALSE(IsAnyPropertyDirty(*snapshot));
        }
        // The initial values must not count as a change, or the worker would be handed an update
        // that nobody posted.
        EXPECT_FALSE(m_context.HasPendingChanges());
    }

    TEST_F(FilterWorkerContextPropertiesTest, ChangedValuesTravelToTheWorkerOnce)
    {
        // Nothing is flagged yet, so there is nothing to hand over and the result is false.
        EXPECT_FALSE(m_context.SetPendingProperties(m_values));
        SetParam(1, 7.5);
        SetName("first");
        EXPECT_TRUE(m_context.SetPendingProperties(m_values));
        EXPECT_TRUE(m_context.HasPendingChanges());
        // The sender clears its flags after a post. The next post then carries parameter 0 alone
        // and has to be merged with what still waits, not replace it.
        m_values.ClearDirtyFlags();
        SetParam(0, 3.0);
        EXPECT_TRUE(m_context.SetPendingProperties(m_values));

        m_context.TakePendingProperties();
        // A reference, so the checks after the second take read the snapshot as it is then.
        const CFilterProperties& current = m_context.m_currentProperties;
        EXPECT_EQ(current.GetParamsValues().GetValue(0), 3.0);
        EXPECT_EQ(current.GetParamsValues().GetValue(1), 7.5);
        EXPECT_STREQ(current.GetStrings().GetValue(0).GetValue(), "first");
        EXPECT_TRUE(current.GetDirtyFlags(kParams).GetItem(0).IsDirty());
        // This flag comes from the first post. It has to survive the second one, in which
        // parameter 1 was no longer dirty.
        EXPECT_TRUE(current.GetDirtyFlags(kParams).GetItem(1).IsDirty());
        EXPECT_TRUE(current.GetDirtyFlags(kStrings).GetItem(0).IsDirty());
        EXPECT_FALSE(m_context.HasPendingChanges());

        // A take with nothing pending repeats the last values without flags.
        m_context.TakePendingProperties();
        EXPECT_EQ(current.GetParamsValues().GetValue(0), 3.0);
        EXPECT_EQ(current.GetParamsValues().GetValue(1), 7.5);
        EXPECT_STREQ(current.GetStrings().GetValue(0).GetValue(), "first");
        EXPECT_FALSE(IsAnyPropertyDirty(current));
        EXPECT_EQ(m_context.m_currentAudio.m_samplesCount, 0);
    }

    TEST_F(FilterWorkerContextPropertiesTest, ResetRequestsAreTakenOnce)
    {
        m_context.RequestReset();
        m_context.TakePendingProperties();
        EXPECT_TRUE(m_context.m_currentReset);
        // The second take finds no request and has to clear the flag; otherwise one request would
        // reset the worker on each later run.
        m_context.TakePendingProperties();
        EXPECT_FALSE(m_context.m_currentReset);
    }

    TEST_F(FilterWorkerContextPropertiesTest, TheWorkerLetsGoOfSharedItems)
    {
        SetName("shared");
        // The reference stays valid through the test because m_values keeps the item alive after
        // the worker has let go.
        IStringItem& item = m_values.GetStrings().GetValue(0);
        ASSERT_TRUE(m_context.SetPendingProperties(m_values));
        m_context.TakePendingProperties();
        // Three holders: m_values, the pending snapshot and the current one. Taking the properties
        // therefore shares the string item and leaves the pending side with its own reference.
        EXPECT_EQ(item.GetRefCount(), 3);
        m_context.ReleaseCurrentItems();
        EXPECT_EQ(item.GetRefCount(), 2);
        // The worker's slot can still be read, but no longer leads to the shared item: its count
        // is 0 while the shared one has 2.
        EXPECT_EQ(m_context.m_currentProperties.GetStrings().GetValue(0).GetRefCount(), 0);
    }

    // Release functions that record their order and whether the output lock is free meanwhile.
    struct CReleaseLog
    {
        CFilterWorkerContext* m_context = nullptr;
        std::vector<int> m_released;
        bool m_lockFree = true;
        // The id whose release defers a further object; -1 matches none of the ids used.
        int m_deferFrom = -1;
        int m_deferred = 100;
    };

    struct CReleased
    {
        CReleaseLog* m_log;
        int m_id;
    };

    // Release function for CReleased. It notes the id, checks the lock, may defer one more object
    // to test re-entry, and frees its argument last because the id and the log are read through
    // it.
    void ReleaseRecorded(void* object)
    {
        auto* released = static_cast<CReleased*>(object);
        CReleaseLog& log = *released->m_log;
        bool free = false;
        // The lock is tried from another thread, so the answer does not depend on how the lock
        // treats a thread that already holds it. The join makes the result ready before it is
        // read.
        std::thread([&] {
            free = log.m_context->m_outputLock.TryLock();
            if (free)
                log.m_context->m_outputLock.Unlock();
        }).join();
        log.m_lockFree = log.m_lockFree && free;
        log.m_released.push_back(released->m_id);
        if (released->m_id == log.m_deferFrom)
        {
            // The deferred list is shared state, so a release function that adds to it takes the
            // output lock like the other callers.
            Pellam::Core::CAutoLock lock(log.m_context->m_outputLock);
            log.m_context->DeferRelease(new CReleased{&log, log.m_deferred}, &ReleaseRecorded);
        }
        delete released;
    }

    TEST(FilterWorkerContextTest, DeferredObjectsAreReleasedInOrderWithoutTheLock)
    {
        CFilterWorkerContext context;
        CReleaseLog log;
        log.m_context = &context;
        // Releasing object 2 adds object 100 while the list is being worked through.
        log.m_deferFrom = 2;
        context.ReserveDeferred(8);
        {
            Pellam::Core::CAutoLock lock(context.m_outputLock);
            for (int id = 1; id <= 3; ++id)
                context.DeferRelease(new CReleased{&log, id}, &ReleaseRecorded);
        }
        context.ReleaseDeferred();
        EXPECT_EQ(log.m_released, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(log.m_lockFree);
        // Object 100 came in during the call and waits for the next one. One call thus handles
        // what was there when it began, and a release function that keeps deferring cannot hold it
        // forever.
        EXPECT_EQ(context.m_deferred.GetCount(), 1);

        context.ReleaseDeferred();
        EXPECT_EQ(log.m_released, (std::vector<int>{1, 2, 3, 100}));
        EXPECT_EQ(context.m_deferred.GetCount(), 0);
        // Emptying the list keeps its 8 reserved places, so later calls to DeferRelease need not
        // allocate.
        EXPECT_EQ(context.m_deferred.GetSize(), 8);
    }

    // The objects in the next test are ints on the stack, so their release function must not free
    // them.
    void Ignore(void*) {}

    TEST(FilterWorkerContextTest, TheDeferredListGrowsByOneOnlyWhenFull)
    {
        CFilterWorkerContext context;
        context.ReserveDeferred(8);
        EXPECT_EQ(context.m_deferred.GetSize(), 8);
        Pellam::Core::CAutoLock lock(context.m_outputLock);
        int objects[9] = {};
        {
            // Counts allocations for this scope alone: the first 8 objects fit the reserved places
            // and have to cost none.
            PellamTest::CAllocationCounter counter;
            for (int i = 0; i < 8; ++i)
                context.DeferRelease(&objects[i], &Ignore);
            EXPECT_EQ(counter.GetCount(), 0);
        }
        // The ninth object finds the list full. The size goes from 8 to 9, not to a doubled 16.
        context.DeferRelease(&objects[8], &Ignore);
        EXPECT_EQ(context.m_deferred.GetSize(), 9);
        EXPECT_EQ(context.m_deferred.GetCount(), 9);

        // Reserving never drops waiting objects; it may give back unused room.
        context.ReserveDeferred(4);
        // The request for 4 is below the 9 waiting objects, so the size stays 9. Once they are
        // released, the request for 2 can shrink the list.
        EXPECT_EQ(context.m_deferred.GetSize(), 9);
        EXPECT_EQ(context.m_deferred[8].m_object, &objects[8]);
        context.ReleaseDeferred();
        context.ReserveDeferred(2);
        EXPECT_EQ(context.m_deferred.GetSize(), 2);
        EXPECT_EQ(context.m_deferred.GetCount(), 0);
    }

    // Counts its runs and the thread they ran on; a waiter can block until a run has happened.
    class CRunRecorder
    {
    public:
        void Run()
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_runs;
            m_thread = std::this_thread::get_id();
            // Runs and thread id change under the mutex before the waiter is woken, so it sees
            // both values from the same run.
            m_ran.notify_all();
        }

        std::thread::id WaitForRun(int runs)
        {
            std::unique_lock<std::mutex> guard(m_mutex);
            // Waiting on the run count also covers a run that finished before the wait began, and
            // wake-ups without a run.
            m_ran.wait(guard, [&] { return m_runs >= runs; });
            return m_thread;
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_ran;
        int m_runs = 0;
        std::thread::id m_thread;
    };

    TEST(FilterWorkerContextTest, TheTaskIsCreatedOnceAndRunsOnThePool)
    {
        CRunRecorder recorder;
        // Declared before the context and so destroyed after it; the task can still refer to the
        // command until the context is gone.
        Pellam::Core::TCommand<CRunRecorder> command(&recorder, &CRunRecorder::Run);
        CFilterWorkerContext context;
        // A null command has to be ignored without creating a task.
        context.CreateWorkerTask(nullptr);
        EXPECT_EQ(context.m_task, nullptr);
        context.CreateWorkerTask(&command);
        Pellam::System::IPoolWorkerTask* task = context.m_task;
        ASSERT_NE(task, nullptr);
        // A second call keeps the existing task; replacing it would leave the pointer held in task
        // dangling.
        context.CreateWorkerTask(&command);
        EXPECT_EQ(context.m_task, task);

        task->Trigger();
        // A different thread id shows that Trigger passes the run to the pool and does not call
        // the command itself.
        EXPECT_NE(recorder.WaitForRun(1), std::this_thread::get_id());
        context.ReleaseWorkerTask();
        EXPECT_EQ(context.m_task, nullptr);
        context.CreateWorkerTask(&command);
        EXPECT_NE(context.m_task, nullptr);
        // The destructor deletes it.
    }

    TEST_F(FilterWorkerContextPropertiesTest, TheAudioThreadSideAllocatesNothing)
    {
        CRunRecorder recorder;
        Pellam::Core::TCommand<CRunRecorder> command(&recorder, &CRunRecorder::Run);
        m_context.CreateWorkerTask(&command);
        ASSERT_NE(m_context.m_task, nullptr);
        CInputBlock block(1, 64, 0.0f);
        // The string item is allocated here, before counting starts. In the loop it is merely
        // shared.
        SetName("steady");

        PellamTest::CAllocationCounter counter;
        for (int i = 0; i < 8; ++i)
        {
            SetParam(i % 2, i);
            EXPECT_TRUE(m_context.SetPendingProperties(m_values));
            m_context.HasPendingChanges();
            // Rounds 2 and 5 post silence and the others a block, so the count covers appending,
            // silence after audio and the restart of a run after silence.
            if (i % 3 == 2)
                m_context.MarkSilence(64);
            else
                m_context.PushInput(block.m_context);
            if (i == 5)
                m_context.RequestReset();
            m_context.m_task->Trigger();
        }
        EXPECT_EQ(counter.GetCount(), 0);
        // The command dies with this body, before the fixture's context.
        m_context.ReleaseWorkerTask();
    }

    // The module's side of a worker: every run takes what is pending, checks it, publishes a result under the
    // output lock and defers the release of the result it replaces.
    class CWorkerModule
    {
    public:
        static constexpr int kBlockSize = 32;

        struct CResult
        {
            int m_lastBlock;
        };

        CWorkerModule()
        {
            m_context.SetupStreams(2, kBlockSize, 4);
            m_context.InitProperties(m_filter);
            m_context.ReserveDeferred(4);
            // The task comes last: once it exists it can be triggered, and a run needs the
            // streams, property counts and deferred places prepared above.
            m_context.CreateWorkerTask(&m_command);
        }

        ~CWorkerModule()
        {
            // The task goes first, so that no run can still replace m_result while it is deleted.
            // The last result was not deferred and is therefore not counted in s_released.
            m_context.ReleaseWorkerTask();
            delete m_result;
        }

        static void DeleteResult(void* result)
        {
            delete static_cast<CResult*>(result);
            ++s_released;
        }

        void Run()
        {
            m_context.TakePendingProperties();
            ++m_runs;
            if (m_context.m_currentReset)
                ++m_resets;
            const CFilterProperties& properties = m_context.m_currentProperties;
            const double block = properties.GetParamsValues().GetValue(0);
            // Runs may skip values or see one twice, as several posts can merge into one take, but
            // a later take must not bring back an older value.
            if (block < m_lastParam)
                m_faults.push_back("parameter went back");
            m_lastParam = block;
            const char* name = properties.GetStrings().GetValue(0).GetValue();
            // Block 0 sets a name before the first trigger, so even the first run must not see the
            // filter's initial string.
            if (std::strncmp(name, "name", 4) != 0)
                m_faults.push_back("bad name");
            // Copied into a std::string, because the item behind the pointer is let go at the end
            // of this run.
            m_lastName = name;

            const CFilterWorkerContext::CAudioSnapshot& audio = m_context.m_currentAudio;
            if (!audio.m_silent && audio.m_samplesCount > 0)
            {
                // Whole blocks in a row, each holding its index, all after those seen before.
                if (audio.m_samplesCount % kBlockSize != 0)
                    m_faults.push_back("partial block");
                const float* left = audio.m_streams.m_Elements[0].GetData();
                const float* right = audio.m_streams.m_Elements[1].GetData();
                // The samples of a block hold its index on the left and the negated index on the
                // right, so one sample tells which block it came from.
                const int first = static_cast<int>(left[0]);
                if (first <= m_lastBlock)
                    m_faults.push_back("old audio");
                for (int i = 0; i < audio.m_samplesCount; ++i)
                {
                    // If the run starts with block 40, sample 70 belongs to block 40 + 70 / 32 =
                    // 42. Block 10 is posted as silence, so blocks 9 and 11 must not end up side
                    // by side in one run.
                    const float expected = static_cast<float>(first + i / kBlockSize);
                    if (left[i] != expected || right[i] != -expected)
                    {
                        m_faults.push_back("torn audio");
                        break;
                    }
                }
                // 96 samples starting with block 40 end with block 40 + 3 - 1 = 42.
                m_lastBlock = first + audio.m_samplesCount / kBlockSize - 1;
                m_samples += audio.m_samplesCount;
            }

            // Allocated before the lock is taken, so the lock covers just the pointer swap and the
            // entry in the deferred list.
            auto* result = new CResult{m_lastBlock};
            {
                Pellam::Core::CAutoLock lock(m_context.m_outputLock);
                CResult* old = m_result;
                m_result = result;
                if (old != nullptr)
                    m_context.DeferRelease(old, &DeleteResult);
            }
            m_context.ReleaseCurrentItems();
            // Runs after the lock is given up. The old result was unlinked under that lock and
            // ReadResult reads under it too, so no reader can still be using what is deleted here.
            m_context.ReleaseDeferred();
        }

        // What the interface thread reads.
        int ReadResult()
        {
            // The lock is held until m_lastBlock has been copied out, because the worker may
            // replace and delete the result right afterwards. -1 means that no run has published
            // yet.
            Pellam::Core::CAutoLock lock(m_context.m_outputLock);
            return m_result != nullptr ? m_result->m_lastBlock : -1;
        }

        // Static because DeleteResult gets just the object, not the module; the test sets it back
        // to 0 at its start.
        static std::atomic<int> s_released;

        CInputsFilter m_filter = MakeFilter();
        CFilterWorkerContext m_context;
        // Bound to this object's address, so a module must not be copied or moved.
        Pellam::Core::TCommand<CWorkerModule> m_command{this, &CWorkerModule::Run};
        // Published result, guarded by m_outputLock while the worker task exists.
        CResult* m_result = nullptr;
        // The worker's own.
        int m_runs = 0;
        int m_resets = 0;
        int m_lastBlock = -1;
        double m_lastParam = 0.0;
        long long m_samples = 0;
        std::string m_lastName;
        std::vector<std::string> m_faults;
    };

    std::atomic<int> CWorkerModule::s_released{0};

    // The audio thread posts blocks, values, silences and resets while the worker takes them and the interface
    // thread reads the published results. Run under ThreadSanitizer too.
    TEST(FilterWorkerContextThreadsTest, AudioThreadWorkerAndInterfaceThreadShareTheContext)
    {
        constexpr int kBlocks = 3000;
        CWorkerModule::s_released = 0;
        CWorkerModule module;
        std::atomic<bool> done{false};
        int resetsRequested = 0;

        std::thread audio([&] {
            // Belongs to the audio thread alone. The other threads see its content through the
            // context.
            CFilterProperties values;
            values.SetCountsFromFilter(module.m_filter);
            CInputBlock input(2, CWorkerModule::kBlockSize, 0.0f);
            for (int block = 0; block < kBlocks; ++block)
            {
                values.GetParamsValues().SetValue(0, block);
                values.GetDirtyFlags(kParams).GetItem(0).SetDirty();
                // A new name comes with blocks 0, 16, 32 and so on. The last multiple of 16 below
                // 3000 is 2992, which gives the name expected at the end.
                if (block % 16 == 0)
                {
                    auto* item = new CStringItem(("name" + std::to_string(block)).c_str());
                    values.GetStrings().SetValue(0, *item);
                    item->Release();
                    values.GetDirtyFlags(kStrings).GetItem(0).SetDirty();
                }
                bool changed = module.m_context.SetPendingProperties(values);
                values.ClearDirtyFlags();
                if (block % 11 == 10)
                    changed = module.m_context.MarkSilence(CWorkerModule::kBlockSize) || changed;
                else
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < CWorkerModule::kBlockSize; ++i)
                            input.m_streams.m_streams[c].m_buffer[i] = c == 0 ? block : -block;
                    // The call stands to the left of ||, here and for the silence above, so it
                    // runs even if changed is already true. The other way round, the audio would
                    // be skipped whenever a property had changed.
                    changed = module.m_context.PushInput(input.m_context) || changed;
                }
                if (block % 97 == 0)
                {
                    module.m_context.RequestReset();
                    ++resetsRequested;
                    changed = true;
                }
                if (changed)
                    module.m_context.m_task->Trigger();
            }
            done = true;
        });

        int lastSeen = -1;
        bool monotonic = true;
        while (!done)
        {
            const int seen = module.ReadResult();
            // The worker's block index does not go down, so a smaller value after a larger one
            // would mean that an older result was read.
            monotonic = monotonic && seen >= lastSeen;
            lastSeen = seen;
        }
        audio.join();

        // Once the task is gone nothing runs concurrently: one last run takes what is still pending.
        module.m_context.ReleaseWorkerTask();
        // Runs on the test thread and collects posts that no earlier run has taken, which makes
        // the final values below certain whatever the timing was.
        module.Run();
        EXPECT_TRUE(monotonic);
        EXPECT_EQ(module.m_faults, std::vector<std::string>());
        EXPECT_EQ(module.m_lastParam, kBlocks - 1);
        EXPECT_EQ(module.m_lastName, "name2992");
        // Requests made before the same take merge into one reset, so there may be fewer resets
        // than requests. Block 0 asks for one, so there is at least one.
        EXPECT_LE(module.m_resets, resetsRequested);
        EXPECT_GE(module.m_resets, 1);
        // Block 2999 is audio, since 2999 % 11 is 7, so the last index seen has to be that of the
        // last block.
        EXPECT_EQ(module.m_lastBlock, kBlocks - 1);
        EXPECT_GT(module.m_samples, 0);
        // Each run publishes one result and releases the one it replaced. The first run replaces
        // nothing and the last result is still published, so 5 runs would give 4 releases.
        EXPECT_EQ(CWorkerModule::s_released.load(), module.m_runs - 1);
    }
} // namespace FilterWorkerContextTest
