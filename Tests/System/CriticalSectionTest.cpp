/*
 * Checks a lock that its holder may take again, owing one Unlock per entry, and a lock that
 * carries a bool beside it. Since the holder's own attempts succeed, whether the section is free
 * can be judged only from a second thread, so the tests probe it through a helper that starts one.
 */
#include "Pellam/Core/CAutoLock.h"
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CEvent.h"
#include "Pellam/System/CLockableBool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace CriticalSectionTest
{
    using Pellam::Core::CAutoLock;
    using Pellam::System::CCriticalSection;
    using Pellam::System::CEvent;
    using Pellam::System::CLockableBool;

    // Tells whether a thread that holds nothing could take the lock, and gives it back at once so
    // the probe changes nothing. The join makes the plain bool readable here.
    bool TryLockFromAnotherThread(CCriticalSection& section)
    {
        bool taken = false;
        std::thread other([&] {
            taken = section.TryLock();
            if (taken)
                section.Unlock();
        });
        other.join();
        return taken;
    }

    TEST(CriticalSection, OwnerMayLockAgainAndReleasesAfterAsManyUnlocks)
    {
        CCriticalSection section;
        section.Lock();
        section.Lock();
        EXPECT_TRUE(section.TryLock()) << "the holder's TryLock succeeds";
        // Two Locks and one TryLock make three entries, so two Unlocks leave one and the third
        // frees the section.
        section.Unlock();
        section.Unlock();
        EXPECT_FALSE(TryLockFromAnotherThread(section)) << "one lock is still held";
        section.Unlock();
        EXPECT_TRUE(TryLockFromAnotherThread(section));
    }

    TEST(CriticalSection, AnotherThreadWaitsUntilTheHolderReleases)
    {
        CCriticalSection section;
        CEvent aboutToLock;
        std::atomic<bool> acquired{false};
        section.Lock();
        std::thread other([&] {
            aboutToLock.Set();
            CAutoLock lock(section);
            acquired = true;
        });
        aboutToLock.Wait(-1);
        // Holds under any scheduling: the event says the thread is about to lock, and this thread
        // still owns the section.
        EXPECT_FALSE(acquired.load());
        section.Unlock();
        other.join();
        EXPECT_TRUE(acquired.load());
        EXPECT_TRUE(TryLockFromAnotherThread(section));
    }

    TEST(CriticalSection, LockableBoolCarriesItsFlagBesideTheLock)
    {
        CLockableBool running;
        EXPECT_TRUE(running.m_Value);
        CLockableBool stopped(false);
        EXPECT_FALSE(stopped.m_Value);

        ASSERT_TRUE(running.TryLock());
        running.m_Value = false;
        running.Unlock();
        EXPECT_FALSE(running.m_Value);
        EXPECT_TRUE(TryLockFromAnotherThread(running));
    }
} // namespace CriticalSectionTest
