// The thread-crossing proxies of an object's value serialization, description and value-changed event, between a
// source thread (a run-loop thread of its own, which owns the object) and the interface thread (the test's own
// run loop, pumped by hand on the virtual clock).

#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CConstObjectInfoProxy.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CValueChangedEventProviderMTProxy.h"
#include "Pellam/DataModel/CValueDeSerializeProxy.h"
#include "Pellam/DataModel/CValueSerializableProxy.h"
#include "Pellam/DataModel/CValueSerializeProxy.h"
#include "Pellam/DataModel/ModelValueSerializer.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/IReadDataHolder.h"
#include "Pellam/Serialization/IWriteDataHolder.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ValueInfoEventMTProxiesTest
{
    using DescriptionTest::CTestMetadata;
    using Pellam::DataModel::CConstObjectInfoProxy;
    using Pellam::DataModel::CObjectInfo;
    using Pellam::DataModel::CValueChangedEventProviderMTProxy;
    using Pellam::DataModel::CValueDeSerializeProxy;
    using Pellam::DataModel::CValueSerializableProxy;
    using Pellam::DataModel::CValueSerializeProxy;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::ModelValueDeSerializer;
    using Pellam::DataModel::ModelValueSerializer;
    using Pellam::DataModel::Objects::CMTCaptureParam;
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::Platform::RunLoop::CRunLoop;
    using Pellam::Platform::RunLoop::CRunLoopThread;
    using Pellam::Platform::RunLoop::CVirtualClock;
    using Pellam::Serialization::IReadDataHolder;
    using Pellam::Serialization::IValueDeSerialize;
    using Pellam::Serialization::IValueSerialize;
    using Pellam::Serialization::IWriteDataHolder;
    using PellamTest::CCountingCommand;

    // The source thread's invoker, counting the synchronous crossings made through it.
    class CCountingInvoker : public Pellam::System::IThreadInvoker
    {
    public:
        // Keeps a reference, so the wrapped invoker has to outlive this one.
        explicit CCountingInvoker(IThreadInvoker& invoker) : m_invoker(invoker) {}

        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            // Counted before the call is passed on, so a crossing that the stopped thread refuses
            // is counted as well.
            ++m_syncCalls;
            return m_invoker.SyncInvoke(command, ownership);
        }
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            // Posts are passed on uncounted: the tests measure how often a caller has to wait for
            // the source thread.
            return m_invoker.AsyncInvoke(command, ownership);
        }
        bool IsInvokerThread() override { return m_invoker.IsInvokerThread(); }

        // The crossings since the last call.
        int Take() { return m_syncCalls.exchange(0); }

    private:
        IThreadInvoker& m_invoker;
        // Atomic because crossings can be started from several threads at once, as in the test
        // with two callers.
        std::atomic<int> m_syncCalls{0};
    };

    // Sets up the two threads. The source thread's loop runs by itself, while the interface loop
    // belongs to the test's thread and runs nothing until Pump is called. Posts to the interface
    // thread therefore stay queued between pumps, and a test can check the moment at which a
    // change has been made but not yet announced.
    class ThreadCrossingProxies : public ::testing::Test
    {
    protected:
        // Runs body on the source thread and returns once it has run.
        void OnSource(std::function<void()> body)
        {
            // The crossing is synchronous, so a body may refer to the caller's local variables.
            // The command is created here and handed over, with 1 as the ownership argument. A
            // failed assertion leaves this helper but does not stop the test that called it.
            ASSERT_TRUE(m_sourceThreadInvoker.SyncInvoke(new CCountingCommand(std::move(body)), 1));
        }
        bool OnSourceThread() { return m_sourceThread.GetRunLoop().IsCurrentThread(); }
        bool OnInterfaceThread() const { return m_interfaceLoop.IsCurrentThread(); }
        // Runs what was posted to the interface thread; the number of posts that ran.
        int Pump() { return m_interfaceLoop.RunUntilIdle(); }

        // Counts the notifications of an event and where they ran.
        struct CThreadLog
        {
            // The counters are atomic because a listener may run on the source thread while the
            // test's thread reads them.
            std::atomic<int> m_onInterface{0};
            std::atomic<int> m_onSource{0};
            std::atomic<int> m_elsewhere{0};

            // Adds three separate reads, so the sum is exact once no notification is running, for
            // example after OnSource or Pump has returned.
            int Total() const { return m_onInterface + m_onSource + m_elsewhere; }
        };

        // The returned command copies the body but refers to the log, so the log has to outlive
        // the listener.
        std::unique_ptr<CCountingCommand> NewListener(CThreadLog& log, std::function<void()> body = {})
        {
            return std::make_unique<CCountingCommand>([this, &log, body] {
                if (OnInterfaceThread())
                    ++log.m_onInterface;
                else if (OnSourceThread())
                    ++log.m_onSource;
                else
                    ++log.m_elsewhere;
                // The default body is empty, and calling an empty std::function would throw.
                if (body)
                    body();
            });
        }

        // The clock outlives the loops; the invokers go before the threads they stand for.
        CVirtualClock m_clock;
        CRunLoop m_interfaceLoop;
        CRunLoopThread m_sourceThread;
        COSXThreadInvoker m_interfaceInvoker{&m_interfaceLoop};
        COSXThreadInvoker m_sourceThreadInvoker{&m_sourceThread.GetRunLoop()};
        // Wraps the invoker declared just above and so has to stay below it. The proxies are given
        // this one, while OnSource uses the wrapped invoker directly; a test's own trips to the
        // source thread therefore never show up in Take.
        CCountingInvoker m_sourceInvoker{m_sourceThreadInvoker};
    };

    // ---- Value serialization ------------------------------------------------------------------------------

    // Remembers the one number written to it.
    class CNumberHolder : public IWriteDataHolder
    {
    public:
        bool WriteBool(const bool&) override { return Fail(); }
        bool WriteInt32(const std::int32_t&) override { return Fail(); }
        bool WriteInt64(const std::int64_t&) override { return Fail(); }
        bool WriteFloat(const float&) override { return Fail(); }
        bool WriteDouble(const double& value) override
        {
            m_written.push_back(value);
            return true;
        }
        bool WriteString(const char*) override { return Fail(); }
        bool WriteBytes(const void*, std::int32_t) override { return Fail(); }
        bool WriteObject(const Pellam::Serialization::ISerialize&) override { return Fail(); }

        // Holds the numbers in order of arrival, without a lock: through a proxy the write happens
        // on the source thread, but during a synchronous crossing, while the caller that owns the
        // holder waits.
        std::vector<double> m_written;

    private:
        static bool Fail()
        {
            // Marks the test as failed without ending it, and the false returned next tells the
            // serializer that its write was refused.
            ADD_FAILURE() << "not a number";
            return false;
        }
    };

    // Hands out one number.
    class CNumberSource : public IReadDataHolder
    {
    public:
        explicit CNumberSource(double value) : m_value(value) {}

        bool IsIncremental() const override { return false; }
        bool ReadBool(bool&) const override { return false; }
        bool ReadInt32(std::int32_t&) const override { return false; }
        bool ReadInt64(std::int64_t&) const override { return false; }
        bool ReadFloat(float&) const override { return false; }
        // Reading uses nothing up: each call hands out the same number. The readers of other types
        // answer false and leave their argument untouched.
        bool ReadDouble(double& value) const override
        {
            value = m_value;
            return true;
        }
        bool ReadString(char*&) const override { return false; }
        bool ReadBytes(void*&, std::int32_t&) const override { return false; }
        bool ReadBytes(void*&, std::uint32_t&) const override { return false; }
        bool ReadObject(Pellam::Serialization::IDeSerialize&) const override { return false; }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

    private:
        double m_value;
    };

    // Writes its number and reads a number back, answering what the test says, and tells on which thread.
    class CNumberSerializable : public Pellam::Serialization::IValueSerializable
    {
    public:
        // The callback is asked inside each operation, on whatever thread that runs, so the object
        // itself can tell whether a proxy brought the call to the right place.
        explicit CNumberSerializable(std::function<bool()> onSourceThread) : m_onSourceThread(std::move(onSourceThread))
        {}

        bool SerializeValueTo(IWriteDataHolder& holder) const override
        {
            ++m_writes;
            if (!m_onSourceThread())
                ++m_offThread;
            // The write stands first, so the number reaches the holder even when m_result is
            // false. Swapped, the short-circuit would skip the write, and the test would find an
            // empty holder in its second pass.
            return holder.WriteDouble(m_value) && m_result;
        }
        bool DeSerializeValueFrom(const IReadDataHolder& holder) override
        {
            ++m_reads;
            if (!m_onSourceThread())
                ++m_offThread;
            // Here too the number is taken over before the prepared answer is mixed in, so a call
            // that returns false has still changed m_value.
            return holder.ReadDouble(m_value) && m_result;
        }

        double m_value = 2.5;
        bool m_result = true;
        // Mutable because SerializeValueTo is const and still has to count its calls.
        mutable std::atomic<int> m_writes{0};
        std::atomic<int> m_reads{0};
        mutable std::atomic<int> m_offThread{0};

    private:
        std::function<bool()> m_onSourceThread;
    };

    // Run with both answers, so that the proxies are seen to return the object's own result and
    // not merely whether the crossing worked. In the false pass the numbers still travel; just the
    // answer differs.
    TEST_F(ThreadCrossingProxies, ValueProxiesRunTheObjectsOwnOperationsOnItsThread)
    {
        for (const bool result : {true, false})
        {
            CNumberSerializable object([this] { return OnSourceThread(); });
            object.m_result = result;
            const CValueSerializeProxy writer(object, &m_sourceInvoker);
            CValueDeSerializeProxy reader(object, &m_sourceInvoker);
            const CValueSerializableProxy both(object, &m_sourceInvoker);

            CNumberHolder out;
            EXPECT_EQ(writer.SerializeValueTo(out), result);
            // The combined proxy both reads and writes; the cast picks its writing interface. Both
            // writers put their 2.5 in the same holder, hence the two entries below.
            EXPECT_EQ(static_cast<const IValueSerialize&>(both).SerializeValueTo(out), result);
            EXPECT_EQ(out.m_written, (std::vector<double>{2.5, 2.5})) << "written here, in the caller's holder";

            EXPECT_EQ(reader.DeSerializeValueFrom(CNumberSource(7.0)), result);
            EXPECT_EQ(object.m_value, 7.0);
            // A number other than the 7 read before, so that the 8 proves this second call arrived
            // as well.
            EXPECT_EQ(const_cast<CValueSerializableProxy&>(both).DeSerializeValueFrom(CNumberSource(8.0)), result);
            EXPECT_EQ(object.m_value, 8.0);

            EXPECT_EQ(object.m_writes, 2);
            EXPECT_EQ(object.m_reads, 2);
            EXPECT_EQ(object.m_offThread, 0);
            // Two writes and two reads make four. Building the three proxies crosses nothing, and
            // taking the count resets it for the next pass.
            EXPECT_EQ(m_sourceInvoker.Take(), 4) << "one crossing per call";
        }
    }

    // Through the proxy, a parameter writes exactly what its own serializer writes, and reads a value back on
    // its own thread; the change then reaches the interface thread once, through the value-changed proxy.
    TEST_F(ThreadCrossingProxies, AParameterRoundTripsThroughTheProxies)
    {
        CMTCaptureParam param;
        param.GetWritableInfo().SetMax(10.0);
        // Set before the change proxy exists, so this change is not among the notifications
        // counted later.
        param.SetValue(3.25);
        ModelValueDeSerializer<ICaptureParam> own(&param);
        const CValueSerializableProxy proxy(own, &m_sourceInvoker);
        CValueChangedEventProviderMTProxy changes(param, &m_interfaceInvoker, &m_sourceInvoker);
        CThreadLog log;
        auto listener = NewListener(log);
        changes.GetValueChangedEvent().AddListener(*listener);

        // The same value is written once directly and once through the proxy, into separate data
        // objects under the same name, so that the two results can be compared.
        Pellam::Serialization::CMemDataObject direct;
        Pellam::Serialization::CMemDataObject crossed;
        {
            Pellam::Serialization::CWriteDataStreamAttribute holder(direct, "value");
            ASSERT_TRUE(own.SerializeValueTo(holder));
        }
        {
            Pellam::Serialization::CWriteDataStreamAttribute holder(crossed, "value");
            ASSERT_TRUE(static_cast<const IValueSerialize&>(proxy).SerializeValueTo(holder));
        }
        double directValue = 0.0;
        double crossedValue = 0.0;
        ASSERT_TRUE(direct.ReadDouble("value", directValue));
        ASSERT_TRUE(crossed.ReadDouble("value", crossedValue));
        EXPECT_EQ(crossedValue, directValue);
        EXPECT_EQ(crossedValue, 3.25);

        Pellam::Serialization::CMemDataObject stored;
        // 12 lies above the maximum of 10. The parameter goes from 3.25 to 10, which is one change
        // and so one post, and the deserializer still reports success.
        ASSERT_TRUE(stored.WriteDouble("value", 12.0));
        const Pellam::Serialization::CReadDataStreamAttribute in(stored, "value");
        EXPECT_TRUE(const_cast<CValueSerializableProxy&>(proxy).DeSerializeValueFrom(in));
        EXPECT_EQ(param.GetValue(), 10.0) << "the parameter clamped what it read";
        EXPECT_EQ(log.Total(), 0) << "the object fired on its own thread; nothing has reached here yet";
        EXPECT_EQ(Pump(), 1);
        EXPECT_EQ(log.m_onInterface, 1);
        EXPECT_EQ(log.Total(), 1);
        // The listener is declared after the proxy and would be destroyed first, so it has to
        // leave the event by hand.
        changes.GetValueChangedEvent().RemoveListener(*listener);
    }

    TEST_F(ThreadCrossingProxies, ValueProxiesOfAStoppedThreadFailWithoutTouchingTheObject)
    {
        // The thread question is answered with a constant, since no operation is expected to reach
        // this object at all.
        CNumberSerializable object([] { return true; });
        const CValueSerializeProxy writer(object, &m_sourceInvoker);
        CValueDeSerializeProxy reader(object, &m_sourceInvoker);
        m_sourceThread.Stop();
        CNumberHolder out;
        // A crossing that cannot be made gives false, the same answer as an object that refuses.
        // The zero counts below are what tells the two apart.
        EXPECT_FALSE(writer.SerializeValueTo(out));
        EXPECT_FALSE(reader.DeSerializeValueFrom(CNumberSource(1.0)));
        EXPECT_EQ(object.m_writes, 0);
        EXPECT_EQ(object.m_reads, 0);
        EXPECT_TRUE(out.m_written.empty());
    }

    // Each call carries its own holder and result: two threads using one proxy never see each other's.
    TEST_F(ThreadCrossingProxies, ValueProxyCallersOnTwoThreadsKeepTheirOwnResults)
    {
        // Answers true for the holder of the first thread and false for the other's.
        class CPicky : public IValueSerialize
        {
        public:
            bool SerializeValueTo(IWriteDataHolder& holder) const override
            {
                holder.WriteDouble(1.0);
                // Compares addresses: the object has to be handed the caller's own holder, not a
                // substitute, for the answer to be right.
                return &holder == m_accepted;
            }
            const IWriteDataHolder* m_accepted = nullptr;
        };
        constexpr int kCalls = 200;
        CPicky object;
        CNumberHolder accepted;
        CNumberHolder refused;
        // Set before either thread starts and not changed afterwards, so it can be read on the
        // source thread without a lock.
        object.m_accepted = &accepted;
        const CValueSerializeProxy proxy(object, &m_sourceInvoker);
        std::atomic<int> wrong{0};
        // Both threads wait on the same proxy at the same time. If it kept the holder or the
        // result in a member, one caller could overwrite the other's, which would show as a wrong
        // answer or as a holder without exactly 200 entries.
        std::thread first([&] {
            for (int i = 0; i < kCalls; ++i)
                if (!proxy.SerializeValueTo(accepted))
                    ++wrong;
        });
        std::thread second([&] {
            for (int i = 0; i < kCalls; ++i)
                if (proxy.SerializeValueTo(refused))
                    ++wrong;
        });
        first.join();
        second.join();
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(accepted.m_written.size(), static_cast<std::size_t>(kCalls));
        EXPECT_EQ(refused.m_written.size(), static_cast<std::size_t>(kCalls));
    }

    // ---- Description ----------------------------------------------------------------------------------------

    class InfoProxy : public ThreadCrossingProxies
    {
    protected:
        // The metadata's address is passed on, so m_metadata is declared before m_source: it is
        // built first and destroyed last.
        InfoProxy() : m_source("gain", "the band's gain", &m_metadata) {}

        void Rename(const char* name)
        {
            // Returns after the source has notified its listeners, so the proxy has already been
            // told when the caller goes on. The announcement may still be waiting in the interface
            // loop.
            OnSource([this, name] { m_source.SetName(name); });
        }

        CTestMetadata m_metadata{1};
        // Belongs to the source thread from here on: changed only through OnSource.
        CObjectInfo m_source;
    };

    TEST_F(InfoProxy, CopiesTheTextsAndSharesTheMetadata)
    {
        const CConstObjectInfoProxy proxy(m_source, &m_interfaceInvoker, &m_sourceInvoker);
        EXPECT_EQ(m_sourceInvoker.Take(), 1) << "one crossing to connect and copy";
        EXPECT_STREQ(proxy.GetName(), "gain");
        EXPECT_STREQ(proxy.GetDescription(), "the band's gain");
        EXPECT_NE(proxy.GetName(), m_source.GetName()) << "a copy of its own";
        ASSERT_NE(proxy.GetMetadata(), nullptr);
        EXPECT_EQ(proxy.GetMetadata(), m_source.GetMetadata()) << "the source's own metadata, not a clone";
        EXPECT_EQ(m_sourceInvoker.Take(), 0) << "fresh copies are read without crossing";
    }

    // A change is announced once on the interface thread when its loop runs; the texts are fetched, by one
    // synchronous crossing, at the first read after it.
    TEST_F(InfoProxy, AChangeIsAnnouncedOnTheInterfaceThreadAndFetchedOnRead)
    {
        CConstObjectInfoProxy proxy(m_source, &m_interfaceInvoker, &m_sourceInvoker);
        CThreadLog log;
        auto listener = NewListener(log);
        proxy.GetEventProvider().AddListener(*listener);
        // Throws away the crossing made by the constructor, so that the counts below start at
        // zero.
        m_sourceInvoker.Take();

        Rename("drive");
        EXPECT_EQ(log.Total(), 0);
        EXPECT_EQ(Pump(), 1);
        EXPECT_EQ(log.m_onInterface, 1);
        EXPECT_EQ(log.Total(), 1);
        EXPECT_EQ(m_sourceInvoker.Take(), 0) << "announcing fetches nothing";

        EXPECT_STREQ(proxy.GetName(), "drive");
        EXPECT_EQ(m_sourceInvoker.Take(), 1);
        // The read of the name fetched both texts together, so neither this one nor the repeated
        // name needs another crossing.
        EXPECT_STREQ(proxy.GetDescription(), "the band's gain");
        EXPECT_STREQ(proxy.GetName(), "drive");
        EXPECT_EQ(m_sourceInvoker.Take(), 0);
        proxy.GetEventProvider().RemoveListener(*listener);
    }

    // Every change posts its own announcement; one that finds the texts fetched already announces nothing.
    TEST_F(InfoProxy, StaleFlagsMergeTheAnnouncements)
    {
        struct Case
        {
            const char* name;
            bool readInListener;
            bool readBeforePump;
            int notifications;
        };
        // Two changes always make two posts; what varies is when the proxy is read. A listener
        // that reads during the first post refreshes the copies, so the second post finds nothing
        // stale and one notification remains. With no read the copies stay stale and both posts
        // announce. A read before the pump leaves neither post anything to announce.
        const Case cases[] = {
            {"a listener that reads", true, false, 1},
            {"a listener that does not read", false, false, 2},
            {"a read before the loop runs", false, true, 0},
        };
        for (const Case& c : cases)
        {
            CConstObjectInfoProxy proxy(m_source, &m_interfaceInvoker, &m_sourceInvoker);
            CThreadLog log;
            std::vector<std::string> seen;
            auto listener = NewListener(log, [&] {
                if (c.readInListener)
                    seen.emplace_back(proxy.GetName());
            });
            proxy.GetEventProvider().AddListener(*listener);

            OnSource([this] {
                m_source.SetName("first");
                m_source.SetDescription("second");
            });
            if (c.readBeforePump)
            {
                // Both changes have already been made, so this one read brings the new name and
                // the new description.
                EXPECT_STREQ(proxy.GetName(), "first") << c.name;
            }
            EXPECT_EQ(Pump(), 2) << c.name << ": one post per change";
            EXPECT_EQ(log.m_onInterface, c.notifications) << c.name;
            EXPECT_EQ(log.Total(), c.notifications) << c.name;
            if (c.readInListener)
            {
                EXPECT_EQ(seen, std::vector<std::string>{"first"}) << c.name;
            }
            EXPECT_STREQ(proxy.GetDescription(), "second") << c.name;
            proxy.GetEventProvider().RemoveListener(*listener);
            // The source is shared by the cases, so its texts are put back for the next one. The
            // proxy is still attached and queues two more posts, which the pump after this has to
            // clear; left in the queue, they would be added to the 2 posts the next case expects.
            OnSource([this] {
                m_source.SetName("gain");
                m_source.SetDescription("the band's gain");
            });
            Pump();
        }
    }

    TEST_F(InfoProxy, WithoutANotifyInvokerTheSourceThreadAnnouncesAtOnce)
    {
        // A null notify invoker means there is no loop to post to: the listener runs inside
        // SetName, before Rename returns, and the interface loop stays empty.
        CConstObjectInfoProxy proxy(m_source, nullptr, &m_sourceInvoker);
        CThreadLog log;
        auto listener = NewListener(log);
        proxy.GetEventProvider().AddListener(*listener);
        Rename("drive");
        EXPECT_EQ(log.m_onSource, 1) << "announced inside the change, on the source's thread";
        EXPECT_EQ(log.Total(), 1);
        EXPECT_EQ(Pump(), 0);
        EXPECT_STREQ(proxy.GetName(), "drive");
        proxy.GetEventProvider().RemoveListener(*listener);
    }

    // Reading the metadata fetches nothing: until a text is read, it is what the last fetch found.
    TEST_F(InfoProxy, MetadataIsThatOfTheLastFetch)
    {
        CTestMetadata other(2);
        const CConstObjectInfoProxy proxy(m_source, &m_interfaceInvoker, &m_sourceInvoker);
        const auto* before = m_source.GetMetadata();
        OnSource([&] { m_source.SetMetadataPointer(&other, false); });
        // The change is already known to the proxy, but GetMetadata does not fetch, so the old
        // pointer is still returned. The read of the name in the next step is what brings the new
        // one.
        EXPECT_EQ(proxy.GetMetadata(), before);
        EXPECT_STREQ(proxy.GetName(), "gain");
        EXPECT_EQ(proxy.GetMetadata(), &other);
        Pump();
        // Also takes the local metadata object off the source, which lives in the fixture and
        // outlasts this test body.
        OnSource([&] { m_source.SetMetadataPointer(nullptr, false); });
        // The text itself is of no interest; the read is needed to make the proxy fetch, after
        // which its metadata is null.
        static_cast<void>(proxy.GetDescription());
        EXPECT_EQ(proxy.GetMetadata(), nullptr);
    }

    // Announcements still queued when the proxy goes reach nothing, and the source no longer calls it.
    TEST_F(InfoProxy, AnnouncementsPendingWhenTheProxyGoesRunNothing)
    {
        // Taken as a baseline before the listener is made, because the listener is a counting
        // command as well. That accounts for the plus one at the end: the commands sent by Rename
        // have to be gone by then.
        const int liveCommands = CCountingCommand::s_Live;
        CThreadLog log;
        auto listener = NewListener(log);
        auto proxy = std::make_unique<CConstObjectInfoProxy>(m_source, &m_interfaceInvoker, &m_sourceInvoker);
        proxy->GetEventProvider().AddListener(*listener);
        Rename("drive");
        Rename("trim");
        // Two announcements are queued at this point and refer to a proxy that is now gone, so
        // they must be able to tell that without touching it.
        proxy.reset();
        EXPECT_EQ(Pump(), 2) << "the posts are still delivered";
        EXPECT_EQ(log.Total(), 0) << "but do nothing";
        Rename("level");
        EXPECT_EQ(Pump(), 0) << "the proxy left the source";
        EXPECT_EQ(CCountingCommand::s_Live, liveCommands + 1) << "only the listener is left";
    }

    TEST_F(InfoProxy, ASourceThreadThatStoppedIsLeftCleanly)
    {
        {
            CConstObjectInfoProxy proxy(m_source, &m_interfaceInvoker, &m_sourceInvoker);
            // Stopped while the proxy is alive, so its destructor finds no source thread to cross
            // to and has to detach from the thread it runs on.
            m_sourceThread.Stop();
            EXPECT_STREQ(proxy.GetName(), "gain") << "fresh copies need no crossing";
        }
        // The proxy took its listener off from here; a change no longer reaches it.
        m_source.SetName("drive");
        EXPECT_EQ(Pump(), 0);

        // The constructor's crossing fails, so the proxy neither copies nor listens. Its name is
        // an empty text and not null, while its metadata is null.
        const CConstObjectInfoProxy late(m_source, &m_interfaceInvoker, &m_sourceInvoker);
        EXPECT_STREQ(late.GetName(), "") << "nothing could be fetched";
        EXPECT_EQ(late.GetMetadata(), nullptr);
        m_source.SetName("trim");
        EXPECT_EQ(Pump(), 0) << "a proxy whose source thread has gone never listens";
    }

    // A writer thread renames the source in batches while the interface thread makes, reads and destroys proxies
    // and runs its loop, some proxies going with announcements still queued. For ThreadSanitizer and
    // AddressSanitizer; the counts show that a lasting proxy is told of changes on the interface thread only, and
    // reads the last name in the end.
    TEST_F(InfoProxy, StressRenamesWhileProxiesComeAndGo)
    {
        // 200 batches of 10 make 2000 renames, so the last name is "name 2000", as checked at the
        // end.
        constexpr int kBatches = 200;
        constexpr int kBatchSize = 10;
        std::atomic<int> batchesLeft{kBatches};
        std::atomic<bool> done{false};
        // A plain int is enough: it is touched inside the batches alone, which run one after
        // another on the source thread.
        int renames = 0;
        // Declared apart from its body so that the lambda can name itself. Its captures are
        // references to these locals, so the test must not return before done is set.
        std::function<void()> batch;
        batch = [&] {
            for (int i = 0; i < kBatchSize; ++i)
                m_source.SetName(("name " + std::to_string(++renames)).c_str());
            // A batch posts its successor instead of looping on, which gives the source thread's
            // loop room to serve the proxies' synchronous crossings in between. The last batch
            // posts nothing and sets done.
            if (--batchesLeft > 0)
                m_sourceThreadInvoker.AsyncInvoke(new CCountingCommand(batch), 1);
            else
                done = true;
        };

        CThreadLog lastingLog;
        auto lastingListener = NewListener(lastingLog);
        CConstObjectInfoProxy lasting(m_source, &m_interfaceInvoker, &m_sourceInvoker);
        lasting.GetEventProvider().AddListener(*lastingListener);

        ASSERT_TRUE(m_sourceThreadInvoker.AsyncInvoke(new CCountingCommand(batch), 1));
        int proxies = 0;
        std::size_t read = 0;
        // At least one round: an optimised writer can finish every batch before this thread first looks.
        do
        {
            CThreadLog log;
            auto listener = NewListener(log);
            auto proxy = std::make_unique<CConstObjectInfoProxy>(m_source, &m_interfaceInvoker, &m_sourceInvoker);
            proxy->GetEventProvider().AddListener(*listener);
            // The lengths are added up so that the characters of both copies are really read while
            // the writer goes on renaming.
            read += std::string(proxy->GetName()).size() + std::string(lasting.GetName()).size();
            Pump();
            // Even rounds read once more after the pump, which can mean a fresh crossing; odd
            // rounds let the proxy go with whatever state it has.
            if (proxies % 2 == 0)
                read += std::string(proxy->GetName()).size();
            // The writer may have queued posts since the last pump. The pump after this runs them
            // with the proxy gone, while log and listener are still there to notice a stray call.
            proxy.reset();
            Pump();
            EXPECT_EQ(log.m_onSource + log.m_elsewhere, 0);
            ++proxies;
        } while (!done);
        // Delivers what the writer posted after the last round, so that the lasting proxy's
        // notifications are complete before they are compared.
        Pump();

        EXPECT_EQ(lastingLog.Total(), lastingLog.m_onInterface);
        // The renames are over, so this read fetches the final text if the copy is still stale.
        EXPECT_EQ(std::string(lasting.GetName()), "name " + std::to_string(kBatches * kBatchSize));
        EXPECT_GT(read, 0u);
        EXPECT_GT(proxies, 0);
        lasting.GetEventProvider().RemoveListener(*lastingListener);
    }

    // ---- Value-changed event --------------------------------------------------------------------------------

    TEST_F(ThreadCrossingProxies, ValueChangesAreRelayedToTheInterfaceThread)
    {
        CMTCaptureParam param;
        // Raises the maximum above the values used here, so that 1, 2, 3 and 4 are stored as given
        // and count as separate changes.
        param.GetWritableInfo().SetMax(10.0);
        CThreadLog log;
        auto listener = NewListener(log);
        {
            CValueChangedEventProviderMTProxy proxy(param, &m_interfaceInvoker, &m_sourceInvoker);
            proxy.GetValueChangedEvent().AddListener(*listener);
            OnSource([&] {
                param.SetValue(1.0);
                param.SetValue(2.0);
                param.SetValue(2.0);
            });
            EXPECT_EQ(log.Total(), 0);
            EXPECT_EQ(Pump(), 2) << "one post per change; a value set again changes nothing";
            EXPECT_EQ(log.m_onInterface, 2);

            // Posted and deliberately not pumped: the proxy is destroyed at the end of this block
            // with the post still in the queue.
            OnSource([&] { param.SetValue(3.0); });
        }
        // The post itself still runs and is counted by the loop, but finds its proxy gone, so the
        // log stays at the 2 from before.
        EXPECT_EQ(Pump(), 1);
        EXPECT_EQ(log.Total(), 2) << "a change still queued when the proxy went reaches nothing";
        OnSource([&] { param.SetValue(4.0); });
        EXPECT_EQ(Pump(), 0) << "the proxy left the source";
    }

    TEST_F(ThreadCrossingProxies, WithoutANotifyInvokerValueChangesArriveOnTheSourceThread)
    {
        CMTCaptureParam param;
        param.GetWritableInfo().SetMax(10.0);
        CThreadLog log;
        auto listener = NewListener(log);
        // With no invoker to post through, the relay happens inside SetValue on the source thread.
        // The listener has therefore run by the time OnSource returns, and there is nothing to
        // pump.
        CValueChangedEventProviderMTProxy proxy(param, nullptr, &m_sourceInvoker);
        proxy.GetValueChangedEvent().AddListener(*listener);
        OnSource([&] { param.SetValue(5.0); });
        EXPECT_EQ(log.m_onSource, 1);
        EXPECT_EQ(log.Total(), 1);
        EXPECT_EQ(Pump(), 0);
        proxy.GetValueChangedEvent().RemoveListener(*listener);
    }
} // namespace ValueInfoEventMTProxiesTest
