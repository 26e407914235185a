/*
 * Checks how the values of audio plugin inputs (curves, surfaces and custom properties) are
 * written to a data stream and read back into a collection of inputs. Traits structs give the
 * three kinds one set of names, so a shared fixture holding descriptions, a lock and value
 * factories serves them alike. Most tests write a stream with the serializer or by hand, pass it
 * directly or through a wrapper that reports it as incremental, run the deserializer, then compare
 * values, item pointers and a mark that shows where each value came from. Further tests cover
 * listener calls, metadata that stops a value from travelling, and a second thread taking values
 * during reads.
 */
#include "Pellam/Audio/Plugin/TInputObjectsSerializer.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/CEmptyDataObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/System/CCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace InputObjectsTest
{
    // The type info declaration below names this class before its body is seen, so the name has to
    // be introduced first.
    class CTestProperty;
} // namespace InputObjectsTest
// Declared before the class, whose inline members read the record.
PELLAM_DECLARE_TYPE_INFO(InputObjectsTest::CTestProperty);

namespace InputObjectsTest
{
    // A custom property value with two stored numbers and a mark that copies keep but streams never carry, so a
    // test can tell a value read over a copy of the current one from a value built new.
    class CTestProperty : public virtual Pellam::DataModel::Objects::IDynamicPropertyValue
    {
    public:
        // A default-built object is (0, 0) with mark 0. The tests therefore read mark 0 as "built
        // new", while 7 and -1 are given by hand to the current value and to the default.
        explicit CTestProperty(double a = 0.0, double b = 0.0, int origin = 0) : m_A(a), m_B(b), m_Origin(origin) {}
        // The virtual bases are named and default-constructed here because the most derived class
        // has to initialise them. The mark is copied with the numbers; without that, a value read
        // over a clone would look like one built new.
        CTestProperty(const CTestProperty& other)
            : IDynamicObject(), ISerializable(), ITypeSerializable(), IDynamicPropertyValue(), m_A(other.m_A),
              m_B(other.m_B), m_Origin(other.m_Origin)
        {}
        ~CTestProperty() override = default;

        // The pointer leaves as void* to a CTestProperty, so a caller may cast it back to exactly
        // that class. A cast to one of the virtual bases would give a wrong address. A null or
        // different id gives null.
        const void* GetInterface(const char* id) const override { return IsClass(id) ? this : nullptr; }
        void* GetInterface(const char* id) override { return IsClass(id) ? this : nullptr; }
        IDynamicPropertyValue* Clone() const override { return new CTestProperty(*this); }
        // The mark takes no part in equality: (1, 2) marked 7 equals (1, 2) marked 0. A value of
        // another class answers null to the interface request and so compares unequal.
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            const auto* same = static_cast<const CTestProperty*>(other.GetInterface(ClassID()));
            return same != nullptr && same->m_A == m_A && same->m_B == m_B;
        }
        const char* GetTypeName() const override { return ClassID(); }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            // Stops at the first failed write, so "b" is not attempted when "a" is refused.
            return stream.WriteDouble("a", m_A) && stream.WriteDouble("b", m_B);
        }
        // A complete stream without a number gives 0 and false; an incremental one keeps it.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            // Both reads run before the results are combined. Joining the calls directly with &&
            // would skip "b" when "a" is missing and leave its old number in place.
            const bool a = ReadNumber(stream, "a", m_A);
            const bool b = ReadNumber(stream, "b", m_B);
            return a && b;
        }

        static const char* ClassID() { return Pellam::Runtime::TTypeInfo<CTestProperty>::s_TypeID; }

        double m_A;
        double m_B;
        int m_Origin;

    private:
        static bool IsClass(const char* id) { return id != nullptr && std::strcmp(id, ClassID()) == 0; }

        // Missing numbers are handled by kind of stream. With only "a" = 5 stored over (1, 2), an
        // incremental stream gives (5, 2) and true, a complete one (5, 0) and false.
        static bool ReadNumber(const Pellam::Serialization::IReadDataStream& stream, const char* name, double& value)
        {
            if (stream.ReadDouble(name, value))
                return true;
            // Absence in an incremental stream means "unchanged", so it counts as success and the
            // number stays as it is.
            if (stream.IsIncremental())
                return true;
            value = 0.0;
            return false;
        }
    };
} // namespace InputObjectsTest

// Defines the record declared above the class; ClassID() returns its s_TypeID, which the tests
// also write as the stored "type".
PELLAM_DEFINE_TYPE_INFO(InputObjectsTest::CTestProperty, "InputObjectsTest::CTestProperty",
                        "{5E0C1A77-2B4D-4F1E-9C3A-8D2F6B7E4A10}");
// The explicit instantiation emits the factory's members here although no code in these tests
// names the factory. Cases that expect an object built from the stored type depend on this class
// being creatable as an IDynamicPropertyValue.
template class Pellam::Runtime::TStaticFactory<InputObjectsTest::CTestProperty,
                                               Pellam::DataModel::Objects::IDynamicPropertyValue>;

namespace Pellam::Audio::Plugin
{
    namespace InputObjectsSerializerTest
    {
        using DataModel::Objects::CCurveInfo;
        using DataModel::Objects::CCustomPropertyInfo;
        using DataModel::Objects::CSurfaceInfo;
        using DataModel::Objects::IConstCurveInfo;
        using DataModel::Objects::IConstCustomPropertyInfo;
        using DataModel::Objects::IConstSurfaceInfo;
        using DataModel::Objects::IDynamicPropertyValue;
        using InputObjectsTest::CTestProperty;
        using Serialization::IReadDataStream;
        using Serialization::IWriteDataStream;

        using Metadata = Runtime::IClonableNamedObjectsFactory;

        // Stands for a stored type that cannot be created; no class defined here carries this id.
        constexpr const char* kUnknownClassID = "{00000000-0000-0000-0000-00000000DEAD}";

        // ---- Kinds of input object ----

        struct CCurveKind
        {
            using T = const Math::IFunction&;
            using Value = Math::IFunction;
            using Info = IConstCurveInfo;
            using Factories = CMTRefCountCurveFactories;
            using Serializer = CInputCurvesSerializer;
            using DeSerializer = CInputCurvesDeSerializer;

            // The default is handed over as a temporary that dies at the end of the statement, so
            // the description has to keep a copy. The metadata may be null, which means an input
            // without any.
            static std::unique_ptr<Info> NewInfo(double defaultValue, const Metadata* metadata)
            {
                auto info = std::make_unique<CCurveInfo>("curve");
                info->SetDefaultValue(Math::CConstantFunction(defaultValue));
                info->SetMetadata(metadata);
                return info;
            }
            static Value* NewValue(double value) { return new Math::CConstantFunction(value); }
            // A constant gives the same result for any argument, so one evaluation is enough to
            // recover the number given to NewValue.
            static double Of(const Value& value) { return value.Evaluate(0.5); }
        };

        // Offers the same member names as the curve traits, so that the typed tests compile
        // unchanged; only the number of function arguments differs.
        struct CSurfaceKind
        {
            using T = const Math::IBinaryFunction&;
            using Value = Math::IBinaryFunction;
            using Info = IConstSurfaceInfo;
            using Factories = CMTRefCountSurfaceFactories;
            using Serializer = CInputSurfacesSerializer;
            using DeSerializer = CInputSurfacesDeSerializer;

            static std::unique_ptr<Info> NewInfo(double defaultValue, const Metadata* metadata)
            {
                auto info = std::make_unique<CSurfaceInfo>("surface");
                info->SetDefaultFunction(Math::CConstantBinaryFunction(defaultValue));
                info->SetMetadata(metadata);
                return info;
            }
            static Value* NewValue(double value) { return new Math::CConstantBinaryFunction(value); }
            static double Of(const Value& value) { return value.Evaluate(0.5, 0.25); }
        };

        struct CPropertyKind
        {
            using T = const IDynamicPropertyValue&;
            using Value = IDynamicPropertyValue;
            using Info = IConstCustomPropertyInfo;
            using Factories = CMTRefCountCustomPropertyFactories;
            using Serializer = CInputCustomPropertiesSerializer;
            using DeSerializer = CInputCustomPropertiesDeSerializer;

            // The default's mark is -1, so a default copy is recognisable.
            static std::unique_ptr<Info> NewInfo(double defaultValue, const Metadata* metadata)
            {
                auto info = std::make_unique<CCustomPropertyInfo>("property");
                info->SetDefaultValue(CTestProperty(defaultValue, defaultValue, -1));
                info->SetMetadata(metadata);
                return info;
            }
            // Stores the number twice and leaves the mark at 0, so 40.0 becomes (40, 40) marked 0.
            // Of() reads back just the first number.
            static Value* NewValue(double value) { return new CTestProperty(value, value); }
            static double Of(const Value& value) { return Property(value).m_A; }

            // Turns an interface reference into the concrete test class. A value of another class
            // fails the running test but still yields an object, so the comparisons that follow
            // report odd numbers instead of reading through null.
            static const CTestProperty& Property(const Value& value)
            {
                const auto* property = static_cast<const CTestProperty*>(value.GetInterface(CTestProperty::ClassID()));
                EXPECT_NE(property, nullptr);
                // Static because a reference to it is returned. The numbers lie far from those the
                // tests use, so it cannot pass for an expected value.
                static const CTestProperty none(-1000.0, -1000.0, -1000);
                return property != nullptr ? *property : none;
            }
        };

        // Owns the descriptions and presents them through the read-only vector interface that the
        // factories are built from. The index is not checked, so callers stay within 0 to
        // GetCount() - 1.
        template <class I> class CInfos : public Containers::IConstVector<I>
        {
        public:
            int GetCount() const override { return static_cast<int>(m_Items.size()); }
            const I& GetItem(int index) const override { return *m_Items[index]; }
            std::vector<std::unique_ptr<I>> m_Items;
        };

        // A collection of inputs of one kind, each starting at its description's default, under a real lock.
        template <class Kind> class TInputs
        {
        public:
            using Factories = typename Kind::Factories;

            // firstMetadata, when given, is the first input's metadata (its description holds a copy).
            explicit TInputs(std::initializer_list<double> defaults, const Metadata* firstMetadata = nullptr)
            {
                // The list is empty only on the first pass, so the metadata reaches input 0 alone.
                // With defaults {1.0, 2.0}, input 1 gets null and can serve as the plain neighbour
                // of the described input.
                for (double value : defaults)
                    m_Infos.m_Items.push_back(Kind::NewInfo(value, m_Infos.m_Items.empty() ? firstMetadata : nullptr));
                // Comes after the loop so that the factories are built from the full list of
                // descriptions. They share the one lock of this fixture.
                m_Factories = std::make_unique<Factories>(m_Infos, &m_Lock);
            }

            // Takes ownership of the value and destroys it on return. The factory is given a
            // reference only, so what it stores has to be its own copy; callers must not keep
            // using the pointer.
            void Set(int index, typename Kind::Value* value)
            {
                const std::unique_ptr<typename Kind::Value> owned(value);
                m_Factories->GetFactory(index).SetValue(*owned);
            }

            void Set(int index, double value) { Set(index, Kind::NewValue(value)); }
            // The reference belongs to the item that is current now. A test that needs the old
            // value after a store holds the item itself instead.
            const typename Kind::Value& Get(int index) { return Item(index)->GetValue(); }
            double Number(int index) { return Kind::Of(Get(index)); }
            // Gives the bare item without taking a reference for the caller: the handle test
            // expects a count of 1 when asking through this call. Wrap the result in a
            // RefCountItemPtr to keep the item across a replacement.
            Core::IRefCountItem<typename Kind::T>* Item(int index)
            {
                return m_Factories->GetFactory(index).GetValueItem();
            }
            Factories& All() { return *m_Factories; }
            // The factory's own copy of the description.
            const typename Kind::Info& Info(int index) { return m_Factories->GetFactory(index).GetInfo(); }

        private:
            CInfos<typename Kind::Info> m_Infos;
            System::CCriticalSection m_Lock;
            // Declared last so that it is destroyed first, while the descriptions and the lock it
            // was built from still exist. Moving it above them would reverse that order.
            std::unique_ptr<Factories> m_Factories;
        };

        // ---- Streams ----

        class CWriteFunction : public virtual Serialization::ISerialize
        {
        public:
            // Adapts a lambda to ISerialize, so a test can write a nested object in place,
            // including shapes the real writer would not produce.
            explicit CWriteFunction(std::function<bool(IWriteDataStream&)> write) : m_Write(std::move(write)) {}
            bool SerializeTo(IWriteDataStream& stream) const override { return m_Write(stream); }

        private:
            std::function<bool(IWriteDataStream&)> m_Write;
        };

        // Reading counterpart of the write adapter. The callback's result becomes the result of
        // the nested read.
        class CReadFunction : public virtual Serialization::IDeSerialize
        {
        public:
            explicit CReadFunction(std::function<bool(const IReadDataStream&)> read) : m_Read(std::move(read)) {}
            bool DeSerializeFrom(const IReadDataStream& stream) override { return m_Read(stream); }

        private:
            std::function<bool(const IReadDataStream&)> m_Read;
        };

        // Another stream seen as incremental, nested objects included. With hideItemType, the objects directly
        // inside it lose their "isNull" and "type", as when an incremental stream only changes content.
        class CIncrementalView : public virtual IReadDataStream
        {
        public:
            // Keeps a reference to the inner stream, which must outlive the view. Depth 0 is the
            // outermost stream; each nested object is one deeper.
            explicit CIncrementalView(const IReadDataStream& inner, bool hideItemType = false, int depth = 0)
                : m_Inner(inner), m_HideItemType(hideItemType), m_Depth(depth)
            {}

            bool IsIncremental() const override { return true; }
            // A hidden name gives false and leaves v untouched, just as an absent attribute is
            // expected to. Names other than "isNull" pass through at any depth.
            bool ReadBool(const char* n, bool& v) const override
            {
                return !IsHidden(n, "isNull") && m_Inner.ReadBool(n, v);
            }
            bool ReadInt32(const char* n, std::int32_t& v) const override { return m_Inner.ReadInt32(n, v); }
            bool ReadInt64(const char* n, std::int64_t& v) const override { return m_Inner.ReadInt64(n, v); }
            bool ReadFloat(const char* n, float& v) const override { return m_Inner.ReadFloat(n, v); }
            bool ReadDouble(const char* n, double& v) const override { return m_Inner.ReadDouble(n, v); }
            bool ReadString(const char* n, char*& v) const override
            {
                return !IsHidden(n, "type") && m_Inner.ReadString(n, v);
            }
            bool ReadBytes(const char* n, void*& d, std::int32_t& s) const override
            {
                return m_Inner.ReadBytes(n, d, s);
            }
            bool ReadBytes(const char* n, void*& d, std::uint32_t& s) const override
            {
                return m_Inner.ReadBytes(n, d, s);
            }
            bool ReadBytesInto(const char* n, void* b, std::uint32_t& s) const override
            {
                return m_Inner.ReadBytesInto(n, b, s);
            }
            // Slips an adapter between the inner stream and the object, so that the object is
            // handed a wrapped nested stream. Without it a nested reader would ask the inner
            // stream for IsIncremental() and treat missing numbers as in a complete stream.
            bool ReadObject(const char* name, Serialization::IDeSerialize& object) const override
            {
                CReadFunction nested([&](const IReadDataStream& stream) {
                    // One level deeper: from the top stream at depth 0, "obj0" is read at depth 1
                    // and its content object at depth 2.
                    const CIncrementalView view(stream, m_HideItemType, m_Depth + 1);
                    return object.DeSerializeFrom(view);
                });
                return m_Inner.ReadObject(name, nested);
            }
            const Containers::IConstNamedAttributes* GetContext() const override { return m_Inner.GetContext(); }

        private:
            // Hiding applies at depth 1 alone, which is inside "obj0", "obj1" and so on. An
            // attribute called "type" at the top or within the content would still be read.
            bool IsHidden(const char* name, const char* hidden) const
            {
                return m_HideItemType && m_Depth == 1 && std::strcmp(name, hidden) == 0;
            }

            const IReadDataStream& m_Inner;
            bool m_HideItemType;
            int m_Depth;
        };

        // The three XML members differ only in layout. The round trip prints the member's number,
        // 0 to 3, in its failure trace.
        enum class EStream
        {
            Memory,
            XmlAttributes,
            XmlChildElements,
            XmlTypedElements,
        };

        // Writes into a new stream of the kind, then reads from what a reader of that kind gets back (for XML, the
        // printed document parsed again).
        bool TransferThrough(EStream kind, const Serialization::ISerialize& writer, Serialization::IDeSerialize& reader)
        {
            // The memory stream is read directly after writing, with no text form in between.
            if (kind == EStream::Memory)
            {
                Serialization::CMemDataObject stream;
                // Failures are recorded with EXPECT because the ASSERT macros need a function
                // returning void, and this one returns the reader's result.
                EXPECT_TRUE(writer.SerializeTo(stream));
                return reader.DeSerializeFrom(stream);
            }
            const int layout = kind == EStream::XmlAttributes ? Serialization::CXmlBaseDataObject::AttributesLayout
                               : kind == EStream::XmlChildElements
                                   ? Serialization::CXmlBaseDataObject::ChildElementsLayout
                                   : Serialization::CXmlBaseDataObject::TypedElementsLayout;
            Serialization::CXmlDataObject written("state", layout);
            EXPECT_TRUE(writer.SerializeTo(written));
            char* text = nullptr;
            EXPECT_TRUE(written.SaveToString(text));
            // SaveToString hands over an array that the caller must free; the owner releases it on
            // return, after the second document has been loaded from it.
            const std::unique_ptr<char[]> owned(text);
            // A separate document with the same root name and layout, so the reader sees just what
            // survived printing and parsing.
            Serialization::CXmlDataObject loaded("state", layout);
            EXPECT_TRUE(loaded.LoadFromString(text, -1));
            return reader.DeSerializeFrom(loaded);
        }

        // A stored item as CTypeSerializer writes it, the content written by content.
        bool WriteTypedItem(IWriteDataStream& stream, const char* name, const char* type,
                            std::function<bool(IWriteDataStream&)> content)
        {
            // Nests two levels: the item carries "isNull" and "type", and the content sits in an
            // object whose key is built from that type. The lambda captures by reference and is
            // valid only while this call runs.
            const CWriteFunction item([&](IWriteDataStream& s) {
                if (!s.WriteBool("isNull", false) || !s.WriteString("type", type))
                    return false;
                const CWriteFunction inner(content);
                // The key has to be built from the same id as the "type" written above, because a
                // reader derives it from there to find the content.
                return s.WriteObject(Serialization::BuildContentKey(type).GetCString(), inner);
            });
            return stream.WriteObject(name, item);
        }

        // ---- Round trips, for every kind and stream ----

        template <class Kind> class InputObjectsRoundTrip : public ::testing::Test
        {};

        using Kinds = ::testing::Types<CCurveKind, CSurfaceKind, CPropertyKind>;
        // Each typed test below runs once per kind.
        TYPED_TEST_SUITE(InputObjectsRoundTrip, Kinds);

        // The source ends up as 0.25, 2.0, -7.5 and the target starts as 1.0, 40.0, 3.0, so each
        // input has to change for the test to pass.
        TYPED_TEST(InputObjectsRoundTrip, ValuesReadIntoFreshInputsEqualTheWrittenOnes)
        {
            using Kind = TypeParam;
            for (EStream stream :
                 {EStream::Memory, EStream::XmlAttributes, EStream::XmlChildElements, EStream::XmlTypedElements})
            {
                SCOPED_TRACE(static_cast<int>(stream));
                TInputs<Kind> source({1.0, 2.0, 3.0});
                source.Set(0, 0.25);
                source.Set(2, -7.5);
                TInputs<Kind> target({1.0, 2.0, 3.0});
                // Moves the target away from the shared default. An input the reader passed over
                // would still show 40.0 instead of 2.0.
                target.Set(1, 40.0);

                const typename Kind::Serializer writer(source.All());
                typename Kind::DeSerializer reader(target.All());
                EXPECT_TRUE(TransferThrough(stream, writer, reader));

                // The compared numbers have exact binary forms and short decimal ones, so exact
                // equality is reasonable even after a trip through text.
                EXPECT_EQ(target.Number(0), 0.25);
                EXPECT_EQ(target.Number(1), 2.0);
                EXPECT_EQ(target.Number(2), -7.5);
                // A value of its own, not the source's object.
                EXPECT_NE(&target.Get(0), &source.Get(0));
            }
        }

        TYPED_TEST(InputObjectsRoundTrip, ValueHandlesAreReleasedAfterUse)
        {
            using Kind = TypeParam;
            TInputs<Kind> source({1.0});
            TInputs<Kind> target({2.0});
            const typename Kind::Serializer writer(source.All());
            typename Kind::DeSerializer reader(target.All());
            Serialization::CMemDataObject stream;
            ASSERT_TRUE(writer.SerializeTo(stream));
            // Just the factory's own reference may remain; a handle the writer failed to release
            // would make this 2.
            EXPECT_EQ(source.Item(0)->GetRefCount(), 1);

            // Content only over the current value: the reader takes the current value and must give it back.
            target.Set(0, 5.0);
            // Keeps the old item alive over the read, so that its count can still be asked for
            // after it has been replaced.
            Core::RefCountItemPtr<typename Kind::T> held(target.Item(0));
            const int before = held->GetRefCount();
            // With "type" hidden, the content key has to come from the class of the current value.
            // That works because source and target hold the same class.
            const CIncrementalView contentOnly(stream, true);
            EXPECT_TRUE(reader.DeSerializeFrom(contentOnly));
            EXPECT_EQ(Kind::Of(target.Get(0)), 1.0);
            // The count already includes the test's own handle. One that the reader kept would
            // leave it higher than before.
            EXPECT_EQ(held->GetRefCount(), before);
        }

        // ---- Writer ----

        TEST(InputObjectsSerializer, EmptyCollectionWritesNothing)
        {
            TInputs<CCurveKind> none({});
            Serialization::CMemDataObject stream;
            EXPECT_TRUE(CInputCurvesSerializer(none.All()).SerializeTo(stream));
            EXPECT_FALSE(stream.HasAttribute("count"));
            EXPECT_FALSE(stream.HasAttribute("obj0"));
            // And the reader of an empty collection succeeds on any stream.
            Serialization::CMemDataObject empty;
            // A complete stream without "count" gives false when there are inputs to read; with
            // none, the missing count does not matter.
            EXPECT_TRUE(CInputCurvesDeSerializer(none.All()).DeSerializeFrom(empty));
        }

        TEST(InputObjectsSerializer, WritesCountAndEachValueAsTypedObject)
        {
            TInputs<CCurveKind> inputs({1.0, 2.0});
            // Gives the second input a value other than its default 2.0, so the probe of "obj1"
            // can tell a current value from a default.
            inputs.Set(1, 0.5);
            Serialization::CMemDataObject stream;
            ASSERT_TRUE(CInputCurvesSerializer(inputs.All()).SerializeTo(stream));

            std::int32_t count = 0;
            EXPECT_TRUE(stream.ReadInt32("count", count));
            EXPECT_EQ(count, 2);
            // Names run from "obj0" to the count minus one, so two inputs end at "obj1". The
            // inputs have no metadata, hence no "obj0.meta" either.
            EXPECT_FALSE(stream.HasAttribute("obj2"));
            EXPECT_FALSE(stream.HasAttribute("obj0.meta"));

            // Starts as the opposite of the expected answer, so a read that leaves it untouched is
            // noticed.
            bool isNull = true;
            std::string type;
            double value = 0.0;
            CReadFunction probe([&](const IReadDataStream& item) {
                char* text = nullptr;
                EXPECT_TRUE(item.ReadBool("isNull", isNull));
                EXPECT_TRUE(item.ReadString("type", text));
                type = text != nullptr ? text : "";
                // The string read belongs to the caller and is an array. It is copied into type
                // first; if the read gave nothing, text is still null and the delete does nothing.
                delete[] text;
                CReadFunction content([&](const IReadDataStream& s) { return s.ReadDouble("value", value); });
                return item.ReadObject(Serialization::BuildContentKey(type.c_str()).GetCString(), content);
            });
            ASSERT_TRUE(stream.ReadObject("obj1", probe));
            EXPECT_FALSE(isNull);
            EXPECT_EQ(type, Math::GetClassTypeID<Math::CConstantFunction>());
            EXPECT_EQ(value, 0.5);
        }

        TEST(InputObjectsSerializer, FailedWritesGiveFalse)
        {
            TInputs<CCurveKind> inputs({1.0});
            // Set up to refuse writes. One input is needed to see the failure, since an empty
            // collection succeeds without writing.
            Serialization::CEmptyDataObject refusing(false, nullptr);
            EXPECT_FALSE(CInputCurvesSerializer(inputs.All()).SerializeTo(refusing));
        }

        // ---- Reader: how one stored item changes one input ----

        // The current value is CTestProperty(1, 2) marked 7, the description's default (9, 9) marked -1.
        struct SItemCase
        {
            // Becomes the test's name suffix, which googletest limits to letters, digits and
            // underscores.
            const char* name;
            bool incremental;
            // Writes obj0 into the stream; null writes no obj0.
            std::function<bool(IWriteDataStream&)> write;
            // Whether the input must hold a different item afterwards, judged by pointer and not
            // by value.
            bool stored;
            double a;
            double b;
            // Tells the three sources apart: 0 for an object built new, 7 for a copy of the
            // current value, -1 for a copy of the default.
            int origin;
        };

        // Googletest finds this by argument-dependent lookup, so it must stay in the struct's
        // namespace. Without it a failing case would be shown as raw bytes.
        void PrintTo(const SItemCase& c, std::ostream* os)
        {
            *os << c.name;
        }

        // Writes an item that says null and nothing more: neither a type nor content follows.
        bool WriteIsNull(IWriteDataStream& s)
        {
            const CWriteFunction item([](IWriteDataStream& i) { return i.WriteBool("isNull", true); });
            return s.WriteObject("obj0", item);
        }

        bool WriteFullProperty(IWriteDataStream& s)
        {
            return WriteTypedItem(s, "obj0", CTestProperty::ClassID(), [](IWriteDataStream& c) {
                return c.WriteDouble("a", 5.0) && c.WriteDouble("b", 6.0);
            });
        }

        // Leaves out "b" on purpose. Read incrementally into a new object the result is (5, 0);
        // read over the current (1, 2) it would be (5, 2), so the second number shows where the
        // reader started.
        bool WriteTypedA(IWriteDataStream& s)
        {
            return WriteTypedItem(s, "obj0", CTestProperty::ClassID(),
                                  [](IWriteDataStream& c) { return c.WriteDouble("a", 5.0); });
        }

        bool WriteContentOnlyA(IWriteDataStream& s)
        {
            // What an incremental stream holds when only the content changed: no "isNull", no "type".
            const CWriteFunction item([](IWriteDataStream& i) {
                const CWriteFunction content([](IWriteDataStream& c) { return c.WriteDouble("a", 5.0); });
                return i.WriteObject(Serialization::BuildContentKey(CTestProperty::ClassID()).GetCString(), content);
            });
            return s.WriteObject("obj0", item);
        }

        // The item is complete in form, content included, so the type is the one thing that keeps
        // it from being read.
        bool WriteUnknownType(IWriteDataStream& s)
        {
            return WriteTypedItem(s, "obj0", kUnknownClassID,
                                  [](IWriteDataStream& c) { return c.WriteDouble("a", 5.0); });
        }

        class InputObjectsItemRead : public ::testing::TestWithParam<SItemCase>
        {};

        // Sets up the current value and the default, writes at most one item, reads it as a
        // complete or an incremental stream, then checks the new state and the old value.
        TEST_P(InputObjectsItemRead, StoresWhatTheItemSays)
        {
            const SItemCase& c = GetParam();
            TInputs<CPropertyKind> inputs({9.0});
            inputs.Set(0, new CTestProperty(1.0, 2.0, 7));
            // Holding the item keeps its address from being reused, which the pointer comparison
            // below relies on, and keeps the old value readable.
            Core::RefCountItemPtr<CPropertyKind::T> before(inputs.Item(0));

            Serialization::CMemDataObject stream;
            // The count is present in each case, so the reader's result stays true and the cases
            // differ only in what happens to the item.
            ASSERT_TRUE(stream.WriteInt32("count", 1));
            // An empty function stands for "no item"; calling it would throw.
            if (c.write)
            {
                ASSERT_TRUE(c.write(stream));
            }
            const CIncrementalView incremental(stream);
            // The two operands have unrelated classes, so one is cast to the common interface; the
            // other then converts to it without a copy.
            const IReadDataStream& source = c.incremental ? static_cast<const IReadDataStream&>(incremental) : stream;
            // True is expected even where the item is missing or of unknown type: falling back or
            // keeping the value is not reported as a failure.
            EXPECT_TRUE(CInputCustomPropertiesDeSerializer(inputs.All()).DeSerializeFrom(source));

            EXPECT_EQ(inputs.Item(0) != before.Get(), c.stored);
            const CTestProperty& now = CPropertyKind::Property(inputs.Get(0));
            EXPECT_EQ(now.m_A, c.a);
            EXPECT_EQ(now.m_B, c.b);
            EXPECT_EQ(now.m_Origin, c.origin);
            // The value that was current is never changed in place: the audio thread may still be reading it.
            const CTestProperty& old = CPropertyKind::Property(before->GetValue());
            EXPECT_EQ(old.m_A, 1.0);
            EXPECT_EQ(old.m_B, 2.0);
        }

        // Pairs sharing a writer show the rule. When an item cannot be used, a complete stream
        // resets the input to its default (9, 9, -1), while an incremental one keeps (1, 2, 7). An
        // item that says null changes nothing in either. Content without a type is usable only
        // incrementally, where "a" = 5 over a copy of the current value gives (5, 2, 7).
        INSTANTIATE_TEST_SUITE_P(
            Cases, InputObjectsItemRead,
            ::testing::Values(
                SItemCase{"CompleteTypedIsBuiltNew", false, WriteFullProperty, true, 5.0, 6.0, 0},
                SItemCase{"IncrementalTypedIsBuiltNewFromStoredType", true, WriteTypedA, true, 5.0, 0.0, 0},
                SItemCase{"IncrementalContentOnlyStartsFromCurrent", true, WriteContentOnlyA, true, 5.0, 2.0, 7},
                SItemCase{"CompleteContentOnlyFallsBackToDefault", false, WriteContentOnlyA, true, 9.0, 9.0, -1},
                SItemCase{"CompleteIsNullStoresNothing", false, WriteIsNull, false, 1.0, 2.0, 7},
                SItemCase{"IncrementalIsNullStoresNothing", true, WriteIsNull, false, 1.0, 2.0, 7},
                SItemCase{"CompleteUnknownTypeFallsBackToDefault", false, WriteUnknownType, true, 9.0, 9.0, -1},
                SItemCase{"IncrementalUnknownTypeKeepsValue", true, WriteUnknownType, false, 1.0, 2.0, 7},
                SItemCase{"CompleteMissingItemFallsBackToDefault", false, nullptr, true, 9.0, 9.0, -1},
                SItemCase{"IncrementalMissingItemKeepsValue", true, nullptr, false, 1.0, 2.0, 7}),
            [](const ::testing::TestParamInfo<SItemCase>& info) { return std::string(info.param.name); });

        // ---- Reader: result and loop ----

        struct SResultCase
        {
            bool writeCount;
            bool incremental;
            // True when a count was written or the stream is incremental; false only when both are
            // lacking.
            bool expected;
        };

        // Runs the four combinations of the two flags with a readable item present, so the result
        // can depend on the count and the stream kind alone.
        TEST(InputObjectsDeSerializer, ResultIsCountReadElseIncremental)
        {
            const SResultCase cases[] = {
                {true, false, true},
                {true, true, true},
                {false, false, false},
                {false, true, true},
            };
            for (const SResultCase& c : cases)
            {
                SCOPED_TRACE(::testing::Message() << "count " << c.writeCount << " incremental " << c.incremental);
                TInputs<CCurveKind> inputs({1.0});
                Serialization::CMemDataObject stream;
                if (c.writeCount)
                {
                    ASSERT_TRUE(stream.WriteInt32("count", 1));
                }
                // Differs from the input's default 1.0, so finding 4.0 later proves the item was
                // read even in the row whose result is false.
                const Math::CConstantFunction value(4.0);
                const Serialization::CTypeSerializer item(&value);
                ASSERT_TRUE(stream.WriteObject("obj0", item));
                const CIncrementalView incremental(stream);
                const IReadDataStream& source =
                    c.incremental ? static_cast<const IReadDataStream&>(incremental) : stream;
                EXPECT_EQ(CInputCurvesDeSerializer(inputs.All()).DeSerializeFrom(source), c.expected);
                // The item is read either way.
                EXPECT_EQ(inputs.Number(0), 4.0);
            }
        }

        TEST(InputObjectsDeSerializer, ReadsEveryCurrentInputWhateverTheStoredCount)
        {
            TInputs<CCurveKind> source({1.0, 2.0, 3.0});
            source.Set(0, 10.0);
            source.Set(1, 20.0);
            source.Set(2, 30.0);
            Serialization::CMemDataObject stream;
            ASSERT_TRUE(CInputCurvesSerializer(source.All()).SerializeTo(stream));
            // Writes the count again as 1, although three objects are stored and the reader has
            // two inputs. If the reader obeyed it, the second input would not become 20.0.
            ASSERT_TRUE(stream.WriteInt32("count", 1));

            // One input fewer than stored objects: "obj0" and "obj1" are read, and "obj2" is left
            // over without making the read fail.
            TInputs<CCurveKind> fewer({0.0, 0.0});
            EXPECT_TRUE(CInputCurvesDeSerializer(fewer.All()).DeSerializeFrom(stream));
            EXPECT_EQ(fewer.Number(0), 10.0);
            EXPECT_EQ(fewer.Number(1), 20.0);
        }

        // ---- Listener ----

        class CRecordingListener : public CInputCustomPropertiesDeSerializer::Listener
        {
        public:
            // Records the description with a null value; Execute does the reverse. The half that
            // is set therefore tells which call was made.
            void Connect(const IConstCustomPropertyInfo* info) override { m_Events.push_back({info, nullptr}); }
            void Execute(IDynamicPropertyValue* value) override
            {
                m_Events.push_back({nullptr, value});
                // The mark is read during the call, while the object is at hand. The tests later
                // compare the recorded pointers only with null and do not read through them.
                m_Origins.push_back(CPropertyKind::Property(*value).m_Origin);
            }

            // Keeps both kinds of call in one list, so their relative order can be checked.
            std::vector<std::pair<const IConstCustomPropertyInfo*, IDynamicPropertyValue*>> m_Events;
            std::vector<int> m_Origins;
        };

        // Gives three inputs three different fates, so the order and number of calls follow from
        // what was made for each.
        TEST(InputObjectsDeSerializer, ListenerIsToldEachDescriptionAndEveryObjectMade)
        {
            TInputs<CPropertyKind> inputs({8.0, 9.0, 10.0});
            inputs.Set(2, new CTestProperty(1.0, 2.0, 7));
            Serialization::CMemDataObject stream;
            ASSERT_TRUE(stream.WriteInt32("count", 3));
            ASSERT_TRUE(WriteFullProperty(stream));
            // The type cannot be created, so in this complete stream the second input falls back
            // to its default 9.0, marked -1.
            ASSERT_TRUE(WriteTypedItem(stream, "obj1", kUnknownClassID, [](IWriteDataStream&) { return true; }));
            ASSERT_TRUE(stream.WriteObject(
                "obj2", CWriteFunction([](IWriteDataStream& i) { return i.WriteBool("isNull", true); })));

            CRecordingListener listener;
            EXPECT_TRUE(CInputCustomPropertiesDeSerializer(inputs.All(), &listener).DeSerializeFrom(stream));

            // obj0: a new object of the stored type; obj1: the default's copy; obj2: nothing made.
            ASSERT_EQ(listener.m_Events.size(), 5u);
            // Compares addresses: the listener must get the description held by the factory, not
            // an equal one from elsewhere.
            EXPECT_EQ(listener.m_Events[0].first, &inputs.Info(0));
            EXPECT_NE(listener.m_Events[1].second, nullptr);
            EXPECT_EQ(listener.m_Events[2].first, &inputs.Info(1));
            EXPECT_NE(listener.m_Events[3].second, nullptr);
            EXPECT_EQ(listener.m_Events[4].first, &inputs.Info(2));
            // Mark 0 belongs to the object built from the stored type and -1 to the default's
            // copy. Input 2 adds no entry.
            EXPECT_EQ(listener.m_Origins, (std::vector<int>{0, -1}));
            EXPECT_EQ(inputs.Number(0), 5.0);
            EXPECT_EQ(inputs.Number(1), 9.0);
            // Still the value set at the start, not the default 10.0, because a null item leaves
            // its input alone.
            EXPECT_EQ(inputs.Number(2), 1.0);
        }

        // ---- Metadata and the persistency policy ----

        struct SPolicyCase
        {
            const char* name;
            // Adds the policy entries under test to metadata that already holds the writable
            // entry.
            std::function<void(DataModel::Objects::CMTSharedMetadata&)> describe;
            // The stream's "ApplicativeContext"; null: no context.
            const char* context;
            // Whether the value itself may pass; it governs both the writing and the reading half
            // of the test.
            bool transferred;
        };

        void PrintTo(const SPolicyCase& c, std::ostream* os)
        {
            *os << c.name;
        }

        class InputObjectsPolicy : public ::testing::TestWithParam<SPolicyCase>
        {};

        // Tests the policy in both directions with the same metadata: first what the writer puts
        // in the stream, then whether the reader accepts a value that is there anyway.
        TEST_P(InputObjectsPolicy, RefusedObjectTravelsAsItsMetadataOnly)
        {
            const SPolicyCase& c = GetParam();
            // A writable entry, so that the record has something to carry.
            DataModel::Objects::CMTSharedMetadata metadata;
            DataModel::AddWritableLockContextMetadata(metadata, "Export");
            c.describe(metadata);
            Containers::CNamedAttributes context;
            if (c.context != nullptr)
                context.SetValue("ApplicativeContext", c.context);
            // No context is passed as a null pointer, which differs from passing a context that
            // holds no entry.
            const Containers::IConstNamedAttributes* streamContext = c.context != nullptr ? &context : nullptr;

            // Only input 0 receives the metadata. Input 1 shows that a refusal does not spread to
            // its neighbours.
            TInputs<CCurveKind> source({1.0, 2.0}, &metadata);
            source.Set(0, 10.0);
            source.Set(1, 20.0);
            Serialization::CMemDataObject stream(streamContext);
            EXPECT_TRUE(CInputCurvesSerializer(source.All()).SerializeTo(stream));
            EXPECT_TRUE(stream.HasAttribute("count"));
            // Expected in all three cases, the admitted one included: the metadata record does not
            // depend on whether the value travels.
            EXPECT_TRUE(stream.HasAttribute("obj0.meta"));
            EXPECT_EQ(stream.HasAttribute("obj0"), c.transferred);
            EXPECT_TRUE(stream.HasAttribute("obj1"));

            // Reading the same stream, with the refused object's value put in by another writer: a refused object
            // keeps its value even where a complete stream would otherwise reset it.
            const Math::CConstantFunction stored(30.0);
            // In the admitted case "obj0" already holds 10.0; the expected 30.0 shows that the
            // later write under the same name is the one read.
            ASSERT_TRUE(stream.WriteObject("obj0", Serialization::CTypeSerializer(&stored)));
            TInputs<CCurveKind> target({1.0, 2.0}, &metadata);
            // Differs from the default 1.0, the written 10.0 and the stored 30.0, so the final
            // number shows whether the value was kept, reset or read.
            target.Set(0, 5.0);
            EXPECT_TRUE(CInputCurvesDeSerializer(target.All()).DeSerializeFrom(stream));
            EXPECT_EQ(target.Number(0), c.transferred ? 30.0 : 5.0);
            EXPECT_EQ(target.Number(1), 20.0);
        }

        // The first case refuses regardless of context. The other two carry the same "Preset"
        // entry and differ only in the stream's context, so "Undo" is refused and "Preset"
        // admitted.
        INSTANTIATE_TEST_SUITE_P(
            Cases, InputObjectsPolicy,
            ::testing::Values(SPolicyCase{"NotPersistent",
                                          [](DataModel::Objects::CMTSharedMetadata& m) {
                                              DataModel::AddPersistentMetadata(m, false);
                                          },
                                          nullptr, false},
                              SPolicyCase{"OtherContext",
                                          [](DataModel::Objects::CMTSharedMetadata& m) {
                                              DataModel::AddPersistenceContextMetadata(m, "Preset");
                                          },
                                          "Undo", false},
                              SPolicyCase{"AdmittedContext",
                                          [](DataModel::Objects::CMTSharedMetadata& m) {
                                              DataModel::AddPersistenceContextMetadata(m, "Preset");
                                          },
                                          "Preset", true}),
            [](const ::testing::TestParamInfo<SPolicyCase>& info) { return std::string(info.param.name); });

        // Reads the same complete, typed item into a plain input and into a reference. Both end at
        // (5, 6), so only the mark and the listener show which path was taken.
        TEST(InputObjectsDeSerializer, ReferenceStartsFromTheCurrentValue)
        {
            DataModel::Objects::CMTSharedMetadata reference;
            DataModel::AddIsReferenceMetadata(reference);
            // The first pass, without metadata, is the control: there the same stream builds a new
            // object.
            for (bool isReference : {false, true})
            {
                SCOPED_TRACE(isReference);
                TInputs<CPropertyKind> inputs({9.0}, isReference ? &reference : nullptr);
                inputs.Set(0, new CTestProperty(1.0, 2.0, 7));
                Core::RefCountItemPtr<CPropertyKind::T> before(inputs.Item(0));
                Serialization::CMemDataObject stream;
                ASSERT_TRUE(stream.WriteInt32("count", 1));
                ASSERT_TRUE(WriteFullProperty(stream));
                CRecordingListener listener;

                EXPECT_TRUE(CInputCustomPropertiesDeSerializer(inputs.All(), &listener).DeSerializeFrom(stream));

                // Same stored type: a reference is read over a copy of its current value, nothing is made.
                const CTestProperty& now = CPropertyKind::Property(inputs.Get(0));
                EXPECT_EQ(now.m_A, 5.0);
                EXPECT_EQ(now.m_B, 6.0);
                EXPECT_EQ(now.m_Origin, isReference ? 7 : 0);
                // An object read over a copy of the current value is not announced, so a reference
                // gives no Execute call and the plain input gives one.
                EXPECT_EQ(listener.m_Origins.size(), isReference ? 0u : 1u);
                // The reference path works on a copy too; the item that was current still holds
                // 1.0.
                EXPECT_EQ(CPropertyKind::Property(before->GetValue()).m_A, 1.0);
            }
        }

        TEST(InputObjectsDeSerializer, ReferenceMissingFromIncrementalStreamIsNotReplaced)
        {
            // Curves are equal only to themselves, so storing a copy back would replace the value and announce it.
            DataModel::Objects::CMTSharedMetadata reference;
            DataModel::AddIsReferenceMetadata(reference);
            TInputs<CCurveKind> inputs({1.0}, &reference);
            inputs.Set(0, 3.0);
            // Identity is what counts here: a copy put back would also evaluate to 3.0 and pass
            // the value check below.
            const auto* before = inputs.Item(0);
            // Holds a count but no "obj0", which an incremental reader has to take as "unchanged".
            Serialization::CMemDataObject stream;
            ASSERT_TRUE(stream.WriteInt32("count", 1));
            EXPECT_TRUE(CInputCurvesDeSerializer(inputs.All()).DeSerializeFrom(CIncrementalView(stream)));
            EXPECT_EQ(inputs.Item(0), before);
            EXPECT_EQ(inputs.Number(0), 3.0);
        }

        // ---- Reading while the audio thread takes values ----

        TEST(InputObjectsDeSerializer, AudioThreadNeverSeesAValueBeingRead)
        {
            TInputs<CPropertyKind> inputs({0.0});
            inputs.Set(0, new CTestProperty(0.0, 0.0));
            CMTRefCountCustomPropertyFactory& factory = inputs.All().GetFactory(0);

            // The audio thread's protocol: a reference taken under the lock, the value read without it. A value
            // that is current or was current never changes, so both numbers always agree.
            std::atomic<bool> stop{false};
            std::atomic<int> torn{0};
            std::thread audio([&] {
                while (!stop.load())
                {
                    // The lock covers fetching the item and taking the reference. If the reference
                    // were taken after Unlock, the other thread could replace the item and collect
                    // it in between.
                    factory.Lock();
                    // Lives until the end of the pass, so the value stays alive while it is read
                    // outside the lock.
                    const Core::RefCountItemPtr<CPropertyKind::T> held(factory.GetValueItem());
                    factory.Unlock();
                    const auto* value =
                        static_cast<const CTestProperty*>(held->GetValue().GetInterface(CTestProperty::ClassID()));
                    // A missing value or two different numbers count as torn. Reading in place
                    // could expose, for example, a = 5 while b is still 4.
                    if (value == nullptr || value->m_A != value->m_B)
                        ++torn;
                }
            });

            // Each pass writes the same number to both members, so a value is consistent exactly
            // when they agree.
            for (int i = 1; i <= 200; ++i)
            {
                // Content only, over the current value.
                Serialization::CMemDataObject stream;
                ASSERT_TRUE(stream.WriteInt32("count", 1));
                // Without "isNull" and "type" the reader starts from the current value, the path
                // on which changing it in place would be visible to the other thread.
                const CWriteFunction item([i](IWriteDataStream& s) {
                    const CWriteFunction content(
                        [i](IWriteDataStream& c) { return c.WriteDouble("a", i) && c.WriteDouble("b", i); });
                    return s.WriteObject(Serialization::BuildContentKey(CTestProperty::ClassID()).GetCString(),
                                         content);
                });
                ASSERT_TRUE(stream.WriteObject("obj0", item));
                EXPECT_TRUE(CInputCustomPropertiesDeSerializer(inputs.All()).DeSerializeFrom(CIncrementalView(stream)));
                // Run on each pass, so replaced items are given up for collection while the audio
                // thread may still hold one; its reference has to keep that item alive.
                factory.CollectGarbage();
            }
            stop.store(true);
            // Joined before the counter is read, so the total is final.
            audio.join();

            EXPECT_EQ(torn.load(), 0);
            // The last pass wrote 200, which shows that the reads took effect and the thread was
            // not merely looking at an unchanged value.
            EXPECT_EQ(inputs.Number(0), 200.0);
        }
    } // namespace InputObjectsSerializerTest
} // namespace Pellam::Audio::Plugin
