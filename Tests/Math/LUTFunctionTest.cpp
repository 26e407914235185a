/*
 * Checks three kinds of functions over sampled tables: plain ones, rings that rotate a table and
 * read it through a window, and a deprecated ring that shifts its argument. Small builders fill
 * tables with known samples, and one shared set of inputs serves to compare whole curves. The
 * storage tests write a function to a memory object, change or remove parts of it, and read it
 * back both from the complete object and through an incremental view. Stored values that are
 * refused must leave the target untouched, so those tests copy the target before reading and
 * compare afterwards. A field that is merely missing follows other rules, which have tests of
 * their own.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/TCircularLUTFunction.h"
#include "Pellam/Math/TDeprecatedCircularLUTFunction.h"
#include "Pellam/Math/TLUTFunction.h"
#include "Pellam/Math/TLookupTable.h"
#include "Pellam/Math/TLookupTableSerializer.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace LUTFunctionTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using Pellam::Core::TConstrainedSplineLookupTable;
    using Pellam::Core::TLinearLookupTable;
    using Pellam::Core::TNearestLookupTable;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;

    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Adds to the grid what a conversion to float or a clamp can trip over: NaN, the infinities,
    // and finite values no float can hold. 3.5e38 lies just above the largest float, about 3.4e38,
    // while 1e300 is far beyond it.
    std::vector<double> Inputs()
    {
        std::vector<double> inputs = Grid();
        for (const double x : {kNaN, kInf, -kInf, 1e300, -1e300, 3.5e38, -3.5e38})
            inputs.push_back(x);
        return inputs;
    }

    // Gives the table exactly these samples, spread over [min, max]. The count comes first, so
    // that the storage has room for the samples. Values are converted to the table's own sample
    // type, so a float table holds the nearest floats.
    template <class Table> void Fill(Table& table, const std::vector<double>& values, double min, double max)
    {
        using T = typename Table::ValueType;
        table.SetCount(static_cast<int>(values.size()));
        table.SetMin(static_cast<T>(min));
        table.SetMax(static_cast<T>(max));
        for (std::size_t k = 0; k < values.size(); ++k)
            table.GetData()[k + Table::kFirstValue] = static_cast<T>(values[k]);
        // The loop writes straight into the table's storage, starting at kFirstValue, so the
        // guards can only be brought up to date after the last sample is in place.
        table.UpdateGuards();
    }

    // Same results everywhere, NaN for NaN.
    void ExpectSameCurve(const IFunction& expected, const IFunction& actual, const std::string& what)
    {
        // SameDouble is stricter than EXPECT_EQ about zeros and looser about NaN: a curve
        // answering -0.0 where the other answers 0.0 fails, while two NaN answers match.
        for (const double x : Inputs())
            EXPECT_TRUE(SameDouble(expected.Evaluate(x), actual.Evaluate(x)))
                << what << " at " << x << ": " << expected.Evaluate(x) << " vs " << actual.Evaluate(x);
    }

    // Picks the stream a test reads from. The result refers to one of the two arguments, so both
    // must outlive it.
    const IReadDataStream& Choose(const CMemDataObject& stored, const MemDataTest::CIncrementalView& view,
                                  bool incremental)
    {
        // The operands have different types, so one is cast to the common interface; the
        // conditional then yields a reference and copies neither.
        return incremental ? static_cast<const IReadDataStream&>(view) : stored;
    }

    // ----- Registration

    TEST(LUTFunctionClasses, AreCreatedByClassIDForTheFunctionInterfaceOnly)
    {
        // One row per registered class. classID and typeName are spelled out in the rows, while
        // recordName and recordID are taken from TTypeInfo, so a change on either side alone shows
        // up as a mismatch.
        struct Case
        {
            const char* classID;
            const char* typeName;
            const char* recordName;
            const char* recordID;
            bool registered;
            std::function<bool(const IFunction*)> isClass;
        };
        using Pellam::Runtime::TTypeInfo;
// A macro because each row needs C as a type in several places, including inside the lambda. The
// lambda captures nothing and turns the dynamic_cast to C into a plain yes or no, which lets rows
// for different classes share one array.
#define LUT_CASE(C, classID, name)                                                                                     \
    Case                                                                                                               \
    {                                                                                                                  \
        classID, name, TTypeInfo<C>::GetInstance().GetName(), TTypeInfo<C>::GetInstance().GetTypeID(),                 \
            TFunctionClassRegistration<C, IFunction>::s_Registered,                                                    \
            [](const IFunction* f) { return dynamic_cast<const C*>(f) != nullptr; }                                    \
    }
        const Case cases[] = {
            LUT_CASE(TLUTFunction<TNearestLookupTable<float>>, "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}",
                     "NearestFloat32LutTable"),
            LUT_CASE(TLUTFunction<TLinearLookupTable<float>>, "{1AB22102-22F5-45b9-BDAF-54B85C61968F}",
                     "LinearFloat32LutTable"),
            LUT_CASE(TLUTFunction<TConstrainedSplineLookupTable<float>>, "{CBE364D9-829B-4dd4-91B0-69DE39D28923}",
                     "ConstrainedSplineFloat32LutTable"),
            LUT_CASE(TCircularLUTFunction<TNearestLookupTable<float>>, "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}",
                     "NearestFloat32CircularLutTable"),
            LUT_CASE(TCircularLUTFunction<TLinearLookupTable<float>>, "{1591F27D-516A-4D26-806D-BCAF5444EE31}",
                     "LinearFloat32CircularLutTable"),
            LUT_CASE(TCircularLUTFunction<TConstrainedSplineLookupTable<float>>,
                     "{AAC13163-0B6E-4a60-A1BE-257878A0B336}", "ConstrainedSplineFloat32CircularLutTable"),
            LUT_CASE(TDeprecatedCircularLUTFunction<TConstrainedSplineLookupTable<float>>,
                     "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", "DeprecatedConstrainedSplineFloat32CircularLutTable"),
            LUT_CASE(TLUTFunction<TNearestLookupTable<double>>, "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}",
                     "NearestFloat64LutTable"),
            LUT_CASE(TLUTFunction<TLinearLookupTable<double>>, "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}",
                     "LinearFloat64LutTable"),
            LUT_CASE(TLUTFunction<TConstrainedSplineLookupTable<double>>, "{629B2D7F-DC01-4b8f-807A-404F3C396155}",
                     "ConstrainedSplineFloat64LutTable"),
            LUT_CASE(TCircularLUTFunction<TConstrainedSplineLookupTable<double>>,
                     "{F659F5AF-E3E2-455d-82B7-F07A47473B31}", "ConstrainedSplineFloat64CircularLutTable"),
        };
#undef LUT_CASE
        for (const Case& c : cases)
        {
            EXPECT_STREQ(c.recordName, c.typeName);
            EXPECT_STREQ(c.recordID, c.classID);
            EXPECT_TRUE(c.registered) << c.typeName;
            // The class ID is known here, but the object does not offer these two interfaces, so
            // creation has to give null and not an object seen through the wrong type.
            EXPECT_EQ(Pellam::Runtime::CreateObject(c.classID, kBinaryFunctionID), nullptr) << c.typeName;
            EXPECT_EQ(Pellam::Runtime::CreateObject(c.classID, kConstantID), nullptr) << c.typeName;
            const auto created = Create<IFunction>(c.classID, kFunctionID);
            // Ends the whole test on failure, not just this round, because the lines below
            // dereference the pointer.
            ASSERT_NE(created, nullptr) << c.typeName;
            EXPECT_TRUE(c.isClass(created.get())) << c.typeName;
            // For these functions GetTypeName gives the class ID in braces, not the readable name
            // that TTypeInfo's GetName returns.
            EXPECT_STREQ(created->GetTypeName(), c.classID);
            const std::unique_ptr<IFunction> clone(created->Clone());
            // Clone must produce the same concrete class, although the caller only sees IFunction.
            EXPECT_TRUE(c.isClass(clone.get())) << c.typeName;
            // An empty table answers 0 everywhere.
            for (const double x : Inputs())
            {
                // EXPECT_EQ takes -0.0 for 0.0 but fails on NaN, so even a NaN or infinite
                // argument has to give a zero here.
                EXPECT_EQ(created->Evaluate(x), 0.0) << c.typeName << " at " << x;
                EXPECT_EQ(clone->Evaluate(x), 0.0) << c.typeName << " at " << x;
            }
        }

        const auto deprecated = Create<IFunction>("{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", kFunctionID);
        // A plain view of the object that the unique_ptr above still owns; the cast is needed to
        // reach the offset and the table, which IFunction does not show.
        const auto* made =
            dynamic_cast<const TDeprecatedCircularLUTFunction<TConstrainedSplineLookupTable<float>>*>(deprecated.get());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetOffsetValue(), 0.0f);
        EXPECT_EQ(made->GetTable().GetCount(), 0);
    }

    // ----- Plain lookup-table functions

    TEST(LUTFunction, EvaluatesItsTableAtTheArgumentInTheSampleType)
    {
        // With samples 0 and 1 over [0, 1] a linear table returns its argument, so any rounding of
        // the argument to the sample type is directly visible in the result.
        TLUTFunction<TLinearLookupTable<float>> single;
        Fill(single.GetTable(), {0, 1}, 0, 1);
        TLUTFunction<TLinearLookupTable<double>> twice;
        Fill(twice.GetTable(), {0, 1}, 0, 1);
        // 0.1 is not a float: the float table reads at the float nearest to it.
        EXPECT_EQ(single.Evaluate(0.1), static_cast<double>(0.1f));
        EXPECT_EQ(twice.Evaluate(0.1), 0.1);
        // Arguments outside the range give the end samples: 1 above and 0 below. This must also
        // hold for 1e300, which does not fit into the float the table works in.
        EXPECT_EQ(single.Evaluate(1e300), 1.0);
        EXPECT_EQ(single.Evaluate(-1e300), 0.0);
        // NaN reads as the upper end of the range, in the float and in the double table alike.
        EXPECT_EQ(single.Evaluate(kNaN), 1.0);
        EXPECT_EQ(twice.Evaluate(kNaN), 1.0);
    }

    // An empty fixture that only carries the type parameter; each test of the suite runs once per
    // listed type, seen in the body as TypeParam.
    template <class F> class LUTFunctionKinds : public ::testing::Test
    {};

    using PlainFunctions =
        ::testing::Types<TLUTFunction<TNearestLookupTable<float>>, TLUTFunction<TLinearLookupTable<float>>,
                         TLUTFunction<TConstrainedSplineLookupTable<float>>, TLUTFunction<TNearestLookupTable<double>>,
                         TLUTFunction<TLinearLookupTable<double>>, TLUTFunction<TConstrainedSplineLookupTable<double>>>;
    TYPED_TEST_SUITE(LUTFunctionKinds, PlainFunctions);

    // Looks at the stored layout first, then reads it back directly and as a member, and last
    // checks that copies do not share samples.
    TYPED_TEST(LUTFunctionKinds, StoresItsTableAsTheChildTableAndReadsBackIdentically)
    {
        TypeParam source;
        Fill(source.GetTable(), {2, -1, 0.5, 8, 7.75, -3}, -1, 4);

        CMemDataObject direct;
        EXPECT_TRUE(source.SerializeTo(direct));
        int attributes = 0;
        // The reader counts the attributes it finds and returns true regardless, so a wrong layout
        // shows in the count below and not as a failed ReadObject. Each line adds 1, which makes 4
        // for a full table.
        auto probe = MemDataTest::Reader([&](const IReadDataStream& table) {
            std::int32_t count = 0;
            void* data = nullptr;
            std::uint32_t size = 0;
            attributes += table.ReadInt32("valuesCount", count) && count == 6;
            // The bytes must be the six samples and nothing more: 24 for float, 48 for double.
            attributes += table.ReadBytes("values", data, size) && size == 6 * sizeof(typename TypeParam::ValueType);
            // ReadBytes hands over a char array that the caller has to free; data stays null if
            // the read fails, and delete[] accepts null.
            delete[] static_cast<char*>(data);
            float f = 0;
            double d = 0;
            // The range is stored in the sample type, so either a float or a double attribute
            // counts, and the same probe serves all six types.
            attributes += table.ReadFloat("min", f) || table.ReadDouble("min", d);
            attributes += table.ReadFloat("max", f) || table.ReadDouble("max", d);
            return true;
        });
        EXPECT_TRUE(direct.ReadObject("table", probe));
        EXPECT_EQ(attributes, 4);

        TypeParam read;
        EXPECT_TRUE(read.DeSerializeFrom(direct));
        ExpectSameCurve(source, read, "direct");

        for (const bool incremental : {false, true})
        {
            bool result = false;
            // The memory object is a temporary that is gone after this statement, so the loaded
            // function must not depend on it. Naming IFunction explicitly makes both calls work
            // through the interface instead of the concrete type.
            const auto loaded = Load<IFunction>(*Store<IFunction>(&source), incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(loaded, nullptr);
            EXPECT_STREQ(loaded->GetTypeName(), source.GetTypeName());
            ExpectSameCurve(source, *loaded, "member");
        }

        // Both duplicates are taken before the source shrinks to one sample. If they shared its
        // table, they would lose their samples too: the clone must still give 2 at the minimum and
        // the copy -3 at the maximum, while the source now has only its 2 left to give at 4.0.
        const std::unique_ptr<IFunction> clone(source.Clone());
        const TypeParam copy(source);
        source.GetTable().SetCount(1);
        EXPECT_EQ(clone->Evaluate(-1), 2.0);
        EXPECT_EQ(copy.Evaluate(4.0), -3.0);
        EXPECT_EQ(source.Evaluate(4.0), 2.0);
    }

    // A failed read must not leave a half-replaced table. The target therefore differs from the
    // stored table in samples, count and range, and its curve is compared with a copy made before
    // the read.
    TYPED_TEST(LUTFunctionKinds, RefusesAMalformedTableAndKeepsItsOwn)
    {
        TypeParam source;
        Fill(source.GetTable(), {1, 2, 3}, 0, 2);
        CMemDataObject stored;
        source.SerializeTo(stored);

        TypeParam target;
        Fill(target.GetTable(), {5, 6}, 0, 1);
        const TypeParam before(target);
        // The writer supplies a count of a million and no samples to go with it.
        auto corrupt = MemDataTest::Writer(
            [](Pellam::Serialization::IWriteDataStream& table) { return table.WriteInt32("valuesCount", 1000000); });
        stored.WriteObject("table", corrupt);
        for (const bool incremental : {false, true})
        {
            const MemDataTest::CIncrementalView view(stored);
            EXPECT_FALSE(target.DeSerializeFrom(Choose(stored, view, incremental)));
            ExpectSameCurve(before, target, "refused");
        }
        // Without "table" nothing is read, whatever the stream.
        const CMemDataObject nothing;
        const MemDataTest::CIncrementalView view(nothing);
        EXPECT_FALSE(target.DeSerializeFrom(view));
        ExpectSameCurve(before, target, "absent");
    }

    // ----- Circular lookup-table functions

    template <class F> class CircularLUTFunctionKinds : public ::testing::Test
    {};

    using CircularFunctions = ::testing::Types<TCircularLUTFunction<TNearestLookupTable<float>>,
                                               TCircularLUTFunction<TLinearLookupTable<float>>,
                                               TCircularLUTFunction<TConstrainedSplineLookupTable<float>>,
                                               TCircularLUTFunction<TConstrainedSplineLookupTable<double>>>;
    // The same classes as the circular rows of the registration test: three for float, and for
    // double the constrained spline alone.
    TYPED_TEST_SUITE(CircularLUTFunctionKinds, CircularFunctions);

    // Five samples 10 to 14 over [min, max], window fields as given.
    template <class F> void MakeRing(F& ring, double min, double max, int offset, int currentIndex, int limit)
    {
        // The ring's count has to be set before the window, because the setters check against it:
        // on an empty ring even SetOffset(0) is refused. The ASSERT lines leave only this helper
        // when they fail; the calling test goes on.
        ring.SetCount(5);
        Fill(ring.GetTable(), {10, 11, 12, 13, 14}, min, max);
        ASSERT_TRUE(ring.SetOffset(offset));
        ASSERT_TRUE(ring.SetCurrentIndex(currentIndex));
        ASSERT_TRUE(ring.SetLimit(limit));
    }

    // Five samples make a turn of four steps, so the position is x * 4 + offset, less 4 once it
    // reaches 4. With offset 2, x = 0.25 gives 3 and sample 13, x = 0.75 gives 5, hence 1 and
    // sample 11, and x = 1 gives 6, hence 2 and sample 12 again.
    TYPED_TEST(CircularLUTFunctionKinds, RotatesByTheOffsetAndWrapsByCountMinusOneSteps)
    {
        TypeParam ring;
        MakeRing(ring, 0, 1, 2, 0, 0);
        // Whole ring valid (limit equal to currentIndex); at whole sample positions every rule gives the sample.
        EXPECT_EQ(ring.Evaluate(0.0), 12.0);
        EXPECT_EQ(ring.Evaluate(0.25), 13.0);
        EXPECT_EQ(ring.Evaluate(0.5), 10.0); // p = 4 is position 0
        EXPECT_EQ(ring.Evaluate(0.75), 11.0);
        EXPECT_EQ(ring.Evaluate(1.0), 12.0);
        // Arguments outside [0, 1] are held to its ends. Both ends land on position 2, so the
        // answer is 12 whichever end NaN is taken for.
        EXPECT_EQ(ring.Evaluate(-5.0), 12.0);
        EXPECT_EQ(ring.Evaluate(kNaN), 12.0);
        EXPECT_EQ(ring.Evaluate(kInf), 12.0);
    }

    // The window starts at currentIndex, which belongs to it, and stops before limit. Positions
    // outside it give the sample at currentIndex.
    TYPED_TEST(CircularLUTFunctionKinds, ReadsTheTableOnlyInsideItsWindow)
    {
        // Over [0, 4] with no offset the sample position is x itself.
        TypeParam inner;
        // Window [1, 3): 1.0 is read from the table and 3.0 no longer is. Expected values come
        // from the table itself, since between samples each table type interpolates in its own
        // way.
        MakeRing(inner, 0, 4, 0, 1, 3);
        for (const double x : {1.0, 1.5, 2.0, 2.75, 2.99})
            EXPECT_EQ(inner.Evaluate(x),
                      static_cast<double>(inner.GetTable().GetValue(static_cast<typename TypeParam::ValueType>(x))))
                << x;
        // Outside the window the answer is sample 1, which is 11. For x = 4 the position wraps to
        // 0, which is outside as well.
        for (const double x : {0.0, 0.5, 0.99, 3.0, 3.5, 4.0})
            EXPECT_EQ(inner.Evaluate(x), 11.0) << x;

        TypeParam wrapped;
        // With limit below currentIndex the window runs through the end of the ring: from 3 up to
        // the wrap, then from 0 up to but not including 1. The gap between 1 and 3 gives sample 3,
        // which is 13.
        MakeRing(wrapped, 0, 4, 0, 3, 1);
        for (const double x : {0.0, 0.5, 0.99, 3.0, 3.5})
            EXPECT_EQ(wrapped.Evaluate(x),
                      static_cast<double>(wrapped.GetTable().GetValue(static_cast<typename TypeParam::ValueType>(x))))
                << x;
        EXPECT_EQ(wrapped.Evaluate(4.0), 10.0); // p = 4 wraps to 0, inside the window
        for (const double x : {1.0, 1.5, 2.0, 2.99})
            EXPECT_EQ(wrapped.Evaluate(x), 13.0) << x;
    }

    // SetCount resizes ring and table together but checks only the current index. Going from 8 to
    // 4 samples, index 6 no longer exists and becomes 0, while offset 6 and limit 7 stay as they
    // were.
    TYPED_TEST(CircularLUTFunctionKinds, SetCountResetsACurrentIndexBeyondTheNewCount)
    {
        TypeParam ring;
        ring.SetCount(8);
        Fill(ring.GetTable(), {0, 1, 2, 3, 4, 5, 6, 7}, 0, 1);
        ASSERT_TRUE(ring.SetOffset(6));
        ASSERT_TRUE(ring.SetCurrentIndex(6));
        ASSERT_TRUE(ring.SetLimit(7));
        ring.SetCount(4);
        EXPECT_EQ(ring.GetCount(), 4);
        EXPECT_EQ(ring.GetTable().GetCount(), 4);
        EXPECT_EQ(ring.GetCurrentIndex(), 0);
        EXPECT_EQ(ring.GetLimit(), 7);
        EXPECT_EQ(ring.GetOffset(), 6);
        // Offset and limit now lie past the ring; evaluation still reads the table's four samples only.
        ring.GetTable().UpdateGuards();
        for (const double x : Inputs())
        {
            const double value = ring.Evaluate(x);
            // The four samples that remain are 0 to 3, so reading a dropped one would show as a
            // value above 3. NaN fails as well, since it satisfies neither comparison.
            EXPECT_TRUE(value >= 0.0 && value <= 3.0) << x;
        }
        // A negative count is ignored and the ring keeps its four samples.
        ring.SetCount(-1);
        EXPECT_EQ(ring.GetCount(), 4);
        // Index 3 is still valid after growing to 6, so this time it is kept.
        ASSERT_TRUE(ring.SetCurrentIndex(3));
        ring.SetCount(6);
        EXPECT_EQ(ring.GetCurrentIndex(), 3);
    }

    // Offset and current index name a sample, so they run from 0 to count - 1. The limit is an
    // exclusive end and may equal the count: with five samples 5 is accepted and 6 refused. A
    // refused call leaves the old value.
    TYPED_TEST(CircularLUTFunctionKinds, SettersRefuseWindowsOutsideTheRing)
    {
        TypeParam ring;
        MakeRing(ring, 0, 1, 1, 2, 3);
        EXPECT_FALSE(ring.SetOffset(-1));
        EXPECT_FALSE(ring.SetOffset(5));
        EXPECT_FALSE(ring.SetCurrentIndex(-1));
        EXPECT_FALSE(ring.SetCurrentIndex(5));
        EXPECT_FALSE(ring.SetLimit(-1));
        EXPECT_FALSE(ring.SetLimit(6));
        EXPECT_EQ(ring.GetOffset(), 1);
        EXPECT_EQ(ring.GetCurrentIndex(), 2);
        EXPECT_EQ(ring.GetLimit(), 3);
        EXPECT_TRUE(ring.SetOffset(4));
        EXPECT_TRUE(ring.SetCurrentIndex(4));
        EXPECT_TRUE(ring.SetLimit(5));

        // With a count of 0 no index is valid, not even 0, but a limit of 0 still equals the
        // count.
        TypeParam empty;
        EXPECT_FALSE(empty.SetOffset(0));
        EXPECT_FALSE(empty.SetCurrentIndex(0));
        EXPECT_TRUE(empty.SetLimit(0));
    }

    // A ring stores its plain function as the child "function", which in turn holds "table"; the
    // four window fields sit beside that child, at the ring's own level.
    TYPED_TEST(CircularLUTFunctionKinds, StoresFunctionAndWindowAndReadsThemBack)
    {
        TypeParam source;
        MakeRing(source, -2, 6, 3, 4, 2);
        CMemDataObject stored;
        EXPECT_TRUE(source.SerializeTo(stored));
        bool tableInside = false;
        // The flag is set from inside the nested read, so it tells a missing "table" from a
        // missing "function", which the outer ReadObject reports.
        auto probe = MemDataTest::Reader([&](const IReadDataStream& function) {
            auto table = MemDataTest::Reader([](const IReadDataStream&) { return true; });
            tableInside = function.ReadObject("table", table);
            return true;
        });
        EXPECT_TRUE(stored.ReadObject("function", probe));
        EXPECT_TRUE(tableInside);
        std::int32_t value = 0;
        EXPECT_TRUE(stored.ReadInt32("offset", value) && value == 3);
        EXPECT_TRUE(stored.ReadInt32("currentIndex", value) && value == 4);
        EXPECT_TRUE(stored.ReadInt32("count", value) && value == 5);
        EXPECT_TRUE(stored.ReadInt32("limit", value) && value == 2);

        for (const bool incremental : {false, true})
        {
            bool result = false;
            const auto loaded = Load<IFunction>(*Store<IFunction>(&source), incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(loaded, nullptr);
            // The curve alone would not reveal every window field, so the concrete ring is needed
            // to compare them one by one.
            const auto* ring = dynamic_cast<const TypeParam*>(loaded.get());
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->GetOffset(), 3);
            EXPECT_EQ(ring->GetCurrentIndex(), 4);
            EXPECT_EQ(ring->GetCount(), 5);
            EXPECT_EQ(ring->GetLimit(), 2);
            ExpectSameCurve(source, *loaded, "ring");
        }

        // The factory's empty ring reads back as itself.
        const TypeParam empty;
        // SetOffset(0) and SetCurrentIndex(0) fail on an empty ring, yet a stored empty ring has
        // to load, so reading cannot simply apply the setters' rules to it.
        bool result = false;
        const auto loaded = Load<IFunction>(*Store<IFunction>(&empty), false, &result);
        EXPECT_TRUE(result);
        ASSERT_NE(loaded, nullptr);
        ExpectSameCurve(empty, *loaded, "empty ring");
    }

    TYPED_TEST(CircularLUTFunctionKinds, KeepsMissingWindowFields)
    {
        TypeParam source;
        MakeRing(source, 0, 1, 1, 1, 4);
        CMemDataObject stored;
        source.SerializeTo(stored);
        stored.RemoveAttribute("limit");
        for (const bool incremental : {false, true})
        {
            TypeParam target;
            MakeRing(target, 0, 1, 0, 2, 3);
            const MemDataTest::CIncrementalView view(stored);
            // The fields that are present are taken over in both modes, and the missing limit
            // keeps the target's 3. Only the result differs: success for an incremental view,
            // failure for a complete stream. A false result thus does not always mean an unchanged
            // target.
            EXPECT_EQ(target.DeSerializeFrom(Choose(stored, view, incremental)), incremental);
            EXPECT_EQ(target.GetOffset(), 1);
            EXPECT_EQ(target.GetCurrentIndex(), 1);
            EXPECT_EQ(target.GetLimit(), 3);
        }
    }

    // Each case spoils one part of an otherwise valid record of five samples, then expects the
    // read to change nothing, neither the window nor the table.
    TYPED_TEST(CircularLUTFunctionKinds, RefusesWindowsThatDoNotFitTheTable)
    {
        TypeParam source;
        MakeRing(source, 0, 1, 1, 1, 4);
        TypeParam shorter;
        shorter.SetCount(3);
        Fill(shorter.GetTable(), {1, 2, 3}, 0, 1);
        struct Case
        {
            const char* what;
            std::function<void(CMemDataObject&)> corrupt;
        };
        // Returns a function that overwrites one field. It captures the name as a pointer, which
        // is fine for the string literals used below, and the value by copy, so it can be called
        // after setInt has returned.
        const auto setInt = [](const char* name, std::int32_t value) {
            return [name, value](CMemDataObject& stored) { stored.WriteInt32(name, value); };
        };
        // The boundary values follow from a count of 5: offset and current index fail at 5, the
        // limit only at 6. The stored count must match the table's exactly, so both 4 and 6 are
        // refused.
        const Case cases[] = {
            {"negative offset", setInt("offset", -1)},
            {"offset of a whole turn", setInt("offset", 5)},
            {"huge offset", setInt("offset", INT_MAX)},
            {"negative current index", setInt("currentIndex", -1)},
            {"current index at the count", setInt("currentIndex", 5)},
            {"most negative current index", setInt("currentIndex", INT_MIN)},
            {"negative limit", setInt("limit", -1)},
            {"limit past the count", setInt("limit", 6)},
            {"count below the table's", setInt("count", 4)},
            {"count above the table's", setInt("count", 6)},
            {"no count for a full table", setInt("count", 0)},
            {"huge count", setInt("count", INT_MAX)},
            {"table shorter than the count",
             [&](CMemDataObject& stored) { stored.WriteObject("function", shorter.GetFunction()); }},
            {"malformed table",
             [&](CMemDataObject& stored) {
                 // The stored table with a minimum that is not a number, in the table's own type.
                 CMemDataObject table;
                 Pellam::Serialization::TLookupTableSerializer<typename TypeParam::TableType>(source.GetTable())
                     .SerializeTo(table);
                 if constexpr (std::is_same_v<typename TypeParam::ValueType, float>)
                     table.WriteFloat("min", std::nanf(""));
                 else
                     table.WriteDouble("min", std::nan(""));
                 // Rebuilds the nesting of a stored ring from the inside out: the spoiled table
                 // goes into a child "table", and that into "function". The writers refer to local
                 // objects, so the writing must be finished before this lambda returns.
                 auto tableWriter =
                     MemDataTest::Writer([&](Pellam::Serialization::IWriteDataStream& t) { return table.WriteTo(t); });
                 auto function = MemDataTest::Writer(
                     [&](Pellam::Serialization::IWriteDataStream& f) { return f.WriteObject("table", tableWriter); });
                 stored.WriteObject("function", function);
             }},
        };
        for (const Case& c : cases)
        {
            for (const bool incremental : {false, true})
            {
                // Every round starts from a fresh record, so that the damage of one case does not
                // carry over into the next.
                CMemDataObject stored;
                source.SerializeTo(stored);
                c.corrupt(stored);
                TypeParam target;
                // Range, offset, current index and limit all differ from the source's, so any
                // value taken over before the refusal would show in the checks below.
                MakeRing(target, -1, 2, 2, 3, 1);
                const TypeParam before(target);
                const MemDataTest::CIncrementalView view(stored);
                EXPECT_FALSE(target.DeSerializeFrom(Choose(stored, view, incremental)))
                    << c.what << (incremental ? " (incremental)" : "");
                EXPECT_EQ(target.GetOffset(), 2) << c.what;
                EXPECT_EQ(target.GetCurrentIndex(), 3) << c.what;
                EXPECT_EQ(target.GetCount(), 5) << c.what;
                EXPECT_EQ(target.GetLimit(), 1) << c.what;
                ExpectSameCurve(before, target, c.what);
            }
        }
    }

    // ----- Deprecated circular lookup-table function

    using CDeprecated = TDeprecatedCircularLUTFunction<TConstrainedSplineLookupTable<float>>;

    // Eleven samples k * k - 3 * k over [0, 10], one per unit, so a position in the table equals
    // its sample index: 0, -2, -2, 0, 4 and so on up to 70.
    void MakeDeprecated(CDeprecated& curve, float offsetValue)
    {
        std::vector<double> values;
        for (int k = 0; k <= 10; ++k)
            values.push_back(k * k - 3 * k);
        Fill(curve.GetTable(), values, 0, 10);
        curve.SetOffsetValue(offsetValue);
    }

    // The table is read at x + offsetValue, less the range of 10 if that sum lies above the
    // maximum. There is one subtraction at most and no wrap from below; what is still outside is
    // held to the nearer end.
    TEST(DeprecatedCircularLUTFunction, ShiftsByItsOffsetValueAndWrapsOnceByTheRange)
    {
        CDeprecated curve;
        MakeDeprecated(curve, 3.0f);
        const auto& table = curve.GetTable();
        struct Case
        {
            double x;
            float at;
        };
        // With offset 3, x = 8 gives 11 and wraps to 1, but x = 7 gives exactly 10 and stays. x =
        // -5 gives -2, which is held at 0 and not wrapped to 8. x = 20 gives 23, wraps once to 13
        // and is held at 10.
        const Case cases[] = {{8, 1}, {7, 10}, {10, 3}, {0, 3}, {2.5, 5.5}, {7.5, 0.5}, {-5, 0}, {-3, 0}, {20, 10}};
        for (const Case& c : cases)
            EXPECT_EQ(curve.Evaluate(c.x), static_cast<double>(table.GetValue(c.at))) << c.x;
        // NaN reads the table at its maximum, whatever the offset.
        EXPECT_EQ(curve.Evaluate(kNaN), static_cast<double>(table.GetValue(10)));
    }

    TEST(DeprecatedCircularLUTFunction, StoresTableAndOffsetValueAtItsOwnLevel)
    {
        CDeprecated source;
        MakeDeprecated(source, 2.5f);
        CMemDataObject stored;
        EXPECT_TRUE(source.SerializeTo(stored));
        float offsetValue = 0;
        EXPECT_TRUE(stored.ReadFloat("offsetValue", offsetValue));
        EXPECT_EQ(offsetValue, 2.5f);
        // Unlike the other rings, this one has no "function" child: the table is stored directly
        // next to the offset.
        EXPECT_TRUE(stored.HasAttribute("table"));
        EXPECT_FALSE(stored.HasAttribute("function"));

        for (const bool incremental : {false, true})
        {
            bool result = false;
            const auto loaded = Load<IFunction>(*Store<IFunction>(&source), incremental, &result);
            EXPECT_TRUE(result);
            ASSERT_NE(loaded, nullptr);
            ExpectSameCurve(source, *loaded, "deprecated");
        }

        // Without "offsetValue" the read fails on any stream, and the offset stays.
        stored.RemoveAttribute("offsetValue");
        for (const bool incremental : {false, true})
        {
            CDeprecated target;
            target.SetOffsetValue(-1.0f);
            const MemDataTest::CIncrementalView view(stored);
            EXPECT_FALSE(target.DeSerializeFrom(Choose(stored, view, incremental)));
            EXPECT_EQ(target.GetOffsetValue(), -1.0f);
            // The table has been taken over although the read failed, so after a missing offset
            // the target holds the new samples with its old offset.
            EXPECT_EQ(target.GetTable().GetCount(), 11);
        }
    }

    // An offset that is present but not finite is refused together with the table beside it,
    // whereas a missing offset still lets the table in.
    TEST(DeprecatedCircularLUTFunction, RefusesOffsetValuesThatAreNotNumbersAndMalformedTables)
    {
        CDeprecated source;
        MakeDeprecated(source, 2.5f);
        struct Case
        {
            const char* what;
            std::function<void(CMemDataObject&)> corrupt;
        };
        const Case cases[] = {
            {"NaN offset", [](CMemDataObject& s) { s.WriteFloat("offsetValue", std::nanf("")); }},
            {"infinite offset",
             [](CMemDataObject& s) { s.WriteFloat("offsetValue", std::numeric_limits<float>::infinity()); }},
            {"negatively infinite offset",
             [](CMemDataObject& s) { s.WriteFloat("offsetValue", -std::numeric_limits<float>::infinity()); }},
            {"count without values",
             [](CMemDataObject& s) {
                 auto table = MemDataTest::Writer([](Pellam::Serialization::IWriteDataStream& t) {
                     bool ok = t.WriteFloat("min", 0.0f) && t.WriteFloat("max", 1.0f);
                     // The count is written before ok is looked at, so it is there even if one of
                     // the range writes failed.
                     return t.WriteInt32("valuesCount", 400) && ok;
                 });
                 s.WriteObject("table", table);
             }},
        };
        for (const Case& c : cases)
        {
            for (const bool incremental : {false, true})
            {
                CMemDataObject stored;
                source.SerializeTo(stored);
                c.corrupt(stored);
                CDeprecated target;
                MakeDeprecated(target, -4.0f);
                // Source and target have the same samples, so the range is changed to make the
                // curves differ; otherwise a table replaced by mistake would go unnoticed.
                target.GetTable().SetMax(20.0f);
                const CDeprecated before(target);
                const MemDataTest::CIncrementalView view(stored);
                EXPECT_FALSE(target.DeSerializeFrom(Choose(stored, view, incremental))) << c.what;
                EXPECT_EQ(target.GetOffsetValue(), -4.0f) << c.what;
                ExpectSameCurve(before, target, c.what);
            }
        }
    }
} // namespace LUTFunctionTest
