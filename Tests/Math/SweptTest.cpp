/*
 * Runs the two sweep classes, one recording numbers and one recording curves, through the same
 * typed tests by way of two small adapter structs. A sweep is a ring of timed records: SetCapacity
 * must give it slots before a record is accepted, and evaluation takes an offset from the newest
 * record's time, so 0 is the newest and negative values look back. The tests go from registration
 * and capacity to recording, then through the stored form, where a good ring is serialized,
 * altered attribute by attribute and read back. Tests of what is special to curves close the file.
 */
#include "FunctionTestSupport.h"

#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CSweptCurvesFunction.h"
#include "Pellam/Math/CSweptValues.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Math/TLUTFunction.h"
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
#include <vector>

namespace SweptTest
{
    using namespace Pellam::Math;
    using namespace MathTest;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IWriteDataStream;

    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // EXPECT_STREQ compares these IDs character by character, case included, so they must keep the
    // exact spelling the classes register, down to the lower-case e in the second.
    constexpr const char* kSweptValuesID = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
    constexpr const char* kSweptCurvesID = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
    // Lies outside the range of the values recorded in the tests that set it, and differs from the
    // 0 of an emptied sweep. A result of -7 therefore shows that the default was used and not a
    // record or a mix of two.
    constexpr double kDefault = -7.0;

    // The two sweeps seen alike: a record of a value v is, for the curve sweep, the flat curve v, read at y = 0.5.
    struct CValuesKind
    {
        using Object = CSweptValues;
        using Interface = IFunction;

        static bool Add(Object& sweep, double time, double value) { return sweep.AddPoint(time, value); }
        static double At(const Interface& sweep, double x) { return sweep.Evaluate(x); }
        static void SetDefault(Object& sweep, double value) { sweep.SetDefaultValue(value); }
        static double Default(const Object& sweep) { return sweep.GetDefaultValue(); }
    };

    struct CCurvesKind
    {
        using Object = CSweptCurvesFunction;
        using Interface = IBinaryFunction;

        // Wraps the number in a temporary constant curve. That works because the sweep keeps a
        // clone, so nothing refers to the temporary once the call returns.
        static bool Add(Object& sweep, double time, double value)
        {
            return sweep.AddCurve(time, CConstantFunction(value));
        }
        // A flat curve has the same value at any y, so 0.5 is an arbitrary choice and the result
        // can be compared directly with that of the value sweep.
        static double At(const Interface& sweep, double x) { return sweep.Evaluate(x, 0.5); }
        static void SetDefault(Object& sweep, double value) { sweep.SetDefaultCurve(CConstantFunction(value)); }
        static double Default(const Object& sweep) { return sweep.GetDefaultCurve().Evaluate(0.5); }
    };

    // Gives the offsets at which whole sweeps are compared: NaN, infinities, huge and tiny values
    // and both zeros, then steps of 0.125 from -12.51 to 2.49. These reach from before the oldest
    // record to after the newest in the rings compared here. The 0.01 keeps the steps between
    // record times, so interpolation is exercised and not just exact hits.
    std::vector<double> TimeOffsets()
    {
        std::vector<double> offsets = {kNaN, kInf, -kInf, 1e300, -1e300, -0.0, 0.0, 1e-300, -1e-300};
        for (int i = -100; i <= 20; ++i)
            offsets.push_back(i * 0.125 - 0.01);
        return offsets;
    }

    // Takes interfaces, so a clone or a loaded object can be compared without knowing its class.
    // Kind appears only inside nested type names and can't be deduced, so callers must spell it
    // out.
    template <class Kind>
    void ExpectSameSweep(const typename Kind::Interface& expected, const typename Kind::Interface& actual,
                         const std::string& what)
    {
        for (const double x : TimeOffsets())
            EXPECT_TRUE(SameDouble(Kind::At(expected, x), Kind::At(actual, x)))
                << what << " at " << x << ": " << Kind::At(expected, x) << " vs " << Kind::At(actual, x);
    }

    // Checks the state a refused load must leave: no slots, no points and a default of 0, even if
    // the target had records and a default of -7 before. Call it before SetCapacity, which would
    // give the sweep slots again.
    template <class Kind> void ExpectEmpty(const typename Kind::Object& sweep, const std::string& what)
    {
        EXPECT_EQ(sweep.GetCapacity(), 0) << what;
        EXPECT_EQ(sweep.GetMask(), 0) << what;
        EXPECT_EQ(sweep.GetPointsCount(), 0) << what;
        EXPECT_EQ(Kind::Default(sweep), 0.0) << what;
        for (const double x : TimeOffsets())
            EXPECT_EQ(Kind::At(sweep, x), 0.0) << what << " at " << x;
    }

    const IReadDataStream& Choose(const CMemDataObject& stored, const MemDataTest::CIncrementalView& view,
                                  bool incremental)
    {
        // The two operands have different classes, so one is cast to the shared interface and the
        // other then converts to it. The result is a reference to one of the arguments, not a
        // copy, so both must outlive its use.
        return incremental ? static_cast<const IReadDataStream&>(view) : stored;
    }

    // Carries no state of its own. Each TYPED_TEST on it is built and run once per kind, with the
    // kind available as TypeParam, so a test body may use only what both sweep classes offer or
    // what the adapters provide.
    template <class Kind> class Swept : public ::testing::Test
    {};

    using Kinds = ::testing::Types<CValuesKind, CCurvesKind>;
    TYPED_TEST_SUITE(Swept, Kinds);

    // ----- Registration and capacity

    TEST(SweptClasses, AreCreatedByClassIDForTheirOwnInterfaceOnly)
    {
        using Pellam::Runtime::TTypeInfo;
        EXPECT_STREQ(TTypeInfo<CSweptValues>::GetInstance().GetName(), "CSweptValues");
        EXPECT_STREQ(TTypeInfo<CSweptValues>::GetInstance().GetTypeID(), kSweptValuesID);
        EXPECT_STREQ(TTypeInfo<CSweptCurvesFunction>::GetInstance().GetName(), "CSweptCurvesFunction");
        EXPECT_STREQ(TTypeInfo<CSweptCurvesFunction>::GetInstance().GetTypeID(), kSweptCurvesID);
        // The extra parentheses keep the comma between the template arguments from being read by
        // the macro as a separator between two macro arguments.
        EXPECT_TRUE((TFunctionClassRegistration<CSweptValues, IFunction>::s_Registered));
        EXPECT_TRUE((TFunctionClassRegistration<CSweptCurvesFunction, IBinaryFunction>::s_Registered));

        // Asking for a registered class through the other sweep's interface must give null, not an
        // object of the wrong type.
        EXPECT_EQ(Pellam::Runtime::CreateObject(kSweptValuesID, kBinaryFunctionID), nullptr);
        EXPECT_EQ(Pellam::Runtime::CreateObject(kSweptCurvesID, kFunctionID), nullptr);
        const auto values = Create<IFunction>(kSweptValuesID, kFunctionID);
        const auto curves = Create<IBinaryFunction>(kSweptCurvesID, kBinaryFunctionID);
        ASSERT_NE(values, nullptr);
        ASSERT_NE(curves, nullptr);
        // GetTypeName on an object returns the class ID, unlike GetName on the type info above,
        // which returns the readable name.
        EXPECT_STREQ(values->GetTypeName(), kSweptValuesID);
        EXPECT_STREQ(curves->GetTypeName(), kSweptCurvesID);

        const auto* sweep = dynamic_cast<const CSweptValues*>(values.get());
        ASSERT_NE(sweep, nullptr);
        EXPECT_EQ(sweep->GetCapacity(), 0);
        // Index -1 means that nothing has been recorded. The mask can't tell a sweep without slots
        // from a ring of one slot, as it is 0 for both; the capacity can, being 0 here and 1
        // there.
        EXPECT_EQ(sweep->GetCurrentIndex(), -1);
        EXPECT_EQ(sweep->GetMask(), 0);
        EXPECT_EQ(sweep->GetPointsCount(), 0);
        EXPECT_EQ(sweep->GetDuration(), 0.0);
        EXPECT_EQ(sweep->GetPointsPerSecond(), 0.0);
        for (const double x : TimeOffsets())
        {
            EXPECT_EQ(values->Evaluate(x), 0.0);
            EXPECT_EQ(curves->Evaluate(x, 3.0), 0.0);
        }
    }

    TYPED_TEST(Swept, RoundsTheCapacityUpToAPowerOfTwo)
    {
        struct Case
        {
            int count;
            int capacity;
        };
        // A count goes up to the next power of two and an exact power stays: 100 gives 128 and 128
        // stays 128. The exception is 1, which gives 2, while 0 and negative counts give a ring of
        // one slot.
        const Case cases[] = {{100, 128}, {128, 128}, {1, 2}, {0, 1},  {2, 2}, {3, 4},
                              {5, 8},     {6, 8},     {7, 8}, {9, 16}, {-5, 1}};
        typename TypeParam::Object sweep;
        for (const Case& c : cases)
        {
            // Puts a record in the ring left by the previous case, so the checks below show that
            // SetCapacity drops old records. The result isn't checked because the first pass has
            // no slots yet and the record is refused.
            TypeParam::Add(sweep, 1.0, 1.0);
            sweep.SetCapacity(c.count);
            EXPECT_EQ(sweep.GetCapacity(), c.capacity) << c.count;
            // A power of two less one has all its low bits set, so masking an index wraps it
            // around the ring: with 8 slots, 8 & 7 is 0.
            EXPECT_EQ(sweep.GetMask(), c.capacity - 1) << c.count;
            EXPECT_EQ(sweep.GetCurrentIndex(), -1) << c.count;
            EXPECT_EQ(sweep.GetPointsCount(), 0) << c.count;
        }
        // 1 << 30 is the largest power of two an int can hold. Larger counts must stop there,
        // since doubling once more would overflow.
        EXPECT_EQ(SweptRing::CapacityFor(INT_MAX), 1 << 30);
        EXPECT_EQ(SweptRing::CapacityFor((1 << 30) - 1), 1 << 30);
        EXPECT_EQ(SweptRing::CapacityFor(1 << 30), 1 << 30);
        EXPECT_EQ(SweptRing::CapacityFor(INT_MIN), 1);
    }

    // ----- Recording and evaluation

    TYPED_TEST(Swept, InterpolatesBetweenRecordsRelativeToTheNewest)
    {
        typename TypeParam::Object sweep;
        TypeParam::SetDefault(sweep, kDefault);
        sweep.SetCapacity(4);
        EXPECT_TRUE(TypeParam::Add(sweep, 1.0, 10.0));
        EXPECT_TRUE(TypeParam::Add(sweep, 2.0, 20.0));
        // A record must be strictly later than the newest one, so an equal time is refused like an
        // earlier one. The refused calls must leave the count at 2 and the values below unchanged.
        EXPECT_FALSE(TypeParam::Add(sweep, 2.0, 30.0));
        EXPECT_FALSE(TypeParam::Add(sweep, 1.5, 30.0));
        // Two records one second apart make one interval in one second, hence 1.
        EXPECT_EQ(sweep.GetPointsPerSecond(), 1.0);
        EXPECT_EQ(sweep.GetPointsCount(), 2);
        struct Case
        {
            double x;
            double expected;
        };
        // With the newest record at time 2, x = -0.5 means time 1.5, halfway between 10 and 20, so
        // 15. Positive offsets hold the newest value, up to infinity. The oldest record at x = -1
        // still counts, but anything before it, and NaN, gives the default.
        const Case cases[] = {{0, 20},          {5, 20},          {kInf, 20},        {-0.5, 15},        {-1, 10},
                              {-1.5, kDefault}, {kNaN, kDefault}, {-kInf, kDefault}, {-1e300, kDefault}};
        for (const Case& c : cases)
            EXPECT_EQ(TypeParam::At(sweep, c.x), c.expected) << c.x;
    }

    TYPED_TEST(Swept, GivesTheDefaultBeforeASecondRecord)
    {
        typename TypeParam::Object sweep;
        TypeParam::SetDefault(sweep, kDefault);
        sweep.SetCapacity(8);
        EXPECT_EQ(TypeParam::At(sweep, 0.0), kDefault);
        EXPECT_TRUE(TypeParam::Add(sweep, 3.0, 4.0));
        // One record has no neighbour to interpolate with, so it answers at its own time and the
        // default still covers all that lies before it.
        EXPECT_EQ(TypeParam::At(sweep, 0.0), 4.0);
        EXPECT_EQ(TypeParam::At(sweep, -0.1), kDefault);
        EXPECT_EQ(TypeParam::At(sweep, kNaN), kDefault);
    }

    TYPED_TEST(Swept, OverwritesTheOldestRecordsOnceFull)
    {
        typename TypeParam::Object sweep;
        TypeParam::SetDefault(sweep, kDefault);
        // Six records go into four slots, so those at times 1 and 2 are overwritten and 3 to 6
        // remain. With the newest at 6, x = -3 is the oldest kept record with 30, x = -2.5 is time
        // 3.5 with 35, and x = -3.01 already falls before the ring.
        sweep.SetCapacity(4);
        for (int i = 1; i <= 6; ++i)
            EXPECT_TRUE(TypeParam::Add(sweep, i, 10.0 * i));
        EXPECT_EQ(sweep.GetPointsCount(), 4);
        EXPECT_EQ(sweep.GetPointsPerSecond(), 1.0);
        EXPECT_EQ(TypeParam::At(sweep, 0.0), 60.0);
        EXPECT_EQ(TypeParam::At(sweep, -3.0), 30.0);
        EXPECT_EQ(TypeParam::At(sweep, -2.5), 35.0);
        EXPECT_EQ(TypeParam::At(sweep, -3.01), kDefault);
        EXPECT_EQ(TypeParam::At(sweep, -4.0), kDefault);
    }

    TYPED_TEST(Swept, InterpolatesByTimeNotBySlot)
    {
        typename TypeParam::Object sweep;
        sweep.SetCapacity(4);
        EXPECT_TRUE(TypeParam::Add(sweep, 0.0, 0.0));
        EXPECT_TRUE(TypeParam::Add(sweep, 1.0, 10.0));
        EXPECT_TRUE(TypeParam::Add(sweep, 3.0, 30.0));
        // Time 2 lies halfway between the records at 1 and 3, which gives 20. Assuming even
        // spacing at the average rate of 2/3 records per second would put it at position 1.33 and
        // give about 16.7 instead.
        EXPECT_EQ(TypeParam::At(sweep, -1.0), 20.0);
        EXPECT_EQ(TypeParam::At(sweep, -2.5), 5.0);

        // Dense irregular records against a direct interpolation.
        typename TypeParam::Object dense;
        dense.SetCapacity(64);
        std::vector<double> times;
        double time = 0;
        for (int i = 0; i < 100; ++i)
        {
            // The gaps run from 0.01 to 0.79 seconds, so a slot guessed from the average rate is
            // often wrong and has to be corrected against the stored times.
            time += 0.01 + (i % 7) * 0.13;
            times.push_back(time);
            EXPECT_TRUE(TypeParam::Add(dense, time, std::sin(time)));
        }
        // 100 records in 64 slots leave numbers 36 to 99, so times[36] is the oldest kept.
        // Stopping after it keeps x inside the ring, where the default can't appear.
        for (double x = -0.01; x > times[100 - 64] - times.back(); x -= 0.37)
        {
            const double t = times.back() + x;
            // Walks back to the last record not later than t. As x starts at -0.01, t is before
            // record 99, so k ends at 98 or lower and times[k + 1] below stays within the vector.
            int k = 99;
            while (times[k] > t)
                --k;
            const double expected = std::sin(times[k]) + (std::sin(times[k + 1]) - std::sin(times[k])) *
                                                             (t - times[k]) / (times[k + 1] - times[k]);
            EXPECT_NEAR(TypeParam::At(dense, x), expected, 1e-12) << x;
        }
    }

    TYPED_TEST(Swept, RefusesRecordsOutOfTimeOrderAndAfterANaNTime)
    {
        typename TypeParam::Object sweep;
        sweep.SetCapacity(4);
        // The first record is taken whatever its time; nothing is after NaN.
        EXPECT_TRUE(TypeParam::Add(sweep, kNaN, 1.0));
        EXPECT_FALSE(TypeParam::Add(sweep, 5.0, 2.0));
        EXPECT_EQ(sweep.GetPointsCount(), 1);

        sweep.SetCapacity(4);
        EXPECT_TRUE(TypeParam::Add(sweep, 1.0, 1.0));
        // Every comparison with NaN is false, so a NaN time can't count as later than the newest
        // record. The refusal must also leave the index at 0 and the count at 1.
        EXPECT_FALSE(TypeParam::Add(sweep, kNaN, 2.0));
        EXPECT_FALSE(TypeParam::Add(sweep, 0.5, 2.0));
        EXPECT_EQ(sweep.GetPointsCount(), 1);
        EXPECT_EQ(sweep.GetCurrentIndex(), 0);
    }

    TYPED_TEST(Swept, RefusesRecordsWithoutSlots)
    {
        typename TypeParam::Object sweep;
        TypeParam::SetDefault(sweep, kDefault);
        EXPECT_FALSE(TypeParam::Add(sweep, 1.0, 1.0));
        EXPECT_EQ(sweep.GetPointsCount(), 0);

        sweep.SetCapacity(4);
        EXPECT_TRUE(TypeParam::Add(sweep, 1.0, 1.0));
        EXPECT_TRUE(TypeParam::Add(sweep, 2.0, 2.0));
        // Clear alone leaves the indexes but no slot: neither recording nor evaluation may reach the old ring.
        sweep.Clear();
        EXPECT_EQ(sweep.GetCapacity(), 0);
        EXPECT_FALSE(TypeParam::Add(sweep, 3.0, 3.0));
        for (const double x : TimeOffsets())
            EXPECT_EQ(TypeParam::At(sweep, x), kDefault) << x;
        // Shifting without slots has to be harmless too: the index may still point at a former
        // record, but there is no time left there to read or move.
        sweep.ShiftTimes(10.0);

        sweep.SetCapacity(2);
        EXPECT_TRUE(TypeParam::Add(sweep, 3.0, 3.0));
        EXPECT_EQ(TypeParam::At(sweep, 0.0), 3.0);
    }

    TYPED_TEST(Swept, ShiftTimesMovesTheNewestRecordToTheGivenTime)
    {
        typename TypeParam::Object sweep;
        sweep.SetCapacity(8);
        TypeParam::Add(sweep, 1.0, 10.0);
        TypeParam::Add(sweep, 2.0, 20.0);
        TypeParam::Add(sweep, 4.0, 40.0);
        const double pointsPerSecond = sweep.GetPointsPerSecond();
        // The newest record moves from 4 to 10, so all times move by 6 and become 7, 8 and 10. The
        // distances stay the same, so x = -1 is time 9, halfway between 20 and 40, and the rate
        // doesn't change.
        sweep.ShiftTimes(10.0);
        EXPECT_EQ(TypeParam::At(sweep, -1.0), 30.0);
        EXPECT_EQ(TypeParam::At(sweep, -2.5), 15.0);
        EXPECT_EQ(sweep.GetPointsPerSecond(), pointsPerSecond);
        // Order is now checked against the shifted time: 9.5 would have been later than the old 4
        // but comes before 10.
        EXPECT_FALSE(TypeParam::Add(sweep, 9.5, 0.0));
        EXPECT_TRUE(TypeParam::Add(sweep, 10.5, 50.0));
        EXPECT_EQ(TypeParam::At(sweep, -0.25), 45.0);
    }

    TYPED_TEST(Swept, ClonesAreIndependent)
    {
        typename TypeParam::Object sweep;
        TypeParam::SetDefault(sweep, kDefault);
        sweep.SetCapacity(4);
        sweep.SetDuration(3.0);
        for (int i = 0; i < 6; ++i)
            TypeParam::Add(sweep, i * 0.5, i * i);
        // At this point the ring has wrapped and keeps times 1 to 2.5 with values 4, 9, 16 and 25,
        // so the copies must carry over the wrapped index as well as the slots.
        const std::unique_ptr<typename TypeParam::Interface> clone(sweep.Clone());
        const typename TypeParam::Object copy(sweep);
        ExpectSameSweep<TypeParam>(sweep, *clone, "clone");
        ExpectSameSweep<TypeParam>(sweep, copy, "copy");
        const double before = TypeParam::At(sweep, -0.75);
        // Changes the source in two ways, overwriting a slot and then replacing the whole ring. A
        // copy that shared storage with it would no longer give 12.5 at x = -0.75, which is time
        // 1.75 between 9 and 16.
        TypeParam::Add(sweep, 10.0, 100.0);
        sweep.SetCapacity(2);
        EXPECT_EQ(TypeParam::At(*clone, -0.75), before);
        EXPECT_EQ(TypeParam::At(copy, -0.75), before);
        EXPECT_EQ(copy.GetDuration(), 3.0);
    }

    // ----- Stored form

    std::vector<double> ReadTimes(const CMemDataObject& stored)
    {
        std::vector<double> times;
        auto read = MemDataTest::Reader([&](const IReadDataStream& vector) {
            std::int32_t count = 0;
            vector.ReadInt32("timeCount", count);
            for (int i = 0; i < count; ++i)
            {
                double time = 0;
                vector.ReadDouble(("time" + std::to_string(i)).c_str(), time);
                times.push_back(time);
            }
            return true;
        });
        stored.ReadObject("times", read);
        return times;
    }

    void WriteTimes(CMemDataObject& stored, const std::vector<double>& times)
    {
        auto write = MemDataTest::Writer([&](IWriteDataStream& vector) {
            bool ok = vector.WriteInt32("timeCount", static_cast<std::int32_t>(times.size()));
            for (std::size_t i = 0; i < times.size(); ++i)
                ok = vector.WriteDouble(("time" + std::to_string(i)).c_str(), times[i]) && ok;
            return ok;
        });
        stored.WriteObject("times", write);
    }

    template <class Kind> void Record(typename Kind::Object& sweep, int capacity, int records)
    {
        Kind::SetDefault(sweep, kDefault);
        sweep.SetCapacity(capacity);
        sweep.SetDuration(2.5);
        for (int i = 0; i < records; ++i)
            Kind::Add(sweep, 0.25 * i + (i % 3) * 0.05, std::cos(i));
    }

    TYPED_TEST(Swept, WritesAndReadsBackEveryRecord)
    {
        for (const int records : {0, 3, 8, 13})
        {
            typename TypeParam::Object source;
            Record<TypeParam>(source, 8, records);
            for (const bool incremental : {false, true})
            {
                bool result = false;
                const auto loaded = Load<typename TypeParam::Interface>(*Store<typename TypeParam::Interface>(&source),
                                                                        incremental, &result);
                EXPECT_TRUE(result) << records;
                ASSERT_NE(loaded, nullptr);
                const auto* sweep = dynamic_cast<const typename TypeParam::Object*>(loaded.get());
                ASSERT_NE(sweep, nullptr);
                EXPECT_EQ(sweep->GetCapacity(), 8);
                EXPECT_EQ(sweep->GetMask(), 7);
                EXPECT_EQ(sweep->GetCurrentIndex(), source.GetCurrentIndex());
                EXPECT_EQ(sweep->GetPointsCount(), source.GetPointsCount());
                EXPECT_EQ(sweep->GetDuration(), 2.5);
                EXPECT_EQ(sweep->GetPointsPerSecond(), source.GetPointsPerSecond());
                EXPECT_EQ(TypeParam::Default(*sweep), kDefault);
                ExpectSameSweep<TypeParam>(source, *loaded, "stored");
            }
        }
    }

    TYPED_TEST(Swept, StoresItsRingUnderTheNamedAttributes)
    {
        typename TypeParam::Object source;
        Record<TypeParam>(source, 4, 2);
        CMemDataObject stored;
        EXPECT_TRUE(source.SerializeTo(stored));
        std::int32_t value = 0;
        EXPECT_TRUE(stored.ReadInt32("version", value) && value == 1);
        EXPECT_TRUE(stored.ReadInt32("currentIndex", value) && value == 1);
        EXPECT_TRUE(stored.ReadInt32("mask", value) && value == 3);
        EXPECT_TRUE(stored.ReadInt32("pointsCount", value) && value == 2);
        double number = 0;
        EXPECT_TRUE(stored.ReadDouble("duration", number) && number == 2.5);
        EXPECT_TRUE(stored.ReadDouble("pointsPerSecond", number));
        std::int32_t timeCount = 0;
        auto times = MemDataTest::Reader([&](const IReadDataStream& vector) {
            double time = 0;
            return vector.ReadInt32("timeCount", timeCount) && vector.ReadDouble("time1", time) && time == 0.25 + 0.05;
        });
        EXPECT_TRUE(stored.ReadObject("times", times));
        EXPECT_EQ(timeCount, 4);
        std::int32_t valueCount = 0;
        int emptyItems = 0;
        auto values = MemDataTest::Reader([&](const IReadDataStream& vector) {
            vector.ReadInt32("valueCount", valueCount);
            for (const char* item : {"value2", "value3"})
            {
                auto isNull = MemDataTest::Reader([&](const IReadDataStream& member) {
                    bool empty = false;
                    emptyItems += member.ReadBool("isNull", empty) && empty;
                    return true;
                });
                double slot = 1;
                if (vector.ReadDouble(item, slot))
                    emptyItems += slot == 0.0; // never-recorded value slots hold 0
                else
                    vector.ReadObject(item, isNull);
            }
            return true;
        });
        EXPECT_TRUE(stored.ReadObject("values", values));
        EXPECT_EQ(valueCount, 4);
        EXPECT_EQ(emptyItems, 2);
    }

    TYPED_TEST(Swept, ReadsARingOfOneSlotAsEmpty)
    {
        typename TypeParam::Object source;
        source.SetCapacity(0);
        EXPECT_EQ(source.GetCapacity(), 1);
        EXPECT_TRUE(TypeParam::Add(source, 1.0, 5.0));
        EXPECT_TRUE(TypeParam::Add(source, 2.0, 6.0));
        EXPECT_EQ(TypeParam::At(source, 0.0), 6.0);
        EXPECT_EQ(source.GetPointsCount(), 1);
        CMemDataObject stored;
        EXPECT_TRUE(source.SerializeTo(stored));
        typename TypeParam::Object target;
        Record<TypeParam>(target, 4, 3);
        EXPECT_FALSE(target.DeSerializeFrom(stored));
        ExpectEmpty<TypeParam>(target, "ring of one");
        target.SetCapacity(2);
        EXPECT_TRUE(TypeParam::Add(target, 1.0, 1.0));
    }

    TYPED_TEST(Swept, StartsItsSearchAnywhereWithoutChangingTheResult)
    {
        typename TypeParam::Object source;
        Record<TypeParam>(source, 16, 40);
        for (const double pointsPerSecond : {kNaN, kInf, -kInf, -5.0, 0.0, 1e300, -1e300, 1e-300, 3.0})
        {
            CMemDataObject stored;
            source.SerializeTo(stored);
            stored.WriteDouble("pointsPerSecond", pointsPerSecond);
            typename TypeParam::Object target;
            EXPECT_TRUE(target.DeSerializeFrom(stored)) << pointsPerSecond;
            ExpectSameSweep<TypeParam>(source, target, "search start");
        }
    }

    // Stored rings come from documents: sizes, indexes and times that do not hold together are refused, false on
    // any stream, and leave the object empty and ready for SetCapacity.
    TYPED_TEST(Swept, RefusesRingsThatDoNotHoldTogether)
    {
        typename TypeParam::Object source;
        Record<TypeParam>(source, 8, 5); // records in slots 0 to 4, newest at 4
        struct Case
        {
            const char* what;
            std::function<void(CMemDataObject&)> corrupt;
        };
        const auto setInt = [](const char* name, std::int32_t value) {
            return [name, value](CMemDataObject& stored) { stored.WriteInt32(name, value); };
        };
        const auto setTime = [](int index, double time) {
            return [index, time](CMemDataObject& stored) {
                std::vector<double> times = ReadTimes(stored);
                times.at(static_cast<std::size_t>(index)) = time;
                WriteTimes(stored, times);
            };
        };
        const Case cases[] = {
            {"mask below the slots", setInt("mask", 3)},
            {"mask above the slots", setInt("mask", 15)},
            {"mask of one slot", setInt("mask", 0)},
            {"negative mask", setInt("mask", -1)},
            {"largest mask", setInt("mask", INT_MAX)},
            {"mask not one below a power of two", setInt("mask", 6)},
            {"current index past the mask", setInt("currentIndex", 8)},
            {"current index below -1", setInt("currentIndex", -2)},
            {"most negative current index", setInt("currentIndex", INT_MIN)},
            {"largest current index", setInt("currentIndex", INT_MAX)},
            {"no current record but points", setInt("currentIndex", -1)},
            {"negative points count", setInt("pointsCount", -1)},
            {"points count past the slots", setInt("pointsCount", 9)},
            {"largest points count", setInt("pointsCount", INT_MAX)},
            {"NaN time of a record", setTime(2, kNaN)},
            {"time of a record out of order", setTime(3, 0.1)},
            {"NaN time of the newest record", setTime(4, kNaN)},
            {"fewer time slots than value slots",
             [](CMemDataObject& stored) {
                 WriteTimes(stored, {0, 1, 2, 3});
             }},
        };
        for (const Case& c : cases)
        {
            for (const bool incremental : {false, true})
            {
                CMemDataObject stored;
                source.SerializeTo(stored);
                c.corrupt(stored);
                typename TypeParam::Object target;
                Record<TypeParam>(target, 4, 3);
                const MemDataTest::CIncrementalView view(stored);
                EXPECT_FALSE(target.DeSerializeFrom(Choose(stored, view, incremental)))
                    << c.what << (incremental ? " (incremental)" : "");
                ExpectEmpty<TypeParam>(target, c.what);
                EXPECT_FALSE(TypeParam::Add(target, 100.0, 1.0)) << c.what;
                target.SetCapacity(4);
                EXPECT_TRUE(TypeParam::Add(target, 100.0, 1.0)) << c.what;
            }
        }

        // A stored count above the items present reads what is there and fails, without growing past it.
        CMemDataObject stored;
        source.SerializeTo(stored);
        auto huge = MemDataTest::Writer([](IWriteDataStream& w) { return w.WriteInt32("timeCount", INT_MAX); });
        stored.WriteObject("times", huge);
        typename TypeParam::Object target;
        EXPECT_FALSE(target.DeSerializeFrom(stored));
        ExpectEmpty<TypeParam>(target, "huge time count");
    }

    // ----- Curve sweeps

    TEST(SweptCurvesFunction, InterpolatesBetweenTheRecordedCurvesAtY)
    {
        CSweptCurvesFunction sweep;
        sweep.SetCapacity(4);
        EXPECT_TRUE(sweep.AddCurve(0.0, CConstantFunction(1.0)));
        EXPECT_TRUE(sweep.AddCurve(2.0, CConstantFunction(3.0)));
        for (const double y : {-1e9, 0.0, 0.5, 7.0, kNaN})
            EXPECT_EQ(sweep.Evaluate(-1.0, y), 2.0) << y;

        // Curves that vary with y: each is read at y, then the two are mixed by time.
        TLUTFunction<Pellam::Core::TLinearLookupTable<double>> ramp;
        ramp.GetTable().SetCount(2);
        ramp.GetTable().SetMin(0.0);
        ramp.GetTable().SetMax(1.0);
        ramp.GetTable().GetData()[0] = 0.0;
        ramp.GetTable().GetData()[1] = 10.0;
        ramp.GetTable().UpdateGuards();
        EXPECT_TRUE(sweep.AddCurve(3.0, TFunction<&FunctionsLibrary::Square>::GetStaticInstance()));
        EXPECT_TRUE(sweep.AddCurve(4.0, ramp));
        for (const double y : {0.0, 0.25, 0.5, 1.0})
        {
            EXPECT_EQ(sweep.Evaluate(0.0, y), 10.0 * y);
            EXPECT_EQ(sweep.Evaluate(-1.0, y), y * y);
            EXPECT_DOUBLE_EQ(sweep.Evaluate(-0.5, y), 0.5 * (y * y) + 0.5 * (10.0 * y));
        }

        // The sweep keeps clones: the recorded curve does not follow its original.
        ramp.GetTable().GetData()[1] = -10.0;
        EXPECT_EQ(sweep.Evaluate(0.0, 1.0), 10.0);

        sweep.SetDefaultCurve(ramp);
        EXPECT_EQ(sweep.Evaluate(-100.0, 1.0), -10.0);
        sweep.SetDefaultCurve(sweep.GetDefaultCurve());
        EXPECT_EQ(sweep.Evaluate(-100.0, 1.0), -10.0);
    }

    TEST(SweptCurvesFunction, RefusesARecordWhoseCurveIsMissing)
    {
        CSweptCurvesFunction source;
        Record<CCurvesKind>(source, 4, 3);
        for (const bool incremental : {false, true})
        {
            CMemDataObject stored;
            source.SerializeTo(stored);
            // Records sit in slots 0 to 2; slot 1 is stored empty.
            const CConstantFunction flat(1.0);
            auto values = MemDataTest::Writer([&](IWriteDataStream& vector) {
                bool ok = vector.WriteInt32("valueCount", 4);
                ok = WriteMember(vector, "value0", &flat) && ok;
                ok = WriteMember(vector, "value1", nullptr) && ok;
                ok = WriteMember(vector, "value2", &flat) && ok;
                return WriteMember(vector, "value3", nullptr) && ok;
            });
            stored.WriteObject("values", values);
            CSweptCurvesFunction target;
            const MemDataTest::CIncrementalView view(stored);
            EXPECT_FALSE(target.DeSerializeFrom(Choose(stored, view, incremental)));
            ExpectEmpty<CCurvesKind>(target, "missing curve");
        }
    }

    TEST(SweptCurvesFunction, KeepsADefaultCurveWhateverTheStoredOne)
    {
        CSweptCurvesFunction source;
        Record<CCurvesKind>(source, 4, 3);

        // Stored empty: a flat 0.
        {
            CMemDataObject stored;
            source.SerializeTo(stored);
            WriteMember(stored, "defaultValue", nullptr);
            CSweptCurvesFunction target;
            target.SetDefaultCurve(CConstantFunction(5.0));
            EXPECT_TRUE(target.DeSerializeFrom(stored));
            EXPECT_EQ(target.Evaluate(-100.0, 1.0), 0.0);
        }
        // Missing from a full stream: a flat 0 and false; from an incremental one: kept.
        for (const bool incremental : {false, true})
        {
            CMemDataObject stored;
            source.SerializeTo(stored);
            stored.RemoveAttribute("defaultValue");
            CSweptCurvesFunction target;
            target.SetDefaultCurve(CConstantFunction(5.0));
            const MemDataTest::CIncrementalView view(stored);
            EXPECT_EQ(target.DeSerializeFrom(Choose(stored, view, incremental)), incremental);
            EXPECT_EQ(target.Evaluate(-100.0, 1.0), incremental ? 5.0 : 0.0);
        }
        // Of a class nobody registered: a flat 0 and false.
        {
            CMemDataObject stored;
            source.SerializeTo(stored);
            auto unknown = MemDataTest::Writer([](IWriteDataStream& w) {
                return w.WriteBool("isNull", false) && w.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
            });
            stored.WriteObject("defaultValue", unknown);
            CSweptCurvesFunction target;
            target.SetDefaultCurve(CConstantFunction(5.0));
            EXPECT_FALSE(target.DeSerializeFrom(stored));
            EXPECT_EQ(target.Evaluate(-100.0, 1.0), 0.0);
        }
    }
} // namespace SweptTest
