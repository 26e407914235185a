#include "Pellam/Core/ICommand.h"
#include "Pellam/System/CMessageLoop.h"
#include "Pellam/System/CThreadedTimer.h"
#include "Pellam/System/CWorkerThreadsPool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace MessageLoopStressTest
{
    using Pellam::Core::ICommand;
    using Pellam::System::CMessageLoop;
    using Pellam::System::CThreadedTimer;
    using Pellam::System::CWorkerThreadsPool;
    using Pellam::System::IPoolWorkerTask;

    std::atomic<int> g_LiveCommands{0};

    class CStressCommand : public ICommand
    {
    public:
        explicit CStressCommand(std::function<void()> body) : m_Body(std::move(body)) { ++g_LiveCommands; }
        ~CStressCommand() override { --g_LiveCommands; }

        void Execute() override { m_Body(); }

    private:
        std::function<void()> m_Body;
    };

    // Threads that create, call into, stop and destroy loops while pool tasks are triggered from the loops, from
    // timers and from a thread that behaves like the audio thread. Meant to run under the thread and address
    // sanitizers: the checks are that everything ran exactly as often as it must, nothing hung, and every
    // owned command was deleted.
    TEST(MessageLoopStress, ThreadsInvokeDestroyLoopsAndTriggerPoolTasks)
    {
        constexpr int kTasks = 4;
        constexpr int kLoopThreads = 4;
        constexpr int kRounds = 12;
        constexpr int kCallsPerRound = 16;

        CWorkerThreadsPool pool(3, -1.0f);
        std::atomic<int> taskRuns{0};
        std::vector<std::unique_ptr<ICommand>> taskCommands;
        std::vector<std::unique_ptr<IPoolWorkerTask>> tasks;
        for (int i = 0; i < kTasks; ++i)
        {
            taskCommands.push_back(std::make_unique<CStressCommand>([&] { ++taskRuns; }));
            tasks.emplace_back(pool.CreateTask(taskCommands.back().get(), 0));
        }
        auto trigger = [&](int index) { tasks[static_cast<std::size_t>(index % kTasks)]->Trigger(); };

        {
            std::atomic<int> syncRuns{0};
            std::atomic<int> asyncRuns{0};
            std::atomic<bool> done{false};
            CMessageLoop shared;
            ASSERT_TRUE(shared.Start());

            std::vector<std::thread> threads;
            for (int t = 0; t < kLoopThreads; ++t)
            {
                threads.emplace_back([&, t] {
                    for (int round = 0; round < kRounds; ++round)
                    {
                        CStressCommand tick([&, round] { trigger(round); });
                        auto loop = std::make_unique<CMessageLoop>();
                        if (!loop->Start())
                        {
                            ADD_FAILURE() << "no loop thread";
                            return;
                        }
                        loop->StartTimer(1, &tick);
                        std::unique_ptr<CThreadedTimer> timer;
                        if (round % 2 == 0)
                        {
                            timer = std::make_unique<CThreadedTimer>(&shared, true);
                            timer->StartTimer(1, &tick);
                        }
                        for (int i = 0; i < kCallsPerRound; ++i)
                        {
                            loop->AsyncInvoke(new CStressCommand([&, i] {
                                                  ++asyncRuns;
                                                  trigger(i);
                                              }),
                                              1);
                            // Runs after the asynchronous call above: both counts are exact.
                            if (!loop->SyncInvoke(new CStressCommand([&] { ++syncRuns; }), 1))
                                ADD_FAILURE() << "a running loop refused a call";
                            shared.AsyncInvoke(new CStressCommand([&trigger, i, t] { trigger(i + t); }), 1);
                            tasks[static_cast<std::size_t>(t % kTasks)]->RunIfPending();
                            pool.RunOneTask();
                        }
                        // Some loops end themselves; all are destroyed with calls and timers still queued.
                        if (round % 3 == 0)
                        {
                            CMessageLoop* self = loop.get();
                            loop->AsyncInvoke(new CStressCommand([self] { self->Stop(); }), 1);
                        }
                        for (int i = 0; i < 4; ++i)
                            loop->AsyncInvoke(new CStressCommand([&, i] { trigger(i); }), 1);
                        if (timer != nullptr)
                        {
                            if (round % 4 == 0)
                                timer->SetEnabled(false);
                            timer.reset();
                        }
                        loop.reset();
                    }
                });
            }

            // Synchronous calls into a loop that another thread keeps stopping and starting: each call either
            // runs or is refused, and none waits for ever.
            CMessageLoop flapping;
            ASSERT_TRUE(flapping.Start());
            std::atomic<int> flappingRuns{0};
            std::atomic<int> flappingAccepted{0};
            std::thread caller([&] {
                for (int i = 0; i < 200; ++i)
                {
                    if (flapping.SyncInvoke(new CStressCommand([&] { ++flappingRuns; }), 1))
                        ++flappingAccepted;
                }
            });
            std::thread flapper([&] {
                for (int i = 0; i < 40; ++i)
                {
                    flapping.Stop();
                    flapping.Start();
                }
            });

            // Tasks come and go beside the fixed ones, which keeps the workers' task list changing.
            std::thread registrar([&] {
                std::atomic<int> extraRuns{0};
                CStressCommand extra([&] { ++extraRuns; });
                for (int i = 0; i < 100; ++i)
                {
                    std::unique_ptr<IPoolWorkerTask> task(pool.CreateTask(&extra, 0));
                    task->Trigger();
                    task->RunIfPending();
                }
            });

            // The audio thread: triggers only.
            std::thread audio([&] {
                int block = 0;
                while (!done)
                    trigger(block++);
            });

            for (std::thread& thread : threads)
                thread.join();
            caller.join();
            flapper.join();
            registrar.join();
            done = true;
            audio.join();

            EXPECT_EQ(syncRuns, kLoopThreads * kRounds * kCallsPerRound);
            EXPECT_EQ(asyncRuns, kLoopThreads * kRounds * kCallsPerRound);
            EXPECT_EQ(flappingRuns, flappingAccepted);
        }
        EXPECT_GT(taskRuns, 0);

        tasks.clear();
        EXPECT_EQ(pool.GetThreadCount(), 0) << "the last task joined the workers";
        taskCommands.clear();
        EXPECT_EQ(g_LiveCommands, 0);
    }
} // namespace MessageLoopStressTest
