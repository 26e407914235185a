#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace CustomPropertyInfoTest
{
    using DescriptionTest::CLiveCounts;
    using DescriptionTest::CNumberPropertyValue;
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TagOf;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CCustomPropertyInfo;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::IConstCustomPropertyInfo;
    using CListener = DescriptionTest::TScopedListener<IEventProvider>;

    class CustomPropertyInfoTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_Values = CLiveCounts::Values(); }
        void TearDown() override { EXPECT_EQ(CLiveCounts::Values(), m_Values); }

        int m_Values = 0;
    };

    int NumberOf(const CCustomPropertyInfo& info)
    {
        const void* number = info.GetDefaultValue().GetInterface(CNumberPropertyValue::kClassID);
        return number != nullptr ? static_cast<const CNumberPropertyValue*>(number)->m_Number : -1;
    }

    TEST_F(CustomPropertyInfoTest, WithoutDefaultTheValueIsEmpty)
    {
        const CTestMetadata metadata(1);
        const CCustomPropertyInfo info("Slot", "Plug-in", &metadata);
        EXPECT_STREQ(info.GetName(), "Slot");
        EXPECT_EQ(TagOf(info.GetMetadata()), 1);
        EXPECT_TRUE(info.GetDefaultValue().IsEqual(CEmptyDynamicPropertyValue()));
        EXPECT_TRUE(CCustomPropertyInfo().GetDefaultValue().IsEqual(CEmptyDynamicPropertyValue()));
    }

    TEST_F(CustomPropertyInfoTest, SetDefaultValueHoldsAClone)
    {
        CCustomPropertyInfo info("P", "");
        CListener listener(info.GetEventProvider());
        auto value = std::make_unique<CNumberPropertyValue>(4);
        info.SetDefaultValue(*value);
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_NE(&info.GetDefaultValue(), value.get());
        value.reset();
        EXPECT_EQ(NumberOf(info), 4);

        info.SetDefaultValueSilent(CNumberPropertyValue(5));
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_EQ(NumberOf(info), 5);

        // Its own default handed back keeps an equal one.
        info.SetDefaultValue(info.GetDefaultValue());
        EXPECT_EQ(NumberOf(info), 5);
    }

    TEST_F(CustomPropertyInfoTest, CopiesHoldDistinctClones)
    {
        const CTestMetadata metadata(2);
        auto source = std::make_unique<CCustomPropertyInfo>("Source", "Text", &metadata);
        const CCustomPropertyInfo emptyCopy(*source);
        EXPECT_NE(&emptyCopy.GetDefaultValue(), &source->GetDefaultValue());
        EXPECT_TRUE(emptyCopy.GetDefaultValue().IsEqual(CEmptyDynamicPropertyValue()));

        source->SetDefaultValue(CNumberPropertyValue(6));
        const CCustomPropertyInfo copy(*source);
        const CCustomPropertyInfo fromInterface(static_cast<const IConstCustomPropertyInfo&>(*source));
        source.reset();
        for (const CCustomPropertyInfo* info : {&copy, &fromInterface})
        {
            EXPECT_STREQ(info->GetName(), "Source");
            EXPECT_STREQ(info->GetDescription(), "Text");
            EXPECT_EQ(TagOf(info->GetMetadata()), 2);
            EXPECT_EQ(NumberOf(*info), 6);
        }
    }

    TEST_F(CustomPropertyInfoTest, AssignmentCopiesEverythingAndNotifiesOnce)
    {
        const CTestMetadata metadata(3);
        CCustomPropertyInfo source("Source", "Text", &metadata);
        source.SetDefaultValue(CNumberPropertyValue(7));
        const struct
        {
            const char* what;
            std::function<void(CCustomPropertyInfo&)> operation;
        } cases[] = {
            {"assignment", [&](CCustomPropertyInfo& i) { i = source; }},
            {"interface assignment",
             [&](CCustomPropertyInfo& i) { i = static_cast<const IConstCustomPropertyInfo&>(source); }},
            {"CopyFrom",
             [&](CCustomPropertyInfo& i) { i.CopyFrom(static_cast<const IConstCustomPropertyInfo&>(source)); }},
        };
        for (const auto& c : cases)
        {
            CCustomPropertyInfo info("P", "");
            int seenNumber = 0;
            CListener listener(info.GetEventProvider(), [&] { seenNumber = NumberOf(info); });
            c.operation(info);
            EXPECT_EQ(listener.m_Count, 1) << c.what;
            EXPECT_EQ(seenNumber, 7) << c.what;
            EXPECT_STREQ(info.GetName(), "Source") << c.what;
            EXPECT_EQ(TagOf(info.GetMetadata()), 3) << c.what;
            EXPECT_NE(&info.GetDefaultValue(), &source.GetDefaultValue()) << c.what;
        }
    }

    TEST_F(CustomPropertyInfoTest, SelfAssignmentKeepsAnEqualDefault)
    {
        CCustomPropertyInfo info("P", "");
        info.SetDefaultValue(CNumberPropertyValue(8));
        info = info;
        EXPECT_EQ(NumberOf(info), 8);
        EXPECT_STREQ(info.GetName(), "P");
    }
} // namespace CustomPropertyInfoTest
