/*
 * Checks the reference-counted items, their smart pointer and the storage types that own the
 * wrapped value. CValue counts its live and deleted instances, and the fixture resets these
 * counters before a test and looks for leaks after it. An item starts with one reference held by
 * its creator, RefCountItemPtr adds and drops its own, and the release that reaches zero deletes
 * the item together with its value. The last two tests do this from several threads with
 * MTRefCountItem.
 */
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/OwnedPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <thread>
#include <vector>

namespace RefCountItemTest
{
    using Pellam::Core::CCharString;
    using Pellam::Core::IRefCountItem;
    using Pellam::Core::MTRefCountItem;
    using Pellam::Core::OwnedPtr;
    using Pellam::Core::RefCountItem;
    using Pellam::Core::RefCountItemPtr;

    class IValue
    {
    public:
        virtual ~IValue() = default;
        virtual int Get() const = 0;
    };

    class CValue : public IValue
    {
    public:
        // Atomic because the threaded tests destroy values on whichever thread drops the last
        // reference.
        static inline std::atomic<int> s_Live{0};
        static inline std::atomic<int> s_Deleted{0};

        explicit CValue(int value) : m_Value(value) { ++s_Live; }
        ~CValue() override
        {
            --s_Live;
            ++s_Deleted;
        }
        int Get() const override { return m_Value; }

    private:
        int m_Value;
    };

    class RefCountItemTest : public ::testing::Test
    {
    protected:
        // The counters are static and outlive a test, so leftovers from an earlier test would
        // spoil the exact counts expected here.
        void SetUp() override
        {
            CValue::s_Live = 0;
            CValue::s_Deleted = 0;
        }
        void TearDown() override { EXPECT_EQ(CValue::s_Live.load(), 0) << "leaked values"; }
    };

    using ValueItem = RefCountItem<const IValue&, OwnedPtr<IValue>>;
    using MTValueItem = MTRefCountItem<IValue*, OwnedPtr<IValue>>;

    TEST_F(RefCountItemTest, LifecycleFromCreatorToLastPointer)
    {
        auto* item = new ValueItem(new CValue(5));
        EXPECT_EQ(item->GetRefCount(), 1);
        {
            RefCountItemPtr<const IValue&> pointer;
            // Assigning a raw item adds a reference and does not take over the creator's. The
            // creator must still call Release, or the item leaks.
            pointer = item;
            EXPECT_EQ(item->GetRefCount(), 2);
            EXPECT_EQ(item->Release(), 1) << "the creator gives up its reference";
            EXPECT_EQ(pointer->GetValue().Get(), 5);
            EXPECT_EQ(CValue::s_Deleted.load(), 0);
        }
        EXPECT_EQ(CValue::s_Deleted.load(), 1) << "the last pointer deletes the item and its value";
    }

    TEST_F(RefCountItemTest, AssigningTheHeldItemKeepsItAlive)
    {
        auto* item = new ValueItem(new CValue(1));
        RefCountItemPtr<const IValue&> pointer(item);
        item->Release();
        ASSERT_EQ(item->GetRefCount(), 1);

        // The pointer holds the sole reference. Dropping the old item before adding a reference to
        // the new one would take the count from 1 to 0 and delete the item while it is being
        // assigned.
        pointer = item;
        EXPECT_EQ(item->GetRefCount(), 1);
        pointer = pointer;
        EXPECT_EQ(item->GetRefCount(), 1);
        EXPECT_EQ(CValue::s_Deleted.load(), 0);

        RefCountItemPtr<const IValue&> copy(pointer);
        EXPECT_EQ(item->GetRefCount(), 2);
        pointer = nullptr;
        EXPECT_EQ(item->GetRefCount(), 1);
        copy = nullptr;
        EXPECT_EQ(CValue::s_Deleted.load(), 1);
    }

    TEST_F(RefCountItemTest, ReassigningReleasesTheOldItem)
    {
        auto* first = new ValueItem(new CValue(1));
        auto* second = new ValueItem(new CValue(2));
        RefCountItemPtr<const IValue&> a(first);
        RefCountItemPtr<const IValue&> b(second);
        first->Release();
        second->Release();

        // After the two Release calls the pointers are the sole owners, so this assignment deletes
        // first and raises second from 1 to 2.
        a = b;
        EXPECT_EQ(CValue::s_Deleted.load(), 1);
        EXPECT_EQ(second->GetRefCount(), 2);
        EXPECT_EQ(a->GetValue().Get(), 2);
    }

    TEST_F(RefCountItemTest, AccessorsReadTheSharedValue)
    {
        CValue* value = new CValue(9);
        auto* item = new ValueItem(value);
        // Reached through the interface, the four accessors must yield the original object.
        // Comparing addresses proves that no copy is made on the way.
        IRefCountItem<const IValue&>& shared = *item;
        EXPECT_EQ(&shared.GetValue(), value);
        EXPECT_EQ(&shared.Get(), value);
        EXPECT_EQ(&static_cast<const IValue&>(shared), value);
        EXPECT_EQ(&*shared, value);
        EXPECT_EQ(shared.Release(), 0);

        // No storage type is named here, yet the item still has to delete the value: the live
        // count checked in TearDown would reveal a leak.
        auto* pointerItem = new RefCountItem<IValue*>(new CValue(3));
        EXPECT_EQ(pointerItem->GetValue()->Get(), 3);
        EXPECT_EQ(pointerItem->Get(), pointerItem->GetValue());
        EXPECT_EQ(static_cast<IValue*>(*pointerItem), pointerItem->GetValue());
        pointerItem->Release();

        // A null value is allowed, and releasing its item must cope with having nothing to delete.
        auto* empty = new RefCountItem<IValue*, OwnedPtr<IValue>>(nullptr);
        EXPECT_EQ(empty->GetValue(), nullptr);
        empty->Release();
    }

    TEST_F(RefCountItemTest, TextItemKeepsItsOwnCopy)
    {
        char buffer[] = "first";
        // The value type is a plain pointer while the storage is a CCharString, so the item owns
        // its characters. Overwriting the buffer afterwards, with a text of the same length so
        // that it fits, must not change what the item returns.
        auto* item = new RefCountItem<const char*, CCharString>(buffer);
        std::strcpy(buffer, "other");
        EXPECT_STREQ(item->GetValue(), "first");
        EXPECT_NE(item->GetValue(), buffer);

        // Null text is stored as an empty string, so readers of GetValue get a valid pointer.
        auto* fromNull = new MTRefCountItem<const char*>(static_cast<const char*>(nullptr));
        ASSERT_NE(fromNull->GetValue(), nullptr);
        EXPECT_STREQ(fromNull->GetValue(), "");

        EXPECT_EQ(item->Release(), 0);
        EXPECT_EQ(fromNull->Release(), 0);
    }

    TEST_F(RefCountItemTest, ConcurrentReleaseOfTheLastTwoReferencesDeletesOnce)
    {
        constexpr int kRounds = 5000;
        std::atomic<MTValueItem*> shared{nullptr};
        std::atomic<int> zeroResults{0};
        // Three parties meet here: the two releasers and the main thread. The barrier is passed
        // twice per round, once to start the releases together and once when both are done.
        std::barrier sync(3);

        auto releaser = [&] {
            for (int round = 0; round < kRounds; ++round)
            {
                sync.arrive_and_wait();
                // Release returns the remaining count. The item may be gone once it returns, so
                // the result is the last thing taken from it in the round.
                if (shared.load()->Release() == 0)
                    ++zeroResults;
                sync.arrive_and_wait();
            }
        };
        std::thread first(releaser);
        std::thread second(releaser);

        for (int round = 0; round < kRounds; ++round)
        {
            auto* item = new MTValueItem(new CValue(round));
            // Raises the count to 2, one reference for each releaser. The main thread keeps none
            // and must not touch the item after the first wait.
            item->AddRef();
            shared = item;
            sync.arrive_and_wait();
            sync.arrive_and_wait();
            // The second wait guarantees that both releases have finished, so exactly one more
            // deletion must be visible. A missing deletion or a double one would break the running
            // total of round + 1.
            EXPECT_EQ(CValue::s_Deleted.load(), round + 1) << "round " << round;
        }
        first.join();
        second.join();
        EXPECT_EQ(zeroResults.load(), kRounds) << "exactly one releaser sees 0 in each round";
    }

    TEST_F(RefCountItemTest, ConcurrentReferencesBalanceOut)
    {
        constexpr int kThreads = 4;
        constexpr int kIterations = 20000;
        auto* item = new MTValueItem(new CValue(1));
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([item] {
                for (int i = 0; i < kIterations; ++i)
                {
                    // An iteration adds two references and drops them at the end of the scope,
                    // 160000 additions over the four threads. The creator's reference keeps the
                    // count from reaching 0 meanwhile, so a final count other than 1 means an
                    // update was lost.
                    RefCountItemPtr<IValue*> pointer(item);
                    RefCountItemPtr<IValue*> copy(pointer);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(item->GetRefCount(), 1);
        EXPECT_EQ(CValue::s_Deleted.load(), 0);
        item->Release();
        EXPECT_EQ(CValue::s_Deleted.load(), 1);
    }
} // namespace RefCountItemTest
