// The cross-thread event proxy between a writer thread (a run-loop thread of its own, the source's thread) and the
// interface thread (the test's own run loop, run by hand on the virtual clock).

#include "Pellam/DataModel/CEventProviderMTProxy.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace EventProviderMTProxyTest
{
    using Pellam::DataModel::CEventProviderMTProxy;
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::Platform::RunLoop::CRunLoop;
    using Pellam::Platform::RunLoop::CRunLoopThread;
    using Pellam::Platform::RunLoop::CVirtualClock;
    using Pellam::System::CMTEventProvider;
    using PellamTest::CCountingCommand;

    class EventProviderMTProxy : public ::testing::Test
    {
    protected:
        // Runs body on the writer thread and returns once it has run.
        void OnWriter(std::function<void()> body)
        {
            ASSERT_TRUE(m_writerInvoker.SyncInvoke(new CCountingCommand(std::move(body)), 1));
        }
        void NotifySource(int times)
        {
            OnWriter([this, times] {
                for (int i = 0; i < times; ++i)
                    m_source.Notify();
            });
        }
        bool OnInterfaceThread() const { return m_interfaceLoop.IsCurrentThread(); }

        // Counts the notifications that reach it, and those that came on another thread than the interface's.
        std::unique_ptr<CCountingCommand> NewListener()
        {
            return std::make_unique<CCountingCommand>([this] {
                if (!OnInterfaceThread())
                    ++m_offThread;
            });
        }

        // The clock outlives the loops; the invokers go before the threads they stand for.
        CVirtualClock m_clock;
        CRunLoop m_interfaceLoop;
        CRunLoopThread m_writer;
        COSXThreadInvoker m_interfaceInvoker{&m_interfaceLoop};
        COSXThreadInvoker m_writerInvoker{&m_writer.GetRunLoop()};
        CMTEventProvider m_source;
        std::atomic<int> m_offThread{0};
        const int m_liveCommands = CCountingCommand::s_Live;
    };

    TEST_F(EventProviderMTProxy, RenotifiesOnTheInterfaceThread)
    {
        auto listener = NewListener();
        {
            CEventProviderMTProxy proxy(m_source, &m_interfaceInvoker, m_writerInvoker);
            EXPECT_TRUE(m_source.HasListeners()) << "listening when the constructor returns";
            proxy.AddListener(*listener);

            NotifySource(3);
            EXPECT_EQ(listener->m_Runs, 0) << "nothing runs before the interface loop does";
            EXPECT_EQ(m_interfaceLoop.RunUntilIdle(), 3) << "one posted notification per source notification";
            EXPECT_EQ(listener->m_Runs, 3);
            EXPECT_EQ(m_offThread, 0);

            proxy.RemoveListener(*listener);
            NotifySource(1);
            m_interfaceLoop.RunUntilIdle();
            EXPECT_EQ(listener->m_Runs, 3);
        }
        EXPECT_FALSE(m_source.HasListeners()) << "the destructor detached from the source";
    }

    TEST_F(EventProviderMTProxy, OnTheTargetThreadItRelaysAtOnce)
    {
        // Source and target are both the interface thread.
        CMTEventProvider source;
        auto listener = NewListener();
        CEventProviderMTProxy proxy(source, &m_interfaceInvoker, m_interfaceInvoker);
        proxy.AddListener(*listener);
        source.Notify();
        EXPECT_EQ(listener->m_Runs, 1);
        EXPECT_EQ(m_interfaceLoop.RunUntilIdle(), 0) << "nothing was posted";
        proxy.RemoveListener(*listener);
    }

    TEST_F(EventProviderMTProxy, WithoutATargetInvokerItRelaysOnTheSourcesThread)
    {
        std::atomic<int> onWriter{0};
        CCountingCommand listener([&] {
            if (m_writer.GetRunLoop().IsCurrentThread())
                ++onWriter;
        });
        CEventProviderMTProxy proxy(m_source, nullptr, m_writerInvoker);
        proxy.AddListener(listener);
        NotifySource(2);
        EXPECT_EQ(onWriter, 2);
        EXPECT_EQ(m_interfaceLoop.RunUntilIdle(), 0);
        proxy.RemoveListener(listener);
    }

    // A notification posted to the interface thread must not outlive the proxy that posted it.
    TEST_F(EventProviderMTProxy, NotificationsPendingWhenTheProxyGoesRunNothing)
    {
        auto listener = NewListener();
        auto proxy = std::make_unique<CEventProviderMTProxy>(m_source, &m_interfaceInvoker, m_writerInvoker);
        proxy->AddListener(*listener);
        NotifySource(2);
        proxy.reset();
        EXPECT_EQ(m_interfaceLoop.RunUntilIdle(), 2) << "the posted notifications are still delivered";
        EXPECT_EQ(listener->m_Runs, 0) << "but do nothing";
        EXPECT_EQ(CCountingCommand::s_Live, m_liveCommands + 1) << "only the listener is left alive";
    }

    TEST_F(EventProviderMTProxy, AProxyDestroyedOnTheWriterThreadDisarmsToo)
    {
        auto listener = NewListener();
        std::optional<CEventProviderMTProxy> proxy;
        proxy.emplace(m_source, &m_interfaceInvoker, m_writerInvoker);
        proxy->AddListener(*listener);
        OnWriter([&] {
            m_source.Notify();
            proxy.reset();
        });
        m_interfaceLoop.RunUntilIdle();
        EXPECT_EQ(listener->m_Runs, 0);
        EXPECT_FALSE(m_source.HasListeners());
    }

    TEST_F(EventProviderMTProxy, PendingNotificationsGoWithTheInterfaceLoop)
    {
        auto listener = NewListener();
        auto loop = std::make_unique<CRunLoop>();
        COSXThreadInvoker invoker(loop.get());
        CEventProviderMTProxy proxy(m_source, &invoker, m_writerInvoker);
        proxy.AddListener(*listener);
        NotifySource(2);
        invoker.SetThread(nullptr);
        loop.reset();
        EXPECT_EQ(listener->m_Runs, 0);
        EXPECT_EQ(CCountingCommand::s_Live, m_liveCommands + 1) << "the dropped notifications were deleted";
        proxy.RemoveListener(*listener);
    }

    TEST_F(EventProviderMTProxy, ASourceThreadThatStoppedIsLeftCleanly)
    {
        {
            CEventProviderMTProxy proxy(m_source, &m_interfaceInvoker, m_writerInvoker);
            EXPECT_TRUE(m_source.HasListeners());
            m_writer.Stop();
        }
        EXPECT_FALSE(m_source.HasListeners()) << "detached here when the source's thread no longer runs calls";
        m_source.Notify();

        CEventProviderMTProxy late(m_source, &m_interfaceInvoker, m_writerInvoker);
        EXPECT_FALSE(m_source.HasListeners()) << "a proxy whose source thread has gone never attaches";
    }

    // A writer thread notifies in batches while the interface thread runs its loop and makes and destroys proxies
    // between the batches, some with notifications still queued. Meant for ThreadSanitizer and AddressSanitizer:
    // besides the sanitizers, the counts show that a lasting proxy relays every notification, on the interface
    // thread only, and that nothing reaches a proxy's listener once the proxy has gone.
    TEST_F(EventProviderMTProxy, StressWriterAndInterfaceThread)
    {
        constexpr int kBatches = 400;
        constexpr int kBatchSize = 25;
        std::atomic<int> batchesLeft{kBatches};
        std::atomic<bool> done{false};
        std::function<void()> batch;
        batch = [&] {
            for (int i = 0; i < kBatchSize; ++i)
                m_source.Notify();
            if (--batchesLeft > 0)
                m_writerInvoker.AsyncInvoke(new CCountingCommand(batch), 1);
            else
                done = true;
        };

        auto lasting = NewListener();
        CEventProviderMTProxy lastingProxy(m_source, &m_interfaceInvoker, m_writerInvoker);
        lastingProxy.AddListener(*lasting);

        ASSERT_TRUE(m_writerInvoker.AsyncInvoke(new CCountingCommand(batch), 1));
        int proxies = 0;
        int lateRuns = 0;
        while (!done)
        {
            auto listener = NewListener();
            auto proxy = std::make_unique<CEventProviderMTProxy>(m_source, &m_interfaceInvoker, m_writerInvoker);
            proxy->AddListener(*listener);
            m_interfaceLoop.RunUntilIdle();
            // Every other proxy goes with notifications that may still be queued.
            if (proxies % 2 == 0)
                m_interfaceLoop.RunUntilIdle();
            proxy.reset();
            const int runs = listener->m_Runs;
            m_interfaceLoop.RunUntilIdle();
            lateRuns += listener->m_Runs - runs;
            ++proxies;
        }
        // The last batch posted everything before it said it was done.
        m_interfaceLoop.RunUntilIdle();

        EXPECT_EQ(lasting->m_Runs, kBatches * kBatchSize);
        EXPECT_EQ(m_offThread, 0);
        EXPECT_EQ(lateRuns, 0);
        EXPECT_GT(proxies, 0);
        lastingProxy.RemoveListener(*lasting);
    }
} // namespace EventProviderMTProxyTest
