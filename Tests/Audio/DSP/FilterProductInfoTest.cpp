/*
 * Pins down how CFilterProductInfo stores its texts, number and metadata, when it raises its
 * change event, and what its copies share with their source. Most tests start from the record of
 * MakeCombFilterRecord, whose short name is empty. Notifications are counted by a CScopedCounter
 * attached to the record's event provider after construction, so what happened before does not
 * count. Metadata is followed through the tag and the live count of CTaggedMetadata.
 */
#include "IOConfigurationTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace FilterProductInfoTest
{
    using IOConfigurationTestSupport::CScopedCounter;
    using IOConfigurationTestSupport::CTaggedMetadata;
    using IOConfigurationTestSupport::TagOf;
    using Pellam::Audio::DSP::CFilterProductInfo;
    using Pellam::Audio::DSP::IConstFilterProductInfo;

    // The baseline for the "same" and "other" cases below: a case named "same" must repeat exactly
    // the value given here, so changing a field here means changing the table in
    // SettersNotifyOnlyWhenTheValueChanges too.
    CFilterProductInfo MakeCombFilterRecord()
    {
        return CFilterProductInfo("Maker", "Comb Filter", "1.0", "(c) Maker", "", 13, "");
    }

    TEST(FilterProductInfoTest, ConstructorStoresEveryFieldAndNullTextsAreEmpty)
    {
        const CFilterProductInfo record("Maker", "Zarvelo", "3.32", "(c) Maker", "Mixer", 14, "ZV");
        EXPECT_STREQ(record.GetManufacturer(), "Maker");
        EXPECT_STREQ(record.GetName(), "Zarvelo");
        EXPECT_STREQ(record.GetVersion(), "3.32");
        EXPECT_STREQ(record.GetCopyright(), "(c) Maker");
        EXPECT_STREQ(record.GetDescription(), "Mixer");
        EXPECT_EQ(record.GetNumber(), 14);
        EXPECT_STREQ(record.GetShortName(), "ZV");
        EXPECT_EQ(record.GetMetadata(), nullptr);

        // Null is accepted for each text and reads back as an empty string, so callers can use the
        // getters without a null check.
        const CFilterProductInfo empty(nullptr, nullptr, nullptr, nullptr, nullptr, 13, nullptr);
        for (const char* text : {empty.GetManufacturer(), empty.GetName(), empty.GetVersion(), empty.GetCopyright(),
                                 empty.GetDescription(), empty.GetShortName()})
        {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, "");
        }
    }

    TEST(FilterProductInfoTest, ShortNameFallsBackToTheName)
    {
        // The fallback is worked out at reading time: as long as the stored short name is empty,
        // GetShortName follows a rename from "Comb Filter" to "Comb".
        CFilterProductInfo record = MakeCombFilterRecord();
        EXPECT_STREQ(record.GetShortName(), "Comb Filter");
        record.SetName("Comb");
        EXPECT_STREQ(record.GetShortName(), "Comb");
        record.SetShortName("CF");
        EXPECT_STREQ(record.GetShortName(), "CF");
        // Null clears the stored short name, which brings the fallback back.
        record.SetShortName(nullptr);
        EXPECT_STREQ(record.GetShortName(), "Comb");
    }

    TEST(FilterProductInfoTest, SettersNotifyOnlyWhenTheValueChanges)
    {
        const struct
        {
            const char* what;
            std::function<void(CFilterProductInfo&)> change;
            int notifications;
        } cases[] = {
            {"same manufacturer", [](CFilterProductInfo& r) { r.SetManufacturer("Maker"); }, 0},
            {"other manufacturer", [](CFilterProductInfo& r) { r.SetManufacturer("Other"); }, 1},
            {"same version", [](CFilterProductInfo& r) { r.SetVersion("1.0"); }, 0},
            {"other version", [](CFilterProductInfo& r) { r.SetVersion("1.1"); }, 1},
            {"same copyright", [](CFilterProductInfo& r) { r.SetCopyright("(c) Maker"); }, 0},
            {"null copyright", [](CFilterProductInfo& r) { r.SetCopyright(nullptr); }, 1},
            {"empty short name again", [](CFilterProductInfo& r) { r.SetShortName(""); }, 0},
            {"null short name on empty", [](CFilterProductInfo& r) { r.SetShortName(nullptr); }, 0},
            {"case differs", [](CFilterProductInfo& r) { r.SetVersion("1.0 "); }, 1},
            {"same number", [](CFilterProductInfo& r) { r.SetNumber(13); }, 0},
            {"other number", [](CFilterProductInfo& r) { r.SetNumber(3); }, 1},
            // The object-info part's changes reach the same event.
            {"rename", [](CFilterProductInfo& r) { r.SetName("Comb"); }, 1},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            // A fresh record per case keeps one change from altering the starting values of the
            // next.
            CFilterProductInfo record = MakeCombFilterRecord();
            CScopedCounter changes(record.GetEventProvider());
            c.change(record);
            EXPECT_EQ(changes.m_Count, c.notifications);
        }
    }

    TEST(FilterProductInfoTest, CopyFromNotifiesPerChangedFieldPlusOnce)
    {
        // CopyFrom raises the event for the changed fields that notify and once more at its end,
        // whether or not anything changed. Listeners must therefore expect several events from one
        // copy.
        const CFilterProductInfo reference("Maker", "Delay", "2", "(c) Maker", "echo", 13, "Dly");
        {
            CFilterProductInfo same(reference);
            CScopedCounter changes(same.GetEventProvider());
            same.CopyFrom(reference);
            EXPECT_EQ(changes.m_Count, 1);
        }
        {
            CFilterProductInfo differing("Maker", "Delay", "2", "(c) Someone", "echo", 4, "Dly");
            CScopedCounter changes(differing.GetEventProvider());
            differing.CopyFrom(reference);
            EXPECT_EQ(changes.m_Count, 3);
            EXPECT_STREQ(differing.GetCopyright(), "(c) Maker");
            EXPECT_EQ(differing.GetNumber(), 13);
        }
        {
            // The description goes from blank to "echo" without an event of its own, as the count
            // below leaves no room for it.
            CFilterProductInfo blank;
            CScopedCounter changes(blank.GetEventProvider());
            blank.CopyFrom(reference);
            // Copyright, manufacturer, short name, version, number, then the final one; the name comes silently.
            EXPECT_EQ(changes.m_Count, 6);
            EXPECT_STREQ(blank.GetName(), "Delay");
            EXPECT_STREQ(blank.GetDescription(), "echo");
        }
    }

    TEST(FilterProductInfoTest, CopiesTakeTheSourceNameAsTheirShortName)
    {
        // The source stores no short name, so reading it gives the fallback "Comb Filter", and
        // that text is what ends up stored in the copies.
        const CFilterProductInfo source = MakeCombFilterRecord();
        CFilterProductInfo copy(source);
        // The cast picks the constructor that takes the interface, so copying is also covered
        // where the concrete type is unknown.
        CFilterProductInfo fromInterface(static_cast<const IConstFilterProductInfo&>(source));
        CFilterProductInfo assigned;
        assigned = source;
        for (CFilterProductInfo* record : {&copy, &fromInterface, &assigned})
        {
            EXPECT_STREQ(record->GetManufacturer(), "Maker");
            EXPECT_STREQ(record->GetVersion(), "1.0");
            EXPECT_STREQ(record->GetCopyright(), "(c) Maker");
            EXPECT_EQ(record->GetNumber(), 13);
            // The short name member now holds the name, so it survives a rename.
            record->SetName("Renamed");
            EXPECT_STREQ(record->GetShortName(), "Comb Filter");
        }
        // The renames above reached the copies alone; the source keeps its own name.
        EXPECT_STREQ(source.GetName(), "Comb Filter");
    }

    TEST(FilterProductInfoTest, CopyFromClonesTheMetadata)
    {
        // Compared as a difference from the start, so objects that are alive before the test do
        // not disturb the result. The inner scope ends the life of both records before the count
        // is taken again.
        const int liveAtStart = CTaggedMetadata::LiveCount();
        {
            const CTaggedMetadata metadata(11);
            CFilterProductInfo source = MakeCombFilterRecord();
            source.SetMetadata(&metadata);
            CFilterProductInfo copy(source);
            // Equal tags with different addresses show a clone: neither record depends on the
            // other's metadata object.
            EXPECT_EQ(TagOf(copy.GetMetadata()), 11);
            EXPECT_NE(copy.GetMetadata(), source.GetMetadata());
            // Copying a record onto itself must not lose the metadata, which would happen if the
            // old object were dropped before being cloned.
            copy.CopyFrom(static_cast<const IConstFilterProductInfo&>(copy));
            EXPECT_EQ(TagOf(copy.GetMetadata()), 11);
            EXPECT_STREQ(copy.GetShortName(), "Comb Filter");
        }
        EXPECT_EQ(CTaggedMetadata::LiveCount(), liveAtStart);
    }
} // namespace FilterProductInfoTest
