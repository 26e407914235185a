/*
 * Pins the values a default-constructed plugin configuration starts with, so that a changed
 * default shows up as a failing test.
 */
#include "Pellam/Audio/DSP/CPluginCoreConfig.h"

#include <gtest/gtest.h>

namespace PluginCoreConfigTest
{
    using Pellam::Audio::Plugin::CPluginCoreConfig;

    TEST(PluginCoreConfigTest, NewRecordHoldsTheDefaults)
    {
        const CPluginCoreConfig config;
        EXPECT_EQ(config.core, nullptr);
        EXPECT_EQ(config.gui, nullptr);
        EXPECT_EQ(config.outputDataRefreshRate, 50.0);
        EXPECT_EQ(config.productInfo, nullptr);
        EXPECT_EQ(config.packageInfo, nullptr);
        EXPECT_EQ(config.modelFactoryHook, nullptr);

        const auto& s = config.settings;
        EXPECT_TRUE(s.saveStateEnabled);
        EXPECT_EQ(s.undoHistorySize, 128);
        EXPECT_TRUE(s.skinOptionsShown);
        EXPECT_EQ(s.defaultPresetMode, 2);
        // Both arrays are matched by position, so their order must agree. The message counts from
        // 1: numbers 1 to 4 are the flag members, 5 and 6 the two work-command settings. Only
        // flag2 starts as true.
        const bool flags[] = {
            s.flag1, s.flag2, s.flag3, s.flag4, s.customPropertiesOnWorkCommand, s.programChangeOnWorkCommand};
        const bool expected[] = {false, true, false, false, false, false};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], expected[i]) << "flag " << i + 1;
    }
} // namespace PluginCoreConfigTest
