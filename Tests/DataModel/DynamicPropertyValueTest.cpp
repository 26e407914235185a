#include "DescriptionTestSupport.h"
#include "Serialization/MemDataTestSupport.h"

#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace DynamicPropertyValueTest
{
    using DescriptionTest::CNumberPropertyValue;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::CMemDataObject;
    using Pellam::Serialization::CTypeSerializer;
    using Pellam::Serialization::TRuntimeDeSerializer;

    constexpr const char* kEmptyID = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
    constexpr const char* kInterfaceID = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

    TEST(DynamicPropertyValueTest, TypeRecordsAndTypeName)
    {
        EXPECT_STREQ(TTypeInfo<CEmptyDynamicPropertyValue>::GetInstance().GetName(), "CEmptyDynamicPropertyValue");
        EXPECT_STREQ(TTypeInfo<CEmptyDynamicPropertyValue>::GetInstance().GetTypeID(), kEmptyID);
        EXPECT_STREQ(TTypeInfo<IDynamicPropertyValue>::GetInstance().GetTypeID(), kInterfaceID);
        EXPECT_STREQ(CEmptyDynamicPropertyValue().GetTypeName(), kEmptyID);
    }

    TEST(DynamicPropertyValueTest, EmptyValueAnswersOnlyToItsClassID)
    {
        CEmptyDynamicPropertyValue value;
        const CEmptyDynamicPropertyValue& constValue = value;
        EXPECT_EQ(value.GetInterface(kEmptyID), static_cast<void*>(&value));
        EXPECT_EQ(constValue.GetInterface(kEmptyID), static_cast<const void*>(&value));
        for (const char* id :
             {static_cast<const char*>(nullptr), kInterfaceID, "", "{161949fe-1a10-44e5-80f6-0b946ca65f5b}"})
        {
            EXPECT_EQ(value.GetInterface(id), nullptr) << (id != nullptr ? id : "null");
            EXPECT_EQ(constValue.GetInterface(id), nullptr) << (id != nullptr ? id : "null");
        }
    }

    TEST(DynamicPropertyValueTest, EqualityIsByClass)
    {
        const CEmptyDynamicPropertyValue a;
        const CEmptyDynamicPropertyValue b;
        const CNumberPropertyValue number(1);
        EXPECT_TRUE(a.IsEqual(b));
        EXPECT_TRUE(a.IsEqual(a));
        EXPECT_FALSE(a.IsEqual(number));
        EXPECT_FALSE(number.IsEqual(a));
    }

    TEST(DynamicPropertyValueTest, CloneIsANewEmptyValue)
    {
        const CEmptyDynamicPropertyValue value;
        const std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), static_cast<const IDynamicPropertyValue*>(&value));
        EXPECT_NE(clone->GetInterface(kEmptyID), nullptr);
        EXPECT_TRUE(clone->IsEqual(value));
    }

    TEST(DynamicPropertyValueTest, RegistryCreatesAndDeletesOnlyForTheInterface)
    {
        auto* created = static_cast<IDynamicPropertyValue*>(Pellam::Runtime::CreateObject(kEmptyID, kInterfaceID));
        ASSERT_NE(created, nullptr);
        EXPECT_NE(created->GetInterface(kEmptyID), nullptr);
        delete created;

        EXPECT_EQ(Pellam::Runtime::CreateObject(kEmptyID, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}"), nullptr);
        EXPECT_EQ(Pellam::Runtime::CreateObject(kEmptyID, nullptr), nullptr);

        auto& factory =
            Pellam::Runtime::TObjectFactory<CEmptyDynamicPropertyValue, IDynamicPropertyValue>::GetInstance();
        IDynamicPropertyValue* value = new CEmptyDynamicPropertyValue();
        EXPECT_FALSE(factory.DeleteObject("{EC7456EE-AA8C-421c-B49E-3E5CA6519665}", value));
        EXPECT_TRUE(factory.DeleteObject(kInterfaceID, value));
        EXPECT_TRUE(factory.DeleteObject(kInterfaceID, nullptr));
    }

    TEST(DynamicPropertyValueTest, WritesAndReadsNothingOfItsOwn)
    {
        CEmptyDynamicPropertyValue value;
        MemDataTest::CRecordingStream own;
        EXPECT_TRUE(value.SerializeTo(own));
        EXPECT_EQ(own.GetText(), "{}");
        EXPECT_TRUE(value.DeSerializeFrom(CMemDataObject()));

        // As a member it is its type and an empty content object.
        MemDataTest::CRecordingStream member;
        EXPECT_TRUE(CTypeSerializer(&value).SerializeTo(member));
        const std::string contentName = Pellam::Serialization::BuildContentKey(kEmptyID).GetCString();
        EXPECT_EQ(member.m_Values.size(), 3u);
        EXPECT_EQ(member.m_Values["isNull"], "b:0");
        EXPECT_EQ(member.m_Values["type"], std::string("s:") + kEmptyID);
        EXPECT_EQ(member.m_Values[contentName], "o:{}");
    }

    // Stored as a member and read back over a slot that holds another class: a new empty value comes from the
    // registry, and the old object is left to its owner.
    TEST(DynamicPropertyValueTest, MemberRoundTripRecreatesThroughTheRegistry)
    {
        const CEmptyDynamicPropertyValue value;
        CMemDataObject stream;
        ASSERT_TRUE(stream.WriteObject("property", CTypeSerializer(&value)));

        const std::unique_ptr<IDynamicPropertyValue> previous(new CNumberPropertyValue(3));
        IDynamicPropertyValue* slot = previous.get();
        TRuntimeDeSerializer<IDynamicPropertyValue> reader(&slot);
        ASSERT_TRUE(stream.ReadObject("property", reader));
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot, previous.get());
        const std::unique_ptr<IDynamicPropertyValue> created(slot);
        EXPECT_TRUE(created->IsEqual(value));

        // Read again over the empty value: it is read in place.
        IDynamicPropertyValue* same = created.get();
        TRuntimeDeSerializer<IDynamicPropertyValue> again(&same);
        EXPECT_TRUE(stream.ReadObject("property", again));
        EXPECT_EQ(same, created.get());
    }
} // namespace DynamicPropertyValueTest
