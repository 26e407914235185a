#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CParamInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ObjectInfoTest
{
    using DescriptionTest::CLiveCounts;
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TagOf;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::CObjectInfo;
    using Pellam::DataModel::IConstObjectInfo;
    using Pellam::DataModel::IObjectInfo;
    using Pellam::DataModel::Objects::CParamInfo;
    using CListener = DescriptionTest::TScopedListener<IEventProvider>;

    class ObjectInfoTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_LiveAtStart = CLiveCounts::Metadata(); }
        // Every metadata set that a description cloned was deleted with it.
        void TearDown() override { EXPECT_EQ(CLiveCounts::Metadata(), m_LiveAtStart); }

        int m_LiveAtStart = 0;
    };

    TEST_F(ObjectInfoTest, NullTextsReadEmptyAndCompareEqual)
    {
        const CObjectInfo a(nullptr, nullptr, nullptr);
        const CObjectInfo b;
        EXPECT_STREQ(a.GetName(), "");
        EXPECT_STREQ(a.GetDescription(), "");
        EXPECT_EQ(a.GetMetadata(), nullptr);
        EXPECT_TRUE(a.IsEqual(b));
    }

    TEST_F(ObjectInfoTest, IsEqualComparesNameAndDescriptionButNotMetadata)
    {
        const CTestMetadata metadata(1);
        const CObjectInfo reference("Gain", "Output gain", &metadata);
        const CObjectInfo sameTexts("Gain", "Output gain");
        const CObjectInfo otherName("gain", "Output gain");
        const CObjectInfo otherDescription("Gain", "");
        EXPECT_TRUE(reference.IsEqual(sameTexts));
        EXPECT_FALSE(reference.IsEqual(otherName));
        EXPECT_FALSE(reference.IsEqual(otherDescription));
    }

    TEST_F(ObjectInfoTest, ConstructionHoldsAClonedMetadataSet)
    {
        CTestMetadata* metadata = new CTestMetadata(7);
        CObjectInfo info("Name", "Text", metadata);
        delete metadata;
        ASSERT_NE(info.GetMetadata(), nullptr);
        EXPECT_EQ(TagOf(info.GetMetadata()), 7);
    }

    // Each writable operation notifies exactly once, whether or not it changes anything.
    TEST_F(ObjectInfoTest, EveryOperationNotifiesOnceEvenWithoutChange)
    {
        const CTestMetadata metadata(3);
        const CObjectInfo source("Name", "Text", &metadata);
        const struct
        {
            const char* what;
            std::function<void(CObjectInfo&)> operation;
        } cases[] = {
            {"SetName same", [](CObjectInfo& i) { i.SetName("Name"); }},
            {"SetName other", [](CObjectInfo& i) { i.SetName("Other"); }},
            {"SetName null", [](CObjectInfo& i) { i.SetName(nullptr); }},
            {"SetDescription", [](CObjectInfo& i) { i.SetDescription("Text"); }},
            {"SetMetadata", [&](CObjectInfo& i) { i.SetMetadata(&metadata); }},
            {"SetMetadata null", [](CObjectInfo& i) { i.SetMetadata(nullptr); }},
            {"CopyFrom", [&](CObjectInfo& i) { i.CopyFrom(source); }},
            {"CopyFrom self", [](CObjectInfo& i) { i.CopyFrom(i); }},
            {"CopyNameAndDescription", [&](CObjectInfo& i) { i.CopyNameAndDescription(source); }},
            {"Assign", [&](CObjectInfo& i) { i.Assign(source); }},
            {"SetMetadataPointer", [](CObjectInfo& i) { i.SetMetadataPointer(new CTestMetadata(4), true); }},
        };
        for (const auto& c : cases)
        {
            CObjectInfo info("Name", "Text", &metadata);
            CListener listener(info.GetEventProvider());
            c.operation(info);
            EXPECT_EQ(listener.m_Count, 1) << c.what;
        }
    }

    TEST_F(ObjectInfoTest, SilentTwinsNotifyNothing)
    {
        const CTestMetadata metadata(5);
        const CObjectInfo source("Source", "Source text", &metadata);
        CObjectInfo info("Name", "Text");
        CListener listener(info.GetEventProvider());

        info.CopyFromSilent(source);
        EXPECT_STREQ(info.GetName(), "Source");
        EXPECT_EQ(TagOf(info.GetMetadata()), 5);
        info.CopyNameAndDescriptionSilent(CObjectInfo("Plain", "Plain text"));
        EXPECT_STREQ(info.GetDescription(), "Plain text");
        EXPECT_EQ(TagOf(info.GetMetadata()), 5);
        info.SetMetadataSilent(nullptr);
        EXPECT_EQ(info.GetMetadata(), nullptr);
        info.SetMetadataPointerSilent(new CTestMetadata(6), true);
        EXPECT_EQ(TagOf(info.GetMetadata()), 6);
        EXPECT_EQ(listener.m_Count, 0);
    }

    TEST_F(ObjectInfoTest, ListenerSeesTheChangeAlreadyMade)
    {
        CObjectInfo info("Old", "");
        std::string seen;
        CListener listener(info.GetEventProvider(), [&] { seen = info.GetName(); });
        info.SetName("New");
        EXPECT_EQ(seen, "New");
    }

    TEST_F(ObjectInfoTest, SetMetadataNullDeletesTheOwnedSet)
    {
        const CTestMetadata metadata(1);
        CObjectInfo info("Name", "", &metadata);
        const int live = CLiveCounts::Metadata();
        info.SetMetadata(nullptr);
        EXPECT_EQ(info.GetMetadata(), nullptr);
        EXPECT_EQ(CLiveCounts::Metadata(), live - 1);
    }

    TEST_F(ObjectInfoTest, SetMetadataHoldsAnIndependentClone)
    {
        CTestMetadata* metadata = new CTestMetadata(2);
        CObjectInfo info;
        info.SetMetadata(metadata);
        EXPECT_NE(info.GetMetadata(), metadata);
        delete metadata;
        EXPECT_EQ(TagOf(info.GetMetadata()), 2);
    }

    TEST_F(ObjectInfoTest, SetMetadataPointerBorrowedOutlivesTheInfo)
    {
        CTestMetadata borrowed(8);
        {
            CObjectInfo info;
            info.SetMetadataPointer(&borrowed, false);
            EXPECT_EQ(info.GetMetadata(), &borrowed);
        }
        EXPECT_EQ(borrowed.m_Tag, 8);
    }

    TEST_F(ObjectInfoTest, SetMetadataPointerOwnedIsDeletedWithTheInfo)
    {
        const int live = CLiveCounts::Metadata();
        {
            CObjectInfo info;
            info.SetMetadataPointer(new CTestMetadata(9), true);
            EXPECT_EQ(CLiveCounts::Metadata(), live + 1);
        }
        EXPECT_EQ(CLiveCounts::Metadata(), live);
    }

    TEST_F(ObjectInfoTest, SetMetadataPointerWithTheHeldPointerKeepsIt)
    {
        CObjectInfo info;
        CTestMetadata* metadata = new CTestMetadata(10);
        info.SetMetadataPointer(metadata, true);
        info.SetMetadataPointer(metadata, true);
        EXPECT_EQ(info.GetMetadata(), metadata);
        EXPECT_EQ(metadata->m_Tag, 10);
    }

    TEST_F(ObjectInfoTest, ReplacingAnOwnedPointerDeletesTheOldOne)
    {
        CObjectInfo info;
        const int live = CLiveCounts::Metadata();
        info.SetMetadataPointer(new CTestMetadata(11), true);
        info.SetMetadataPointer(new CTestMetadata(12), true);
        EXPECT_EQ(CLiveCounts::Metadata(), live + 1);
        EXPECT_EQ(TagOf(info.GetMetadata()), 12);
    }

    TEST_F(ObjectInfoTest, CopiesAreIndependentAndFireTheirOwnEvent)
    {
        CTestMetadata* metadata = new CTestMetadata(13);
        auto* source = new CObjectInfo("Source", "Text", metadata);
        delete metadata;
        DescriptionTest::CCountingListener sourceListener;
        source->GetEventProvider().AddListener(sourceListener);

        CObjectInfo copy(*source);
        CObjectInfo fromInterface(static_cast<const IConstObjectInfo&>(*source));
        CListener copyListener(copy.GetEventProvider());
        copy.SetName("Copy");
        fromInterface.SetName("Other");
        EXPECT_EQ(sourceListener.m_Count, 0);
        EXPECT_EQ(copyListener.m_Count, 1);
        EXPECT_STREQ(source->GetName(), "Source");

        EXPECT_NE(copy.GetMetadata(), source->GetMetadata());
        EXPECT_NE(fromInterface.GetMetadata(), source->GetMetadata());
        source->GetEventProvider().RemoveListener(sourceListener);
        delete source;
        EXPECT_EQ(TagOf(copy.GetMetadata()), 13);
        EXPECT_EQ(TagOf(fromInterface.GetMetadata()), 13);
    }

    TEST_F(ObjectInfoTest, CopyFromTakesTextsAndAMetadataClone)
    {
        const CTestMetadata metadata(14);
        const CObjectInfo source("Source", "Source text", &metadata);
        CObjectInfo info("Name", "Text");
        info.CopyFrom(source);
        EXPECT_STREQ(info.GetName(), "Source");
        EXPECT_STREQ(info.GetDescription(), "Source text");
        EXPECT_EQ(TagOf(info.GetMetadata()), 14);
        EXPECT_NE(info.GetMetadata(), source.GetMetadata());

        // A source without metadata leaves none.
        info.CopyFrom(CObjectInfo("Bare", ""));
        EXPECT_EQ(info.GetMetadata(), nullptr);
    }

    TEST_F(ObjectInfoTest, CopyFromItselfKeepsEverything)
    {
        const CTestMetadata metadata(15);
        CObjectInfo info("Name", "Text", &metadata);
        info.CopyFrom(info);
        info.CopyNameAndDescription(info);
        EXPECT_STREQ(info.GetName(), "Name");
        EXPECT_STREQ(info.GetDescription(), "Text");
        EXPECT_EQ(TagOf(info.GetMetadata()), 15);
    }

    TEST_F(ObjectInfoTest, CopyNameAndDescriptionKeepsMetadata)
    {
        const CTestMetadata metadata(16);
        CObjectInfo info("Name", "Text", &metadata);
        info.CopyNameAndDescription(CObjectInfo("Other", "Other text"));
        EXPECT_STREQ(info.GetName(), "Other");
        EXPECT_EQ(TagOf(info.GetMetadata()), 16);
    }

    // Assign copies only the object-info part, also between richer descriptions.
    TEST_F(ObjectInfoTest, AssignOnParameterDescriptionsCopiesOnlyTheObjectInfoPart)
    {
        const CParamInfo source(1, 0.0, 10.0, 5.0, "Source", "dB", "Source text");
        CParamInfo target(2, -1.0, 1.0, 0.0, "Target", "%", "Target text");
        CListener listener(target.GetEventProvider());
        IObjectInfo& result = static_cast<IObjectInfo&>(target).Assign(source);
        EXPECT_EQ(&result, static_cast<IObjectInfo*>(&target));
        EXPECT_STREQ(target.GetName(), "Source");
        EXPECT_STREQ(target.GetDescription(), "Source text");
        EXPECT_EQ(target.GetType(), 2);
        EXPECT_EQ(target.GetMax(), 1.0);
        EXPECT_STREQ(target.GetUnit(), "%");
        EXPECT_EQ(listener.m_Count, 1);
    }

    TEST_F(ObjectInfoTest, CopyAssignmentIsCopyFrom)
    {
        const CTestMetadata metadata(17);
        const CObjectInfo source("Source", "Text", &metadata);
        CObjectInfo info;
        CListener listener(info.GetEventProvider());
        info = source;
        EXPECT_TRUE(info.IsEqual(source));
        EXPECT_EQ(TagOf(info.GetMetadata()), 17);
        EXPECT_EQ(listener.m_Count, 1);
    }
} // namespace ObjectInfoTest
