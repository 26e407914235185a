/*
 * Checks what a dynamic object made from a model value answers, whether it owns the value, and how
 * the value is saved and restored through it. One typed fixture runs the same tests over five kind
 * structs; each knows how to prepare a capture, give it a distinct value and recognise that value
 * or the default, so the tests never handle the value type themselves. Exposures made by the
 * fixture borrow its capture and are locals of the test, so they go before it does. Interfaces are
 * looked up by type identifier and compared by address. A second fixture covers what custom
 * properties add: file loading, and value contexts requested from a source.
 */
#include "DataModel/ModelValueTestSupport.h"

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IConstCapture.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/IFileLoader.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Serialization/IValueSerializable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ExposeCaptureObjectTest
{
    using ModelValueTest::CPairValue;
    using ModelValueTest::CStore;
    using Pellam::Core::ICapture;
    using Pellam::Core::IConstCapture;
    using Pellam::Core::IValueChangedEventProvider;
    using Pellam::DataModel::CExposureContext;
    using Pellam::DataModel::ExposeCaptureObject;
    using Pellam::DataModel::ExposeConstCaptureObject;
    using Pellam::DataModel::IConstObjectInfo;
    using Pellam::DataModel::IFileLoader;
    using Pellam::Runtime::CDynamicObject;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::IValueDeSerialize;
    using Pellam::Serialization::IValueSerializable;
    using Pellam::Serialization::IValueSerialize;

    // The key GetInterface is asked with. Lookups go by this string, and the untyped pointer that
    // comes back must be cast to the very T whose key was used.
    template <class T> const char* IdOf()
    {
        return TTypeInfo<T>::s_TypeID;
    }

    // A capture that reports its destruction, to see who deletes it.
    template <class Base> class TWatched : public Base
    {
    public:
        // The flag is cleared here, so one bool can serve several objects in turn. It is held by
        // reference and written by the destructor, so it has to outlive the capture.
        explicit TWatched(bool& deleted) : m_Deleted(deleted) { m_Deleted = false; }
        ~TWatched() override { m_Deleted = true; }

    private:
        bool& m_Deleted;
    };

    // One kind of model value: its capture class, its two interfaces, and a value unlike the default.
    struct ParamKind
    {
        using Capture = Pellam::DataModel::Objects::CCaptureParam;
        using IConst = Pellam::DataModel::IConstCaptureParam;
        using IWritable = Pellam::DataModel::ICaptureParam;
        static void Prepare(Capture& c)
        {
            // The maximum of 10 leaves room for the distinct 7.25, and the default of 1 differs
            // from it, so HasDistinct and HasDefault can't both hold.
            c.GetWritableInfo().SetMax(10.0);
            c.GetWritableInfo().SetDefault(1.0);
        }
        static void SetDistinct(Capture& c) { c.SetValue(7.25); }
        static bool HasDistinct(const Capture& c) { return c.GetValue() == 7.25; }
        static bool HasDefault(const Capture& c) { return c.GetValue() == 1.0; }
    };

    // The distinct text holds a comma, a space and a decimal point, so a store that cut or split
    // the text at one of them would fail the exact comparison.
    struct StringKind
    {
        using Capture = Pellam::DataModel::Objects::CCaptureString;
        using IConst = Pellam::DataModel::IConstCaptureString;
        using IWritable = Pellam::DataModel::ICaptureString;
        static void Prepare(Capture& c) { c.GetWritableInfo().SetDefaultValue("default"); }
        static void SetDistinct(Capture& c) { c.SetValue("distinct, 1.5"); }
        static bool HasDistinct(const Capture& c) { return std::strcmp(c.GetValue(), "distinct, 1.5") == 0; }
        static bool HasDefault(const Capture& c) { return std::strcmp(c.GetValue(), "default") == 0; }
    };

    // Both functions are constant, so sampling one point tells them apart: 0.125 when distinct, -2
    // by default. Both numbers are exact in binary, which lets the test compare with == after a
    // round trip.
    struct CurveKind
    {
        using Capture = Pellam::DataModel::Objects::CCaptureCurve;
        using IConst = Pellam::DataModel::IConstCaptureCurve;
        using IWritable = Pellam::DataModel::ICaptureCurve;
        static void Prepare(Capture& c) { c.GetWritableInfo().SetDefaultValue(Pellam::Math::CConstantFunction(-2.0)); }
        static void SetDistinct(Capture& c) { c.SetValue(Pellam::Math::CConstantFunction(0.125)); }
        static bool HasDistinct(const Capture& c) { return c.GetValue().Evaluate(3.0) == 0.125; }
        static bool HasDefault(const Capture& c) { return c.GetValue().Evaluate(3.0) == -2.0; }
    };

    // The two-argument counterpart of CurveKind, with the same constants; the point (3, 4) is
    // arbitrary because a constant function ignores it.
    struct SurfaceKind
    {
        using Capture = Pellam::DataModel::Objects::CCaptureSurface;
        using IConst = Pellam::DataModel::IConstCaptureSurface;
        using IWritable = Pellam::DataModel::ICaptureSurface;
        static void Prepare(Capture& c)
        {
            c.GetWritableInfo().SetDefaultFunction(Pellam::Math::CConstantBinaryFunction(-2.0));
        }
        static void SetDistinct(Capture& c) { c.SetValue(Pellam::Math::CConstantBinaryFunction(0.125)); }
        static bool HasDistinct(const Capture& c) { return c.GetValue().Evaluate(3.0, 4.0) == 0.125; }
        static bool HasDefault(const Capture& c) { return c.GetValue().Evaluate(3.0, 4.0) == -2.0; }
    };

    // Unlike the other kinds, this one sets no default: a property without a value holds the empty
    // dynamic value, and HasDefault looks for that. Prepare registers the pair type instead. It
    // ignores its argument and runs many times in one process, for the fixture and for every load
    // target.
    struct CustomPropertyKind
    {
        using Capture = Pellam::DataModel::Objects::CCaptureCustomProperty;
        using IConst = Pellam::DataModel::IConstCaptureCustomProperty;
        using IWritable = Pellam::DataModel::ICaptureCustomProperty;
        static void Prepare(Capture&) { ModelValueTest::RegisterPairValue(); }
        static void SetDistinct(Capture& c) { c.SetValue(CPairValue(3, 4)); }
        static bool HasDistinct(const Capture& c) { return c.GetValue().IsEqual(CPairValue(3, 4)); }
        static bool HasDefault(const Capture& c)
        {
            return c.GetValue().IsEqual(Pellam::DataModel::Objects::CEmptyDynamicPropertyValue());
        }
    };

    template <class Kind> class ExposeCaptureObjectTest : public testing::Test
    {
    protected:
        using Capture = typename Kind::Capture;
        using IConst = typename Kind::IConst;
        using IWritable = typename Kind::IWritable;

        // Prepared before any exposure is made, so each test starts from a capture that holds its
        // kind's limits and defaults or, for custom properties, with the pair type registered.
        ExposeCaptureObjectTest() { Kind::Prepare(m_Capture); }

        std::unique_ptr<CDynamicObject> ExposeReadOnly(Capture& capture)
        {
            // The cast hands over the pointer as exactly the interface of this kind. Ownership is
            // passed as false: deleting the result must leave the capture alone, since it is a
            // fixture member or a local of the test.
            return std::unique_ptr<CDynamicObject>(
                ExposeConstCaptureObject(m_Context, static_cast<IConst*>(&capture), false, 0));
        }

        std::unique_ptr<CDynamicObject> ExposeWritable(Capture& capture)
        {
            return std::unique_ptr<CDynamicObject>(
                ExposeCaptureObject(m_Context, static_cast<IWritable*>(&capture), false, 0));
        }

        // What both exposures answer, through the const and the writable lookup alike.
        void ExpectReadOnlySide(const CDynamicObject& exposed)
        {
            // Removing const selects the non-const GetInterface. The exposures passed in are
            // created non-const, so this is allowed.
            auto& object = const_cast<CDynamicObject&>(exposed);
            // GetInterface returns an untyped pointer, and a capture with several bases can hold
            // each at another address. The expected pointer is therefore cast to the same
            // interface first; comparing with the plain address of m_Capture could fail for a
            // right answer.
            EXPECT_EQ(object.GetInterface(IdOf<IConst>()), static_cast<IConst*>(&m_Capture));
            EXPECT_EQ(exposed.GetInterface(IdOf<IConst>()), static_cast<const IConst*>(&m_Capture));
            EXPECT_EQ(object.GetInterface(IdOf<IValueChangedEventProvider>()),
                      static_cast<IValueChangedEventProvider*>(&m_Capture));
            EXPECT_EQ(object.GetInterface(IdOf<IConstCapture>()), static_cast<IConstCapture*>(&m_Capture));
            EXPECT_EQ(exposed.GetInterface(IdOf<IConstObjectInfo>()),
                      static_cast<const IConstObjectInfo*>(&m_Capture.GetInfo()));
            // Unlike the interfaces above, the serializer has no address the test can predict from
            // the capture, so it is only required to exist.
            EXPECT_NE(object.GetInterface(IdOf<IValueSerialize>()), nullptr);
        }

        CExposureContext m_Context;
        Capture m_Capture;
    };

    using Kinds = testing::Types<ParamKind, StringKind, CurveKind, SurfaceKind, CustomPropertyKind>;
    // Every TYPED_TEST below runs once per kind. The fixture is a dependent base class there,
    // which is why its members are reached through this->.
    TYPED_TEST_SUITE(ExposeCaptureObjectTest, Kinds);

    TYPED_TEST(ExposeCaptureObjectTest, TheReadOnlyExposureAnswersOnlyTheReadOnlyInterfaces)
    {
        using IConst = typename TypeParam::IConst;
        using IWritable = typename TypeParam::IWritable;
        const auto exposed = this->ExposeReadOnly(this->m_Capture);
        ASSERT_NE(exposed, nullptr);
        this->ExpectReadOnlySide(*exposed);

        // The right identifier in lower case must find nothing, so the lookup is case-sensitive.
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        std::string lowerCase = IdOf<IConst>();
        for (char& c : lowerCase)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Besides the writable interfaces, the list tries a bare class name and a null identifier;
        // both must give null rather than match or crash. It keeps a pointer into lowerCase, which
        // must stay unchanged while the loop runs.
        const char* absent[] = {
            IdOf<IWritable>(),   IdOf<ICapture>(),  IdOf<IValueSerializable>(), IdOf<IValueDeSerialize>(),
            IdOf<IFileLoader>(), lowerCase.c_str(), "IConstCaptureParam",       nullptr};
        for (const char* id : absent)
            EXPECT_EQ(exposed->GetInterface(id), nullptr) << (id != nullptr ? id : "null");
    }

    TYPED_TEST(ExposeCaptureObjectTest, TheWritableExposureAddsTheWritableInterfaces)
    {
        using IWritable = typename TypeParam::IWritable;
        const auto exposed = this->ExposeWritable(this->m_Capture);
        ASSERT_NE(exposed, nullptr);
        this->ExpectReadOnlySide(*exposed);
        EXPECT_EQ(exposed->GetInterface(IdOf<IWritable>()), static_cast<IWritable*>(&this->m_Capture));
        EXPECT_EQ(exposed->GetInterface(IdOf<ICapture>()), static_cast<ICapture*>(&this->m_Capture));

        // The cast back names the type whose identifier was asked for. From there the deserializer
        // is a base of the serializable, so both lookups must lead to one and the same object.
        auto* serializable = static_cast<IValueSerializable*>(exposed->GetInterface(IdOf<IValueSerializable>()));
        ASSERT_NE(serializable, nullptr);
        EXPECT_EQ(exposed->GetInterface(IdOf<IValueDeSerialize>()), static_cast<IValueDeSerialize*>(serializable));

        // Loading from a file is offered for custom properties alone; the other four kinds must
        // answer null.
        const bool isCustomProperty = std::is_same_v<TypeParam, CustomPropertyKind>;
        EXPECT_EQ(exposed->GetInterface(IdOf<IFileLoader>()) != nullptr, isCustomProperty);
    }

    TYPED_TEST(ExposeCaptureObjectTest, TheDynamicObjectDeletesTheCaptureOnlyWhenOwned)
    {
        using Capture = typename TypeParam::Capture;
        using IConst = typename TypeParam::IConst;
        using IWritable = typename TypeParam::IWritable;
        // Four cases: owned or borrowed, each through the read-only and the writable function. The
        // flag must equal owned right after the exposure is deleted; in the borrowed cases the
        // capture is still alive then, and the test deletes it itself.
        for (const bool owned : {false, true})
        {
            for (const bool writable : {false, true})
            {
                bool deleted = false;
                auto* capture = new TWatched<Capture>(deleted);
                CDynamicObject* exposed =
                    writable ? ExposeCaptureObject(this->m_Context, static_cast<IWritable*>(capture), owned, 2)
                             : ExposeConstCaptureObject(this->m_Context, static_cast<IConst*>(capture), owned, 2);
                ASSERT_NE(exposed, nullptr);
                delete exposed;
                EXPECT_EQ(deleted, owned) << "writable " << writable;
                if (!owned)
                    delete capture;
            }
        }
    }

    TYPED_TEST(ExposeCaptureObjectTest, ANullObjectIsNotExposed)
    {
        using IConst = typename TypeParam::IConst;
        using IWritable = typename TypeParam::IWritable;
        // Null is refused even when ownership is offered. The casts give the null pointer a type,
        // which the call needs to tell which kind is meant.
        EXPECT_EQ(ExposeConstCaptureObject(this->m_Context, static_cast<IConst*>(nullptr), true, 0), nullptr);
        EXPECT_EQ(ExposeCaptureObject(this->m_Context, static_cast<IWritable*>(nullptr), true, 0), nullptr);
    }

    // Saving and restoring a model goes through the exposed serializers only: the value travels from one
    // object to another, and a value the stored data does not mention returns to its default.
    TYPED_TEST(ExposeCaptureObjectTest, ValuesTravelThroughTheExposedSerializers)
    {
        using Capture = typename TypeParam::Capture;
        for (const ModelValueTest::EStore kind : ModelValueTest::kAllStores)
        {
            SCOPED_TRACE(ModelValueTest::NameOf(kind));
            TypeParam::SetDistinct(this->m_Capture);
            const auto source = this->ExposeReadOnly(this->m_Capture);
            // The pointer belongs to the exposure and is not deleted here, so the exposure has to
            // stay alive while it is used.
            auto* serializer = static_cast<IValueSerialize*>(source->GetInterface(IdOf<IValueSerialize>()));
            CStore store(kind);
            ASSERT_TRUE(store.Save(*serializer));

            Capture target;
            TypeParam::Prepare(target);
            // Guards the check after the load: a target that already held the distinct value would
            // pass without anything being read.
            ASSERT_FALSE(TypeParam::HasDistinct(target));
            const auto exposedTarget = this->ExposeWritable(target);
            auto* deserializer =
                static_cast<IValueDeSerialize*>(exposedTarget->GetInterface(IdOf<IValueDeSerialize>()));
            ASSERT_TRUE(store.Load(*deserializer, false));
            EXPECT_TRUE(TypeParam::HasDistinct(target));

            // Nothing was ever saved to this store. An incremental load (true) succeeds and leaves
            // the distinct value; a complete one (false) fails and resets the value to its
            // default. The incremental load must come first, as the complete one wipes the value
            // it checks.
            CStore unmentioned(kind);
            EXPECT_TRUE(unmentioned.Load(*deserializer, true));
            EXPECT_TRUE(TypeParam::HasDistinct(target));
            EXPECT_FALSE(unmentioned.Load(*deserializer, false));
            EXPECT_TRUE(TypeParam::HasDefault(target));
        }
    }

    class ExposeCustomPropertyTest : public testing::Test
    {
    protected:
        ExposeCustomPropertyTest() { ModelValueTest::RegisterPairValue(); }

        Pellam::DataModel::Objects::CCaptureCustomProperty m_Property;
        ModelValueTest::CRecordingContextSource m_Source;
    };

    TEST_F(ExposeCustomPropertyTest, TheFileLoaderGetsTheFirstContextAndTheDeSerializerTheSecond)
    {
        ModelValueTest::CTestMetadata metadata;
        // The plan is keyed by file type: loading "drums.wav" below picks the wav entry and yields
        // a pair whose m_A is 4.
        metadata.m_State->m_Loaders["wav_file_loader"] = ModelValueTest::CLoaderPlan{true, 4};
        m_Property.GetWritableInfo().SetMetadata(&metadata);
        CExposureContext context;
        context.m_valueContextSource = &m_Source;
        const auto& record = *m_Source.m_Record;
        {
            const std::unique_ptr<CDynamicObject> exposed(ExposeCaptureObject(
                context, static_cast<Pellam::DataModel::ICaptureCustomProperty*>(&m_Property), false, 0));
            // Both contexts are requested while the exposure is being made, before any interface
            // is looked up.
            EXPECT_EQ(m_Source.m_Made, 2);
            EXPECT_EQ(record.m_Live, 2);

            auto* loader = static_cast<IFileLoader*>(exposed->GetInterface(IdOf<IFileLoader>()));
            ASSERT_NE(loader, nullptr);
            EXPECT_TRUE(loader->Load("drums.wav"));
            EXPECT_EQ(ModelValueTest::AsPair(m_Property.GetValue())->m_A, 4);

            auto* deserializer = static_cast<IValueDeSerialize*>(exposed->GetInterface(IdOf<IValueDeSerialize>()));
            CStore store(ModelValueTest::EStore::Memory);
            EXPECT_TRUE(store.Load(*deserializer, true));
            // The numbers tell the contexts apart. The file load connects context 0 and creates a
            // value through it; the deserializer connects context 1 but, with an empty store,
            // creates nothing, so no "create 1" follows.
            EXPECT_EQ(record.m_Events, (std::vector<std::string>{"connect 0", "create 0", "connect 1"}));
        }
        // The contexts live as long as the exposure: leaving the block deletes it and releases
        // both.
        EXPECT_EQ(record.m_Live, 0);
    }

    TEST_F(ExposeCustomPropertyTest, OnlyTheWritableExposureAsksForContexts)
    {
        CExposureContext context;
        context.m_valueContextSource = &m_Source;
        const std::unique_ptr<CDynamicObject> exposed(ExposeConstCaptureObject(
            context, static_cast<Pellam::DataModel::IConstCaptureCustomProperty*>(&m_Property), false, 0));
        // The read-only exposure has neither a file loader nor a deserializer, the two users of a
        // context, so the source must not be asked at all.
        EXPECT_EQ(m_Source.m_Made, 0);
    }

    TEST_F(ExposeCustomPropertyTest, WithoutASourceTheLoaderWorksWithoutContext)
    {
        ModelValueTest::CTestMetadata metadata;
        // No loader is registered for aif files, so "take.aif" falls back to the ANY entry, and
        // its plan gives the pair an m_A of 6.
        metadata.m_State->m_Loaders["ANY_file_loader"] = ModelValueTest::CLoaderPlan{true, 6};
        m_Property.GetWritableInfo().SetMetadata(&metadata);
        const CExposureContext context;
        const std::unique_ptr<CDynamicObject> exposed(ExposeCaptureObject(
            context, static_cast<Pellam::DataModel::ICaptureCustomProperty*>(&m_Property), false, 0));
        auto* loader = static_cast<IFileLoader*>(exposed->GetInterface(IdOf<IFileLoader>()));
        ASSERT_NE(loader, nullptr);
        EXPECT_TRUE(loader->Load("take.aif"));
        // A single load took place and was given no listener, as there was no source to provide a
        // context.
        EXPECT_EQ(metadata.m_State->m_LoadedWithListener, std::vector<bool>{false});
        EXPECT_EQ(ModelValueTest::AsPair(m_Property.GetValue())->m_A, 6);
    }
} // namespace ExposeCaptureObjectTest
