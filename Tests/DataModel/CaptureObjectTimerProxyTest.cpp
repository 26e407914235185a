// Timer proxies of strings, curves, surfaces and custom properties on the run-loop stand-in and its virtual
// clock. Every kind runs the same cases; a value is told apart by the number it stands for.

#include "DataModel/DescriptionTestSupport.h"
#include "DataModel/TimerProxyTestSupport.h"

#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/CaptureValueEquals.h"
#include "Pellam/DataModel/TCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TConstCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace CaptureObjectTimerProxyTest
{
    using DescriptionTest::CNumberPropertyValue;
    using Pellam::Core::CCapture;
    using Pellam::Core::CEventProvider;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::DynamicPropertyValueEquals;
    using Pellam::DataModel::MathBinaryFunctionEquals;
    using Pellam::DataModel::MathFunctionEquals;
    using Pellam::DataModel::TCaptureObjectTimerProxy;
    using Pellam::DataModel::TConstCaptureObjectTimerProxy;
    using Pellam::DataModel::TICaptureObject;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CCurveInfo;
    using Pellam::DataModel::Objects::CCustomPropertyInfo;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::CSurfaceInfo;
    using Pellam::DataModel::Objects::IConstCurveInfo;
    using Pellam::DataModel::Objects::IConstCustomPropertyInfo;
    using Pellam::DataModel::Objects::IConstStringInfo;
    using Pellam::DataModel::Objects::IConstSurfaceInfo;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Math::CConstantBinaryFunction;
    using Pellam::Math::CConstantFunction;
    using Pellam::Math::IBinaryFunction;
    using Pellam::Math::IFunction;
    using TimerProxyTest::CInterfaceLoop;
    using TimerProxyTest::CInterfaceThread;
    using TimerProxyTest::CScopedListener;
    using TimerProxyTest::kPeriodMs;
    using TimerProxyTest::Log;
    using TimerProxyTest::TEventLog;

    // Counts the calls of the write side that reach the source, whatever its state.
    class CCountingString : public CCaptureString
    {
    public:
        // The source starts at "0", the number the other kinds' sources also start with, so the
        // shared cases can expect 0 before any write.
        CCountingString() : CCaptureString("0") {}
        void Capture() override
        {
            // The count goes up before the base class looks at its own state, so a capture of an
            // already captured string is counted too.
            // CaptureAndReleaseReachTheSourceEveryTimeAndFireOnlyOnAChange relies on this.
            ++m_captureCalls;
            CCaptureString::Capture();
        }
        void Release() override
        {
            ++m_releaseCalls;
            CCaptureString::Release();
        }

        int m_captureCalls = 0;
        int m_releaseCalls = 0;
    };

    // A capture object of an object-valued kind, holding an owned clone of what it is given.
    template <class X, class IInfo, class CInfo, class Equals>
    class TObjectSource : public virtual TICaptureObject<const X&, IInfo>
    {
    public:
        // MakeSource passes a temporary that dies at the end of its statement, so m_value has to
        // hold its own copy by the time this constructor returns.
        explicit TObjectSource(const X& initial) { m_value.SetValue(initial); }

        // The value events come from m_value and the capture events from m_capture. The two states
        // change independently, so a write does not need a capture first.
        IEventProvider& GetValueChangedEvent() override { return m_value.GetValueChangedEvent(); }
        const X& GetValue() const override { return m_value.GetValue(); }
        const IInfo& GetInfo() const override { return m_info; }
        const IInfo& GetInfo() override { return m_info; }
        IEventProvider& GetCaptureEvent() override { return m_capture.GetCaptureEvent(); }
        IEventProvider& GetReleaseEvent() override { return m_capture.GetReleaseEvent(); }
        bool IsCaptured() const override { return m_capture.IsCaptured(); }
        void Capture() override
        {
            ++m_captureCalls;
            m_capture.Capture();
        }
        void Release() override
        {
            ++m_releaseCalls;
            m_capture.Release();
        }
        void SetValue(const X& value) override { m_value.SetValue(value); }

        int m_captureCalls = 0;
        int m_releaseCalls = 0;

    private:
        CInfo m_info;
        // The comparison is a parameter because the kinds differ: functions are compared by
        // identity and property values by content, as the equality test further down shows.
        Pellam::Core::TValue<const X&, CEventProvider, Equals> m_value;
        CCapture m_capture;
    };

    // Per kind: the source, how a number becomes a value and back, and where a value lives.
    struct CStringKind
    {
        using T = const char*;
        using Info = IConstStringInfo;
        using Source = CCountingString;

        static std::unique_ptr<Source> MakeSource() { return std::make_unique<Source>(); }
        // The text made by std::to_string lives until the end of this statement, so the source
        // must have copied the characters when SetValue returns.
        static void Set(Source& source, int number) { source.SetValue(std::to_string(number).c_str()); }
        // A null string reads as -1, which no test writes, so a missing value cannot pass for the
        // starting 0.
        static int Read(T value) { return value != nullptr ? std::atoi(value) : -1; }
        // The pointer itself says where the characters live. Taking the address of the parameter
        // instead would give the place of a local copy of the pointer and tell nothing about the
        // text.
        static const void* Address(T value) { return value; }
        // The text exists just while use runs. A callback may note its address but must not read
        // through it later.
        template <class Use> static void WithValue(int number, Use use) { use(std::to_string(number).c_str()); }
    };

    // A number n stands for the function that is n everywhere, so evaluating it at an arbitrary
    // point gives the number back.
    struct CCurveKind
    {
        using T = const IFunction&;
        using Info = IConstCurveInfo;
        using Source = TObjectSource<IFunction, IConstCurveInfo, CCurveInfo, MathFunctionEquals>;

        static std::unique_ptr<Source> MakeSource() { return std::make_unique<Source>(CConstantFunction(0.0)); }
        static void Set(Source& source, int number) { source.SetValue(CConstantFunction(number)); }
        // The tests write whole numbers, so the cast back from double to int loses nothing.
        static int Read(T value) { return static_cast<int>(value.Evaluate(0.0)); }
        // T is a reference here, so this is the address of the object itself, and two reads give
        // the same address exactly when they refer to the same object.
        static const void* Address(T value) { return &value; }
        template <class Use> static void WithValue(int number, Use use) { use(CConstantFunction(number)); }
    };

    // Works as CCurveKind does, with a constant function of two arguments.
    struct CSurfaceKind
    {
        using T = const IBinaryFunction&;
        using Info = IConstSurfaceInfo;
        using Source = TObjectSource<IBinaryFunction, IConstSurfaceInfo, CSurfaceInfo, MathBinaryFunctionEquals>;

        static std::unique_ptr<Source> MakeSource() { return std::make_unique<Source>(CConstantBinaryFunction(0.0)); }
        static void Set(Source& source, int number) { source.SetValue(CConstantBinaryFunction(number)); }
        static int Read(T value) { return static_cast<int>(value.Evaluate(0.0, 0.0)); }
        static const void* Address(T value) { return &value; }
        template <class Use> static void WithValue(int number, Use use) { use(CConstantBinaryFunction(number)); }
    };

    // Unlike a function, a property value has no common way to be evaluated, so the number is read
    // from the concrete test class.
    struct CCustomPropertyKind
    {
        using T = const IDynamicPropertyValue&;
        using Info = IConstCustomPropertyInfo;
        using Source = TObjectSource<IDynamicPropertyValue, IConstCustomPropertyInfo, CCustomPropertyInfo,
                                     DynamicPropertyValueEquals>;

        static std::unique_ptr<Source> MakeSource() { return std::make_unique<Source>(CNumberPropertyValue(0)); }
        static void Set(Source& source, int number) { source.SetValue(CNumberPropertyValue(number)); }
        static int Read(T value)
        {
            // The reference may be to another class of property value, such as an empty one. The
            // pointer form of dynamic_cast then gives null and the read gives -1 instead of
            // throwing.
            const auto* number = dynamic_cast<const CNumberPropertyValue*>(&value);
            return number != nullptr ? number->m_Number : -1;
        }
        static const void* Address(T value) { return &value; }
        template <class Use> static void WithValue(int number, Use use) { use(CNumberPropertyValue(number)); }
    };

    // The order of the members matters. The proxy is built on the source, and the log listens to
    // the proxy, so they are created in that order and destroyed in reverse. The timers come from
    // the base class and therefore outlive all three.
    template <class Kind> class ObjectTimerProxy : public CInterfaceLoop
    {
    protected:
        using Proxy = TCaptureObjectTimerProxy<typename Kind::T, typename Kind::Info>;

        std::unique_ptr<typename Kind::Source> m_source = Kind::MakeSource();
        Proxy m_proxy{m_source.get(), &m_timers};
        // The lambda reads the proxy, not the source, so a log entry such as "value 3" shows what
        // a listener of the proxy sees when it is notified.
        TEventLog<Proxy> m_log{m_proxy, [this] { return std::to_string(Kind::Read(m_proxy.GetValue())); }};
    };

    using Kinds = ::testing::Types<CStringKind, CCurveKind, CSurfaceKind, CCustomPropertyKind>;
    // Each TYPED_TEST of this suite is instantiated once per kind. In the bodies the fixture's
    // members need this-> because the base class depends on the type parameter.
    TYPED_TEST_SUITE(ObjectTimerProxy, Kinds);

    TYPED_TEST(ObjectTimerProxy, ReadsAKeptCopyOfTheSourcesValueAndStaysQuietWhileNothingChanges)
    {
        using Kind = TypeParam;
        // The address is kept to tell a stable copy from one made anew at each read: the later
        // reads must give this same address, also after four ticks.
        const void* first = Kind::Address(this->m_proxy.GetValue());
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 0);
        EXPECT_NE(first, Kind::Address(this->m_source->GetValue())) << "a copy, not the source's value";
        EXPECT_EQ(Kind::Address(this->m_proxy.GetValue()), first) << "the same copy until a change";
        EXPECT_EQ(this->m_proxy.GetRefreshTime(), kPeriodMs);
        // The description, unlike the value, is not copied: both sides hand out the same object.
        EXPECT_EQ(&this->m_proxy.GetInfo(), &this->m_source->GetInfo());
        for (int i = 0; i < 4; ++i)
            this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_EQ(Kind::Address(this->m_proxy.GetValue()), first);
    }

    // The source takes the values 1, 2 and 3 before the timer runs. The proxy compares at the tick
    // and so reports 3 once; the values 1 and 2 are never seen by its listeners.
    TYPED_TEST(ObjectTimerProxy, ThreeChangesWithinOnePeriodGiveOneNotificationAtTheNextTick)
    {
        using Kind = TypeParam;
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 0);
        for (int i = 1; i <= 3; ++i)
            Kind::Set(*this->m_source, i);
        EXPECT_EQ(Kind::Read(this->m_proxy.GetValue()), 0) << "the copy stays until the tick";
        // One millisecond short of the period nothing may be published, and the next millisecond
        // completes it. A proxy that passed on the source's event directly would already have an
        // entry in the log here.
        this->Tick(kPeriodMs - 1);
        EXPECT_EQ(this->m_log.Take(), Log());
        this->Tick(1);
        EXPECT_EQ(this->m_log.Take(), Log({"value 3"}));
        // A further period without a write shows that the tick before has used up the pending
        // change.
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    // Listeners can rely on values lying inside the gesture they belong to. Capture and 4 in one
    // tick give "capture", "value 4"; 5 and release in the next give "value 5", "release".
    TYPED_TEST(ObjectTimerProxy, ACaptureComesBeforeTheValueOfItsTickAndAReleaseAfter)
    {
        using Kind = TypeParam;
        this->m_source->Capture();
        Kind::Set(*this->m_source, 4);
        // The source is already captured, but the proxy's own state follows at the tick, together
        // with the event, so a listener never sees the one without the other.
        EXPECT_FALSE(this->m_proxy.IsCaptured()) << "until the tick";
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log({"capture", "value 4"}));
        EXPECT_TRUE(this->m_proxy.IsCaptured());
        Kind::Set(*this->m_source, 5);
        this->m_source->Release();
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log({"value 5", "release"}));
        EXPECT_FALSE(this->m_proxy.IsCaptured());
    }

    // The tick compares the state then with the state last published. Both are "not captured", so
    // the short gesture leaves no trace for the proxy's listeners.
    TYPED_TEST(ObjectTimerProxy, ACaptureAndReleaseBetweenTwoTicksFireNeither)
    {
        this->m_source->Capture();
        this->m_source->Release();
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
        EXPECT_FALSE(this->m_proxy.IsCaptured());
    }

    TYPED_TEST(ObjectTimerProxy, HeldBackUpdatesNotifyOnceAtTheFirstTickAfterTheyAreAllowed)
    {
        using Kind = TypeParam;
        // UpdateValue publishes a pending change without waiting for the timer. With no change
        // pending it has to stay silent.
        this->m_proxy.UpdateValue();
        EXPECT_EQ(this->m_log.Take(), Log()) << "nothing pending";
        // While updates are disabled, neither the tick nor an explicit UpdateValue may publish.
        // The change to 6 is kept and not dropped, so it can still come out once updates are
        // allowed.
        this->m_proxy.EnableValueUpdate(false);
        Kind::Set(*this->m_source, 6);
        this->Tick();
        this->m_proxy.UpdateValue();
        EXPECT_EQ(this->m_log.Take(), Log());
        this->m_proxy.EnableValueUpdate(true);
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log({"value 6"}));
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    TYPED_TEST(ObjectTimerProxy, APausedProxyPublishesTheNetChangeAtTheFirstTickAfterResuming)
    {
        using Kind = TypeParam;
        // Pausing holds back the capture state as well as the value. What differs after resuming
        // is published in the usual order, capture before value.
        this->m_proxy.SetPaused(true);
        EXPECT_TRUE(this->m_proxy.IsPaused());
        this->m_source->Capture();
        Kind::Set(*this->m_source, 7);
        // Two ticks pass while paused, to show that neither of them publishes or uses up the
        // change.
        this->Tick();
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
        this->m_proxy.SetPaused(false);
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log({"capture", "value 7"}));
    }

    TYPED_TEST(ObjectTimerProxy, CaptureAndReleaseReachTheSourceEveryTimeAndFireOnlyOnAChange)
    {
        // Calls made through the proxy do not wait for a tick: the source and the proxy's own
        // state change at once. The second Capture still reaches the source, giving two calls, but
        // the state stays the same and so the log has one entry.
        this->m_proxy.Capture();
        EXPECT_TRUE(this->m_proxy.IsCaptured());
        this->m_proxy.Capture();
        EXPECT_EQ(this->m_source->m_captureCalls, 2);
        EXPECT_TRUE(this->m_source->IsCaptured());
        EXPECT_EQ(this->m_log.Take(), Log({"capture"}));
        // By now the proxy's state matches the source's. If Capture had not updated it, this tick
        // would find a difference and fire the event a second time.
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());

        this->m_proxy.Release();
        this->m_proxy.Release();
        EXPECT_EQ(this->m_source->m_releaseCalls, 2);
        EXPECT_FALSE(this->m_source->IsCaptured());
        EXPECT_EQ(this->m_log.Take(), Log({"release"}));
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    TYPED_TEST(ObjectTimerProxy, AWriteIsPublishedOnceAtOnceAndNotAgainAtTheNextTick)
    {
        using Kind = TypeParam;
        // The address is noted inside the callback because the written value is gone when
        // WithValue returns. Afterwards it is compared and not read through.
        const void* written = nullptr;
        Kind::WithValue(8, [&](typename Kind::T value) {
            written = Kind::Address(value);
            this->m_proxy.SetValue(value);
        });
        EXPECT_EQ(this->m_log.Take(), Log({"value 8"}));
        EXPECT_EQ(Kind::Read(this->m_source->GetValue()), 8);
        EXPECT_NE(Kind::Address(this->m_proxy.GetValue()), written) << "the proxy keeps its own copy";
        // The write has changed the source too, and the source has announced it. The tick must
        // recognise the value as already published and stay silent.
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log());
    }

    TYPED_TEST(ObjectTimerProxy, SetRefreshTimeRestartsTheTimerEvenWithTheSamePeriod)
    {
        using Kind = TypeParam;
        // The restart comes 30 ms into a period. 20 ms later, 50 ms have passed since the first
        // start but just 20 since the restart, so nothing is published. Another 30 ms make 50
        // since the restart, and the value comes.
        this->Tick(30);
        this->m_proxy.SetRefreshTime(kPeriodMs);
        Kind::Set(*this->m_source, 1);
        this->Tick(20);
        EXPECT_EQ(this->m_log.Take(), Log());
        this->Tick(30);
        EXPECT_EQ(this->m_log.Take(), Log({"value 1"}));
        // A shorter period takes effect from this call on: the next change is published after 10
        // ms.
        this->m_proxy.SetRefreshTime(10);
        EXPECT_EQ(this->m_proxy.GetRefreshTime(), 10);
        Kind::Set(*this->m_source, 2);
        this->Tick(10);
        EXPECT_EQ(this->m_log.Take(), Log({"value 2"}));
    }

    TYPED_TEST(ObjectTimerProxy, ADestroyedReadOnlyProxyLeavesTheSourceAndTheTimers)
    {
        using Kind = TypeParam;
        {
            // A second proxy shares the source and the timers with the fixture's one and goes away
            // first. Its destructor must remove its own listeners and timer and leave those of the
            // other proxy in place.
            TConstCaptureObjectTimerProxy<typename Kind::T, typename Kind::Info> proxy(this->m_source.get(),
                                                                                       &this->m_timers);
            EXPECT_EQ(Kind::Read(proxy.GetValue()), 0);
        }
        // These calls raise the source's events and then run the timers, so anything the destroyed
        // proxy had left behind would be called here on a dead object.
        this->m_source->Capture();
        Kind::Set(*this->m_source, 9);
        this->Tick();
        EXPECT_EQ(this->m_log.Take(), Log({"capture", "value 9"})) << "only the fixture's proxy is left";
    }

    // The comparisons take what is held as a pointer, which may be null, and the new value as a
    // reference.
    TEST(ObjectTimerProxyEquality, FunctionsAreEqualOnlyToThemselvesPropertyValuesByTheirOwnTest)
    {
        const CConstantFunction one(1.0);
        const CConstantFunction sameContent(1.0);
        EXPECT_TRUE(MathFunctionEquals()(&one, one));
        // Two functions with the same content count as different because functions cannot be
        // compared by content. Writing an equal curve is therefore treated as a change.
        EXPECT_FALSE(MathFunctionEquals()(&one, sameContent));
        EXPECT_FALSE(MathFunctionEquals()(nullptr, one));
        const CConstantBinaryFunction surface(1.0);
        EXPECT_TRUE(MathBinaryFunctionEquals()(&surface, surface));
        EXPECT_FALSE(MathBinaryFunctionEquals()(&surface, CConstantBinaryFunction(1.0)));

        const CNumberPropertyValue three(3);
        EXPECT_TRUE(DynamicPropertyValueEquals()(&three, CNumberPropertyValue(3)));
        EXPECT_FALSE(DynamicPropertyValueEquals()(&three, CNumberPropertyValue(4)));
        // A value of another class is unequal, whatever number is held.
        EXPECT_FALSE(DynamicPropertyValueEquals()(&three, CEmptyDynamicPropertyValue()));
        EXPECT_FALSE(DynamicPropertyValueEquals()(nullptr, three)) << "nothing held equals nothing";
    }

    // The test's thread plays the audio thread.
    TEST(ObjectTimerProxyAcrossThreads, ManyChangesBetweenTwoTicksGiveOneNotificationOnTheInterfaceThread)
    {
        // The loop thread is declared first and so is destroyed last, after the proxy that uses
        // its timers.
        CInterfaceThread ui;
        CCountingString source;
        TConstCaptureObjectTimerProxy<const char*, IConstStringInfo> proxy(&source, &ui.GetTimers());
        // The counters are atomic because the listener changes them on whichever thread it is
        // called, while this thread reads them.
        std::atomic<int> notifications{0};
        std::atomic<int> elsewhere{0};
        std::string seen; // written on the interface thread, read after the tick has returned
        // Declared after everything the lambda refers to, so the listener is removed before the
        // variables it writes to are gone.
        CScopedListener listener(proxy.GetValueChangedEvent(), [&] {
            ++notifications;
            if (!ui.IsInterfaceThread())
                ++elsewhere;
            // The characters are copied into the string, because the proxy's pointer refers to its
            // own copy, which a later update may replace.
            seen = proxy.GetValue();
        });

        // The source is changed here, off the interface thread. The 50 writes are finished before
        // the tick starts, so one notification with the last text, "50", is expected.
        source.Capture();
        for (int i = 1; i <= 50; ++i)
            CStringKind::Set(source, i);
        ui.Tick();
        EXPECT_EQ(notifications.load(), 1);
        EXPECT_EQ(seen, "50");
        // The proxy's state belongs to the interface thread, so it is read there and not from this
        // thread.
        ui.Run([&] { EXPECT_TRUE(proxy.IsCaptured()); });
        // Nothing has changed since the last tick, so the count must stay at 1. The check of
        // elsewhere then covers both ticks.
        ui.Tick();
        EXPECT_EQ(notifications.load(), 1);
        EXPECT_EQ(elsewhere.load(), 0);
    }
} // namespace CaptureObjectTimerProxyTest
