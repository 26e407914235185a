#include "Pellam/GUI/OSXRuntime/OSXHostProcess.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/CoreServices/Processes.h"

#include <gtest/gtest.h>

#include <limits>

namespace OSXHostProcessTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace CoreServices = Pellam::Platform::CoreServices;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;

    // Puts the process settings back as the test found them.
    class OSXHostProcess : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            CoreServices::SetProcessFlavorSetting(m_Flavor);
            AppKit::NSAppKitVersionNumber = m_Version;
            OSXGUIUtils::Testing::ForgetProcessFlavor();
        }

        const int m_Flavor = CoreServices::GetProcessFlavorSetting();
        const double m_Version = AppKit::NSAppKitVersionNumber;
    };

    TEST_F(OSXHostProcess, TheHostsFlavorGivesItsApplicationType)
    {
        struct CCase
        {
            int m_Flavor;
            int m_Type;
        };
        for (const CCase entry : {CCase{3, 2}, CCase{2, 1}, CCase{7, 0}, CCase{-1, 0}})
        {
            SCOPED_TRACE(entry.m_Flavor);
            CoreServices::SetProcessFlavorSetting(entry.m_Flavor);
            OSXGUIUtils::Testing::ForgetProcessFlavor();
            EXPECT_EQ(OSXGUIUtils::GetHostApplicationType(), entry.m_Type);
            EXPECT_EQ(OSXGUIUtils::GetProcessFlavor(), entry.m_Flavor);
        }
        // An unreadable flavor is read again at the next call; a flavor read is kept.
        CoreServices::SetProcessFlavorSetting(2);
        EXPECT_EQ(OSXGUIUtils::GetHostApplicationType(), 1);
        CoreServices::SetProcessFlavorSetting(3);
        EXPECT_EQ(OSXGUIUtils::GetHostApplicationType(), 1);
    }

    TEST_F(OSXHostProcess, TheSystemVersionIndexChangesAtEachThreshold)
    {
        struct CCase
        {
            double m_Version;
            int m_Index;
        };
        const CCase cases[] = {
            {0.0, 0},
            {823.9, 0},
            {824.0, 1},
            {948.9, 1},
            {949.0, 2},
            {1037.9, 2},
            {1038.0, 3},
            {1137.9, 3},
            {1138.0, 4},
            {1186.9, 4},
            {1187.0, 5},
            {1264.9, 5},
            {1265.0, 6},
            {1342.9, 6},
            {1343.0, 7},
            {1388.9, 7},
            {1389.0, 8},
            {2000.0, 8},
            {std::numeric_limits<double>::quiet_NaN(), 0},
        };
        for (const CCase& entry : cases)
        {
            SCOPED_TRACE(entry.m_Version);
            AppKit::NSAppKitVersionNumber = entry.m_Version;
            EXPECT_EQ(OSXGUIUtils::GetSystemVersionIndex(), entry.m_Index);
        }
    }

    TEST_F(OSXHostProcess, LoadingCocoaMakesOneApplicationObject)
    {
        EXPECT_TRUE(OSXGUIUtils::LoadCocoa());
        AppKit::NSApplication* application = AppKit::NSApp;
        ASSERT_NE(application, nullptr);
        EXPECT_TRUE(OSXGUIUtils::LoadCocoa());
        EXPECT_EQ(AppKit::NSApp, application);
        EXPECT_EQ(OSXGUIUtils::GetSharedApplication(), application);
        EXPECT_TRUE(application->isKindOfClass(AppKit::NSApplication::ClassObject()));
    }
} // namespace OSXHostProcessTest
