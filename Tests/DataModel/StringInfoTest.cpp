#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CStringInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace StringInfoTest
{
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TagOf;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CStringInfo;
    using Pellam::DataModel::Objects::IConstStringInfo;
    using Pellam::DataModel::Objects::IStringInfo;
    using CListener = DescriptionTest::TScopedListener<IEventProvider>;

    TEST(StringInfoTest, ConstructionAndNullTexts)
    {
        const CStringInfo info("Path", "File path", "/tmp");
        EXPECT_STREQ(info.GetName(), "Path");
        EXPECT_STREQ(info.GetDescription(), "File path");
        EXPECT_STREQ(info.GetDefaultValue(), "/tmp");
        EXPECT_EQ(info.GetMetadata(), nullptr);

        const CStringInfo empty;
        EXPECT_STREQ(empty.GetName(), "");
        EXPECT_STREQ(empty.GetDescription(), "");
        EXPECT_STREQ(empty.GetDefaultValue(), "");
        EXPECT_STREQ(CStringInfo("A", "B", nullptr).GetDefaultValue(), "");
    }

    TEST(StringInfoTest, SetDefaultValueNotifiesEveryTime)
    {
        CStringInfo info("S", "", "text");
        CListener listener(info.GetEventProvider());
        info.SetDefaultValue("other");
        info.SetDefaultValue("other");
        EXPECT_EQ(listener.m_Count, 2);
        EXPECT_STREQ(info.GetDefaultValue(), "other");

        info.SetDefaultValue(nullptr);
        EXPECT_EQ(listener.m_Count, 3);
        EXPECT_STREQ(info.GetDefaultValue(), "");
    }

    TEST(StringInfoTest, DefaultTextIsAnOwnedCopy)
    {
        std::string text = "first";
        CStringInfo info("S", "", text.c_str());
        text = "changed";
        EXPECT_STREQ(info.GetDefaultValue(), "first");
        info.SetDefaultValue(info.GetDefaultValue());
        EXPECT_STREQ(info.GetDefaultValue(), "first");
    }

    // The object-info part and the default text are announced separately; the second notification sees the
    // whole copy.
    TEST(StringInfoTest, CopyFromNotifiesTwice)
    {
        const CTestMetadata metadata(1);
        CStringInfo source("Source", "Text", "value");
        source.SetMetadata(&metadata);
        CStringInfo info("S", "", "old");
        std::vector<std::string> seen;
        CListener listener(info.GetEventProvider(), [&] { seen.push_back(info.GetDefaultValue()); });
        info.CopyFrom(static_cast<const IConstStringInfo&>(source));
        EXPECT_EQ(listener.m_Count, 2);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], "value");
        EXPECT_STREQ(info.GetName(), "Source");
        EXPECT_STREQ(info.GetDescription(), "Text");
        EXPECT_EQ(TagOf(info.GetMetadata()), 1);

        listener.m_Count = 0;
        info = source;
        info = static_cast<const IConstStringInfo&>(source);
        EXPECT_EQ(listener.m_Count, 4);
    }

    TEST(StringInfoTest, CopyConstructorsNotifyNothingAndCloneMetadata)
    {
        const CTestMetadata metadata(2);
        auto source = std::make_unique<CStringInfo>("Source", "Text", "value");
        source->SetMetadata(&metadata);
        DescriptionTest::CCountingListener listener;
        source->GetEventProvider().AddListener(listener);
        const CStringInfo copy(*source);
        const CStringInfo fromInterface(static_cast<const IConstStringInfo&>(*source));
        EXPECT_EQ(listener.m_Count, 0);
        EXPECT_NE(copy.GetMetadata(), source->GetMetadata());
        EXPECT_NE(fromInterface.GetMetadata(), source->GetMetadata());

        source->GetEventProvider().RemoveListener(listener);
        source.reset();
        for (const CStringInfo* info : {&copy, &fromInterface})
        {
            EXPECT_STREQ(info->GetName(), "Source");
            EXPECT_STREQ(info->GetDefaultValue(), "value");
            EXPECT_EQ(TagOf(info->GetMetadata()), 2);
        }
    }

    TEST(StringInfoTest, CopiesAreIndependent)
    {
        CStringInfo source("Source", "", "value");
        CStringInfo copy(source);
        CListener sourceListener(source.GetEventProvider());
        copy.SetDefaultValue("copy");
        copy.SetName("Copy");
        EXPECT_STREQ(source.GetDefaultValue(), "value");
        EXPECT_STREQ(source.GetName(), "Source");
        EXPECT_EQ(sourceListener.m_Count, 0);
    }

    TEST(StringInfoTest, CopyFromItselfKeepsEverything)
    {
        CStringInfo info("Name", "Text", "value");
        static_cast<IStringInfo&>(info).CopyFrom(static_cast<const IConstStringInfo&>(info));
        EXPECT_STREQ(info.GetName(), "Name");
        EXPECT_STREQ(info.GetDescription(), "Text");
        EXPECT_STREQ(info.GetDefaultValue(), "value");
    }

    // Lists build their elements without arguments and fill them by assignment.
    TEST(StringInfoTest, ElementsFilledByAssignment)
    {
        std::vector<CStringInfo> list(2);
        list[0] = CStringInfo("First", "", "1");
        list[1] = static_cast<const IConstStringInfo&>(list[0]);
        EXPECT_STREQ(list[1].GetName(), "First");
        EXPECT_STREQ(list[1].GetDefaultValue(), "1");
    }
} // namespace StringInfoTest
