// Thread-crossing capture proxies of the five kinds, run by hand: the user thread is the test's own run loop on
// the virtual clock (its invoker's posts run only when the test pumps the loop), and the source's thread is
// whoever holds the source's lock, as for a thread-safe metadata set.

#include "DataModel/CaptureObjectMTProxyTestSupport.h"
#include "DataModel/DescriptionTestSupport.h"
#include "DataModel/TimerProxyTestSupport.h"

#include "Pellam/DataModel/TConstCaptureObjectTimerProxy.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Platform/RunLoop/CRunLoopThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CaptureObjectMTProxyTest
{
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TScopedListener;
    using MTProxyTest::CCurveKind;
    using MTProxyTest::CCustomPropertyKind;
    using MTProxyTest::CGoneInvoker;
    using MTProxyTest::ConstProxyOf;
    using MTProxyTest::CParamKind;
    using MTProxyTest::CSourceInvoker;
    using MTProxyTest::CStringKind;
    using MTProxyTest::CSurfaceKind;
    using MTProxyTest::HasListeners;
    using MTProxyTest::ProxyOf;
    using Pellam::Core::IEventProvider;
    using Pellam::GUI::COSXThreadInvoker;
    using TimerProxyTest::CInterfaceLoop;
    using TimerProxyTest::Log;
    using TimerProxyTest::TEventLog;

    // The fixture's members build on one another in declaration order: the invoker owns the lock,
    // the source is made with that lock, the proxy connects to the source, and the log listens to
    // the proxy. Destruction runs backwards, so the listeners leave before the proxy and the proxy
    // before its source and both invokers. Reordering the members would break either end.
    template <class Kind> class CaptureObjectMTProxy : public CInterfaceLoop
    {
    protected:
        using Proxy = ProxyOf<Kind>;
        using ConstProxy = ConstProxyOf<Kind>;

        // Runs what was posted to the user thread; returns how many posts ran.
        int Pump() { return m_loop.RunUntilIdle(); }

        // Name and value are set before any proxy exists, so a proxy built on the result starts
        // out with "gain" and 0 and no post is queued for them. A test that needs a source without
        // the fixture's proxy on it calls this again.
        std::unique_ptr<typename Kind::Source> MakeSource()
        {
            auto source = Kind::MakeSource(m_sourceInvoker.GetLock());
            source->GetWritableInfo().SetName("gain");
            Kind::Set(*source, 0);
            return source;
        }

        // Reading through GetValue is more than formatting: on a proxy whose copy is stale it
        // fetches the new value. The log calls this on each value event, so logging an
        // announcement also makes the copy fresh, and the tests' expected posts and log entries
        // depend on that.
        template <class Capture> static std::string Describe(Capture& capture)
        {
            return std::to_string(Kind::Read(capture.GetValue()));
        }

        CSourceInvoker m_sourceInvoker;
        // The initialiser runs MakeSource, which already uses m_sourceInvoker, so the invoker has
        // to stay declared above.
        std::unique_ptr<typename Kind::Source> m_source = MakeSource();
        COSXThreadInvoker m_userInvoker{&m_loop};
        Proxy m_proxy{*m_source, &m_userInvoker, &m_sourceInvoker};
        TEventLog<Proxy> m_log{m_proxy, [this] { return Describe(m_proxy); }};
    };

    using Kinds = ::testing::Types<CParamKind, CStringKind, CCurveKind, CSurfaceKind, CCustomPropertyKind>;
    TYPED_TEST_SUITE(CaptureObjectMTProxy, Kinds);

    // Construction has already crossed to the source's side to take the copies, so the crossings
    // are counted from here on and none of the reads below may add to them.
    TYPED_TEST(CaptureObjectMTProxy, StartsWithCopiesOfTheSourceAndReadsThemWithoutCrossing)
    {
        using Kind = TypeParam;
        const int crossings = this->m_sourceInvoker.m_syncCalls;
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 0);
        // Numbers have no address to compare and skip this check; for the other kinds the proxy
        // must hold an object or text of its own, not hand out the source's.
        if (Kind::Address(this->m_proxy.GetValue()) != nullptr)
        {
            EXPECT_NE(Kind::Address(this->m_proxy.GetValue()), Kind::Address(this->m_source->GetValue()));
        }
        EXPECT_STREQ(this->m_proxy.GetInfo().GetName(), "gain");
        EXPECT_NE(&this->m_proxy.GetInfo(), &this->m_source->GetInfo()) << "a description of its own";
        EXPECT_FALSE(this->m_proxy.IsCaptured());
        EXPECT_EQ(this->m_sourceInvoker.m_syncCalls, crossings) << "fresh copies are read here";
        EXPECT_EQ(this->Pump(), 0);
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    // Marking and fetching are separate steps. The change marks the copy stale and posts one
    // update; the first read crosses and clears the mark, the second is answered from the copy,
    // and the post that runs afterwards has nothing left to announce.
    TYPED_TEST(CaptureObjectMTProxy, AChangeMakesTheCopyStaleAndTheNextReadFetchesItOnce)
    {
        using Kind = TypeParam;
        Kind::Set(*this->m_source, 5);
        EXPECT_EQ(this->m_log.Take(), Log()) << "nothing is announced on the source's side";
        const int crossings = this->m_sourceInvoker.m_syncCalls;
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 5);
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 5);
        EXPECT_EQ(this->m_sourceInvoker.m_syncCalls, crossings + 1);
        EXPECT_EQ(this->Pump(), 1) << "the update posted for the change";
        EXPECT_EQ(this->m_log.Take(), Log()) << "which finds nothing stale";
    }

    // Three changes queue three posts, but the first one to run announces, and the log's read in
    // answer to it fetches the 3 at once. The copy is then fresh, so the other two posts stay
    // silent and the log holds one entry instead of three.
    TYPED_TEST(CaptureObjectMTProxy, ChangesAreAnnouncedOnTheUserThreadOnceTheFirstListenerHasRead)
    {
        using Kind = TypeParam;
        for (int i = 1; i <= 3; ++i)
            Kind::Set(*this->m_source, i);
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_EQ(this->Pump(), 3) << "one post per change";
        EXPECT_EQ(this->m_log.Take(), Log({"value 3"}));
    }

    // The posted update compares states instead of replaying gestures. In the last part the source
    // is captured and released before the loop runs, so it is back in the state the proxy already
    // shows and neither event is announced.
    TYPED_TEST(CaptureObjectMTProxy, TheSourcesGesturesReachTheUserThreadAsTheirNetChange)
    {
        this->m_source->Capture();
        EXPECT_FALSE(this->m_proxy.IsCaptured()) << "until the user thread runs";
        this->Pump();
        EXPECT_EQ(this->m_log.Take(), Log({"capture"}));
        EXPECT_TRUE(this->m_proxy.IsCaptured());

        this->m_source->Release();
        this->Pump();
        EXPECT_EQ(this->m_log.Take(), Log({"release"}));

        this->m_source->Capture();
        this->m_source->Release();
        this->Pump();
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_FALSE(this->m_proxy.IsCaptured());
    }

    TYPED_TEST(CaptureObjectMTProxy, ASourceCapturedBeforehandGivesACapturedProxy)
    {
        this->m_source->Capture();
        // Empties the queue and the log of what the fixture's own proxy got from this capture, so
        // that the last Pump counts posts of the second proxy alone. That one takes the captured
        // state while it is built and needs no post for it.
        this->Pump();
        this->m_log.Take();
        typename TestFixture::ConstProxy proxy(*this->m_source, &this->m_userInvoker, &this->m_sourceInvoker);
        EXPECT_TRUE(proxy.IsCaptured());
        EXPECT_EQ(this->Pump(), 0);
    }

    // The proxy announces its own writes and gestures before the call returns, on the calling
    // thread. The source raises its events during the crossing too, and the proxy must recognise
    // them as its own doing: a post for them would show up as a nonzero Pump.
    TYPED_TEST(CaptureObjectMTProxy, WritesAndGesturesAreAnnouncedAtOnceAndNotEchoed)
    {
        using Kind = TypeParam;
        Kind::WithValue(7, [this](typename Kind::T value) { this->m_proxy.SetValue(value); });
        EXPECT_EQ(this->m_log.Take(), Log({"value 7"}));
        EXPECT_EQ(Kind::Read(this->m_source->GetValue()), 7);
        EXPECT_EQ(this->Pump(), 0) << "the source's value-changed event posted nothing";

        this->m_proxy.Capture();
        EXPECT_TRUE(this->m_source->IsCaptured());
        const int crossings = this->m_sourceInvoker.m_syncCalls;
        // A repeated gesture is forwarded although the proxy is captured already, but it is not
        // announced again. The single Release below ends both captures, since the state is a flag
        // and not a count.
        this->m_proxy.Capture();
        EXPECT_EQ(this->m_sourceInvoker.m_syncCalls, crossings + 1) << "the source is called again";
        EXPECT_EQ(this->m_log.Take(), Log({"capture"}));
        EXPECT_EQ(this->Pump(), 0);

        this->m_proxy.Release();
        EXPECT_FALSE(this->m_source->IsCaptured());
        this->m_proxy.Release();
        EXPECT_EQ(this->m_log.Take(), Log({"release"}));
        EXPECT_EQ(this->Pump(), 0);
    }

    // Equality with the copy silences only the proxy's announcement. The source is still called
    // and raises its value-set event, which counts sets and not changes; its value-changed event
    // would have led to a post.
    TYPED_TEST(CaptureObjectMTProxy, AWriteEqualToTheCopyAnnouncesNothingButStillReachesTheSource)
    {
        TScopedListener<IEventProvider> valueSet(this->m_source->GetValueSetEvent());
        // For the kinds passed by pointer or reference, the argument here is the proxy's own copy,
        // so SetValue has to cope with a value that lives in the storage it may be about to
        // replace.
        this->m_proxy.SetValue(this->m_proxy.GetValue());
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_EQ(valueSet.m_Count, 1);
        EXPECT_EQ(this->Pump(), 0);
    }

    // A change that the source's side makes after a write was stored here but before it reached the source is
    // overwritten by the write and never announced: the update posted for it finds nothing stale.
    TYPED_TEST(CaptureObjectMTProxy, AChangeOverwrittenByAWriteOnItsWayIsLost)
    {
        using Kind = TypeParam;
        // The hook runs inside the write's own crossing, ahead of the command. The copy holds 7 by
        // then, the source turns 9 and posts an update, and the command then puts 7 over the 9.
        // When the post runs, copy and source agree on 7.
        this->m_sourceInvoker.m_beforeNextSync = [this] { Kind::Set(*this->m_source, 9); };
        Kind::WithValue(7, [this](typename Kind::T value) { this->m_proxy.SetValue(value); });
        EXPECT_EQ(this->m_log.Take(), Log({"value 7"}));
        EXPECT_EQ(Kind::Read(this->m_source->GetValue()), 7);
        EXPECT_EQ(this->Pump(), 1) << "the update posted for the 9";
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 7);
    }

    // While updates are held back, the proxy answers from its old copies without crossing, and the
    // posts that arrive run without effect. They are used up by the Pump here, so nothing left in
    // the queue would bring the change across later.
    TYPED_TEST(CaptureObjectMTProxy, HeldBackUpdatesKeepTheOldCopyUntilLetThrough)
    {
        using Kind = TypeParam;
        this->m_proxy.EnableValueUpdate(false);
        Kind::Set(*this->m_source, 4);
        this->m_source->GetWritableInfo().SetName("held");
        const int crossings = this->m_sourceInvoker.m_syncCalls;
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 0);
        this->Pump();
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_STREQ(this->m_proxy.GetInfo().GetName(), "gain");
        EXPECT_EQ(this->m_sourceInvoker.m_syncCalls, crossings);

        this->m_proxy.EnableValueUpdate(true);
        TScopedListener<IEventProvider> described(this->m_proxy.GetInfo().GetEventProvider());
        // No Pump follows, so both announcements come about by the time this call returns: value 4
        // to the log and one notification for the new name.
        this->m_proxy.UpdateValue();
        EXPECT_EQ(this->m_log.Take(), Log({"value 4"}));
        EXPECT_EQ(described.m_Count, 1);
        EXPECT_STREQ(this->m_proxy.GetInfo().GetName(), "held");
    }

    // Name and metadata change separately and each posts an update, yet listeners hear one
    // notification: the first update fetches the whole description, and the second finds it fresh.
    // Value and gesture listeners hear nothing of it.
    TYPED_TEST(CaptureObjectMTProxy, DescriptionChangesAreFetchedByTheUpdateAndShareTheSourcesMetadata)
    {
        TScopedListener<IEventProvider> described(this->m_proxy.GetInfo().GetEventProvider());
        const CTestMetadata metadata(3);
        this->m_source->GetWritableInfo().SetName("renamed");
        this->m_source->GetWritableInfo().SetMetadata(&metadata);
        EXPECT_STREQ(this->m_proxy.GetInfo().GetName(), "gain") << "fetched by the update only";
        this->Pump();
        EXPECT_EQ(described.m_Count, 1) << "the copy's own notifications are dropped";
        EXPECT_STREQ(this->m_proxy.GetInfo().GetName(), "renamed");
        EXPECT_EQ(this->m_proxy.GetInfo().GetMetadata(), this->m_source->GetInfo().GetMetadata());
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    TYPED_TEST(CaptureObjectMTProxy, WithoutANotifyInvokerChangesAreAnnouncedWhenRead)
    {
        using Kind = TypeParam;
        // A null notify invoker gives the proxy nowhere to post to. It can only mark its copies
        // stale and has to wait for a read on the user thread.
        typename TestFixture::ConstProxy proxy(*this->m_source, nullptr, &this->m_sourceInvoker);
        TEventLog<typename TestFixture::ConstProxy> log(proxy, [&] { return TestFixture::Describe(proxy); });
        TScopedListener<IEventProvider> described(proxy.GetInfo().GetEventProvider());
        this->Pump();
        this->m_log.Take();

        Kind::Set(*this->m_source, 2);
        this->m_source->GetWritableInfo().SetName("renamed");
        this->m_source->Capture();
        // Only the fixture's own proxy has posts to run here; the proxy under test must stay
        // silent until it is asked for something.
        this->Pump();
        EXPECT_EQ(log.Take(), Log());
        EXPECT_EQ(described.m_Count, 0);

        // Reading the value announces the value and the description but not the gesture, which
        // waits until IsCaptured is asked. Whoever uses such a proxy therefore hears of a change
        // only through the matching read.
        EXPECT_EQ(Kind::Read(proxy.GetValue()), 2);
        EXPECT_EQ(log.Take(), Log({"value 2"}));
        EXPECT_EQ(described.m_Count, 1);
        EXPECT_STREQ(proxy.GetInfo().GetName(), "renamed");
        EXPECT_TRUE(proxy.IsCaptured());
        EXPECT_EQ(log.Take(), Log({"capture"}));

        this->m_source->GetWritableInfo().SetName("quietly");
        EXPECT_STREQ(proxy.GetInfo().GetName(), "quietly") << "a read of the description refreshes it";
        EXPECT_EQ(described.m_Count, 1) << "without announcing it";
    }

    // Updates and captures still queued for the user thread when the proxy goes run later, and do nothing.
    TYPED_TEST(CaptureObjectMTProxy, PostsPendingWhenTheProxyGoesRunNothing)
    {
        using Kind = TypeParam;
        // A source of its own keeps the fixture's proxy out of the count: the value, the capture
        // and the name below give exactly one post each, three in all.
        auto source = this->MakeSource();
        auto proxy =
            std::make_unique<typename TestFixture::Proxy>(*source, &this->m_userInvoker, &this->m_sourceInvoker);
        {
            // The listener goes before the proxy, as a widget's would; the posts outlive both.
            TScopedListener<IEventProvider> value(proxy->GetValueChangedEvent(), [&] { proxy->GetValue(); });
            Kind::Set(*source, 3);
            source->Capture();
            source->GetWritableInfo().SetName("late");
        }
        EXPECT_TRUE(HasListeners(*source));
        // The posts now outlive the proxy they were made for, so they must find out for themselves
        // that it is gone before they touch it. The proxy also has to leave the source here, or
        // the Set of 4 below would queue a fourth post.
        proxy.reset();
        EXPECT_FALSE(HasListeners(*source));
        EXPECT_EQ(this->Pump(), 3) << "the posts are still delivered";
        Kind::Set(*source, 4);
        EXPECT_EQ(this->Pump(), 0);
    }

    TYPED_TEST(CaptureObjectMTProxy, ASourceThreadThatRunsNothingLeavesTheDescriptionsDefault)
    {
        using Kind = TypeParam;
        // Declared outside the inner scope because the proxy calls its source invoker again while
        // it is being destroyed.
        CGoneInvoker gone;
        {
            typename TestFixture::Proxy proxy(*this->m_source, &this->m_userInvoker, &gone);
            EXPECT_EQ(Kind::Read(proxy.GetValue()), Kind::kUnconnected);
            EXPECT_FALSE(proxy.IsCaptured());
            // With no source to reach, the write ends in the proxy's own copy, which makes 6
            // readable here while the source keeps its 0.
            Kind::WithValue(6, [&](typename Kind::T value) { proxy.SetValue(value); });
            EXPECT_EQ(Kind::Read(proxy.GetValue()), 6) << "kept here";
        }
        EXPECT_EQ(Kind::Read(this->m_source->GetValue()), 0);
        // The proxy on the gone thread never got to add its listeners, so this change posts one
        // update, not two.
        Kind::Set(*this->m_source, 1);
        EXPECT_EQ(this->Pump(), 1) << "only the fixture's proxy listens";
    }

    // Parameters: a write that the source clamps.
    using ParamMTProxy = CaptureObjectMTProxy<CParamKind>;

    // The source's range ends at 1000, so it stores 1000 for the 1500. Its change event falls
    // within the proxy's own write and is not posted, which leaves copy and source apart: 1500
    // here, 1000 there. The next change on the source's side, to 20, is posted as usual and brings
    // them together again.
    TEST_F(ParamMTProxy, AWriteTheSourceAdjustsKeepsTheWrittenValueUntilTheSourceChanges)
    {
        m_proxy.SetValue(1500.0);
        EXPECT_EQ(m_source->GetValue(), 1000.0);
        EXPECT_EQ(m_proxy.GetValue(), 1500.0);
        EXPECT_EQ(m_log.Take(), Log({"value 1500"}));
        EXPECT_EQ(Pump(), 0);
        m_source->SetValue(20.0);
        Pump();
        EXPECT_EQ(m_log.Take(), Log({"value 20"}));
    }

    // Strings: null is a value of its own, equal only to null.
    class StringMTProxy : public CaptureObjectMTProxy<CStringKind>
    {
    protected:
        // The source starts with the text "0" from MakeSource. Going over to the empty text is
        // itself announced, so it is pumped and dropped from both logs, the base's and this one;
        // m_texts already listens when the constructor's body runs.
        StringMTProxy()
        {
            m_source->SetValue("");
            Pump();
            m_log.Take();
            m_texts.Take();
        }

        // The base's log turns texts into numbers, where '' and '0' would look alike. This one
        // keeps the text itself, in quotes, so that null and the empty text differ in the log.
        TEventLog<Proxy> m_texts{m_proxy, [this] {
                                     const char* text = m_proxy.GetValue();
                                     return text != nullptr ? "'" + std::string(text) + "'" : std::string("null");
                                 }};
    };

    TEST_F(StringMTProxy, NullAndTheEmptyTextAreDifferentValues)
    {
        m_source->SetValue(nullptr);
        Pump();
        EXPECT_EQ(m_texts.Take(), Log({"value null"}));
        EXPECT_EQ(m_proxy.GetValue(), nullptr);

        // Null over null is no change and stays silent, while the empty text over null, next, is
        // one and also reaches the source.
        m_proxy.SetValue(nullptr);
        EXPECT_EQ(m_texts.Take(), Log());
        m_proxy.SetValue("");
        EXPECT_EQ(m_texts.Take(), Log({"value ''"}));
        EXPECT_STREQ(m_source->GetValue(), "");
    }

    // Curves and surfaces: only the very object held is equal.
    template <class Kind> class FunctionMTProxy : public CaptureObjectMTProxy<Kind>
    {};
    using FunctionKinds = ::testing::Types<CCurveKind, CSurfaceKind>;
    TYPED_TEST_SUITE(FunctionMTProxy, FunctionKinds);

    TYPED_TEST(FunctionMTProxy, AnotherObjectOfTheSameShapeIsAChangeTheHeldObjectIsNot)
    {
        using Kind = TypeParam;
        // The proxy already holds a constant 0, but this is a new object, so it counts as a change
        // although both evaluate alike. Handing back the held object, below, does not.
        Kind::WithValue(0, [this](typename Kind::T value) { this->m_proxy.SetValue(value); });
        EXPECT_EQ(this->m_log.Take(), Log({"value 0"}));
        this->m_proxy.SetValue(this->m_proxy.GetValue());
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    // On the user thread a timer proxy can sit on a thread-crossing proxy: the posted updates mark it, and its
    // timer announces each period's net change.
    using StringMTProxyUnderATimerProxy = CaptureObjectMTProxy<CStringKind>;

    TEST_F(StringMTProxyUnderATimerProxy, TheTimerAnnouncesThePostedChangesOncePerPeriod)
    {
        using Pellam::DataModel::Objects::IConstStringInfo;
        // The timer proxy listens to m_proxy and not to the source, so a change takes two steps: a
        // pumped post carries it to m_proxy, and a tick carries it on to this log.
        Pellam::DataModel::TConstCaptureObjectTimerProxy<const char*, IConstStringInfo> timed(&m_proxy, &m_timers);
        TEventLog<decltype(timed)> log(timed, [&] { return std::string(timed.GetValue()); });
        for (int i = 1; i <= 3; ++i)
            CStringKind::Set(*m_source, i);
        m_source->Capture();
        Pump();
        EXPECT_EQ(log.Take(), Log());
        Tick();
        // Four posts have run, three values and one capture, but the tick reports only where
        // things stand: one entry per kind of change, the gesture ahead of the value.
        EXPECT_EQ(log.Take(), Log({"capture", "value 3"}));
        Tick();
        EXPECT_EQ(log.Take(), Log());
    }

    // The source's thread stops running calls while a proxy is connected: the proxy leaves the source from the
    // destroying thread, so that no listener of a freed proxy stays on the source.
    TEST(CaptureObjectMTProxySourceThread, AProxyWhoseSourceThreadStoppedLeavesTheSourceItself)
    {
        Pellam::Platform::RunLoop::CRunLoopThread sourceThread;
        COSXThreadInvoker sourceInvoker(&sourceThread.GetRunLoop());
        // No lock is given because the source belongs to one thread at a time: the running source
        // thread first and, once that is stopped, the test's own thread.
        auto source = CParamKind::MakeSource(nullptr);
        {
            ProxyOf<CParamKind> proxy(*source, nullptr, &sourceInvoker);
            EXPECT_TRUE(HasListeners(*source));
            sourceThread.Stop();
            // Marks the copy stale. The read that follows tries to cross, the stopped thread runs
            // nothing, and the proxy falls back on the 0 it took when it was built.
            source->SetValue(3.0);
            EXPECT_EQ(proxy.GetValue(), 0.0) << "the copy stays as it was when nothing can fetch it";
        }
        EXPECT_FALSE(HasListeners(*source));
        // Raises the event once more after the proxy is gone; a listener left behind would now be
        // called on a destroyed object.
        source->SetValue(4.0);
    }
} // namespace CaptureObjectMTProxyTest
