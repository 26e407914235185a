// The pointer over an IMAGE of a picture with transparent parts: it is over the image only where the picture is
// opaque.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/GUI/LightWidgets/CBitmapLightWidget.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace SkinImageHitTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::IConstCaptureParam;

    // Counts the presses and clicks a widget's own mouse handler passes on.
    class CClicks : public Pellam::GUI::CMouseTarget
    {
    public:
        bool OnLeftButtonDown(const Pellam::GUI::IMouseEvent&) override
        {
            ++m_Downs;
            return true;
        }
        bool OnLeftClick(const Pellam::GUI::IMouseEvent&) override
        {
            ++m_Clicks;
            return true;
        }
        int m_Downs = 0;
        int m_Clicks = 0;
    };

    class SkinImageHitTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            char name[] = "/tmp/skinimagehittestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
        }
        void TearDown() override
        {
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        // A 40 x 40 PNG, opaque blue on its right half and fully transparent on its left.
        void WriteHalfPNG(const std::string& name)
        {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 1.0);
            cairo_rectangle(cr, 20, 0, 20, 40);
            cairo_fill(cr);
            cairo_destroy(cr);
            ASSERT_EQ(cairo_surface_write_to_png(surface, (m_Folder + "/" + name).c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(surface);
        }
        ::testing::AssertionResult Load(const std::string& body, const std::string& skinAttributes = "",
                                        double scale = 1.0)
        {
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            const std::string skin = "<SKIN " + skinAttributes + R"( width="100" height="60">)" +
                                     std::string(R"(<PARAM_TEXT param_id="i.mouse_over" width="0" height="0"/>)") +
                                     body + "</SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            std::ofstream(path) << skin;
            if (!m_Skin->Load(path.c_str(), scale))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        // Whether the image takes the pointer at a point of the window: after a move from outside, it is over
        // the image (and then shows the image's cursor).
        bool IsOverImage(double x, double y)
        {
            Testing::MouseMove(m_Window, At(250, 150));
            Testing::MouseMove(m_Window, At(x, y));
            Testing::MouseMove(m_Window, At(x, y + 1));
            Testing::ProcessEvents();
            auto* over =
                m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>("i.mouse_over", false);
            EXPECT_NE(over, nullptr);
            const bool hovered = over != nullptr && over->GetValue() != 0.0;
            if (hovered)
            {
                EXPECT_EQ(Testing::GetCurrentCursorName(), "pointingHand") << x << ", " << y;
            }
            return hovered;
        }

        std::string m_Folder;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // Opaque pixels take the pointer and a click; transparent ones let both through. So also when mouse-mask files
    // are ignored (the picture's alpha still is the mask), and when the picture has a native view of its own.
    TEST_F(SkinImageHitTest, OnlyOpaquePixelsOfATransparentPictureTakeThePointer)
    {
        WriteHalfPNG("half.png");
        const struct
        {
            const char* m_Skin;
            const char* m_IgnoreMouseMask;
        } cases[] = {
            {"", "false"}, {"", "true"}, {R"(light_mode="false")", "false"}, {R"(light_mode="false")", "true"}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_Skin) + " ignore_mouse_mask_file=" + c.m_IgnoreMouseMask);
            const std::string image = R"(<IMAGE id="i" image="half.png" mouse_sensitive="true" cursor="system::hand")";
            ASSERT_TRUE(Load(image + " ignore_mouse_mask_file=\"" + c.m_IgnoreMouseMask + "\"/>", c.m_Skin));
            // The skin centres the 40 x 40 image: its left edge at 30, its top at 10, its opaque half from 50.
            EXPECT_TRUE(IsOverImage(60, 30));
            EXPECT_FALSE(IsOverImage(40, 30));
            EXPECT_TRUE(IsOverImage(51, 15));
            EXPECT_FALSE(IsOverImage(48, 15));

            // Clicks, as the image's own mouse handler hears them (found in the light tree only).
            if (*c.m_Skin != '\0')
                continue;
            Pellam::GUI::CLightWidget* picture = nullptr;
            std::unique_ptr<Pellam::Containers::I2WaysIterator<Pellam::GUI::ILightWidget>> it(
                m_Skin->GetLightWidget()->CreateChildrenIterator());
            for (it->MoveToFirst(); !it->IsAtEnd() && picture == nullptr; it->MoveToNext())
                picture = dynamic_cast<Pellam::GUI::LightWidgets::CBitmapLightWidget*>(&it->GetItem());
            ASSERT_NE(picture, nullptr);
            CClicks clicks;
            picture->GetMouseHandler().SetNextTarget(&clicks);
            Testing::Click(m_Window, At(65, 40));
            EXPECT_EQ(clicks.m_Downs, 1);
            EXPECT_EQ(clicks.m_Clicks, 1);
            Testing::Click(m_Window, At(35, 40));
            Testing::Click(m_Window, At(45, 12));
            EXPECT_EQ(clicks.m_Downs, 1) << "transparent pixels let clicks through";
            EXPECT_EQ(clicks.m_Clicks, 1);
            picture->GetMouseHandler().SetNextTarget(nullptr);
        }
    }
} // namespace SkinImageHitTest
