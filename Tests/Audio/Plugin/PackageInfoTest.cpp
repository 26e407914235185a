/*
 * Checks that CPackageInfo turns null texts into empty ones and that its copies own their texts.
 */
#include "Pellam/Audio/Plugin/CPackageInfo.h"

#include <gtest/gtest.h>

namespace PackageInfoTest
{
    using Pellam::Audio::Plugin::CPackageInfo;
    using Pellam::Audio::Plugin::IPackageInfo;

    TEST(PackageInfoTest, NullTextsAnswerEmptyAndCopyFromTakesTheSourceTexts)
    {
        CPackageInfo record(nullptr, nullptr, nullptr);
        // Reads through the interface, as a caller that knows only IPackageInfo would.
        const IPackageInfo& view = record;
        for (const char* text : {view.GetManufacturer(), view.GetPackageName(), view.GetPluginName()})
        {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, "");
        }

        const CPackageInfo source("Maker", "Mixer", "Stereo");
        record.CopyFrom(source);
        EXPECT_STREQ(record.GetManufacturer(), "Maker");
        EXPECT_STREQ(record.GetPackageName(), "Mixer");
        EXPECT_STREQ(record.GetPluginName(), "Stereo");

        // Copying onto itself keeps the texts.
        record.CopyFrom(record);
        EXPECT_STREQ(record.GetPluginName(), "Stereo");
        // A copy is independent of its source.
        CPackageInfo copy(record);
        // The source is a temporary that is gone after this statement, so record must hold texts
        // of its own. Its null package name replaces "Mixer" with an empty text, while copy still
        // answers "Maker".
        record.CopyFrom(CPackageInfo("Other", nullptr, "Mono"));
        EXPECT_STREQ(copy.GetManufacturer(), "Maker");
        EXPECT_STREQ(record.GetPackageName(), "");
        EXPECT_STREQ(record.GetPluginName(), "Mono");
    }
} // namespace PackageInfoTest
