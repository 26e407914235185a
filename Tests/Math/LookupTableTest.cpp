#include "FunctionTestSupport.h"

#include "Pellam/Math/TLUTFunction.h"
#include "Pellam/Math/TLookupTable.h"
#include "Pellam/Math/TLookupTableDeSerializer.h"
#include "Pellam/Math/TLookupTableSerializer.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace LookupTableTest
{
    using namespace Pellam::Core;
    using MathTest::SameDouble;
    using Pellam::Math::ToSample;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;
    using Pellam::Serialization::TLookupTableDeSerializer;
    using Pellam::Serialization::TLookupTableSerializer;

    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Sets count, range and values, and refreshes the guards, as DSP owners fill a table.
    template <class Table> void Fill(Table& table, const std::vector<double>& values, double min, double max)
    {
        using T = typename Table::ValueType;
        table.SetCount(static_cast<int>(values.size()));
        table.SetMin(static_cast<T>(min));
        table.SetMax(static_cast<T>(max));
        for (std::size_t k = 0; k < values.size(); ++k)
            table.GetData()[k + Table::kFirstValue] = static_cast<T>(values[k]);
        table.UpdateGuards();
    }

    // Every stored sample, guards included, with count, bounds and scale.
    template <class Table> struct TSnapshot
    {
        using T = typename Table::ValueType;

        explicit TSnapshot(const Table& table)
            : count(table.GetCount()), min(table.GetMin()), max(table.GetMax()), scale(table.GetScale()),
              storage(table.GetData(), table.GetData() + table.GetCount() + Table::kGuardCount)
        {}

        bool operator==(const TSnapshot& other) const
        {
            if (count != other.count || !SameDouble(min, other.min) || !SameDouble(max, other.max) ||
                !SameDouble(scale, other.scale) || storage.size() != other.storage.size())
                return false;
            for (std::size_t i = 0; i < storage.size(); ++i)
                if (!SameDouble(storage[i], other.storage[i]))
                    return false;
            return true;
        }

        int count;
        T min;
        T max;
        T scale;
        std::vector<T> storage;
    };

    template <class Table> TSnapshot<Table> Snapshot(const Table& table)
    {
        return TSnapshot<Table>(table);
    }

    std::vector<double> Inputs()
    {
        std::vector<double> inputs = MathTest::Grid();
        for (const double x : {kNaN, kInf, -kInf, 1e300, -1e300, 1e-40, -1e-40})
            inputs.push_back(x);
        return inputs;
    }

    template <class Table> class LookupTable : public ::testing::Test
    {};

    using AllTables = ::testing::Types<TNearestLookupTable<float>, TLinearLookupTable<float>,
                                       TConstrainedSplineLookupTable<float>, TNearestLookupTable<double>,
                                       TLinearLookupTable<double>, TConstrainedSplineLookupTable<double>>;
    TYPED_TEST_SUITE(LookupTable, AllTables);

    // ----- Layout, count and range

    TYPED_TEST(LookupTable, StartsEmptyWithZeroedGuardsAndAnswersZero)
    {
        const TypeParam table;
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_EQ(table.GetMin(), 0);
        EXPECT_EQ(table.GetMax(), 0);
        EXPECT_EQ(table.GetScale(), 0);
        for (int i = 0; i < TypeParam::kGuardCount; ++i)
            EXPECT_EQ(table.GetData()[i], 0) << i;
        for (const double x : Inputs())
            EXPECT_EQ(table.GetValue(ToSample<typename TypeParam::ValueType>(x)), 0) << x;
    }

    TYPED_TEST(LookupTable, KeepsGuardSamplesBesideTheEndValues)
    {
        TypeParam table;
        Fill(table, {3, -1, 7, 2}, 0, 3);
        const auto* s = table.GetData();
        constexpr int first = TypeParam::kFirstValue;
        EXPECT_EQ(s[first + 0], 3);
        EXPECT_EQ(s[first + 1], -1);
        EXPECT_EQ(s[first + 2], 7);
        EXPECT_EQ(s[first + 3], 2);
        if constexpr (TypeParam::kGuardCount == 1)
        {
            EXPECT_EQ(s[4], 2);
        }
        if constexpr (TypeParam::kGuardCount == 3)
        {
            EXPECT_EQ(s[0], 3);
            EXPECT_EQ(s[5], 2);
            EXPECT_EQ(s[6], 2);
        }

        // Emptied, the guards hold 0: there is no end value left to repeat.
        table.SetCount(0);
        table.UpdateGuards();
        for (int i = 0; i < TypeParam::kGuardCount; ++i)
            EXPECT_EQ(table.GetData()[i], 0) << i;
        EXPECT_EQ(table.GetValue(1), 0);
    }

    TYPED_TEST(LookupTable, RecomputesTheScaleWhenCountOrABoundChanges)
    {
        TypeParam table;
        table.SetMin(0);
        table.SetMax(2);
        table.SetCount(5);
        EXPECT_EQ(table.GetScale(), 2);
        table.SetMax(4);
        EXPECT_EQ(table.GetScale(), 1);
        table.SetCount(9);
        EXPECT_EQ(table.GetScale(), 2);
        table.SetMin(-4);
        EXPECT_EQ(table.GetScale(), 1);
        // Equal bounds leave the scale as it was.
        table.SetMin(4);
        EXPECT_EQ(table.GetScale(), 1);
        table.SetCount(3);
        EXPECT_EQ(table.GetScale(), 1);
    }

    TYPED_TEST(LookupTable, RefusesNegativeAndOversizedCounts)
    {
        TypeParam table;
        Fill(table, {1, 2, 3}, 0, 1);
        const auto before = Snapshot(table);
        for (const int count : {-1, INT_MIN, TypeParam::kMaxCount + 1, INT_MAX})
        {
            table.SetCount(count);
            EXPECT_TRUE(Snapshot(table) == before) << count;
        }
    }

    TYPED_TEST(LookupTable, FillSamplesAtEqualStepsAndRefreshesTheGuards)
    {
        TypeParam table;
        table.SetCount(5);
        table.SetMin(0);
        table.SetMax(2);
        table.Fill([](double x) { return x * x; });
        const double expected[] = {0, 0.25, 1, 2.25, 4};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(table.GetSample(k), expected[k]) << k;
        EXPECT_EQ(table.GetValue(2), 4);
        if constexpr (TypeParam::kGuardCount > 0)
        {
            EXPECT_EQ(table.GetData()[5 + TypeParam::kFirstValue], 4);
        }

        table.SetCount(1);
        table.Fill([](double x) { return x + 10; });
        EXPECT_EQ(table.GetSample(0), 10);
    }

    TYPED_TEST(LookupTable, CopiesEverySampleAndStayIndependent)
    {
        TypeParam source;
        Fill(source, {1, 4, 2, 8, 5}, -1, 3);
        TypeParam copy(source);
        EXPECT_TRUE(Snapshot(copy) == Snapshot(source));

        TypeParam assigned;
        Fill(assigned, {9}, 0, 1);
        assigned = source;
        EXPECT_TRUE(Snapshot(assigned) == Snapshot(source));
        assigned = assigned;
        EXPECT_TRUE(Snapshot(assigned) == Snapshot(source));

        const auto original = Snapshot(source);
        copy.GetData()[TypeParam::kFirstValue] = 100;
        copy.SetCount(2);
        assigned.SetMax(10);
        EXPECT_TRUE(Snapshot(source) == original);
        for (const double x : Inputs())
            EXPECT_TRUE(SameDouble(TypeParam(source).GetValue(ToSample<typename TypeParam::ValueType>(x)),
                                   source.GetValue(ToSample<typename TypeParam::ValueType>(x))));
    }

    // ----- Evaluation common to the three rules

    TYPED_TEST(LookupTable, ClampsToTheRangeAndReadsNaNAsTheMaximum)
    {
        using T = typename TypeParam::ValueType;
        TypeParam table;
        Fill(table, {0.5, -2, 3, 1.25, 6}, -1, 3);
        for (const double below : {-1.0001, -5.0, -1e300, -kInf})
            EXPECT_EQ(table.GetValue(ToSample<T>(below)), T(0.5)) << below;
        EXPECT_EQ(table.GetValue(T(-1)), T(0.5));
        const T atMax = table.GetValue(T(3));
        EXPECT_NEAR(atMax, 6, 1e-5);
        for (const double above : {3.0001, 10.0, 1e300, kInf, kNaN, -kNaN})
            EXPECT_EQ(table.GetValue(ToSample<T>(above)), atMax) << above;
    }

    TYPED_TEST(LookupTable, OneValueAnswersEverywhere)
    {
        using T = typename TypeParam::ValueType;
        TypeParam table;
        Fill(table, {-3.5}, 2, 7);
        EXPECT_EQ(table.GetScale(), 0);
        for (const double x : Inputs())
            EXPECT_EQ(table.GetValue(ToSample<T>(x)), T(-3.5)) << x;
    }

    TYPED_TEST(LookupTable, EqualBoundsAnswerTheFirstValue)
    {
        using T = typename TypeParam::ValueType;
        TypeParam table;
        Fill(table, {4, 5, 6, 7}, 2, 2);
        for (const double x : Inputs())
            EXPECT_EQ(table.GetValue(ToSample<T>(x)), T(4)) << x;
    }

    TYPED_TEST(LookupTable, ReadsInsideTheStorageWhateverTheBounds)
    {
        using T = typename TypeParam::ValueType;
        const T largest = std::numeric_limits<T>::max();
        const T tiny = std::numeric_limits<T>::denorm_min();
        const T nan = std::numeric_limits<T>::quiet_NaN();
        const T inf = std::numeric_limits<T>::infinity();
        const T bounds[][2] = {{-largest, largest}, {0, tiny}, {tiny, 0}, {3, -3},   {nan, 1}, {1, nan},
                               {-inf, inf},         {0, inf},  {-inf, 0}, {nan, nan}};
        for (const auto& range : bounds)
        {
            TypeParam table;
            Fill(table, {1, 2, 3, 4}, 0, 1);
            table.SetMin(range[0]);
            table.SetMax(range[1]);
            for (const double x : Inputs())
            {
                const T value = table.GetValue(ToSample<T>(x));
                EXPECT_TRUE(value >= 1 && value <= 4) << range[0] << ".." << range[1] << " at " << x;
            }
        }
    }

    // The rules clamp the sample index as well, so a position that rounding carried past the last value (float
    // tables of more than 2^24 values) still reads the storage, here exactly sized so that ASan sees any overrun.
    TEST(LookupTableInterpolators, StayInsideTheStorageForPositionsPastTheLastValue)
    {
        constexpr int count = 4;
        const std::unique_ptr<float[]> nearest(new float[count]{1, 2, 3, 4});
        const std::unique_ptr<float[]> linear(new float[count + 1]{1, 2, 3, 4, 4});
        const std::unique_ptr<float[]> spline(new float[count + 3]{1, 1, 2, 3, 4, 4, 4});
        for (const float position : {3.0f, 3.5f, 4.0f, 9.0f})
        {
            EXPECT_EQ((TNearestInterpolator<float, float>::Interpolate(nearest.get(), position, count)), 4);
            EXPECT_EQ((TLinearInterpolator<float, float>::Interpolate(linear.get(), position, count)), 4);
            EXPECT_EQ((TConstrainedSplineInterpolator<float, float>::Interpolate(spline.get(), position, count)), 4);
        }
    }

    // ----- The three rules

    template <class T> void ExpectNearestRoundsHalfwayUp()
    {
        TNearestLookupTable<T> table;
        Fill(table, {10, 11, 12, 13, 14}, 0, 4);
        struct Case
        {
            double x;
            T expected;
        };
        const Case cases[] = {{0, 10}, {0.49, 10}, {0.5, 11}, {1.5, 12}, {2.4999, 12}, {3.5, 14}, {4, 14}};
        for (const Case& c : cases)
            EXPECT_EQ(table.GetValue(ToSample<T>(c.x)), c.expected) << c.x;
    }

    TEST(NearestLookupTable, TakesTheUpperValueHalfwayBetweenSamples)
    {
        ExpectNearestRoundsHalfwayUp<float>();
        ExpectNearestRoundsHalfwayUp<double>();
    }

    template <class T> void ExpectLinearInterpolation()
    {
        TLinearLookupTable<T> ramp;
        Fill(ramp, {0, 1}, 0, 1);
        EXPECT_EQ(ramp.GetValue(T(0.25)), T(0.25));

        TLinearLookupTable<T> table;
        Fill(table, {2, -2, 6}, 10, 30);
        struct Case
        {
            double x;
            double expected;
        };
        const Case cases[] = {{10, 2}, {15, 0}, {20, -2}, {25, 2}, {27.5, 4}, {30, 6}};
        for (const Case& c : cases)
            EXPECT_NEAR(table.GetValue(ToSample<T>(c.x)), c.expected, 1e-6) << c.x;
    }

    TEST(LinearLookupTable, DrawsStraightLinesBetweenSamples)
    {
        ExpectLinearInterpolation<float>();
        ExpectLinearInterpolation<double>();
    }

    // The segment between values k and k + 1 as a cubic Bezier curve whose inner control values follow the
    // harmonic mean of the neighbouring differences (0 at an extreme), written independently of the table.
    double ReferenceSpline(const std::vector<double>& v, double u)
    {
        const int n = static_cast<int>(v.size());
        const auto at = [&](int k) { return v[k < 0 ? 0 : (k > n - 1 ? n - 1 : k)]; };
        int k = static_cast<int>(std::floor(u));
        if (k > n - 2)
            k = n - 2;
        const double t = u - k;
        const double y0 = at(k - 1), y1 = at(k), y2 = at(k + 1), y3 = at(k + 2);
        const auto slope = [](double a, double b) { return a * b > 0 ? 2 * a * b / (a + b) : 0.0; };
        const double c1 = y1 + slope(y1 - y0, y2 - y1) / 3;
        const double c2 = y2 - slope(y2 - y1, y3 - y2) / 3;
        const double s = 1 - t;
        return s * s * s * y1 + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * y2;
    }

    template <class T> void ExpectSplineMatchesReference(double tolerance)
    {
        const std::vector<double> values = {0, 1, 3, 3, 2, -4, -4.5, 5, 5.25, 0, 0, 7};
        TConstrainedSplineLookupTable<T> table;
        Fill(table, values, 0, static_cast<double>(values.size() - 1));
        for (double u = 0; u <= values.size() - 1; u += 0.0625)
            EXPECT_NEAR(table.GetValue(static_cast<T>(u)), ReferenceSpline(values, u), tolerance) << u;
    }

    TEST(ConstrainedSplineLookupTable, FollowsHarmonicMeanSlopesBetweenSamples)
    {
        ExpectSplineMatchesReference<double>(1e-12);
        ExpectSplineMatchesReference<float>(2e-5);
    }

    template <class T> void ExpectSplineShape()
    {
        // 0, 1, 0: both slopes of the first segment are 0, a smooth step through 0.5.
        TConstrainedSplineLookupTable<T> bump;
        Fill(bump, {0, 1, 0}, 0, 2);
        EXPECT_EQ(bump.GetValue(T(0.5)), T(0.5));
        EXPECT_EQ(bump.GetValue(T(1.5)), T(0.5));
        EXPECT_EQ(bump.GetValue(T(1)), T(1));
        // Flat at the peak, and never above it.
        const T nearPeak = bump.GetValue(T(0.999));
        EXPECT_LE(nearPeak, T(1));
        EXPECT_NEAR(nearPeak, 1, 1e-4);
        T previous = bump.GetValue(T(0));
        for (T x = T(0.01); x < T(2); x += T(0.01))
        {
            const T value = bump.GetValue(x);
            EXPECT_LE(value, T(1)) << x;
            EXPECT_GE(value, T(0)) << x;
            if (x < T(1))
            {
                EXPECT_GE(value, previous) << x;
            }
            else if (x > T(1.01))
            {
                EXPECT_LE(value, previous) << x;
            }
            previous = value;
        }

        // Rising samples give a rising curve.
        TConstrainedSplineLookupTable<T> rising;
        Fill(rising, {-3, -2.9, 0, 0.1, 5, 40, 41}, 0, 1);
        previous = rising.GetValue(T(0));
        for (T x = T(0.001); x <= T(1); x += T(0.001))
        {
            const T value = rising.GetValue(x);
            EXPECT_GE(value, previous) << x;
            previous = value;
        }
        // Flat at both ends: the guards repeat the end values.
        EXPECT_NEAR(rising.GetValue(T(0.0001)), -3, 1e-3);
    }

    TEST(ConstrainedSplineLookupTable, NeverOvershootsAndIsFlatAtExtremes)
    {
        ExpectSplineShape<float>();
        ExpectSplineShape<double>();
    }

    // ----- Stored form

    template <class Table> std::unique_ptr<CMemDataObject> Store(const Table& table)
    {
        auto stored = std::make_unique<CMemDataObject>();
        const TLookupTableSerializer<Table> writer(table);
        EXPECT_TRUE(writer.SerializeTo(*stored));
        return stored;
    }

    TYPED_TEST(LookupTable, RoundTripRestoresCountBoundsAndValuesAndRebuildsTheGuards)
    {
        using T = typename TypeParam::ValueType;
        TypeParam source;
        Fill(source, {0.1, -7, 1e-30, 3.25, -0.0, 12}, -2.5, 4);
        const auto stored = Store(source);

        // The bounds in the table's own type, the values as their little-endian memory image.
        T bound = 0;
        if constexpr (std::is_same_v<T, float>)
        {
            EXPECT_TRUE(stored->ReadFloat("min", bound));
            double other = 0;
            EXPECT_FALSE(stored->ReadDouble("max", other));
        }
        else
        {
            EXPECT_TRUE(stored->ReadDouble("min", bound));
            float other = 0;
            EXPECT_FALSE(stored->ReadFloat("max", other));
        }
        EXPECT_EQ(bound, T(-2.5));
        std::int32_t count = 0;
        EXPECT_TRUE(stored->ReadInt32("valuesCount", count));
        EXPECT_EQ(count, 6);
        void* data = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE(stored->ReadBytes("values", data, size));
        const std::unique_ptr<char[]> bytes(static_cast<char*>(data));
        ASSERT_EQ(size, 6 * sizeof(T));
        EXPECT_EQ(std::memcmp(bytes.get(), source.GetData() + TypeParam::kFirstValue, size), 0);

        for (const bool incremental : {false, true})
        {
            TypeParam target;
            Fill(target, {5, 5, 5, 5, 5, 5, 5, 5, 5}, 0, 1);
            // Garbage in every sample, guards included: the reader must rebuild them.
            for (int i = 0; i < target.GetCount() + TypeParam::kGuardCount; ++i)
                target.GetData()[i] = 99;
            const MemDataTest::CIncrementalView view(*stored);
            TLookupTableDeSerializer<TypeParam> reader(target);
            EXPECT_TRUE(reader.DeSerializeFrom(incremental ? static_cast<const IReadDataStream&>(view) : *stored));
            EXPECT_FALSE(reader.WasRefused());
            EXPECT_TRUE(Snapshot(target) == Snapshot(source)) << incremental;
        }
    }

    TYPED_TEST(LookupTable, ReadsAnEmptyTableWithZeroGuards)
    {
        const TypeParam empty;
        const auto stored = Store(empty);
        TypeParam target;
        Fill(target, {1, 2, 3}, 0, 1);
        TLookupTableDeSerializer<TypeParam> reader(target);
        EXPECT_TRUE(reader.DeSerializeFrom(*stored));
        EXPECT_EQ(target.GetCount(), 0);
        for (int i = 0; i < TypeParam::kGuardCount; ++i)
            EXPECT_EQ(target.GetData()[i], 0) << i;
        EXPECT_EQ(target.GetValue(0), 0);
    }

    TYPED_TEST(LookupTable, FollowsTheIncrementalRuleForMissingAttributes)
    {
        using T = typename TypeParam::ValueType;
        TypeParam source;
        Fill(source, {1, 2, 3}, 0, 2);

        // A full stream without anything: zero bounds and count, false.
        {
            TypeParam target(source);
            CMemDataObject nothing;
            TLookupTableDeSerializer<TypeParam> reader(target);
            EXPECT_FALSE(reader.DeSerializeFrom(nothing));
            EXPECT_FALSE(reader.WasRefused());
            EXPECT_EQ(target.GetCount(), 0);
            EXPECT_EQ(target.GetMin(), 0);
            EXPECT_EQ(target.GetMax(), 0);
            EXPECT_EQ(target.GetValue(1), 0);
        }
        // A full stream without "values" for the same count: new bounds, samples kept, false.
        {
            TypeParam target(source);
            auto stored = Store(source);
            stored->RemoveAttribute("values");
            stored->RemoveAttribute("max");
            TLookupTableDeSerializer<TypeParam> reader(target);
            EXPECT_FALSE(reader.DeSerializeFrom(*stored));
            EXPECT_EQ(target.GetMax(), 0);
            EXPECT_EQ(target.GetCount(), 3);
            EXPECT_EQ(target.GetSample(2), 3);
        }
        // "valuesCount" does not enter the result.
        {
            TypeParam target(source);
            auto stored = Store(source);
            stored->RemoveAttribute("valuesCount");
            stored->RemoveAttribute("values");
            const std::int32_t none = 0;
            stored->WriteBytes("values", nullptr, none);
            TLookupTableDeSerializer<TypeParam> reader(target);
            EXPECT_TRUE(reader.DeSerializeFrom(*stored));
            EXPECT_EQ(target.GetCount(), 0);
        }
        // An incremental stream keeps what it lacks and succeeds.
        {
            TypeParam target(source);
            CMemDataObject changes;
            if constexpr (std::is_same_v<T, float>)
                changes.WriteFloat("max", 4.0f);
            else
                changes.WriteDouble("max", 4.0);
            const MemDataTest::CIncrementalView view(changes);
            TLookupTableDeSerializer<TypeParam> reader(target);
            EXPECT_TRUE(reader.DeSerializeFrom(view));
            EXPECT_EQ(target.GetMax(), 4);
            EXPECT_EQ(target.GetMin(), 0);
            EXPECT_EQ(target.GetCount(), 3);
            EXPECT_EQ(target.GetScale(), T(0.5));
            EXPECT_EQ(target.GetValue(4), 3);
        }
    }

    // Stored tables come from documents: anything that would leave the table without the samples its count
    // promises, or with bounds that are not numbers, is refused and changes nothing.
    TYPED_TEST(LookupTable, RefusesMalformedStoredTablesAndStaysUnchanged)
    {
        using T = typename TypeParam::ValueType;
        constexpr int kSize = static_cast<int>(sizeof(T));
        const T nan = std::numeric_limits<T>::quiet_NaN();
        const T inf = std::numeric_limits<T>::infinity();
        struct Case
        {
            const char* what;
            std::function<void(CMemDataObject&)> corrupt;
        };
        const auto writeBound = [](CMemDataObject& stored, const char* name, T value) {
            if constexpr (std::is_same_v<T, float>)
                stored.WriteFloat(name, value);
            else
                stored.WriteDouble(name, value);
        };
        const auto writeCount = [](CMemDataObject& stored, std::int32_t count) {
            stored.WriteInt32("valuesCount", count);
        };
        const auto writeBytes = [](CMemDataObject& stored, int size) {
            const std::vector<char> bytes(static_cast<std::size_t>(size > 0 ? size : 0), 0x11);
            stored.WriteBytes("values", bytes.data(), size);
        };
        const Case cases[] = {
            {"negative count", [&](CMemDataObject& s) { writeCount(s, -1); }},
            {"most negative count", [&](CMemDataObject& s) { writeCount(s, INT_MIN); }},
            {"largest count", [&](CMemDataObject& s) { writeCount(s, INT_MAX); }},
            {"count past the largest table", [&](CMemDataObject& s) { writeCount(s, TypeParam::kMaxCount + 1); }},
            {"count one above the bytes", [&](CMemDataObject& s) { writeCount(s, 6); }},
            {"count one below the bytes", [&](CMemDataObject& s) { writeCount(s, 4); }},
            {"bytes one value short", [&](CMemDataObject& s) { writeBytes(s, 4 * kSize); }},
            {"bytes one value over", [&](CMemDataObject& s) { writeBytes(s, 6 * kSize); }},
            {"bytes not whole values", [&](CMemDataObject& s) { writeBytes(s, 5 * kSize + 1); }},
            {"no bytes for the values", [&](CMemDataObject& s) { writeBytes(s, 0); }},
            {"count grows without bytes",
             [&](CMemDataObject& s) {
                 s.RemoveAttribute("values");
                 writeCount(s, 9);
             }},
            {"NaN minimum", [&](CMemDataObject& s) { writeBound(s, "min", nan); }},
            {"NaN maximum", [&](CMemDataObject& s) { writeBound(s, "max", -nan); }},
            {"infinite maximum", [&](CMemDataObject& s) { writeBound(s, "max", inf); }},
            {"negatively infinite minimum", [&](CMemDataObject& s) { writeBound(s, "min", -inf); }},
        };
        TypeParam source;
        Fill(source, {1, 2, 3, 4, 5}, -1, 1);
        for (const Case& c : cases)
        {
            for (const bool incremental : {false, true})
            {
                auto stored = Store(source);
                c.corrupt(*stored);
                TypeParam target;
                Fill(target, {7, 8, 9}, 0, 2);
                const auto before = Snapshot(target);
                const MemDataTest::CIncrementalView view(*stored);
                TLookupTableDeSerializer<TypeParam> reader(target);
                EXPECT_FALSE(reader.DeSerializeFrom(incremental ? static_cast<const IReadDataStream&>(view) : *stored))
                    << c.what << (incremental ? " (incremental)" : "");
                EXPECT_TRUE(reader.WasRefused()) << c.what;
                EXPECT_TRUE(Snapshot(target) == before) << c.what;
            }
        }
        // Bytes of the wrong length for the current count are refused too.
        TypeParam target;
        Fill(target, {7, 8, 9, 10, 11}, 0, 2);
        const auto before = Snapshot(target);
        auto stored = Store(source);
        writeBytes(*stored, 3 * kSize);
        TLookupTableDeSerializer<TypeParam> reader(target);
        EXPECT_FALSE(reader.DeSerializeFrom(*stored));
        EXPECT_TRUE(Snapshot(target) == before);
    }
} // namespace LookupTableTest
