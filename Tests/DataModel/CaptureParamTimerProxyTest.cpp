// Parameter timer proxies on the run-loop stand-in and its virtual clock: what a widget on the interface thread
// sees of a parameter that another thread changes.

#include "DataModel/TimerProxyTestSupport.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CConstCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace CaptureParamTimerProxyTest
{
    using Pellam::Core::CEventProvider;
    using Pellam::DataModel::TConstCaptureValueWrapper;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CCaptureParamTimerProxy;
    using Pellam::DataModel::Objects::CConstCaptureParamTimerProxy;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using TimerProxyTest::CInterfaceLoop;
    using TimerProxyTest::CInterfaceThread;
    using TimerProxyTest::CScopedListener;
    using TimerProxyTest::kPeriodMs;
    using TimerProxyTest::Log;
    using TimerProxyTest::TEventLog;

    std::string Text(double value)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, result.ptr);
    }

    void SetRange(CCaptureParam& param, double min, double max)
    {
        param.GetWritableInfo().SetMin(min);
        param.GetWritableInfo().SetMax(max);
    }

    // Counts the calls that reach it, whatever its captured state.
    class CCountingParam : public CCaptureParam
    {
    public:
        CCountingParam(double min, double max, double value)
        {
            SetRange(*this, min, max);
            SetValue(value);
        }

        void Capture() override
        {
            ++m_captureCalls;
            CCaptureParam::Capture();
        }
        void Release() override
        {
            ++m_releaseCalls;
            CCaptureParam::Release();
        }

        int m_captureCalls = 0;
        int m_releaseCalls = 0;
    };

    class ParamTimerProxy : public CInterfaceLoop
    {
    protected:
        CCountingParam m_param{0.0, 10.0, 3.0};
        CCaptureParamTimerProxy m_proxy{&m_param, &m_timers};
        TEventLog<CCaptureParamTimerProxy> m_log{m_proxy, [this] { return Text(m_proxy.GetValue()); }};
    };

    TEST_F(ParamTimerProxy, StartsWithTheSourcesValueAndStaysQuietWhileNothingChanges)
    {
        EXPECT_EQ(m_proxy.GetValue(), 3.0);
        EXPECT_EQ(m_proxy.GetRefreshTime(), kPeriodMs);
        EXPECT_FALSE(m_proxy.IsCaptured());
        EXPECT_FALSE(m_proxy.IsPaused());
        EXPECT_EQ(&m_proxy.GetInfo(), &m_param.GetInfo());
        for (int i = 0; i < 4; ++i)
            Tick();
        EXPECT_EQ(m_log.Take(), Log());
    }

    TEST_F(ParamTimerProxy, TakesTheSourcesCaptureStateAtConstruction)
    {
        m_param.Capture();
        CConstCaptureParamTimerProxy proxy(&m_param, &m_timers);
        EXPECT_TRUE(proxy.IsCaptured());
    }

    TEST_F(ParamTimerProxy, TenChangesBetweenTwoTicksGiveOneNotificationWithTheLastValue)
    {
        for (int i = 1; i <= 10; ++i)
            m_param.SetValue(i);
        EXPECT_EQ(m_proxy.GetValue(), 3.0) << "the copy waits for the tick";
        Tick(kPeriodMs - 1);
        EXPECT_EQ(m_log.Take(), Log());
        Tick(1);
        EXPECT_EQ(m_log.Take(), Log({"value 10"}));
        Tick();
        EXPECT_EQ(m_log.Take(), Log());
    }

    TEST_F(ParamTimerProxy, AChangeThatComesBackToTheSameValueIsStillPassedOn)
    {
        m_param.SetValue(5.0);
        m_param.SetValue(3.0);
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"value 3"}));
    }

    TEST_F(ParamTimerProxy, AGestureArrivesAsCaptureValuesRelease)
    {
        m_param.Capture();
        m_param.SetValue(4.0);
        EXPECT_FALSE(m_proxy.IsCaptured()) << "until the tick";
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"capture", "value 4"}));
        EXPECT_TRUE(m_proxy.IsCaptured());
        m_param.SetValue(5.0);
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"value 5"}));
        m_param.SetValue(6.0);
        m_param.Release();
        EXPECT_TRUE(m_proxy.IsCaptured());
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"value 6", "release"}));
        EXPECT_FALSE(m_proxy.IsCaptured());
    }

    TEST_F(ParamTimerProxy, AGestureWithinOnePeriodPassesOnOnlyItsValue)
    {
        m_param.Capture();
        m_param.SetValue(7.0);
        m_param.Release();
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"value 7"}));
        EXPECT_FALSE(m_proxy.IsCaptured());
    }

    TEST_F(ParamTimerProxy, HeldBackUpdatesAreCaughtUpAfterwards)
    {
        m_proxy.UpdateValue();
        EXPECT_EQ(m_log.Take(), Log()) << "nothing pending";
        m_proxy.EnableValueUpdate(false);
        m_param.Capture();
        m_param.SetValue(8.0);
        Tick();
        m_proxy.UpdateValue();
        EXPECT_EQ(m_log.Take(), Log());
        EXPECT_FALSE(m_proxy.IsCaptured());
        EXPECT_EQ(m_proxy.GetValue(), 3.0);
        m_proxy.EnableValueUpdate(true);
        EXPECT_EQ(m_log.Take(), Log()) << "enabling publishes nothing by itself";
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"capture", "value 8"}));
    }

    TEST_F(ParamTimerProxy, APausedProxyPublishesWhatChangedAtTheFirstTickAfterResuming)
    {
        m_proxy.SetPaused(true);
        EXPECT_TRUE(m_proxy.IsPaused());
        m_param.Capture();
        m_param.SetValue(9.0);
        Tick();
        Tick();
        EXPECT_EQ(m_log.Take(), Log());
        m_proxy.SetPaused(false);
        EXPECT_FALSE(m_proxy.IsPaused());
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"capture", "value 9"}));
    }

    TEST_F(ParamTimerProxy, SetRefreshTimeRestartsTheTimerEvenWithTheSamePeriod)
    {
        Tick(30);
        m_proxy.SetRefreshTime(kPeriodMs);
        m_param.SetValue(1.0);
        Tick(20);
        EXPECT_EQ(m_log.Take(), Log()) << "the old schedule is gone";
        Tick(30);
        EXPECT_EQ(m_log.Take(), Log({"value 1"}));

        m_proxy.SetRefreshTime(20);
        EXPECT_EQ(m_proxy.GetRefreshTime(), 20);
        m_param.SetValue(2.0);
        Tick(20);
        EXPECT_EQ(m_log.Take(), Log({"value 2"}));
    }

    TEST_F(ParamTimerProxy, AWriteIsPublishedAtOnceAndNotAgainAtTheNextTick)
    {
        m_proxy.SetValue(6.0);
        EXPECT_EQ(m_log.Take(), Log({"value 6"}));
        EXPECT_EQ(m_param.GetValue(), 6.0);
        Tick();
        EXPECT_EQ(m_log.Take(), Log());

        m_proxy.SetValue(6.0);
        EXPECT_EQ(m_log.Take(), Log()) << "the copy already holds it";
    }

    TEST_F(ParamTimerProxy, AWriteAfterASignalledChangeNotifiesEvenWithTheSameValue)
    {
        m_param.SetValue(4.0);
        m_param.SetValue(3.0);
        m_proxy.SetValue(3.0);
        EXPECT_EQ(m_log.Take(), Log({"value 3"}));
        Tick();
        EXPECT_EQ(m_log.Take(), Log());
    }

    // The proxy's copy is what the parameter kept, not what was written.
    TEST_F(ParamTimerProxy, AWriteOutsideTheRangeLeavesTheClampedValueInTheCopy)
    {
        m_proxy.SetValue(25.0);
        EXPECT_EQ(m_param.GetValue(), 10.0);
        EXPECT_EQ(m_proxy.GetValue(), 10.0);
        EXPECT_EQ(m_log.Take(), Log({"value 10"}));

        m_proxy.SetValue(40.0);
        EXPECT_EQ(m_proxy.GetValue(), 10.0);
        EXPECT_EQ(m_log.Take(), Log()) << "the clamped value did not change";

        m_proxy.SetValue(-3.0);
        EXPECT_EQ(m_proxy.GetValue(), 0.0);
        EXPECT_EQ(m_log.Take(), Log({"value 0"}));
        Tick();
        EXPECT_EQ(m_log.Take(), Log());
    }

    TEST_F(ParamTimerProxy, CaptureAndReleaseReachTheSourceEveryTimeAndFireOnlyOnAChange)
    {
        m_proxy.Capture();
        EXPECT_TRUE(m_proxy.IsCaptured());
        EXPECT_TRUE(m_param.IsCaptured());
        m_proxy.Capture();
        EXPECT_EQ(m_param.m_captureCalls, 2);
        EXPECT_EQ(m_log.Take(), Log({"capture"}));
        Tick();
        EXPECT_EQ(m_log.Take(), Log()) << "the source's own capture was already published";

        m_proxy.Release();
        m_proxy.Release();
        EXPECT_EQ(m_param.m_releaseCalls, 2);
        EXPECT_FALSE(m_param.IsCaptured());
        EXPECT_EQ(m_log.Take(), Log({"release"}));
        Tick();
        EXPECT_EQ(m_log.Take(), Log());
    }

    TEST_F(ParamTimerProxy, ADestroyedProxyLeavesTheSourceAndTheTimers)
    {
        {
            CConstCaptureParamTimerProxy proxy(&m_param, &m_timers);
            proxy.SetRefreshTime(10);
        }
        m_param.Capture();
        m_param.SetValue(1.0);
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"capture", "value 1"})) << "only the fixture's proxy is left";
    }

    // A meter: a value that changes without telling anybody, and an event that its owner fires by hand.
    struct CMeter
    {
        double GetLevel() const { return m_level; }
        double m_level = 0.0;
    };

    class PolledParamTimerProxy : public CInterfaceLoop
    {
    protected:
        using CMeterParam = TConstCaptureValueWrapper<CMeter, IConstParamInfo, CParamInfo, double>;

        CMeter m_meter;
        CEventProvider m_meterEvent;
        CMeterParam m_source{&m_meter, &CMeter::GetLevel, &m_meterEvent};
        CConstCaptureParamTimerProxy m_proxy{&m_source, &m_timers};
        TEventLog<CConstCaptureParamTimerProxy> m_log{m_proxy, [this] { return Text(m_proxy.GetValue()); }};
    };

    TEST_F(PolledParamTimerProxy, WithoutPollingASilentChangeIsNotSeen)
    {
        m_meter.m_level = 0.5;
        Tick();
        EXPECT_EQ(m_log.Take(), Log());
        EXPECT_EQ(m_proxy.GetValue(), 0.0);
    }

    TEST_F(PolledParamTimerProxy, PollingPicksUpSilentChangesAndAnnouncesOnlyDifferentValues)
    {
        m_proxy.SetPollSource(true);
        m_meter.m_level = 0.5;
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"value 0.5"}));
        Tick();
        EXPECT_EQ(m_log.Take(), Log()) << "unchanged";
        m_meterEvent.Notify();
        Tick();
        EXPECT_EQ(m_log.Take(), Log()) << "signalled, but the same value";
        m_meter.m_level = 0.25;
        Tick();
        EXPECT_EQ(m_log.Take(), Log({"value 0.25"}));
    }

    // The test's thread plays the audio thread; the interface thread runs its own loop.
    TEST(ParamTimerProxyAcrossThreads, ManyChangesBetweenTwoTicksGiveOneNotificationOnTheInterfaceThread)
    {
        CInterfaceThread ui;
        CCaptureParam param;
        SetRange(param, 0.0, 1000.0);
        CConstCaptureParamTimerProxy proxy(&param, &ui.GetTimers());
        std::atomic<int> notifications{0};
        std::atomic<int> elsewhere{0};
        std::atomic<double> seen{-1.0};
        CScopedListener listener(proxy.GetValueChangedEvent(), [&] {
            ++notifications;
            if (!ui.IsInterfaceThread())
                ++elsewhere;
            seen = proxy.GetValue();
        });

        for (int i = 1; i <= 100; ++i)
            param.SetValue(i);
        ui.Tick();
        EXPECT_EQ(notifications.load(), 1);
        EXPECT_EQ(seen.load(), 100.0);
        ui.Tick();
        ui.Tick();
        EXPECT_EQ(notifications.load(), 1);
        EXPECT_EQ(elsewhere.load(), 0);
    }

    // Meant for ThreadSanitizer: a writer thread changes and captures the parameter without pause while the
    // interface thread ticks the proxy. The proxy's events must come on the interface thread only, alternate
    // capture and release, come at most once per tick, and end on the writer's last state.
    TEST(ParamTimerProxyAcrossThreads, AWriterThreadAndTheInterfaceThreadTickingTheProxy)
    {
        constexpr int kTicks = 400;
        constexpr double kFinal = 123.0;
        CInterfaceThread ui;
        CCaptureParam param;
        SetRange(param, 0.0, 1000.0);
        CCaptureParamTimerProxy proxy(&param, &ui.GetTimers());

        std::atomic<int> notifications{0};
        std::atomic<int> elsewhere{0};
        std::atomic<int> faults{0};
        bool captured = false; // interface thread only
        CScopedListener onValue(proxy.GetValueChangedEvent(), [&] {
            ++notifications;
            if (!ui.IsInterfaceThread())
                ++elsewhere;
            if (proxy.GetValue() < 0.0 || proxy.GetValue() > 1000.0)
                ++faults;
        });
        CScopedListener onCapture(proxy.GetCaptureEvent(), [&] {
            if (captured || !ui.IsInterfaceThread())
                ++faults;
            captured = true;
        });
        CScopedListener onRelease(proxy.GetReleaseEvent(), [&] {
            if (!captured || !ui.IsInterfaceThread())
                ++faults;
            captured = false;
        });

        std::atomic<bool> stop{false};
        std::atomic<long> writes{0};
        std::thread writer([&] {
            std::mt19937 random(20240611u);
            // At least one round, however late the thread is scheduled.
            do
            {
                param.SetValue(static_cast<double>(random() % 1000));
                switch (random() % 16)
                {
                case 0:
                    param.Capture();
                    break;
                case 1:
                    param.Release();
                    break;
                default:
                    break;
                }
                ++writes;
            } while (!stop.load());
            param.Release();
            param.SetValue(kFinal);
        });

        for (int i = 0; i < kTicks; ++i)
            ui.Tick();
        stop = true;
        writer.join();
        ui.Tick();

        EXPECT_GT(writes.load(), 0);
        EXPECT_GT(notifications.load(), 0);
        EXPECT_LE(notifications.load(), kTicks + 1);
        EXPECT_EQ(elsewhere.load(), 0);
        EXPECT_EQ(faults.load(), 0);
        ui.Run([&] {
            EXPECT_EQ(proxy.GetValue(), kFinal);
            EXPECT_FALSE(proxy.IsCaptured());
            EXPECT_FALSE(captured);
        });
        const int before = notifications.load();
        ui.Tick();
        EXPECT_EQ(notifications.load(), before) << "nothing left to publish";
    }
} // namespace CaptureParamTimerProxyTest
