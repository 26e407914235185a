// The skin widget in a window of the windowing stand-in: widgets placed by their layout cells, the skin's window
// opacity, the background's right click, activation through the native view, and the built-in objects.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/GUI/CustomWidgets/CCustomWidgetConnect.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <cmath>

namespace SkinWidgetTest
{
    using namespace SkinUIFixture;

    struct CCounting : Core::ICommand
    {
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    class SkinWidgetTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
        }
        void TearDown() override
        {
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }
        void Show()
        {
            ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
            Testing::ProcessEvents();
        }

        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    TEST_F(SkinWidgetTest, WidgetsArePlacedByTheirCellsAtTheSkinsScale)
    {
        const char* const skin = R"(<SKIN background_color="#0000FF">
  <ROW>
    <BOX color="#FF0000" width="20" height="10"/>
    <COLUMN>
      <BOX color="#00FF00" width="30" height="10"/>
      <BOX color="#FFFF00" width="10" height="5"/>
    </COLUMN>
  </ROW>
</SKIN>)";
        for (const double scale : {1.0, 2.0})
        {
            SCOPED_TRACE(scale);
            ASSERT_TRUE(m_Skin->LoadFromString(skin, scale)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            Show();
            EXPECT_TRUE(m_Skin->IsLoaded());
            const int s = static_cast<int>(scale);
            EXPECT_EQ(m_Skin->GetSize(), C2DSize(50 * s, 15 * s)) << "the root sizes itself from its content";
            // The row centres its children vertically, the column horizontally (the default alignments).
            EXPECT_EQ(PixelAt(1 * s, 5 * s), 0xFF0000u);
            EXPECT_EQ(PixelAt(19 * s, 11 * s), 0xFF0000u);
            EXPECT_EQ(PixelAt(1 * s, 1 * s), 0x0000FFu) << "the background above the shorter box";
            EXPECT_EQ(PixelAt(21 * s, 1 * s), 0x00FF00u);
            EXPECT_EQ(PixelAt(49 * s, 9 * s), 0x00FF00u);
            EXPECT_EQ(PixelAt(31 * s, 11 * s), 0xFFFF00u);
            EXPECT_EQ(PixelAt(39 * s, 14 * s), 0xFFFF00u);
            EXPECT_EQ(PixelAt(22 * s, 12 * s), 0x0000FFu) << "the background beside the small box";
            m_Skin->DestroySystemObject();
            EXPECT_FALSE(m_Skin->IsLoaded());
            m_Skin->Unload();
        }
    }

    TEST_F(SkinWidgetTest, AGivenSizeWinsOverTheContent)
    {
        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN width="120" height="40"><BOX width="20" height="10"/></SKIN>)",
                                           1.0));
        Show();
        EXPECT_EQ(m_Skin->GetSize(), C2DSize(120, 40));
    }

    TEST_F(SkinWidgetTest, ActivationFollowsTheNativeView)
    {
        int loadedChanges = 0;
        struct CCount : Core::ICommand
        {
            explicit CCount(int& n) : m_N(n) {}
            void Execute() override { ++m_N; }
            int& m_N;
        } counter(loadedChanges);
        m_Skin->GetLoadedChangedEvent().AddListener(counter);

        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN><BOX width="20" height="10"/></SKIN>)", 1.0));
        EXPECT_FALSE(m_Skin->IsLoaded()) << "built, inactive: no native view yet";
        EXPECT_EQ(m_Skin->GetSkinData().GetOpenList().GetPendingCount(), 1) << "the root's host waits for the view";
        Show();
        EXPECT_TRUE(m_Skin->IsLoaded());
        EXPECT_EQ(m_Skin->GetSkinData().GetOpenList().GetPendingCount(), 0);
        EXPECT_EQ(loadedChanges, 1);

        m_Skin->DestroySystemObject();
        EXPECT_FALSE(m_Skin->IsLoaded());
        EXPECT_EQ(loadedChanges, 2);
        Show();
        EXPECT_TRUE(m_Skin->IsLoaded()) << "a new view activates the same skin again";
        EXPECT_EQ(loadedChanges, 3);

        m_Skin->Unload();
        EXPECT_FALSE(m_Skin->IsLoaded());
        EXPECT_EQ(m_Skin->GetSkinData().GetOpenList().GetCount(), 0);
        EXPECT_TRUE(m_Skin->IsSkinLoaded("", 0.0));
        m_Skin->GetLoadedChangedEvent().RemoveListener(counter);
    }

    TEST_F(SkinWidgetTest, IsSkinLoadedComparesTheScaleExactly)
    {
        ASSERT_TRUE(m_Skin->LoadFromString("<SKIN/>", 1.5));
        const char* text = "<SKIN/>";
        EXPECT_TRUE(m_Skin->IsSkinLoaded(text, 1.5));
        EXPECT_FALSE(m_Skin->IsSkinLoaded(text, std::nextafter(1.5, 2.0)));
        EXPECT_FALSE(m_Skin->IsSkinLoaded("<SKIN />", 1.5));
        EXPECT_FALSE(m_Skin->LoadFromString("<SKIN><BOX fail=\"1\"/></SKIN>", 1.5));
        EXPECT_FALSE(m_Skin->IsSkinLoaded(text, 1.5)) << "a failed load leaves nothing loaded";
        EXPECT_EQ(m_Skin->GetLoadedScaleFactor(), 0.0);
    }

    TEST_F(SkinWidgetTest, WindowOpacityGoesToTheWindowAndKeepsItsValueAcrossTheView)
    {
        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN window.opacity="50%"><BOX width="20" height="10"/></SKIN>)", 1.0));
        EXPECT_DOUBLE_EQ(m_Skin->GetWindowOpacity(), 0.5);
        Show();
        EXPECT_NEAR(m_Window->alphaValue(), (0.5 * 220.0 + 35.5) / 255.0, 1e-5)
            << "the skin's opacity, set before the view existed, reaches the window";
        EXPECT_DOUBLE_EQ(m_Skin->GetWindowOpacity(), 0.5);

        int changes = 0;
        struct CCount : Core::ICommand
        {
            explicit CCount(int& n) : m_N(n) {}
            void Execute() override { ++m_N; }
            int& m_N;
        } counter(changes);
        m_Skin->GetOpacityChangedEvent().AddListener(counter);
        m_Skin->SetWindowOpacity(0.0);
        EXPECT_NEAR(m_Window->alphaValue(), 0.13922, 1e-5);
        EXPECT_EQ(changes, 1);
        m_Skin->SetWindowOpacity(0.0);
        EXPECT_EQ(changes, 1) << "an unchanged value raises nothing";
        m_Skin->SetWindowOpacity(std::nan(""));
        EXPECT_DOUBLE_EQ(m_Skin->GetWindowOpacity(), 0.0) << "no number leaves the opacity alone";
        m_Skin->SetWindowOpacity(1.0);
        EXPECT_DOUBLE_EQ(m_Skin->GetWindowOpacity(), 1.0);
        m_Skin->GetOpacityChangedEvent().RemoveListener(counter);
    }

    TEST_F(SkinWidgetTest, AControlClickOnTheBackgroundRunsTheRightClickAction)
    {
        CCounting skinAction;
        CCounting defaultAction;
        m_Skin->SetDefaultRightClickAction(&defaultAction, false);
        ASSERT_TRUE(m_Skin->LoadFromString(
            R"(<SKIN width="100" height="50"><BOX width="20" height="10"/></SKIN>)", 1.0));
        Show();
        const unsigned long control = 0x40000;
        m_Clock.Advance(1000);
        Testing::Click(m_Window, At(60, 30), 0, control);
        Testing::ProcessEvents();
        EXPECT_EQ(defaultAction.m_Count, 1) << "no skin action: the default one";
        m_Clock.Advance(1000);
        Testing::Click(m_Window, At(60, 30));
        Testing::ProcessEvents();
        EXPECT_EQ(defaultAction.m_Count, 1) << "a plain left click does nothing";
        m_Clock.Advance(1000);
        Testing::Click(m_Window, At(60, 30), 1);
        Testing::ProcessEvents();
        EXPECT_EQ(defaultAction.m_Count, 2);

        m_Skin->SetRightClickAction(nullptr, false);
        Pellam::DataModel::Objects::CAction action(&skinAction, 0);
        m_Skin->SetRightClickAction(&action);
        m_Clock.Advance(1000);
        Testing::Click(m_Window, At(60, 30), 0, control);
        Testing::ProcessEvents();
        EXPECT_EQ(skinAction.m_Count, 1);
        EXPECT_EQ(defaultAction.m_Count, 2);
        m_Skin->SetRightClickAction(nullptr, false);
        m_Skin->SetDefaultRightClickAction(nullptr, false);
    }

    TEST_F(SkinWidgetTest, EveryLoadPublishesTheTwoBuiltInObjects)
    {
        ASSERT_TRUE(m_Skin->LoadFromString("<SKIN/>", 1.0));
        auto& objects = m_Skin->GetSkinData().GetSkinModel().GetObjects();
        Pellam::Runtime::IDynamicObject* thread = objects.GetObject("pellamUI.model_thread");
        ASSERT_NE(thread, nullptr);
        auto* refresh = Pellam::Runtime::GetInterfaceOf<Core::IRefreshTime>(*thread);
        ASSERT_NE(refresh, nullptr);
        EXPECT_EQ(refresh->GetRefreshTime(), 50);
        Pellam::Runtime::IDynamicObject* widget = objects.GetObject("pellamUI.widget");
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(Pellam::Runtime::GetInterfaceOf<Pellam::GUI::IWidget>(*widget),
                  static_cast<Pellam::GUI::IWidget*>(m_Skin.get()));
        m_Skin->Unload();
        EXPECT_EQ(objects.GetObject("pellamUI.widget"), nullptr);
    }
} // namespace SkinWidgetTest

namespace SkinWidgetTest
{
    TEST_F(SkinWidgetTest, AFailingLoadShowsOneLoadingErrorAlert)
    {
        m_Skin->SetLoadingReportEnabled(true);
        Testing::QueueModalAnswer("button 1");
        EXPECT_FALSE(m_Skin->LoadFromString(R"(<SKIN><BOX fail="1"/></SKIN>)", 1.0));
        const auto alerts = Testing::GetAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].m_MessageText, "PLML Loading Error");
        EXPECT_NE(alerts[0].m_InformativeText.find("Fatal error: skin loading failed"), std::string::npos)
            << alerts[0].m_InformativeText;
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);

        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN><BOX/></SKIN>)", 1.0));
        EXPECT_EQ(Testing::GetAlerts().size(), 1u) << "a clean load shows nothing";
    }
} // namespace SkinWidgetTest

#include <fstream>

namespace SkinWidgetTest
{
    // The owner's sequence: the model pass, the owner's own objects, the full load, the view, the window closing,
    // unloading.
    TEST_F(SkinWidgetTest, TheOwnersSequenceThroughEveryState)
    {
        const std::string path = ::testing::TempDir() + "skinui_owner.xml";
        std::ofstream(path) << R"(<SKIN><REQUIRED_OBJECTS object_ids="host.gain"/><BOX width="20" height="10"/></SKIN>)";
        AE::ISkinModelExposure* filter = m_Skin->LoadModel(path.c_str());
        ASSERT_NE(filter, nullptr);
        EXPECT_TRUE(filter->IsExposed("host.gain")) << "the model pass tells what the skin needs";
        EXPECT_FALSE(filter->IsExposed("host.other"));
        EXPECT_FALSE(m_Skin->IsSkinLoaded(path.c_str(), 1.0));
        EXPECT_EQ(m_Boxes.m_Created, 1) << "the model pass builds no widget";

        ASSERT_TRUE(m_Skin->Load(path.c_str(), 1.0));
        EXPECT_FALSE(Contains(MessagesOf(*m_Skin), "Pre-Parsing the model...")) << "one pass left";
        EXPECT_EQ(m_Boxes.m_Created, 2);
        EXPECT_TRUE(m_Skin->IsSkinLoaded(path.c_str(), 1.0));
        EXPECT_FALSE(m_Skin->IsLoaded());

        Show();
        EXPECT_TRUE(m_Skin->IsLoaded());
        EXPECT_TRUE(m_Skin->GetModelTimers().IsEnabled());

        // The host window closes: its owner destroys the view; the skin is deactivated, still built.
        m_Skin->DestroySystemObject();
        m_Window->orderOut(nullptr);
        Testing::ProcessEvents();
        EXPECT_FALSE(m_Skin->IsLoaded());
        EXPECT_FALSE(m_Skin->IsCreated());
        EXPECT_FALSE(m_Skin->GetModelTimers().IsEnabled());
        EXPECT_TRUE(m_Skin->IsSkinLoaded(path.c_str(), 1.0));

        m_Skin->Unload();
        EXPECT_FALSE(m_Skin->IsSkinLoaded(path.c_str(), 1.0));
        EXPECT_EQ(m_Skin->GetSkinData().GetTopCellCount(), 0u);
        EXPECT_EQ(m_Skin->GetSkinData().GetSystemWidgetCount(), 0u);
    }

    TEST_F(SkinWidgetTest, ASkinWithoutAttributesIsBlackAndSizesItselfFromItsContent)
    {
        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN><ROW><BOX color="#FF0000" width="20" height="10"/></ROW></SKIN>)",
                                           1.0));
        Show();
        EXPECT_EQ(m_Skin->GetSize(), C2DSize(20, 10));
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
        m_Skin->DestroySystemObject();
        m_Skin->Unload();

        // A given width alone: the height follows the content.
        ASSERT_TRUE(m_Skin->LoadFromString(
            R"(<SKIN width="60"><ROW><BOX color="#FF0000" width="20" height="10"/></ROW></SKIN>)", 1.0));
        Show();
        EXPECT_EQ(m_Skin->GetSize(), C2DSize(60, 10));
        EXPECT_EQ(PixelAt(2, 5), 0x000000u) << "the black background beside the centred box";
        EXPECT_EQ(PixelAt(30, 5), 0xFF0000u);
    }
} // namespace SkinWidgetTest
