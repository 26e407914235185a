// What holders of proxies rely on: reaching a proxy's update control and refresh period through the interfaces
// it is published under, and handing wrappers, proxies and subscriptions over for keeping in destroy adapters.

#include "DataModel/TimerProxyTestSupport.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IDestroy.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/CoreUtilities/CCallbackHelper.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CConstCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IProxyValueUpdate.h"
#include "Pellam/DataModel/TCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"
#include "Pellam/DataModel/TICaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TIConstCaptureObjectTimerProxy.h"

#include <gtest/gtest.h>

#include <memory>

namespace CaptureObjectProxyInterfacesTest
{
    using Pellam::Core::CEventProvider;
    using Pellam::Core::IDestroy;
    using Pellam::Core::IRefreshTime;
    using Pellam::CoreUtilities::CCallbackHelper;
    using Pellam::CoreUtilities::TDestroyAdapter;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureParamProxy;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::ICaptureStringProxy;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::IConstCaptureParamProxy;
    using Pellam::DataModel::IConstCaptureString;
    using Pellam::DataModel::IConstCaptureStringProxy;
    using Pellam::DataModel::IProxyValueUpdate;
    using Pellam::DataModel::TCaptureObjectTimerProxy;
    using Pellam::DataModel::TCaptureValueWrapper;
    using Pellam::DataModel::TConstCaptureValueWrapper;
    using Pellam::DataModel::TICaptureObjectTimerProxy;
    using Pellam::DataModel::TIConstCaptureObjectTimerProxy;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CCaptureParamTimerProxy;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CConstCaptureParamTimerProxy;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::DataModel::Objects::IConstStringInfo;
    using TimerProxyTest::CInterfaceLoop;
    using TimerProxyTest::CScopedListener;

    using ProxyInterfaces = CInterfaceLoop;

    // A holder that knows a proxy only by its plain proxy interface reaches the timer through IRefreshTime and
    // holds updates back through IProxyValueUpdate.
    TEST_F(ProxyInterfaces, ATimerProxyIsReachedThroughItsProxyInterfaceAndItsRefreshTime)
    {
        // The test walks one proxy through several views of itself: the plain interfaces, the
        // refresh time, the update switch and the timer proxy templates. Each view must act on the
        // same object.
        CCaptureParam param;
        // A new parameter has the range 0 to 0, so without a wider maximum the 5.0 and 7.0 below
        // would both be stored as 0.
        param.GetWritableInfo().SetMax(10.0);
        // The raw pointer stays beside the owner because the interface hides the concrete type,
        // which is needed again further down. Only the unique_ptr deletes the proxy.
        auto* proxy = new CCaptureParamTimerProxy(&param, &m_timers);
        std::unique_ptr<ICaptureParamProxy> held(proxy);
        IConstCaptureParamProxy& readOnly = *held;
        int notifications = 0;
        // Declared after the owner and the counter, so it is destroyed before both of them.
        CScopedListener listener(readOnly.GetValueChangedEvent(), [&] { ++notifications; });

        // The holder finds the timer side at run time. A null result means the object does not
        // implement it, and the assertion stops the test before the pointer is used.
        auto* refresh = dynamic_cast<IRefreshTime*>(&readOnly);
        ASSERT_NE(refresh, nullptr);
        refresh->SetRefreshTime(10);
        EXPECT_EQ(proxy->GetRefreshTime(), 10);

        IProxyValueUpdate& update = readOnly;
        // With updates off, neither the new source value nor a full refresh period may reach the
        // listener.
        update.EnableValueUpdate(false);
        param.SetValue(5.0);
        Tick(10);
        EXPECT_EQ(notifications, 0);
        update.EnableValueUpdate(true);
        // The count is read only after both calls, so the test fixes one notification for the pair
        // and not which of the two raises it.
        update.UpdateValue();
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(readOnly.GetValue(), 5.0);

        // A write through the proxy goes straight to the parameter and notifies without waiting
        // for a tick, which takes the count from 1 to 2.
        held->SetValue(7.0);
        EXPECT_EQ(param.GetValue(), 7.0);
        EXPECT_EQ(notifications, 2);

        // Binding these references is itself a check at compile time that the proxy derives from
        // both the read-only and the writable timer proxy templates.
        TIConstCaptureObjectTimerProxy<IConstCaptureParam>& timerProxy = *proxy;
        EXPECT_EQ(timerProxy.GetRefreshTime(), 10);
        TICaptureObjectTimerProxy<IConstCaptureParam, ICaptureParam>& writableTimerProxy = *proxy;
        writableTimerProxy.Capture();
        EXPECT_TRUE(param.IsCaptured());
        // Undoes the capture made through the proxy, so the parameter does not stay captured while
        // the proxy is being destroyed.
        writableTimerProxy.Release();
    }

    TEST_F(ProxyInterfaces, TheObjectValuedProxiesHaveTheSameInterfaceTree)
    {
        CCaptureString text("a");
        // The same template serves texts. The value type is a plain character pointer, and the
        // string stays owned by the local object, which outlives the proxy.
        auto* proxy = new TCaptureObjectTimerProxy<const char*, IConstStringInfo>(&text, &m_timers);
        std::unique_ptr<ICaptureStringProxy> held(proxy);
        IConstCaptureStringProxy& readOnly = *held;
        ASSERT_NE(dynamic_cast<IRefreshTime*>(&readOnly), nullptr);
        // No period was set on this proxy, so it must report the shared default of the test
        // support.
        EXPECT_EQ(dynamic_cast<IRefreshTime&>(readOnly).GetRefreshTime(), TimerProxyTest::kPeriodMs);
        ICaptureString& writable = *held;
        // Both the source and the proxy show the new text at once, with no tick in between.
        writable.SetValue("b");
        EXPECT_STREQ(text.GetValue(), "b");
        EXPECT_STREQ(readOnly.GetValue(), "b");
        IConstCaptureString& plain = *held;
        // Compares addresses: the proxy hands out the description of its source and not a copy of
        // it.
        EXPECT_EQ(&plain.GetInfo(), &text.GetInfo());
    }

    // Counts the deletions of the held objects.
    struct CDeletions
    {
        // One counter is shared by the three counted classes below. It lives as long as the
        // process, so a test has to reset it before relying on it.
        static int& Count()
        {
            static int count = 0;
            return count;
        }
    };

    // A plain object for the wrappers to read and write through member function pointers. They get
    // a bare pointer to it, so it must outlive them.
    struct CLevel
    {
        double Get() const { return m_value; }
        void Set(double value) { m_value = value; }
        double m_value = 0.0;
    };

    // The destructor's override compiles only because the base destructor is virtual, so a
    // deletion through an interface pointer reaches the counter.
    class CCountedConstWrapper : public TConstCaptureValueWrapper<CLevel, IConstParamInfo, CParamInfo, double>
    {
    public:
        explicit CCountedConstWrapper(CLevel* level) : TConstCaptureValueWrapper(level, &CLevel::Get) {}
        ~CCountedConstWrapper() override { ++CDeletions::Count(); }
    };

    class CCountedWrapper : public TCaptureValueWrapper<CLevel, IConstParamInfo, CParamInfo, double>
    {
    public:
        // The writable wrapper needs a setter as well as the getter. The read-only one above takes
        // the getter alone.
        explicit CCountedWrapper(CLevel* level) : TCaptureValueWrapper(level, &CLevel::Get, &CLevel::Set) {}
        ~CCountedWrapper() override { ++CDeletions::Count(); }
    };

    class CCountedProxy : public CConstCaptureParamTimerProxy
    {
    public:
        using CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy;
        ~CCountedProxy() override { ++CDeletions::Count(); }
    };

    // Ownership passes to the adapter with the raw pointer. Each adapter is kept as a plain
    // IDestroy, so the type of the held object is known only inside it.
    TEST_F(ProxyInterfaces, DestroyAdaptersDeleteWhatTheyHoldOnceAndNullNever)
    {
        // These two live outside the inner block because the wrappers and the proxy refer to them
        // until the adapters are gone.
        CLevel level;
        CCaptureParam param;
        param.GetWritableInfo().SetMax(10.0);
        CDeletions::Count() = 0;
        {
            std::unique_ptr<IDestroy> adapters[] = {
                std::make_unique<TDestroyAdapter<IConstCaptureParam>>(new CCountedConstWrapper(&level)),
                std::make_unique<TDestroyAdapter<ICaptureParam>>(new CCountedWrapper(&level)),
                std::make_unique<TDestroyAdapter<TIConstCaptureObjectTimerProxy<IConstCaptureParam>>>(
                    new CCountedProxy(&param, &m_timers)),
                std::make_unique<TDestroyAdapter<IConstCaptureParam>>(nullptr),
                std::make_unique<TDestroyAdapter<ICaptureParam>>(nullptr),
                std::make_unique<TDestroyAdapter<CCallbackHelper>>(nullptr),
            };
            // Building and storing the adapters must not delete anything yet.
            EXPECT_EQ(CDeletions::Count(), 0);
        }
        // Six adapters were destroyed, but three of them held null, so exactly three deletions are
        // counted.
        EXPECT_EQ(CDeletions::Count(), 3);
        // The destroyed proxy left the parameter and the timers.
        param.SetValue(5.0);
        // Nothing is asserted here: a proxy still registered with either side would be called
        // after its deletion.
        Tick();
    }

    TEST_F(ProxyInterfaces, ASubscriptionHeldByADestroyAdapterEndsWithIt)
    {
        CEventProvider event;
        int calls = 0;
        // Counts through a reference, so the total stays readable after the subscription has
        // ended. The command is declared outside the block below and therefore outlives the helper
        // that points to it.
        struct CCount : Pellam::Core::ICommand
        {
            explicit CCount(int& calls) : m_calls(calls) {}
            void Execute() override { ++m_calls; }
            int& m_calls;
        } command(calls);
        {
            // Constructing the helper is enough to subscribe, as the first notification shows. The
            // adapter only has to keep it alive.
            std::unique_ptr<IDestroy> subscription =
                std::make_unique<TDestroyAdapter<CCallbackHelper>>(new CCallbackHelper(event, &command));
            event.Notify();
            EXPECT_EQ(calls, 1);
        }
        // Leaving the block deleted the helper, which unsubscribed the command, so this
        // notification must leave the count at 1.
        event.Notify();
        EXPECT_EQ(calls, 1);
    }
} // namespace CaptureObjectProxyInterfacesTest
