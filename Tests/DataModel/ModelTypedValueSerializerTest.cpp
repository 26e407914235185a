/*
 * Checks how curves, surfaces and custom properties are written to a store and read back through
 * the model's typed serializers. Each parameterized fixture runs over every store kind and starts
 * its target with a value that differs from the description's default, so the result shows whether
 * a read loaded, kept or reset the value. A complete read falls back to the default when it finds
 * no usable value, while an incremental read keeps what is held. Some tests save through the real
 * writer; others write the record by hand to leave parts out or make them contradict each other.
 */
#include "DataModel/ModelValueTestSupport.h"
#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/ModelTypedValueSerializer.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ModelTypedValueSerializerTest
{
    using DescriptionTest::TScopedListener;
    using ModelValueTest::AsPair;
    using ModelValueTest::CPairValue;
    using ModelValueTest::CStore;
    using ModelValueTest::EStore;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::ICaptureCurve;
    using Pellam::DataModel::ICaptureCustomProperty;
    using Pellam::DataModel::ICaptureSurface;
    using Pellam::DataModel::IConstCaptureCurve;
    using Pellam::DataModel::IConstCaptureCustomProperty;
    using Pellam::DataModel::IConstCaptureSurface;
    using Pellam::DataModel::ModelTypedValueDeSerializer;
    using Pellam::DataModel::ModelTypedValueSerializer;
    using Pellam::DataModel::Objects::CCaptureCurve;
    using Pellam::DataModel::Objects::CCaptureCustomProperty;
    using Pellam::DataModel::Objects::CCaptureSurface;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::Math::CConstantBinaryFunction;
    using Pellam::Math::CConstantFunction;
    using Pellam::Math::IFunction;
    using Pellam::Serialization::IWriteDataStream;

    using Identity = Pellam::Math::TFunction<&Pellam::Math::FunctionsLibrary::Identity>;
    using CurveReader = ModelTypedValueDeSerializer<ICaptureCurve>;
    using SurfaceReader = ModelTypedValueDeSerializer<ICaptureSurface>;
    using PropertyReader = ModelTypedValueDeSerializer<ICaptureCustomProperty>;

    const char* TypeOf(const IFunction& function)
    {
        return function.GetTypeName();
    }

    // Writes a polymorphic value by hand, attribute by attribute, under the store's value name.
    using CWrite = std::function<bool(IWriteDataStream&)>;

    // Goes round the serializer, so a test can store records that it would not write itself, such
    // as one without a type.
    bool WriteRaw(IWriteDataStream& stream, const CWrite& write)
    {
        return stream.WriteObject(CStore::kName, MemDataTest::Writer(write));
    }

    // Only the content of a constant curve, as an undo step that changed its value carries it.
    bool WriteConstantContentOnly(IWriteDataStream& stream, double value)
    {
        return WriteRaw(stream, [value](IWriteDataStream& object) {
            // The content's key is built from the class id, so content is tied to one class and is
            // not picked up for a curve of another class.
            const auto key = Pellam::Serialization::BuildContentKey(Pellam::Math::GetClassTypeID<CConstantFunction>());
            return object.WriteObject(key.GetCString(), MemDataTest::Writer([value](IWriteDataStream& content) {
                                          return content.WriteDouble("value", value);
                                      }));
        });
    }

    // Three numbers tell the outcomes apart: -0.25 is the value held before a read, 0.5 the
    // description's default after a reset, and anything else came from the store. The reader keeps
    // a pointer to the target, so the target is declared before it.
    class CurveSerializerTest : public testing::TestWithParam<EStore>
    {
    protected:
        CurveSerializerTest() : m_Store(GetParam())
        {
            CParamInfo yInfo;
            yInfo.SetMin(-1.0);
            yInfo.SetMax(1.0);
            yInfo.SetDefault(0.5);
            m_Target.GetWritableInfo().SetYInfo(yInfo);
            m_Target.SetValue(CConstantFunction(-0.25));
        }

        double TargetAt(double x) const { return m_Target.GetValue().Evaluate(x); }

        CStore m_Store;
        CCaptureCurve m_Target;
        CurveReader m_Reader{&m_Target};
    };

    TEST_P(CurveSerializerTest, RestoresTheSavedCurveAsANewObjectOfItsClass)
    {
        CCaptureCurve source(new CConstantFunction(0.1), true);
        const ModelTypedValueSerializer<IConstCaptureCurve> writer(&source);
        ASSERT_TRUE(m_Store.Save(writer));
        // Attached after the target got its starting value, so the count covers the load alone.
        TScopedListener<IEventProvider> changed(m_Target.GetValueChangedEvent());
        const IFunction* before = &m_Target.GetValue();

        ASSERT_TRUE(m_Store.Load(m_Reader, false));
        EXPECT_STREQ(TypeOf(m_Target.GetValue()), Pellam::Math::GetClassTypeID<CConstantFunction>());
        // A constant gives the same result at any x. The exact comparison also requires the store
        // to bring 0.1 back without rounding.
        EXPECT_EQ(TargetAt(123.0), 0.1);
        // The load must put in a new object, neither changing the old one in place nor sharing the
        // source's.
        EXPECT_NE(&m_Target.GetValue(), before);
        EXPECT_NE(&m_Target.GetValue(), &source.GetValue());
        EXPECT_EQ(changed.m_Count, 1);
    }

    TEST_P(CurveSerializerTest, AStoredCurveOfAnotherClassReplacesTheClass)
    {
        // A capture made without arguments holds the identity function, which is a different class
        // from the target's constant.
        CCaptureCurve source;
        const ModelTypedValueSerializer<IConstCaptureCurve> writer(&source);
        ASSERT_TRUE(m_Store.Save(writer));
        // The saved record names its class, so even an incremental read replaces the curve instead
        // of updating it.
        for (const bool incremental : {false, true})
        {
            // Puts the constant back, because the first round has already turned the target into
            // an identity.
            m_Target.SetValue(CConstantFunction(-0.25));
            ASSERT_TRUE(m_Store.Load(m_Reader, incremental));
            EXPECT_STREQ(TypeOf(m_Target.GetValue()), Pellam::Math::GetClassTypeID<Identity>());
            // The identity gives 0.75 at 0.75, where the old constant would give -0.25.
            EXPECT_EQ(TargetAt(0.75), 0.75);
        }
    }

    TEST_P(CurveSerializerTest, AnIncrementalUpdateWithoutTypeUpdatesACopyOfTheCurrentCurve)
    {
        ASSERT_TRUE(WriteConstantContentOnly(m_Store.GetWriter(), 0.875));
        const IFunction* before = &m_Target.GetValue();
        TScopedListener<IEventProvider> changed(m_Target.GetValueChangedEvent());

        // Without a type in the data, the class of the held curve decides which content is looked
        // up. The constant's content is found and applied to a copy, so the value becomes 0.875,
        // the address changes and the listener hears of it once.
        EXPECT_TRUE(m_Store.Load(m_Reader, true));
        EXPECT_STREQ(TypeOf(m_Target.GetValue()), Pellam::Math::GetClassTypeID<CConstantFunction>());
        EXPECT_EQ(TargetAt(0.0), 0.875);
        EXPECT_NE(&m_Target.GetValue(), before);
        EXPECT_EQ(changed.m_Count, 1);

        // The same data is no complete value: the description's default replaces the curve.
        EXPECT_FALSE(m_Store.Load(m_Reader, false));
        EXPECT_EQ(TargetAt(0.0), 0.5);
    }

    TEST_P(CurveSerializerTest, AnIncrementalUpdateWithoutTypeLeavesACurveOfAnotherClassAlone)
    {
        // Content written for a constant is not content of the identity held.
        m_Target.SetValue(Identity());
        ASSERT_TRUE(WriteConstantContentOnly(m_Store.GetWriter(), 0.875));
        // Finding nothing that applies is still a success for an incremental read.
        EXPECT_TRUE(m_Store.Load(m_Reader, true));
        // The identity gives 0.3 here; had the stored content been applied, the result would be
        // 0.875.
        EXPECT_EQ(TargetAt(0.3), 0.3);
    }

    TEST_P(CurveSerializerTest, AMissingOrUnusableCurveResetsACompleteReadAndIsKeptByAnIncrementalOne)
    {
        // One way in which the store can fail to supply a curve, with the result expected from a
        // complete read.
        struct CCase
        {
            const char* m_Name;
            CWrite m_Write;
            // A stored empty member reads successfully, though it gives no curve.
            bool m_CompleteSucceeds;
        };
        // The cases fail at different stages: no member at all, a member that is no object, a null
        // marker, a class that cannot be used, missing content, and a header that lacks a part.
        // The effect on the target is the same for all of them.
        const CCase cases[] = {
            {"missing", [](IWriteDataStream&) { return true; }, false},
            {"a number", [](IWriteDataStream& s) { return s.WriteDouble(CStore::kName, 0.3); }, false},
            {"empty member",
             [](IWriteDataStream& s) {
                 return WriteRaw(s, [](IWriteDataStream& o) { return o.WriteBool("isNull", true); });
             },
             true},
            {"unknown class",
             [](IWriteDataStream& s) {
                 return WriteRaw(s, [](IWriteDataStream& o) {
                     return o.WriteBool("isNull", false) &&
                            o.WriteString("type", "{00000000-1111-2222-3333-444444444444}");
                 });
             },
             false},
            {"a surface's class",
             [](IWriteDataStream& s) {
                 // This record is complete, content included, but its class is a surface and
                 // cannot serve as a curve.
                 const CConstantBinaryFunction surface(0.3);
                 return s.WriteObject(CStore::kName, Pellam::Serialization::CTypeSerializer(&surface));
             },
             false},
            {"known class without content",
             [](IWriteDataStream& s) {
                 return WriteRaw(s, [](IWriteDataStream& o) {
                     return o.WriteBool("isNull", false) &&
                            o.WriteString("type", Pellam::Math::GetClassTypeID<CConstantFunction>());
                 });
             },
             false},
            {"no isNull",
             [](IWriteDataStream& s) {
                 // A usable class id is not enough: without the null marker the record is
                 // rejected.
                 return WriteRaw(s, [](IWriteDataStream& o) {
                     return o.WriteString("type", Pellam::Math::GetClassTypeID<Identity>());
                 });
             },
             false},
            {"empty type",
             [](IWriteDataStream& s) {
                 return WriteRaw(
                     s, [](IWriteDataStream& o) { return o.WriteBool("isNull", false) && o.WriteString("type", ""); });
             },
             false},
        };
        for (const CCase& c : cases)
        {
            // A store of its own for each case, so that no record from an earlier case can be
            // found.
            CStore store(GetParam());
            ASSERT_TRUE(c.m_Write(store.GetWriter())) << c.m_Name;

            // The complete read of the previous case left the default behind, so the starting
            // value is set again.
            m_Target.SetValue(CConstantFunction(-0.25));
            const IFunction* before = &m_Target.GetValue();
            EXPECT_TRUE(store.Load(m_Reader, true)) << c.m_Name;
            // The address is compared because an incremental read must leave the very same object
            // in place, not an equal copy.
            EXPECT_EQ(&m_Target.GetValue(), before) << c.m_Name;

            // The returned flag and the value are separate matters: the empty member reports
            // success, yet the target ends at the default 0.5 just as in the failing cases.
            EXPECT_EQ(store.Load(m_Reader, false), c.m_CompleteSucceeds) << c.m_Name;
            EXPECT_STREQ(TypeOf(m_Target.GetValue()), Pellam::Math::GetClassTypeID<CConstantFunction>()) << c.m_Name;
            EXPECT_EQ(TargetAt(0.0), 0.5) << c.m_Name;
        }
    }

    INSTANTIATE_TEST_SUITE_P(Stores, CurveSerializerTest, testing::ValuesIn(ModelValueTest::kAllStores),
                             [](const testing::TestParamInfo<EStore>& info) {
                                 // GoogleTest adds this text to the test's name, so it must be
                                 // unique for each store and contain only letters, digits and
                                 // underscores.
                                 return ModelValueTest::NameOf(info.param);
                             });

    // The held 7.0 and the default -3.0 differ, so a kept surface and a reset one cannot be
    // confused. Both lie inside the range -10 to 10.
    class SurfaceSerializerTest : public testing::TestWithParam<EStore>
    {
    protected:
        SurfaceSerializerTest() : m_Store(GetParam())
        {
            CParamInfo zInfo;
            zInfo.SetMin(-10.0);
            zInfo.SetMax(10.0);
            zInfo.SetDefault(-3.0);
            m_Target.GetWritableInfo().SetZInfo(zInfo);
            m_Target.SetValue(CConstantBinaryFunction(7.0));
        }

        CStore m_Store;
        CCaptureSurface m_Target;
        SurfaceReader m_Reader{&m_Target};
    };

    TEST_P(SurfaceSerializerTest, RestoresTheSavedSurface)
    {
        // One third has no finite binary or decimal form, so the exact comparison below fails if a
        // store drops digits.
        CCaptureSurface source(new CConstantBinaryFunction(1.0 / 3.0), true);
        const ModelTypedValueSerializer<IConstCaptureSurface> writer(&source);
        ASSERT_TRUE(m_Store.Save(writer));
        ASSERT_TRUE(m_Store.Load(m_Reader, false));
        EXPECT_EQ(m_Target.GetValue().Evaluate(2.0, 5.0), 1.0 / 3.0);
        EXPECT_NE(&m_Target.GetValue(), &source.GetValue());
    }

    TEST_P(SurfaceSerializerTest, AMissingSurfaceResetsACompleteReadAndIsKeptByAnIncrementalOne)
    {
        // Nothing has been saved, so the member is missing. The incremental read has to come
        // first, because the complete one replaces the 7.0 that it should find.
        EXPECT_TRUE(m_Store.Load(m_Reader, true));
        EXPECT_EQ(m_Target.GetValue().Evaluate(0.0, 0.0), 7.0);
        EXPECT_FALSE(m_Store.Load(m_Reader, false));
        EXPECT_EQ(m_Target.GetValue().Evaluate(0.0, 0.0), -3.0);
    }

    INSTANTIATE_TEST_SUITE_P(Stores, SurfaceSerializerTest, testing::ValuesIn(ModelValueTest::kAllStores),
                             [](const testing::TestParamInfo<EStore>& info) {
                                 return ModelValueTest::NameOf(info.param);
                             });

    // The target starts with the pair (1, 7) and has the default (-1, -1), so each member shows
    // where it came from. There is no shared reader here, because one test builds its reader with
    // a context.
    class CustomPropertySerializerTest : public testing::TestWithParam<EStore>
    {
    protected:
        CustomPropertySerializerTest() : m_Store(GetParam())
        {
            ModelValueTest::RegisterPairValue();
            m_Target.GetWritableInfo().SetDefaultValue(CPairValue(-1, -1));
            m_Target.SetValue(CPairValue(1, 7));
        }

        // Asks the target again on each call, so it follows the value that a load has put in.
        const CPairValue* Held() const { return AsPair(m_Target.GetValue()); }

        // Saves through a separate source, which leaves the target's own value untouched. The
        // writer refers to the local source, so saving has to finish before the function returns.
        bool SaveValue(const Pellam::DataModel::Objects::IDynamicPropertyValue& value)
        {
            CCaptureCustomProperty source;
            source.SetValue(value);
            const ModelTypedValueSerializer<IConstCaptureCustomProperty> writer(&source);
            return m_Store.Save(writer);
        }

        // A pair whose stored content lacks "b".
        bool SavePairWithoutB(std::int32_t a)
        {
            // The null marker and the type are present, so even a complete read accepts the
            // record; only the content is partial.
            return WriteRaw(m_Store.GetWriter(), [a](IWriteDataStream& o) {
                const auto key = Pellam::Serialization::BuildContentKey(CPairValue::kClassID);
                return o.WriteBool("isNull", false) && o.WriteString("type", CPairValue::kClassID) &&
                       o.WriteObject(key.GetCString(), MemDataTest::Writer([a](IWriteDataStream& content) {
                                         return content.WriteInt32("a", a);
                                     }));
            });
        }

        CStore m_Store;
        CCaptureCustomProperty m_Target;
    };

    TEST_P(CustomPropertySerializerTest, RestoresTheSavedValue)
    {
        ASSERT_TRUE(SaveValue(CPairValue(3, 4)));
        PropertyReader reader(&m_Target);
        ASSERT_TRUE(m_Store.Load(reader, false));
        ASSERT_NE(Held(), nullptr);
        EXPECT_EQ(Held()->m_A, 3);
        EXPECT_EQ(Held()->m_B, 4);
    }

    TEST_P(CustomPropertySerializerTest, RestoresAnEmptyValue)
    {
        ASSERT_TRUE(SaveValue(CEmptyDynamicPropertyValue()));
        PropertyReader reader(&m_Target);
        ASSERT_TRUE(m_Store.Load(reader, false));
        // The pair held before must be gone, replaced by an empty value and not by the default.
        EXPECT_TRUE(m_Target.GetValue().IsEqual(CEmptyDynamicPropertyValue()));
    }

    TEST_P(CustomPropertySerializerTest, AMissingValueResetsToTheDescriptionsDefault)
    {
        PropertyReader reader(&m_Target);
        EXPECT_TRUE(m_Store.Load(reader, true));
        // The incremental read keeps the starting pair, whose first member is 1.
        EXPECT_EQ(Held()->m_A, 1);
        EXPECT_FALSE(m_Store.Load(reader, false));
        EXPECT_TRUE(m_Target.GetValue().IsEqual(CPairValue(-1, -1)));
    }

    // A reference value fills a copy of the current value, so what the stored data does not carry survives; any
    // other value starts from a new object of the stored class.
    TEST_P(CustomPropertySerializerTest, AReferenceTypeFillsACopyOfTheCurrentValue)
    {
        ASSERT_TRUE(SavePairWithoutB(5));
        PropertyReader reader(&m_Target);

        ASSERT_TRUE(m_Store.Load(reader, false));
        // Without metadata the read starts from a new pair, so the first member comes from the
        // store and the second is 0, not the 7 held before.
        EXPECT_EQ(Held()->m_A, 5);
        EXPECT_EQ(Held()->m_B, 0);

        // With 1.0 the value is a reference and the held 7 survives in the second member; with 0.0
        // the read starts from a new pair and gives 0.
        for (const double marker : {1.0, 0.0})
        {
            ModelValueTest::CTestMetadata metadata;
            metadata.m_State->m_IsReference = marker;
            m_Target.GetWritableInfo().SetMetadata(&metadata);
            // Sets the 7 again, since the previous load left 0 there.
            m_Target.SetValue(CPairValue(1, 7));
            ASSERT_TRUE(m_Store.Load(reader, false));
            EXPECT_EQ(Held()->m_A, 5) << marker;
            EXPECT_EQ(Held()->m_B, marker > 0.0 ? 7 : 0) << marker;
            // The metadata is new in each round, and setting it, writing the value and loading
            // together ask it exactly one question.
            EXPECT_EQ(metadata.m_State->m_Requests, std::vector<std::string>{"is_reference"});
        }
    }

    TEST_P(CustomPropertySerializerTest, TheContextIsToldTheDescriptionAndEveryCreatedValue)
    {
        ModelValueTest::CRecordingContextSource source;
        {
            // The reader has its own block, so that its context is released while the record can
            // still be inspected through the source.
            PropertyReader reader(&m_Target, source.CreateValueContext());
            const auto& record = *source.m_Record;

            ASSERT_TRUE(SaveValue(CPairValue(8, 9)));
            ASSERT_TRUE(m_Store.Load(reader, false));
            EXPECT_EQ(record.m_Connects, 1);
            // The context gets the target's own description, not a copy of it.
            EXPECT_EQ(record.m_Info, &m_Target.GetInfo());
            ASSERT_EQ(record.m_Created.size(), 1u);
            // The description is connected before the value is created, so the context already
            // knows it when the value arrives.
            EXPECT_EQ(record.m_Events, (std::vector<std::string>{"connect 0", "create 0"}));
            EXPECT_EQ(Held()->m_A, 8);

            // Nothing is created for a missing value, but the description is told all the same.
            CStore empty(GetParam());
            EXPECT_TRUE(empty.Load(reader, true));
            EXPECT_EQ(record.m_Connects, 2);
            EXPECT_EQ(record.m_Created.size(), 1u);
            EXPECT_EQ(record.m_Live, 1);
        }
        // Ending the reader must bring the live count back from 1 to 0.
        EXPECT_EQ(source.m_Record->m_Live, 0);
    }

    INSTANTIATE_TEST_SUITE_P(Stores, CustomPropertySerializerTest, testing::ValuesIn(ModelValueTest::kAllStores),
                             [](const testing::TestParamInfo<EStore>& info) {
                                 return ModelValueTest::NameOf(info.param);
                             });

    TEST(CustomPropertySerializerTest, NoValueIsLeftBehindByAnyRead)
    {
        // A plain test does not run the fixture's constructor, so it registers the pair class
        // itself.
        ModelValueTest::RegisterPairValue();
        const int before = ModelValueTest::LivePairValues();
        {
            CCaptureCustomProperty target;
            target.SetValue(CPairValue(1, 2));
            PropertyReader reader(&target);
            ModelValueTest::CTestMetadata metadata;
            // Marks the value as a reference, so the reads also go through the path that copies
            // the current value.
            metadata.m_State->m_IsReference = 1.0;
            target.GetWritableInfo().SetMetadata(&metadata);
            // The two rounds cover four reads: a stored and a missing value, each complete and
            // incremental.
            for (const bool incremental : {false, true})
            {
                Pellam::Serialization::CMemDataObject stream;
                const CPairValue stored(4, 5);
                stream.WriteObject(CStore::kName, Pellam::Serialization::CTypeSerializer(&stored));
                const MemDataTest::CIncrementalView view(stream);
                // The view shows the same data as an incremental stream. The cast gives both
                // branches a common base type, so the reference binds to one of the two objects
                // without a copy.
                const Pellam::Serialization::IReadDataStream& reading =
                    incremental ? static_cast<const Pellam::Serialization::IReadDataStream&>(view) : stream;
                const Pellam::Serialization::CReadDataStreamAttribute holder(reading, CStore::kName);
                EXPECT_TRUE(reader.DeSerializeValueFrom(holder));
                EXPECT_TRUE(target.GetValue().IsEqual(stored));
                const Pellam::Serialization::CReadDataStreamAttribute missing(reading, "absent");
                // For a missing member the result equals the mode: false for the complete read,
                // which resets the value, and true for the incremental one.
                EXPECT_EQ(reader.DeSerializeValueFrom(missing), incremental);
            }
        }
        // The target and the stored pairs are destroyed by now, so a higher count would mean that
        // a read had left a pair behind.
        EXPECT_EQ(ModelValueTest::LivePairValues(), before);
    }
} // namespace ModelTypedValueSerializerTest
