#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ObjectMetadataTest
{
    using Pellam::Containers::CNamedAttributes;
    using Pellam::DataModel::CDataModelPersistencyPolicy;
    using Pellam::DataModel::CExposureContext;
    using Pellam::DataModel::CObjectInfo;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::IConstCaptureString;
    using Pellam::DataModel::IDataModelPersistencyPolicy;
    using Pellam::DataModel::Objects::CMTCaptureParam;
    using Pellam::DataModel::Objects::CMTSharedMetadata;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CStringInfo;
    using Pellam::Runtime::CDynamicObject;
    using Pellam::Runtime::INamedObjectsFactory;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::IReadWriteDataStream;

    const IDataModelPersistencyPolicy* const kPolicy = &CDataModelPersistencyPolicy::GetInstance();

    std::unique_ptr<CNamedAttributes> MakeContext(const char* applicative)
    {
        auto context = std::make_unique<CNamedAttributes>();
        context->SetValue("ApplicativeContext", applicative);
        return context;
    }

    // A model parameter whose description carries a metadata set: writable "locked" and "persistent", a
    // writable string "label" and a read-only "read_only".
    class CModelParam
    {
    public:
        CModelParam(double value, bool locked, const char* label, double persistent = 1.0)
        {
            CMTSharedMetadata metadata;
            Pellam::DataModel::AddLockedMetadata(metadata, locked);
            metadata.AddParam("persistent", CParamInfo(0, 0.0, 1.0, persistent, "Persistent"));
            metadata.AddString("label", CStringInfo("Label", "", label));
            Pellam::DataModel::AddReadOnlyMetadata(metadata);
            m_capture = new CMTCaptureParam();
            m_capture->GetWritableInfo().CopyFrom(
                CParamInfo(2, 0.0, 1.0, 0.5, "Gain", "", "", nullptr, nullptr, &metadata));
            m_capture->SetValue(value);
            m_object.reset(Pellam::DataModel::ExposeCaptureObject(CExposureContext(),
                                                                  static_cast<ICaptureParam*>(m_capture), true, 0));
        }

        CDynamicObject& Object() { return *m_object; }
        const Pellam::DataModel::IConstObjectInfo& Info() const { return m_capture->GetInfo(); }
        const INamedObjectsFactory* Metadata() const { return Info().GetMetadata(); }
        double Value() const { return m_capture->GetValue(); }

        double Locked() const { return ReadParam("locked"); }
        double Persistent() const { return ReadParam("persistent"); }
        std::string Label() const
        {
            std::unique_ptr<IConstCaptureString> entry(static_cast<IConstCaptureString*>(
                Metadata()->CreateObject("label", TTypeInfo<IConstCaptureString>::s_TypeID, nullptr)));
            return entry->GetValue();
        }
        void SetLocked(double value) { WriteParam("locked", value); }
        void SetLabel(const char* label)
        {
            std::unique_ptr<ICaptureString> entry(static_cast<ICaptureString*>(
                Metadata()->CreateObject("label", TTypeInfo<ICaptureString>::s_TypeID, nullptr)));
            entry->SetValue(label);
        }

    private:
        double ReadParam(const char* name) const
        {
            std::unique_ptr<IConstCaptureParam> entry(static_cast<IConstCaptureParam*>(
                Metadata()->CreateObject(name, TTypeInfo<IConstCaptureParam>::s_TypeID, nullptr)));
            return entry->GetValue();
        }
        void WriteParam(const char* name, double value)
        {
            std::unique_ptr<ICaptureParam> entry(static_cast<ICaptureParam*>(
                Metadata()->CreateObject(name, TTypeInfo<ICaptureParam>::s_TypeID, nullptr)));
            entry->SetValue(value);
        }

        CMTCaptureParam* m_capture = nullptr;
        std::unique_ptr<CDynamicObject> m_object;
    };

    // Whether a nested object holds a value of that name, whatever its type.
    class CProbe : public Pellam::Serialization::IDeSerialize
    {
    public:
        explicit CProbe(std::vector<std::string> names) : m_names(std::move(names)) {}
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            for (const std::string& name : m_names)
            {
                double number = 0.0;
                char* text = nullptr;
                const bool found = stream.ReadDouble(name.c_str(), number) || stream.ReadString(name.c_str(), text);
                delete[] text;
                m_found.push_back(found);
            }
            return true;
        }

        std::vector<std::string> m_names;
        std::vector<bool> m_found;
    };

    std::vector<bool> ProbeRecord(const IReadDataStream& stream, const char* record, std::vector<std::string> names)
    {
        CProbe probe(std::move(names));
        if (!stream.ReadObject(record, probe))
            return {};
        return probe.m_found;
    }

    // The two back ends: memory, and XML printed to text and parsed back, as a preset travels.
    struct CBackEnd
    {
        const char* label;
        std::function<std::unique_ptr<IReadWriteDataStream>(const CNamedAttributes*)> make;
        std::function<std::unique_ptr<IReadWriteDataStream>(IReadWriteDataStream&, const CNamedAttributes*)> reopen;
    };

    const std::vector<CBackEnd> kBackEnds = {
        {"memory",
         [](const CNamedAttributes* context) {
             return std::unique_ptr<IReadWriteDataStream>(new Pellam::Serialization::CMemDataObject(context));
         },
         [](IReadWriteDataStream& written, const CNamedAttributes* context) {
             auto copy = std::make_unique<Pellam::Serialization::CMemDataObject>(context);
             *copy = dynamic_cast<Pellam::Serialization::CMemDataObject&>(written);
             return std::unique_ptr<IReadWriteDataStream>(copy.release());
         }},
        {"xml",
         [](const CNamedAttributes* context) {
             auto document = std::make_unique<Pellam::Serialization::CXmlDataObject>(
                 "State", Pellam::Serialization::CXmlBaseDataObject::AttributesLayout);
             document->SetContext(context);
             return std::unique_ptr<IReadWriteDataStream>(document.release());
         },
         [](IReadWriteDataStream& written, const CNamedAttributes* context) {
             char* text = nullptr;
             EXPECT_TRUE(dynamic_cast<Pellam::Serialization::CXmlDataObject&>(written).SaveToString(text));
             auto document = std::make_unique<Pellam::Serialization::CXmlDataObject>(
                 "State", Pellam::Serialization::CXmlBaseDataObject::AttributesLayout);
             EXPECT_TRUE(document->LoadFromString(text, -1));
             delete[] text;
             document->SetContext(context);
             return std::unique_ptr<IReadWriteDataStream>(document.release());
         }},
    };

    struct CRoundTripCase
    {
        const char* label;
        const char* context;
        // The target before reading.
        bool targetLocked;
        double targetPersistent;
        // What the record holds.
        bool lockedWritten;
        // The target after reading.
        double lockedAfter;
        bool valueRead;
    };

    TEST(ObjectMetadataTest, RecordRoundTripsAndHonoursThePolicy)
    {
        const std::vector<CRoundTripCase> cases = {
            {"undo: the lock travels", "Undo", true, 1.0, true, 0.0, true},
            {"preset: lock kept, locked target keeps its value", "Preset", true, 1.0, false, 1.0, false},
            {"preset: unlocked target reads its value", "Preset", false, 1.0, false, 0.0, true},
            {"a persistent flag read just now already counts", "Export", false, 0.0, true, 0.0, true},
        };
        for (const CBackEnd& backEnd : kBackEnds)
        {
            for (const CRoundTripCase& testCase : cases)
            {
                SCOPED_TRACE(std::string(backEnd.label) + ": " + testCase.label);
                const auto context = MakeContext(testCase.context);
                CModelParam source(0.25, false, "written");
                const auto written = backEnd.make(context.get());
                ASSERT_TRUE(Pellam::DataModel::SerializeObject(*written, "Gain", source.Object(), kPolicy));

                const auto stream = backEnd.reopen(*written, context.get());
                EXPECT_EQ(ProbeRecord(*stream, "Gain.meta", {"locked", "persistent", "label", "read_only"}),
                          (std::vector<bool>{testCase.lockedWritten, true, true, false}))
                    << "writable items only; \"locked\" as the lock context says";

                CModelParam target(0.9, testCase.targetLocked, "old", testCase.targetPersistent);
                ASSERT_TRUE(Pellam::DataModel::DeSerializeObject(*stream, "Gain", target.Object(), kPolicy));
                EXPECT_EQ(target.Label(), "written");
                EXPECT_EQ(target.Persistent(), 1.0);
                EXPECT_EQ(target.Locked(), testCase.lockedAfter);
                EXPECT_EQ(target.Value(), testCase.valueRead ? 0.25 : 0.9);
            }
        }
    }

    TEST(ObjectMetadataTest, WithoutPolicyEverythingWritableTravels)
    {
        const auto context = MakeContext("Preset");
        CModelParam source(0.25, false, "written");
        Pellam::Serialization::CMemDataObject stream(context.get());
        ASSERT_TRUE(Pellam::DataModel::SerializeObject(stream, "Gain", source.Object(), nullptr));
        EXPECT_EQ(ProbeRecord(stream, "Gain.meta", {"locked", "persistent", "label", "read_only"}),
                  (std::vector<bool>{true, true, true, false}));

        CModelParam target(0.9, true, "old");
        ASSERT_TRUE(Pellam::DataModel::DeSerializeObject(stream, "Gain", target.Object(), nullptr));
        EXPECT_EQ(target.Locked(), 0.0);
        EXPECT_EQ(target.Value(), 0.25);
    }

    // A not-persistent object still has its record written, but not its value.
    TEST(ObjectMetadataTest, SkippedObjectIsNoFailure)
    {
        const auto context = MakeContext("Undo");
        CModelParam source(0.25, false, "written", 0.0);
        Pellam::Serialization::CMemDataObject stream(context.get());
        EXPECT_TRUE(Pellam::DataModel::SerializeObject(stream, "Gain", source.Object(), kPolicy));
        EXPECT_TRUE(stream.HasAttribute("Gain.meta"));
        EXPECT_FALSE(stream.HasAttribute("Gain"));

        stream.WriteDouble("Gain", 0.75);
        CModelParam target(0.9, false, "old", 1.0);
        EXPECT_TRUE(Pellam::DataModel::DeSerializeObject(stream, "Gain", target.Object(), kPolicy));
        EXPECT_EQ(target.Persistent(), 0.0) << "the record is read first";
        EXPECT_EQ(target.Value(), 0.9) << "then the object is skipped";
    }

    TEST(ObjectMetadataTest, ReadOnlyEntriesAloneWriteNoRecord)
    {
        const auto context = MakeContext("Preset");
        for (const bool persistent : {true, false})
        {
            SCOPED_TRACE(persistent ? "persistent" : "not persistent");
            CMTSharedMetadata metadata;
            Pellam::DataModel::AddPersistentMetadata(metadata, persistent);
            Pellam::DataModel::AddReadOnlyMetadata(metadata);
            const CObjectInfo info("Object", "", &metadata);
            Pellam::Serialization::CMemDataObject stream(context.get());
            EXPECT_EQ(Pellam::DataModel::WriteObjectMetadata(stream, "Object", &info, kPolicy), persistent);
            EXPECT_FALSE(stream.HasAttribute("Object.meta"));
        }

        Pellam::Serialization::CMemDataObject stream(context.get());
        const CObjectInfo bare("Object", "", nullptr);
        EXPECT_TRUE(Pellam::DataModel::WriteObjectMetadata(stream, "Object", &bare, kPolicy));
        EXPECT_TRUE(Pellam::DataModel::WriteObjectMetadata(stream, "Object", nullptr, kPolicy));
        EXPECT_TRUE(Pellam::DataModel::ReadObjectMetadata(stream, "Object", &bare, kPolicy));
        EXPECT_FALSE(stream.HasAttribute("Object.meta"));
    }

    // A missing record: a complete stream resets every writable item through its reader (to its default), an
    // incremental one leaves them alone.
    TEST(ObjectMetadataTest, MissingRecord)
    {
        const auto context = MakeContext("Undo");
        struct CCase
        {
            const char* label;
            bool incremental;
        };
        for (const CCase& testCase : {CCase{"complete", false}, CCase{"incremental", true}})
        {
            SCOPED_TRACE(testCase.label);
            CModelParam target(0.9, true, "default");
            target.SetLocked(0.0);
            target.SetLabel("changed");
            Pellam::Serialization::CIncrementalMemDataObject stream(nullptr, testCase.incremental, context.get());
            EXPECT_TRUE(Pellam::DataModel::ReadObjectMetadata(stream, "Gain", &target.Info(), kPolicy));
            EXPECT_EQ(target.Locked(), testCase.incremental ? 0.0 : 1.0);
            EXPECT_EQ(target.Label(), testCase.incremental ? "changed" : "default");
        }
    }

    TEST(ObjectMetadataTest, ObjectsWithoutValueInterfacesFail)
    {
        CDynamicObject bare;
        Pellam::Serialization::CMemDataObject stream;
        EXPECT_FALSE(Pellam::DataModel::SerializeObject(stream, "Bare", bare, kPolicy));
        EXPECT_FALSE(Pellam::DataModel::DeSerializeObject(stream, "Bare", bare, kPolicy));

        // Without metadata the value alone travels.
        CMTCaptureParam* capture = new CMTCaptureParam();
        capture->GetWritableInfo().CopyFrom(CParamInfo(2, 0.0, 1.0, 0.0, "Gain"));
        capture->SetValue(0.5);
        std::unique_ptr<CDynamicObject> object(
            Pellam::DataModel::ExposeCaptureObject(CExposureContext(), static_cast<ICaptureParam*>(capture), true, 0));
        EXPECT_TRUE(Pellam::DataModel::SerializeObject(stream, "Gain", *object, kPolicy));
        EXPECT_TRUE(stream.HasAttribute("Gain"));
        EXPECT_FALSE(stream.HasAttribute("Gain.meta"));
    }

    // A group offering nothing but its members.
    class CTestGroup : public Pellam::DataModel::IObjectsGroup
    {
    public:
        void Disconnect() override {}
        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_event; }
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_event; }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_event; }
        bool IsCaptured() const override { return false; }
        void Capture() override {}
        void Release() override {}
        const Pellam::DataModel::IConstObjectInfo& GetInfo() const override { return m_info; }
        Pellam::DataModel::IObjectInfo& GetInfo() override { return m_info; }
        const Pellam::Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_members; }
        Pellam::Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_members; }
        bool AddObject(const char* name, Pellam::Runtime::IDynamicObject* object) override
        {
            return m_members.AddObject(name, object, 0);
        }
        void RemoveObject(const char* name) override { m_members.RemoveObject(name); }

    private:
        Pellam::Core::CEventProvider m_event;
        CObjectInfo m_info;
        Pellam::Runtime::CDynamicObjectsDictionary m_members;
    };

    struct CKinds
    {
        CKinds()
        {
            param = new CMTCaptureParam();
            param->GetWritableInfo().CopyFrom(CParamInfo(2, 0.0, 1.0, 0.5, "Param"));
            param->SetValue(0.9);
            text = new Pellam::DataModel::Objects::CMTCaptureString();
            text->GetWritableInfo().CopyFrom(CStringInfo("Text", "", "not empty"));
            text->SetValue("changed");
            property = new Pellam::DataModel::Objects::CMTCaptureCustomProperty();
            curve = new Pellam::DataModel::Objects::CMTCaptureCurve();
            const CExposureContext context;
            paramObject.reset(
                Pellam::DataModel::ExposeCaptureObject(context, static_cast<ICaptureParam*>(param), true, 0));
            constParamObject.reset(Pellam::DataModel::ExposeConstCaptureObject(
                context, static_cast<IConstCaptureParam*>(new CMTCaptureParam()), true, 0));
            textObject.reset(
                Pellam::DataModel::ExposeCaptureObject(context, static_cast<ICaptureString*>(text), true, 0));
            propertyObject.reset(Pellam::DataModel::ExposeCaptureObject(
                context, static_cast<Pellam::DataModel::ICaptureCustomProperty*>(property), true, 0));
            curveObject.reset(Pellam::DataModel::ExposeCaptureObject(
                context, static_cast<Pellam::DataModel::ICaptureCurve*>(curve), true, 0));
            groupObject.AddInterface(new Pellam::Core::TOwnership<Pellam::DataModel::IObjectsGroup>(&group, 0),
                                     TTypeInfo<Pellam::DataModel::IObjectsGroup>::s_TypeID);
            groupObject.AddInterface(new Pellam::Core::TOwnership<Pellam::DataModel::IConstObjectsGroup>(&group, 0),
                                     TTypeInfo<Pellam::DataModel::IConstObjectsGroup>::s_TypeID);
        }

        CMTCaptureParam* param;
        Pellam::DataModel::Objects::CMTCaptureString* text;
        Pellam::DataModel::Objects::CMTCaptureCustomProperty* property;
        Pellam::DataModel::Objects::CMTCaptureCurve* curve;
        std::unique_ptr<CDynamicObject> paramObject, constParamObject, textObject, propertyObject, curveObject;
        CTestGroup group;
        CDynamicObject groupObject;
        CDynamicObject bare;
    };

    TEST(ObjectMetadataTest, MetadataKindIsTheReadOnlyInterface)
    {
        CKinds kinds;
        using Pellam::DataModel::GetMetadataKindID;
        EXPECT_STREQ(GetMetadataKindID(*kinds.paramObject), TTypeInfo<IConstCaptureParam>::s_TypeID);
        EXPECT_STREQ(GetMetadataKindID(*kinds.constParamObject), TTypeInfo<IConstCaptureParam>::s_TypeID);
        EXPECT_STREQ(GetMetadataKindID(*kinds.textObject), TTypeInfo<IConstCaptureString>::s_TypeID);
        EXPECT_STREQ(GetMetadataKindID(*kinds.propertyObject),
                     TTypeInfo<Pellam::DataModel::IConstCaptureCustomProperty>::s_TypeID);
        EXPECT_STREQ(GetMetadataKindID(*kinds.curveObject), TTypeInfo<Pellam::DataModel::IConstCaptureCurve>::s_TypeID);
        EXPECT_STREQ(GetMetadataKindID(kinds.groupObject), TTypeInfo<Pellam::DataModel::IConstObjectsGroup>::s_TypeID);
        EXPECT_EQ(GetMetadataKindID(kinds.bare), nullptr);
    }

    TEST(ObjectMetadataTest, ResetToDefaults)
    {
        CKinds kinds;
        kinds.property->SetValue(Pellam::DataModel::Objects::CEmptyDynamicPropertyValue());
        using Pellam::DataModel::ResetToDefaults;
        EXPECT_TRUE(ResetToDefaults(*kinds.paramObject));
        EXPECT_EQ(kinds.param->GetValue(), 0.5);
        EXPECT_TRUE(ResetToDefaults(*kinds.textObject));
        EXPECT_STREQ(kinds.text->GetValue(), "") << "the empty text, not the description's default";
        EXPECT_TRUE(ResetToDefaults(*kinds.propertyObject));
        EXPECT_TRUE(kinds.property->GetValue().IsEqual(Pellam::DataModel::Objects::CEmptyDynamicPropertyValue()));
        EXPECT_FALSE(ResetToDefaults(*kinds.curveObject));
        EXPECT_FALSE(ResetToDefaults(*kinds.constParamObject)) << "read-only objects are left alone";
        EXPECT_FALSE(ResetToDefaults(kinds.bare));

        // A group resets its members.
        kinds.param->SetValue(0.9);
        kinds.text->SetValue("changed");
        kinds.group.AddObject("param", kinds.paramObject.get());
        kinds.group.AddObject("text", kinds.textObject.get());
        kinds.group.AddObject("curve", kinds.curveObject.get());
        EXPECT_TRUE(ResetToDefaults(kinds.groupObject));
        EXPECT_EQ(kinds.param->GetValue(), 0.5);
        EXPECT_STREQ(kinds.text->GetValue(), "");
    }
} // namespace ObjectMetadataTest
