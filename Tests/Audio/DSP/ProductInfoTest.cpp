/*
 * Checks how a product record stores, reports and copies its texts. MakeMixerRecord supplies a
 * fresh record without a short name, and the tests then read it back, change it or copy it.
 * Notifications are counted by a scoped counter on the record's event provider, created after the
 * setup so that only later changes count. The copy tests alter the source or the copy afterwards
 * to show that neither follows the other, and the metadata test compares live object counts before
 * and after a scope.
 */
#include "IOConfigurationTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProductInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace ProductInfoTest
{
    using IOConfigurationTestSupport::CScopedCounter;
    using IOConfigurationTestSupport::CTaggedMetadata;
    using IOConfigurationTestSupport::TagOf;
    using Pellam::DataModel::Objects::CProductInfo;
    using Pellam::DataModel::Objects::IConstProductInfo;

    // The notification cases compare against exactly these texts: setting "Maker" again is no
    // change, "Other" is one.
    CProductInfo MakeMixerRecord()
    {
        return CProductInfo("Maker", "Mixer", "3.32", "(c) Maker", "bands");
    }

    TEST(ProductInfoTest, ConstructorKeepsNullVersionAndCopyrightNull)
    {
        const CProductInfo record = MakeMixerRecord();
        EXPECT_STREQ(record.GetManufacturer(), "Maker");
        EXPECT_STREQ(record.GetName(), "Mixer");
        EXPECT_STREQ(record.GetVersion(), "3.32");
        EXPECT_STREQ(record.GetCopyright(), "(c) Maker");
        EXPECT_STREQ(record.GetDescription(), "bands");

        const CProductInfo bare(nullptr, "Mixer", nullptr, nullptr, nullptr);
        EXPECT_STREQ(bare.GetManufacturer(), "");
        EXPECT_EQ(bare.GetVersion(), nullptr);
        EXPECT_EQ(bare.GetCopyright(), nullptr);
        // Copies keep the difference between none and "".
        const CProductInfo copy(bare);
        EXPECT_EQ(copy.GetVersion(), nullptr);
        EXPECT_EQ(copy.GetCopyright(), nullptr);
        const CProductInfo empty("", "", "", "", "");
        // The temporary copy lives until the end of the statement, so the returned text can still
        // be compared here.
        EXPECT_STREQ(CProductInfo(empty).GetVersion(), "");
    }

    // Without a short name of its own the record answers with its name, and setting null returns
    // it to that state.
    TEST(ProductInfoTest, ShortNameFallsBackToTheName)
    {
        CProductInfo record = MakeMixerRecord();
        EXPECT_STREQ(record.GetShortName(), "Mixer");
        record.SetShortName("Mx");
        EXPECT_STREQ(record.GetShortName(), "Mx");
        record.SetShortName(nullptr);
        EXPECT_STREQ(record.GetShortName(), "Mixer");
    }

    TEST(ProductInfoTest, TextSettersNotifyOnChangeVersionAndCopyrightAlways)
    {
        const struct
        {
            const char* what;
            std::function<void(CProductInfo&)> change;
            int notifications;
        } cases[] = {
            {"same manufacturer", [](CProductInfo& r) { r.SetManufacturer("Maker"); }, 0},
            {"other manufacturer", [](CProductInfo& r) { r.SetManufacturer("Other"); }, 1},
            {"null short name on empty", [](CProductInfo& r) { r.SetShortName(nullptr); }, 0},
            {"short name", [](CProductInfo& r) { r.SetShortName("Mx"); }, 1},
            {"same version", [](CProductInfo& r) { r.SetVersion("3.32"); }, 1},
            {"same copyright", [](CProductInfo& r) { r.SetCopyright("(c) Maker"); }, 1},
            {"null version", [](CProductInfo& r) { r.SetVersion(nullptr); }, 1},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            CProductInfo record = MakeMixerRecord();
            // Each case starts from a new record with its own counter, so no count carries over
            // from the case before.
            CScopedCounter changes(record.GetEventProvider());
            c.change(record);
            EXPECT_EQ(changes.m_Count, c.notifications);
        }
        // The table counts the notification for a null version; this part checks that the null is
        // stored as well.
        CProductInfo record = MakeMixerRecord();
        record.SetVersion(nullptr);
        EXPECT_EQ(record.GetVersion(), nullptr);
    }

    TEST(ProductInfoTest, CopyFromNotifiesInItsStepsAndOnceMore)
    {
        const CProductInfo reference("Maker", "Delay", "2", "(c) Maker", "echo");
        {
            // Description, copyright, name, version and the last one; short name and manufacturer are equal.
            CProductInfo same("Maker", "Delay", "2", "(c) Maker", "echo");
            // The reference has no short name and answers "Delay" from its name. Giving this
            // record the same text makes the short names equal, which keeps that step silent.
            same.SetShortName("Delay");
            CScopedCounter changes(same.GetEventProvider());
            same.CopyFrom(reference);
            EXPECT_EQ(changes.m_Count, 5);
        }
        {
            CProductInfo blank("", "", "", "", "");
            // All texts differ now, so the short name and manufacturer steps notify too: 5 + 2 =
            // 7.
            CScopedCounter changes(blank.GetEventProvider());
            blank.CopyFrom(reference);
            EXPECT_EQ(changes.m_Count, 7);
            EXPECT_STREQ(blank.GetName(), "Delay");
            EXPECT_STREQ(blank.GetDescription(), "echo");
            EXPECT_STREQ(blank.GetVersion(), "2");
            EXPECT_STREQ(blank.GetManufacturer(), "Maker");
        }
    }

    // A copy takes over what the source's GetShortName answers, here "Mixer", as its own short
    // name. The fallback is thereby resolved at copy time and no longer follows the copy's name.
    TEST(ProductInfoTest, CopiesOfARecordWithoutShortNameKeepTheSourceName)
    {
        CProductInfo source = MakeMixerRecord();
        CProductInfo copy(source);
        // The cast selects the constructor that takes the interface instead of the copy
        // constructor.
        CProductInfo fromInterface(static_cast<const IConstProductInfo&>(source));
        CProductInfo assigned("", "", "", "", "");
        assigned = source;
        // The about box is assigned from a record built over the plug-in's interface, a module record here.
        const Pellam::Audio::DSP::CFilterProductInfo module("Maker", "Comb", "1", "(c)", "", 13, "");
        CProductInfo fromModule(module);
        // Renaming the source after the copies were made shows that they hold their own texts.
        source.SetName("Renamed");
        for (CProductInfo* record : {&copy, &fromInterface, &assigned})
        {
            EXPECT_STREQ(record->GetShortName(), "Mixer");
            EXPECT_STREQ(record->GetName(), "Mixer");
            // A copy that still fell back to its name would now answer "Other" as its short name.
            record->SetName("Other");
            EXPECT_STREQ(record->GetShortName(), "Mixer");
        }
        EXPECT_STREQ(fromModule.GetShortName(), "Comb");
        EXPECT_STREQ(fromModule.GetVersion(), "1");
    }

    TEST(ProductInfoTest, CopiesCloneTheMetadataAndSelfAssignmentKeepsEverything)
    {
        // Taken before the test makes any metadata, so objects alive elsewhere do not disturb the
        // comparison at the end.
        const int liveAtStart = CTaggedMetadata::LiveCount();
        {
            const CTaggedMetadata metadata(7);
            CProductInfo source = MakeMixerRecord();
            source.SetMetadata(&metadata);
            CProductInfo copy(source);
            EXPECT_EQ(TagOf(copy.GetMetadata()), 7);
            // Equal tags but different addresses: the copy holds a clone, not the source's object.
            EXPECT_NE(copy.GetMetadata(), source.GetMetadata());

            CProductInfo& alias = copy;
            // Source and target are one object here, so an assignment that released its texts or
            // metadata before reading them would lose them.
            copy = alias;
            EXPECT_STREQ(copy.GetVersion(), "3.32");
            EXPECT_STREQ(copy.GetCopyright(), "(c) Maker");
            EXPECT_STREQ(copy.GetName(), "Mixer");
            EXPECT_EQ(TagOf(copy.GetMetadata()), 7);
        }
        // The scope has destroyed the records and the local metadata, so a clone left behind by
        // copying or self-assignment would raise the count.
        EXPECT_EQ(CTaggedMetadata::LiveCount(), liveAtStart);
    }
} // namespace ProductInfoTest
