#include "Pellam/Core/Array.h"
#include "Pellam/Core/TDynamicVector.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace DynamicVectorTest
{
    using namespace Pellam::Core;

    // A record with a default that tells "never written" apart, counting live instances.
    struct Record
    {
        static inline int s_Live = 0;
        static inline int s_ThrowOnAssign = -1; // assignment number that throws, -1 never
        static inline int s_Assignments = 0;

        Record() { ++s_Live; }
        Record(const Record& other) : value(other.value) { ++s_Live; }
        explicit Record(int v) : value(v) { ++s_Live; }
        ~Record() { --s_Live; }
        Record& operator=(const Record& other)
        {
            if (s_Assignments++ == s_ThrowOnAssign)
                throw std::runtime_error("assignment");
            value = other.value;
            return *this;
        }

        int value = -7;
    };

    class RecordTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Record::s_Live = 0;
            Record::s_ThrowOnAssign = -1;
            Record::s_Assignments = 0;
        }
        void TearDown() override { EXPECT_EQ(Record::s_Live, 0); }
    };

    using ExpChars = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;
    using StepInts = TDynamicVector<int, CStepGrowthStrategy, TMemoryCopier>;
    using StepRecords = TDynamicVector<Record, CStepGrowthStrategy, TEqualOperatorCopier>;
    using NCStepRecords = TNCDynamicVector<Record, CStepGrowthStrategy>;

    TEST(GrowthStrategyTest, ExponentialGrowthOneElementAtATime)
    {
        ExpChars v;
        std::vector<int> capacities;
        for (int n = 1; n <= 248; ++n)
        {
            const int before = v.GetCapacity();
            v.SetCount(n, true);
            if (v.GetCapacity() != before)
                capacities.push_back(v.GetCapacity());
        }
        EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 20, 32, 48, 72, 108, 164, 248}));
    }

    struct StrategyCase
    {
        int capacity;
        int count;
        bool shrink;
        int expected;
    };

    class ExpStrategyTest : public ::testing::TestWithParam<StrategyCase>
    {};

    TEST_P(ExpStrategyTest, ComputesCapacity)
    {
        const StrategyCase& c = GetParam();
        EXPECT_EQ(CExpGrowthStrategy().ComputeCapacity(c.capacity, c.count, c.shrink), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(
        Table, ExpStrategyTest,
        ::testing::Values(StrategyCase{32, 21, true, 32}, StrategyCase{32, 31, true, 32},
                          StrategyCase{32, 20, true, 20}, StrategyCase{32, 20, false, 32}, StrategyCase{32, 0, true, 0},
                          StrategyCase{8, 5, true, 8}, StrategyCase{8, 4, true, 4}, StrategyCase{0, 0, true, 0},
                          // A capacity that is not a multiple of 4 (adopted buffer) grows to one even without shrink.
                          StrategyCase{3, 1, false, 4}, StrategyCase{4, 5, false, 8}));

    class StepStrategyTest : public ::testing::TestWithParam<StrategyCase>
    {};

    TEST_P(StepStrategyTest, ComputesCapacity)
    {
        const StrategyCase& c = GetParam();
        EXPECT_EQ(CStepGrowthStrategy().ComputeCapacity(c.capacity, c.count, c.shrink), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(Table, StepStrategyTest,
                             ::testing::Values(StrategyCase{10, 9, true, 10}, StrategyCase{10, 8, true, 8},
                                               StrategyCase{10, 8, false, 10}, StrategyCase{10, 20, true, 20},
                                               StrategyCase{10, 11, false, 11}, StrategyCase{1, 0, true, 1},
                                               StrategyCase{2, 0, true, 0}, StrategyCase{0, 0, true, 0}));

    TEST(DynamicVectorTest, EmptyVectorHasNoBlock)
    {
        StepInts v;
        EXPECT_EQ(v.GetData(), nullptr);
        EXPECT_EQ(v.GetCount(), 0);
        EXPECT_EQ(v.GetCapacity(), 0);
        v.SetCount(0, true);
        EXPECT_EQ(v.GetData(), nullptr);
        EXPECT_EQ(v.GetCapacity(), 0);
    }

    TEST(DynamicVectorTest, KeepsElementsUpToOldCountWhenGrowing)
    {
        const int values[] = {1, 2, 3};
        StepInts v(3, values);
        v.SetCount(10, true);
        ASSERT_EQ(v.GetCapacity(), 10);
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], 2);
        EXPECT_EQ(v[2], 3);
        v.SetCount(2, true); // 2 < 10 - 1: shrinks, keeps the first two
        EXPECT_EQ(v.GetCapacity(), 2);
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], 2);
    }

    TEST_F(RecordTest, CountWithinCapacityShowsWhatSlotsLastHeld)
    {
        StepRecords v(5);
        v.SetCount(3, false);
        v[0].value = 10;
        v[1].value = 11;
        v[2].value = 12;
        v[3].value = 13; // beyond the count, still a live slot
        v.SetCount(5, false);
        EXPECT_EQ(v.GetCapacity(), 5);
        EXPECT_EQ(v[3].value, 13);
        EXPECT_EQ(v[4].value, -7);
    }

    TEST_F(RecordTest, ReallocationCarriesOverOnlyTheOldCount)
    {
        StepRecords v(5);
        v.SetCount(3, false);
        for (int i = 0; i < 5; ++i)
            v[i].value = 10 + i;
        v.SetCount(6, false);
        EXPECT_EQ(v.GetCapacity(), 6);
        EXPECT_EQ(v[0].value, 10);
        EXPECT_EQ(v[2].value, 12);
        EXPECT_EQ(v[3].value, -7);
        EXPECT_EQ(v[5].value, -7);
        EXPECT_EQ(Record::s_Live, 6);
    }

    TEST_F(RecordTest, NonKeepingVectorHoldsOnlyDefaultsAfterGrowing)
    {
        NCStepRecords v(2);
        v[0].value = 1;
        v[1].value = 2;
        v.SetCount(4, true);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[i].value, -7);
    }

    TEST_F(RecordTest, CopyHasCapacityEqualToCount)
    {
        StepRecords v(8);
        v.SetCount(3, false);
        v[1].value = 42;
        StepRecords copy(v);
        EXPECT_EQ(copy.GetCount(), 3);
        EXPECT_EQ(copy.GetCapacity(), 3);
        EXPECT_EQ(copy[1].value, 42);
    }

    TEST_F(RecordTest, ThrowingCopyDuringGrowthLeavesVectorIntact)
    {
        StepRecords v(3);
        v[0].value = 1;
        v[1].value = 2;
        v[2].value = 3;
        Record::s_Assignments = 0;
        Record::s_ThrowOnAssign = 1;
        EXPECT_THROW(v.SetCount(10, true), std::runtime_error);
        EXPECT_EQ(v.GetCount(), 3);
        EXPECT_EQ(v.GetCapacity(), 3);
        EXPECT_EQ(v[2].value, 3);
        EXPECT_EQ(Record::s_Live, 3);
    }

    TEST_F(RecordTest, ThrowingInitialValueFreesTheBlock)
    {
        const Record values[3];
        Record::s_ThrowOnAssign = 2;
        EXPECT_THROW((StepRecords(3, values)), std::runtime_error);
        EXPECT_EQ(Record::s_Live, 3); // only the source array remains
    }

    TEST(DynamicVectorTest, CapacityBeyondIntRangeFailsAndLeavesVectorIntact)
    {
        ExpChars v;
        v.SetCount(5, true);
        EXPECT_THROW(v.SetCount(INT_MAX - 1, true), std::bad_alloc);
        EXPECT_EQ(v.GetCount(), 5);
        EXPECT_EQ(v.GetCapacity(), 8);
    }

    struct FragileElement
    {
        static inline int s_Budget = 1000;
        FragileElement()
        {
            if (--s_Budget < 0)
                throw std::bad_alloc();
        }
    };

    TEST(DynamicVectorTest, FailedBlockConstructionLeavesCountAndCapacityDescribingTheOldBlock)
    {
        TNCDynamicVector<FragileElement, CStepGrowthStrategy> v(2);
        FragileElement::s_Budget = 3;
        EXPECT_THROW(v.SetCount(6, true), std::bad_alloc);
        EXPECT_EQ(v.GetCount(), 2);
        EXPECT_EQ(v.GetCapacity(), 2);
        EXPECT_NE(v.GetData(), nullptr);
        FragileElement::s_Budget = 1000;
    }

    // Array -------------------------------------------------------------------------------------------

    class CountingAllocator : public IArrayAllocator
    {
    public:
        explicit CountingAllocator(int* outstanding) : m_Outstanding(outstanding) {}
        ~CountingAllocator() override { ++*m_Outstanding; } // marks the allocator itself as released
        void* Allocate(int bytes) override
        {
            ++*m_Outstanding;
            return ::operator new(static_cast<std::size_t>(bytes));
        }
        void Free(void* block, int) override
        {
            --*m_Outstanding;
            ::operator delete(block);
        }

    private:
        int* m_Outstanding;
    };

    TEST_F(RecordTest, ArrayGrowsFromEmptyFillingNewSlots)
    {
        Array<Record> a;
        a.SetCount(3, Record(5));
        EXPECT_EQ(a.m_Size, 3);
        EXPECT_EQ(a.m_Count, 3);
        EXPECT_EQ(a[2].value, 5);
        EXPECT_EQ(Record::s_Live, 3);
        a.SetCount(1, Record(0));
        EXPECT_EQ(Record::s_Live, 1); // count-bounded: slots beyond the count are destroyed
        a.SetCount(2, Record(9));
        EXPECT_EQ(a[1].value, 9);
        EXPECT_EQ(a.m_Size, 3);
        EXPECT_EQ(a.m_CountRef, 2);
        EXPECT_EQ(&a.m_ItemsRef[0], &a[0]);
    }

    TEST(ArrayTest, UnboundedCountAssignsFillWithinSize)
    {
        Array<int> a;
        a.m_CountBounded = false;
        a.Reserve(4); // all four slots live and zeroed
        a[0] = 1;
        a[3] = 4;
        a.SetCount(3, 7);
        EXPECT_EQ(a[0], 7);
        EXPECT_EQ(a[2], 7);
        EXPECT_EQ(a[3], 4);
        EXPECT_EQ(a.m_Size, 4);
    }

    TEST(ArrayTest, ReserveZeroesNewSlotsOfUnboundedArray)
    {
        Array<int> a;
        a.m_CountBounded = false;
        a.Reserve(2);
        a[0] = 11;
        a[1] = 12;
        a.Reserve(5);
        EXPECT_EQ(a.m_Size, 5);
        EXPECT_EQ(a[0], 11);
        EXPECT_EQ(a[1], 12);
        EXPECT_EQ(a[2], 0);
        EXPECT_EQ(a[4], 0);
        a.Reserve(3); // smaller: nothing
        EXPECT_EQ(a.m_Size, 5);
    }

    TEST(ArrayTest, ResizeReturnsLiveCountAndLeavesFieldsToCaller)
    {
        Array<double> a;
        a.SetCount(4, 1.5);
        EXPECT_EQ(a.Resize(8), 4);
        EXPECT_EQ(a.m_Size, 4);
        EXPECT_EQ(a[3], 1.5);
        a.m_Size = 8;
        EXPECT_EQ(a.Resize(8), 4);
    }

    TEST(ArrayTest, BlocksComeFromAndReturnToItsAllocator)
    {
        int outstanding = 0;
        {
            Array<int> a;
            a.m_Allocator = new CountingAllocator(&outstanding);
            a.SetCount(2, 1);
            EXPECT_EQ(outstanding, 1);
            a.SetCount(6, 2); // reallocates: old block freed through the allocator
            EXPECT_EQ(outstanding, 1);
            EXPECT_EQ(a[1], 1);
            EXPECT_EQ(a[5], 2);
        }
        // The destructor freed the block (0), then deleted the allocator (+1 by its destructor).
        EXPECT_EQ(outstanding, 1);
    }
} // namespace DynamicVectorTest
