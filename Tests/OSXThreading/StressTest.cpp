// Several threads invoke, start and stop timers on several interface-thread stacks while their loops are
// stopped and destroyed under them. Meant to run under ThreadSanitizer and AddressSanitizer; the checks at the
// end catch leaked or doubly deleted commands and synchronous calls that claimed to run but did not.

#include "OSXThreading/RunLoopTestSupport.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Pellam/System/CThreadInvokerSerializer.h"
#include "Pellam/System/CTimerSerializer.h"
#include "Pellam/System/CTimerWithThreadSynchronization.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace StressTest
{
    using Pellam::GUI::COSXThreadInvoker;
    using Pellam::GUI::COSXTimerProvider;
    using Pellam::Platform::RunLoop::CRunLoopThread;
    using Pellam::System::CThreadInvokerSerializer;
    using Pellam::System::CTimerSerializer;
    using Pellam::System::CTimerWithThreadSynchronization;
    using PellamTest::CCountingCommand;
    using PellamTest::CReportCapture;

    // One interface thread with the adapters a skin widget stacks on it.
    struct CStack
    {
        CStack()
            : m_Timers(&m_Thread.GetRunLoop()), m_Invoker(&m_Thread.GetRunLoop()), m_TimerSerializer(&m_Timers, true),
              m_InvokerSerializer(&m_Invoker, nullptr, 0), m_SyncTimer(&m_Timers, &m_Invoker)
        {
            m_InvokerSerializer.Attach();
        }

        // Members go in reverse order: the adapters first, then the invoker and the timers while the loop still
        // runs, and the loop last.
        CRunLoopThread m_Thread;
        COSXTimerProvider m_Timers;
        COSXThreadInvoker m_Invoker;
        CTimerSerializer m_TimerSerializer;
        CThreadInvokerSerializer m_InvokerSerializer;
        CTimerWithThreadSynchronization m_SyncTimer;
        // The synchronising timer is started and stopped by one thread at a time.
        std::mutex m_SyncTimerLock;
    };

    class CStacks
    {
    public:
        explicit CStacks(int count)
        {
            for (int i = 0; i < count; ++i)
                m_Stacks.push_back(std::make_shared<CStack>());
        }

        std::shared_ptr<CStack> Pick(std::mt19937& random)
        {
            std::lock_guard lock(m_Lock);
            return m_Stacks[random() % m_Stacks.size()];
        }

        // Stops the loop of one stack while others may still use it, then puts a new stack in its place. The
        // old one goes with its last user.
        void Replace(std::mt19937& random)
        {
            std::shared_ptr<CStack> old;
            {
                std::lock_guard lock(m_Lock);
                old = m_Stacks[random() % m_Stacks.size()];
            }
            old->m_Thread.Stop();
            auto fresh = std::make_shared<CStack>();
            std::lock_guard lock(m_Lock);
            for (auto& stack : m_Stacks)
                if (stack == old)
                    stack = fresh;
        }

        void Clear()
        {
            std::lock_guard lock(m_Lock);
            m_Stacks.clear();
        }

    private:
        std::mutex m_Lock;
        std::vector<std::shared_ptr<CStack>> m_Stacks;
    };

    using CStarted = std::vector<std::pair<std::shared_ptr<CStack>, CCountingCommand*>>;

    void StopOne(CStarted& started, int kind)
    {
        if (started.empty())
            return;
        auto [stack, command] = std::move(started.back());
        started.pop_back();
        switch (kind)
        {
        case 0:
            stack->m_Timers.StopTimer(command, true);
            break;
        case 1:
            stack->m_TimerSerializer.StopTimer(command, true);
            break;
        default: {
            std::lock_guard lock(stack->m_SyncTimerLock);
            stack->m_SyncTimer.StopTimer(command, true);
            break;
        }
        }
    }

    TEST(Stress, InvokingAndTimersWhileLoopsAreStoppedAndDestroyed)
    {
        CReportCapture capture;
        const int live = CCountingCommand::s_Live;
        std::atomic<int> runs{0};
        std::atomic<int> syncClaimedButNotRun{0};
        std::atomic<int> syncRan{0};
        constexpr int kWorkers = 4;
        constexpr int kOperations = 3000;
        {
            CStacks stacks(3);
            std::vector<std::thread> workers;
            for (int w = 0; w < kWorkers; ++w)
            {
                workers.emplace_back([&, w] {
                    std::mt19937 random(1234u + static_cast<unsigned>(w));
                    CStarted started[3];
                    const auto counting = [&runs] { return new CCountingCommand([&runs] { ++runs; }); };
                    for (int op = 0; op < kOperations; ++op)
                    {
                        if (w == 0 && op % 100 == 99)
                        {
                            stacks.Replace(random);
                            continue;
                        }
                        std::shared_ptr<CStack> stack = stacks.Pick(random);
                        switch (random() % 9)
                        {
                        case 0:
                            stack->m_Invoker.AsyncInvoke(counting(), 1);
                            break;
                        case 1: {
                            std::atomic<bool> ran{false};
                            CCountingCommand command([&ran] { ran = true; });
                            if (stack->m_Invoker.SyncInvoke(&command, 0))
                            {
                                ++syncRan;
                                if (!ran)
                                    ++syncClaimedButNotRun;
                            }
                            break;
                        }
                        case 2: {
                            CCountingCommand* command = counting();
                            stack->m_Timers.StartTimer(1 + static_cast<int>(random() % 3), command);
                            started[0].emplace_back(stack, command);
                            break;
                        }
                        case 3: {
                            CCountingCommand* command = counting();
                            stack->m_TimerSerializer.StartTimer(10 + static_cast<int>(random() % 3) * 10, command);
                            started[1].emplace_back(stack, command);
                            break;
                        }
                        case 4: {
                            CCountingCommand* command = counting();
                            std::lock_guard lock(stack->m_SyncTimerLock);
                            stack->m_SyncTimer.StartTimer(1 + static_cast<int>(random() % 3), command);
                            started[2].emplace_back(stack, command);
                            break;
                        }
                        case 5:
                            stack->m_InvokerSerializer.AsyncInvoke(counting(), 1);
                            break;
                        case 6: {
                            // The synchronous call is made from the loop's thread: it runs inline there. The
                            // command holds the invoker, not the stack: a queued command owning the stack would
                            // keep it alive past the end of the test, to be destroyed on its own loop's thread.
                            // The invoker outlives the command: its destructor waits for a running one.
                            COSXThreadInvoker* invoker = &stack->m_Invoker;
                            invoker->AsyncInvoke(new CCountingCommand([invoker, &runs] {
                                                     invoker->SyncInvoke(new CCountingCommand([&runs] { ++runs; }), 1);
                                                 }),
                                                 1);
                            break;
                        }
                        default: {
                            const int kind = static_cast<int>(random() % 3);
                            StopOne(started[kind], kind);
                            break;
                        }
                        }
                    }
                    for (int kind = 0; kind < 3; ++kind)
                        while (!started[kind].empty())
                            StopOne(started[kind], kind);
                });
            }
            for (std::thread& worker : workers)
                worker.join();
            stacks.Clear();
        }
        EXPECT_EQ(syncClaimedButNotRun, 0);
        EXPECT_GT(syncRan, 0);
        EXPECT_GT(runs, 0);
        EXPECT_EQ(CCountingCommand::s_Live, live) << "every owned command is deleted once";
        EXPECT_TRUE(CReportCapture::Take().empty());
    }
} // namespace StressTest
