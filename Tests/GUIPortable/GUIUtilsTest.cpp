/*
 * Checks the GUI helper functions against the fake system side: message boxes, size and visibility
 * by native handle, mouse position, a system colour and a rectangle's position. The tests set up
 * fake records, call a helper and compare its answer or the alerts it left behind. Since those
 * records are shared by all tests, the fixture resets them around each one.
 */
#include "Fixtures/FakeSystemSide.h"
#include "Fixtures/TestObjects.h"

#include "Pellam/GUI/GUIUtils.h"

#include <gtest/gtest.h>

namespace GUIUtilsTest
{
    using namespace Pellam;
    using namespace Pellam::Tests;
    using Core::C2DRectangle;
    using Core::C2DSize;

    class GUIUtilsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { FakeSystemSide::Reset(); }
        // Runs after the test body's local widgets and windows are gone, so records that still
        // point at them are dropped before the next test.
        void TearDown() override { FakeSystemSide::Reset(); }
    };

    TEST_F(GUIUtilsTest, MessagesCarryTheirStyleAndEmptyTextsForNull)
    {
        // The second argument ends up as the informative text and the third as the message text.
        GUI::GUIUtils::ShowInformationMessage(nullptr, "Saved.", "Preset");
        GUI::GUIUtils::ShowWarningMessage(nullptr, nullptr, "Careful");
        GUI::GUIUtils::ShowErrorMessage(nullptr, nullptr, nullptr);
        const auto& alerts = FakeSystemSide::Alerts();
        // Stops the test on a wrong count, as the indexing below would otherwise read past the
        // end.
        ASSERT_EQ(alerts.size(), 3u);
        EXPECT_EQ(alerts[0].m_Style, 1);
        EXPECT_EQ(alerts[0].m_InformativeText, "Saved.");
        EXPECT_EQ(alerts[0].m_MessageText, "Preset");
        EXPECT_EQ(alerts[1].m_Style, 0);
        EXPECT_EQ(alerts[1].m_InformativeText, "");
        EXPECT_EQ(alerts[2].m_Style, 2);
        EXPECT_EQ(alerts[2].m_MessageText, "");
    }

    TEST_F(GUIUtilsTest, AFrameworkObjectAnswersForItsNativeHandle)
    {
        FakeSystemSide::CFakeWindow* native = FakeSystemSide::MakeWindow(C2DRectangle(0, 0, 200, 122));
        FakeSystemSide::CFakeView* view = FakeSystemSide::MakeView(C2DRectangle(0, 0, 10, 10), native->m_Content);
        // Not bound: the native answers.
        EXPECT_EQ(GUI::GUIUtils::GetWindowSize(FakeSystemSide::Handle(view)), C2DSize(10, 10));
        EXPECT_FALSE(GUI::GUIUtils::IsWindowVisible(FakeSystemSide::Handle(native)));
        native->m_Visible = true;
        EXPECT_TRUE(GUI::GUIUtils::IsWindowVisible(FakeSystemSide::Handle(native)));

        // Bound: the framework objects answer, even where they disagree with the native ones.
        struct CShrunkWidget : TestObjects::CTestWidget
        {
            // The view's frame stays 10 by 10, so an answer of 3 by 4 can only come from the
            // widget.
            Core::C2DSize GetSize() const override { return C2DSize(3, 4); }
        } widget;
        widget.Attach(view);
        EXPECT_EQ(GUI::GUIUtils::GetWindowSize(FakeSystemSide::Handle(view)), C2DSize(3, 4));
        struct CHiddenWindow : TestObjects::CTestWindow
        {
            // The native window was made visible above, so a false answer shows that the framework
            // window was asked.
            bool IsShown() const override { return false; }
        } window;
        window.Attach(native);
        EXPECT_FALSE(GUI::GUIUtils::IsWindowVisible(FakeSystemSide::Handle(native)));

        // Nothing known: zeros.
        EXPECT_EQ(GUI::GUIUtils::GetWindowSize(nullptr), C2DSize());
        EXPECT_FALSE(GUI::GUIUtils::IsWindowVisible(nullptr));
    }

    TEST_F(GUIUtilsTest, MouseColoursAndRectangles)
    {
        FakeSystemSide::MousePosition() = Core::C2DPoint(100, 899);
        EXPECT_EQ(GUI::GUIUtils::GetMousePosition(nullptr), Core::C2DPoint(100, 899));
        EXPECT_EQ(GUI::GUIUtils::GetSystemColor(2), Core::CColor(30, 30, 30));
        EXPECT_EQ(GUI::GUIUtils::GetRectPosition(C2DRectangle(5, -6, 7, 8)), Core::C2DPoint(5, -6));
    }
} // namespace GUIUtilsTest
