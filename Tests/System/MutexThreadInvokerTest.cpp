/*
 * Checks that CMutexThreadInvoker runs a command on the calling thread before either invoke call
 * returns, holding its lock meanwhile. CCommand counts its own runs and the live objects of its
 * class, which shows both the call and the later deletion. LockIsFreeForAnotherThread probes the
 * lock from outside, during a run or after it. The second argument decides ownership: 0 leaves the
 * command with the caller, 1 has the invoker delete it.
 */
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMutexThreadInvoker.h"
#include "Pellam/System/IThreadInvoker.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace MutexThreadInvokerTest
{
    using Pellam::Core::ICommand;
    using Pellam::System::CCriticalSection;
    using Pellam::System::CMutexThreadInvoker;
    using Pellam::System::IThreadInvoker;

    class CCommand : public ICommand
    {
    public:
        // Shared by all tests here, so a test compares it with the value it read at its start
        // instead of with zero.
        static inline int s_Live = 0;

        explicit CCommand(std::function<void()> body) : m_Body(std::move(body)) { ++s_Live; }
        ~CCommand() override { --s_Live; }

        void Execute() override
        {
            ++m_Runs;
            m_Body();
        }

        int m_Runs = 0;

    private:
        std::function<void()> m_Body;
    };

    bool LockIsFreeForAnotherThread(CMutexThreadInvoker& invoker)
    {
        auto* section = dynamic_cast<CCriticalSection*>(invoker.GetLock());
        bool taken = false;
        // The attempt needs a second thread: if the section lets its owner enter again, a try on
        // the calling thread would succeed and hide that the lock is held.
        std::thread other([&] {
            taken = section->TryLock();
            if (taken)
                section->Unlock();
        });
        other.join();
        return taken;
    }

    TEST(MutexThreadInvoker, RunsEveryCommandAtOnceUnderItsLock)
    {
        CMutexThreadInvoker invoker;
        IThreadInvoker& target = invoker;
        EXPECT_TRUE(target.IsInvokerThread());
        ASSERT_NE(dynamic_cast<CCriticalSection*>(invoker.GetLock()), nullptr);

        bool heldDuringRun = false;
        // Probes from inside the run, the one moment the lock has to be taken.
        CCommand borrowed([&] { heldDuringRun = !LockIsFreeForAnotherThread(invoker); });
        EXPECT_TRUE(target.SyncInvoke(&borrowed, 0));
        EXPECT_EQ(borrowed.m_Runs, 1);
        EXPECT_TRUE(heldDuringRun);
        EXPECT_TRUE(target.AsyncInvoke(&borrowed, 0));
        EXPECT_EQ(borrowed.m_Runs, 2) << "an asynchronous call has run when it returns";
        EXPECT_TRUE(LockIsFreeForAnotherThread(invoker));

        EXPECT_FALSE(target.SyncInvoke(nullptr, 1));
        EXPECT_FALSE(target.AsyncInvoke(nullptr, 0));
    }

    TEST(MutexThreadInvoker, OwnedCommandsAreDeletedAfterTheyRan)
    {
        CMutexThreadInvoker invoker;
        const int liveBefore = CCommand::s_Live;
        int runs = 0;
        EXPECT_TRUE(invoker.AsyncInvoke(new CCommand([&] { ++runs; }), 1));
        EXPECT_TRUE(invoker.SyncInvoke(new CCommand([&] { ++runs; }), 1));
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(CCommand::s_Live, liveBefore);
    }

    TEST(MutexThreadInvoker, ThrowingCommandReleasesTheLockAndIsStillDeleted)
    {
        CMutexThreadInvoker invoker;
        const int liveBefore = CCommand::s_Live;
        EXPECT_THROW(invoker.SyncInvoke(new CCommand([] { throw std::runtime_error("command failed"); }), 1),
                     std::runtime_error);
        // The exception reaches the caller, yet the count is back at its start, so deletion must
        // also happen while the stack unwinds.
        EXPECT_EQ(CCommand::s_Live, liveBefore);
        EXPECT_TRUE(LockIsFreeForAnotherThread(invoker));
    }
} // namespace MutexThreadInvokerTest
