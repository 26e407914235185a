/*
 * Checks two containers of double parameters, CParamsValues and CDynamicParamsValues, that share
 * the value vector interface. ValuesOf reads them through that interface, and CPlainValues stands
 * in as a foreign source, so copying and comparing cannot depend on the source being of the same
 * class. The main contrast is in how they handle counts: AssignValues on CParamsValues ignores a
 * source of another count, while CDynamicParamsValues takes over the source's count and manages
 * spare capacity.
 */
#include "Pellam/Audio/DSP/CDynamicParamsValues.h"
#include "Pellam/Audio/DSP/CParamsValues.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ParamsValuesTest
{
    using Pellam::Audio::DSP::CDynamicParamsValues;
    using Pellam::Audio::DSP::CParamsValues;
    using Pellam::Containers::IConstValueVector;
    using Pellam::Containers::IValueVector;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    std::vector<double> ValuesOf(const IConstValueVector<double>& vector)
    {
        std::vector<double> values;
        for (int i = 0; i < vector.GetCount(); ++i)
            values.push_back(vector.GetValue(i));
        return values;
    }

    // A value vector of another implementation, as a source.
    class CPlainValues : public virtual IConstValueVector<double>
    {
    public:
        explicit CPlainValues(std::vector<double> values) : m_values(std::move(values)) {}
        int GetCount() const override { return static_cast<int>(m_values.size()); }
        // There is no range check here, unlike in the containers under test. A method given a
        // CPlainValues of another count must therefore compare the counts before it reads any
        // value.
        double GetValue(int index) const override { return m_values[static_cast<std::size_t>(index)]; }

        std::vector<double> m_values;
    };

    // --- CParamsValues ---

    TEST(ParamsValues, ConstructionCopiesOrZeroes)
    {
        const double initial[] = {1.5, -2.0, 3.25};
        EXPECT_EQ(ValuesOf(CParamsValues(3, initial)), (std::vector<double>{1.5, -2.0, 3.25}));
        EXPECT_EQ(ValuesOf(CParamsValues(3, nullptr)), (std::vector<double>{0.0, 0.0, 0.0}));
        EXPECT_EQ(ValuesOf(CParamsValues(CPlainValues({4.0, 5.0}))), (std::vector<double>{4.0, 5.0}));

        const CParamsValues empty(0, nullptr);
        EXPECT_EQ(empty.GetCount(), 0);
        // A count of 0 holds no storage at all, so code that uses GetItems directly has to expect
        // a null pointer.
        EXPECT_EQ(empty.m_values.GetItems(), nullptr);
        EXPECT_EQ(CParamsValues(-3, nullptr).GetCount(), 0);
    }

    TEST(ParamsValues, IndexesOutsideReadZeroAndAreIgnoredWhenWritten)
    {
        CParamsValues values(3, nullptr);
        // Goes through the interface, as a caller that does not know the concrete class would.
        IValueVector<double>& vector = values;
        vector.SetValue(1, 7.0);
        vector.SetValue(3, 9.0);
        vector.SetValue(-1, 9.0);
        // The writes to 3 and -1 must leave the neighbouring values alone, not just avoid a crash.
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{0.0, 7.0, 0.0}));
        EXPECT_EQ(vector.GetValue(3), 0.0);
        EXPECT_EQ(vector.GetValue(-1), 0.0);
        EXPECT_EQ(vector.GetValue(1000), 0.0);
    }

    TEST(ParamsValues, CopyIsIndependent)
    {
        const double initial[] = {1.0, 2.0};
        CParamsValues original(2, initial);
        const CParamsValues copy(original);
        // The source is changed after the copy was made; shared storage would show 5.0 in the copy
        // as well.
        original.SetValue(0, 5.0);
        EXPECT_EQ(ValuesOf(copy), (std::vector<double>{1.0, 2.0}));
        EXPECT_NE(copy.m_values.GetItems(), original.m_values.GetItems());
        EXPECT_EQ(copy.m_values.m_Allocator, nullptr);
        EXPECT_EQ(CParamsValues(CParamsValues(0, nullptr)).GetCount(), 0);
    }

    TEST(ParamsValues, SetCountKeepsValuesAndZeroesNewOnes)
    {
        const double initial[] = {1.0, 2.0};
        CParamsValues values(2, initial);
        values.SetCount(4);
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{1.0, 2.0, 0.0, 0.0}));
        values.SetCount(1);
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{1.0}));
        // Index 1 held 2.0 before the shrink. It now lies outside the count and reads 0.0 like any
        // other index out of range.
        EXPECT_EQ(values.GetValue(1), 0.0);
        values.SetCount(-2);
        EXPECT_EQ(values.GetCount(), 0);
    }

    // Values differ when one is less or greater than the other. NaN is neither, so the pair NaN
    // and 1.0 counts as equal, and so do -0.0 and 0.0. Different counts are unequal whatever the
    // values.
    TEST(ParamsValues, IsEqualComparesOrderedPairs)
    {
        struct Case
        {
            const char* name;
            std::vector<double> a;
            std::vector<double> b;
            bool equal;
        };
        const Case cases[] = {
            {"same values", {1.0, 2.0}, {1.0, 2.0}, true}, {"one differs", {1.0, 2.0}, {1.0, 2.5}, false},
            {"other count", {1.0, 2.0}, {1.0}, false},     {"NaN against a number", {kNaN, 2.0}, {1.0, 2.0}, true},
            {"negative zero", {-0.0}, {0.0}, true},        {"both empty", {}, {}, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const CParamsValues values(static_cast<int>(c.a.size()), c.a.data());
            EXPECT_EQ(values.IsEqual(CPlainValues(c.b)), c.equal);
        }
    }

    TEST(ParamsValues, ScaledDifferenceIsThePerSampleStep)
    {
        struct Case
        {
            int divisor;
            std::vector<double> expected;
        };
        // The differences are 2 - 1 = 1 and 4 - 1 = 3. Divisor 4 turns them into 0.25 and 0.75,
        // and -2 into -0.5 and -1.5. Divisor 0 yields zeros instead of infinities.
        const Case cases[] = {
            {4, {0.25, 0.75}}, {0, {0.0, 0.0}}, {-2, {-0.5, -1.5}}, {3, {1.0 / 3.0, 3.0 * (1.0 / 3.0)}}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.divisor);
            const double end[] = {2.0, 4.0};
            // Built anew for each case, because SetScaledDifference overwrites the values it
            // starts from.
            CParamsValues values(2, end);
            values.SetScaledDifference(CPlainValues({1.0, 1.0}), c.divisor);
            // Bit-exact: (value - other) × (1 / divisor), not a division per value.
            EXPECT_EQ(ValuesOf(values), c.expected);
        }
        const double end[] = {2.0, 4.0};
        CParamsValues values(2, end);
        // One value against two: the call does nothing, so not even the first value is scaled.
        values.SetScaledDifference(CPlainValues({1.0}), 4);
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{2.0, 4.0}));
    }

    TEST(ParamsValues, AssignValuesOnlyBetweenEqualCounts)
    {
        CParamsValues values(2, nullptr);
        // Three values into two are refused as a whole. No leading part is copied.
        values.AssignValues(CPlainValues({1.0, 2.0, 3.0}));
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{0.0, 0.0}));
        values.AssignValues(CPlainValues({1.0, 2.0}));
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{1.0, 2.0}));
    }

    // --- CDynamicParamsValues ---

    TEST(DynamicParamsValues, ConstructionAndCopy)
    {
        const double initial[] = {1.0, 2.0, 3.0};
        const CDynamicParamsValues values(3, initial);
        EXPECT_EQ(ValuesOf(values), (std::vector<double>{1.0, 2.0, 3.0}));
        const CDynamicParamsValues copy(values);
        EXPECT_EQ(ValuesOf(copy), (std::vector<double>{1.0, 2.0, 3.0}));
        // Each object owns its storage, so changing or destroying one leaves the other intact.
        EXPECT_NE(copy.m_values.GetData(), values.m_values.GetData());
        EXPECT_EQ(ValuesOf(CDynamicParamsValues(CPlainValues({6.0, 7.0}))), (std::vector<double>{6.0, 7.0}));
        EXPECT_EQ(CDynamicParamsValues().GetCount(), 0);
        EXPECT_EQ(CDynamicParamsValues(2, nullptr).GetCount(), 2);
    }

    TEST(DynamicParamsValues, AssignmentFollowsTheCountAndAssignValuesOnlyGrows)
    {
        struct Case
        {
            int capacity;
            int sourceCount;
            int assignedCapacity;     // after operator=
            int assignValuesCapacity; // after AssignValues
        };
        // AssignValues ends at the larger of capacity and source count: 10 stays 10 for two
        // values, and 2 becomes 10 for ten. Assignment may also shrink: 10 drops to 2 for two
        // values, yet 3 stays 3 for the same two.
        const Case cases[] = {
            {10, 2, 2, 10}, {2, 10, 10, 10}, {3, 2, 3, 3}, {0, 0, 0, 0}, {5, 0, 0, 5},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.capacity << " <- " << c.sourceCount);
            std::vector<double> sourceValues;
            for (int i = 0; i < c.sourceCount; ++i)
                sourceValues.push_back(i + 0.5);
            const CDynamicParamsValues source(c.sourceCount, sourceValues.data());

            CDynamicParamsValues assigned(c.capacity, nullptr);
            assigned = source;
            EXPECT_EQ(assigned.m_values.GetCapacity(), c.assignedCapacity);
            EXPECT_EQ(ValuesOf(assigned), sourceValues);

            CDynamicParamsValues target(c.capacity, nullptr);
            target.AssignValues(source);
            EXPECT_EQ(target.m_values.GetCapacity(), c.assignValuesCapacity);
            EXPECT_EQ(ValuesOf(target), sourceValues);
        }

        CDynamicParamsValues self(2, nullptr);
        self.SetValue(1, 4.0);
        // The alias makes both calls a self-assignment. Releasing or resizing the storage before
        // reading the source would lose the 4.0.
        CDynamicParamsValues& alias = self;
        self = alias;
        self.AssignValues(alias);
        EXPECT_EQ(self.GetValue(1), 4.0);
    }

    TEST(DynamicParamsValues, SetCountKeepsValuesAndStorage)
    {
        const double initial[] = {1.0, 2.0, 3.0};
        CDynamicParamsValues values(3, initial);
        IValueVector<double>& vector = values;
        vector.SetCount(1);
        EXPECT_EQ(values.m_values.GetCapacity(), 3);
        vector.SetCount(3);
        // The old 3.0 comes back, because shrinking changed just the count and growing within the
        // capacity does not zero. CParamsValues differs here: it returns zeros for new values.
        EXPECT_EQ(values.GetValue(2), 3.0);
        // Five exceeds the capacity of 3, so the storage has to grow and the existing values must
        // move along.
        vector.SetCount(5);
        EXPECT_EQ(values.GetCount(), 5);
        EXPECT_EQ(values.GetValue(1), 2.0);
        vector.SetCount(-1);
        EXPECT_EQ(values.GetCount(), 0);
    }

    TEST(DynamicParamsValues, ValueAccessAndRepeatedAssignmentDoNotAllocate)
    {
        CDynamicParamsValues values(8, nullptr);
        const CDynamicParamsValues source(8, nullptr);
        CParamsValues fixed(8, nullptr);
        // Created after the containers, so their own construction is not counted. All three hold 8
        // values, which means that no assignment below has a reason to resize.
        PellamTest::CAllocationCounter counter;
        for (int i = 0; i < 8; ++i)
        {
            values.SetValue(i, values.GetValue(i) + 1.0);
            fixed.SetValue(i, fixed.GetValue(i) + 1.0);
        }
        values = source;
        // Assigns in both directions between the two classes, so the path through the shared
        // interface must not create a temporary copy on the heap either.
        values.AssignValues(fixed);
        fixed.AssignValues(values);
        fixed.SetScaledDifference(values, 64);
        static_cast<void>(fixed.IsEqual(values));
        EXPECT_EQ(counter.GetCount(), 0);
    }
} // namespace ParamsValuesTest
