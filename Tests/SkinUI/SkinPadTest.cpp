// XYZ_PARAM_SCRATCH_PAD, XYZ_IMAGE_PARAM_JOYSTICK, XY_PARAM_PAD and XY_ZOOM_SELECT_PAD: warnings, axes left out,
// pixel ranges and their exposure, and gestures on each pad moving its parameters.

#include "SkinControlFixture.h"

#include "Pellam/DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "Pellam/DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "Pellam/DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "Pellam/DataModel/GUIWidgets/CParamScratchPad.h"
#include "Pellam/DataModel/IConstParamInfo.h"

#include <functional>

namespace SkinPadTest
{
    using namespace SkinControlFixture;
    using DM::GUIWidgets::CGUIImageParamJoystick;
    using DM::GUIWidgets::CGUIParamMouseCoordinates;
    using DM::GUIWidgets::CGUIXYZoomSelector;
    using DM::GUIWidgets::CParamScratchPad;

    constexpr const char* kParams = R"(<PARAM id="px" min="0" max="1" default="0.5"/>
<PARAM id="py" min="0" max="1" default="0.5"/>
<PARAM id="pz" min="0" max="1" default="0.5"/>
<PARAM id="zx" min="1" max="100" default="1"/>
<PARAM id="zy" min="1" max="100" default="1"/>
<PARAM id="ox" min="0" max="1" default="0.5"/>
<PARAM id="oy" min="0" max="1" default="0.5"/>)";

    class SkinPadTest : public CSkinControlTest
    {
    protected:
        // A square thumb of one colour in the skin's folder.
        void WriteThumb(int side)
        {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 0.8, 0.2, 0.2);
            cairo_paint(cr);
            cairo_destroy(cr);
            EXPECT_EQ(cairo_surface_write_to_png(surface, (m_Folder + "/thumb.png").c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(surface);
        }
    };

    // The warnings of pads bound to nothing name their element; one axis is enough, and the zoom pad never warns.
    TEST_F(SkinPadTest, PadsBoundToNothingWarn)
    {
        const struct
        {
            const char* m_Body;
            const char* m_Warning;
        } cases[] = {
            {R"(<XY_PARAM_PAD width="10" height="10"/>)", "XY_PARAM_PAD, not connected to any parameter (x or y)"},
            {R"(<XYZ_PARAM_SCRATCH_PAD width="10" height="10"/>)",
             "XYZ_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)"},
            {R"(<XYZ_IMAGE_PARAM_JOYSTICK width="10" height="10"/>)",
             "XYZ_IMAGE_PARAM_JOYSTICK, not connected to any parameter (x, y or z)"},
            {R"(<XY_ZOOM_SELECT_PAD width="10" height="10"/>)", nullptr},
            {R"(<XY_PARAM_PAD y_param_id="py" width="10" height="10"/>)", nullptr},
            {R"(<XYZ_PARAM_SCRATCH_PAD z_param_id="pz" width="10" height="10"/>)", nullptr},
            {R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="px" width="10" height="10"/>)", nullptr},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Body);
            NewSkin();
            EXPECT_TRUE(Load(std::string(kParams) + c.m_Body)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            const Texts warnings = MessagesOf(*m_Skin, 1);
            const Texts expected = c.m_Warning != nullptr ? Texts{c.m_Warning} : Texts{};
            EXPECT_EQ(warnings, expected);
        }
    }

    // An axis without its parameter: the joystick disables it, and both pads turn the third axis off without z.
    TEST_F(SkinPadTest, AxesLeftOut)
    {
        ASSERT_TRUE(Load(std::string(kParams) + R"(<XYZ_IMAGE_PARAM_JOYSTICK y_param_id="py" width="40" height="40"/>
<XYZ_PARAM_SCRATCH_PAD x_param_id="px" width="40" height="40"/>
<XYZ_PARAM_SCRATCH_PAD x_param_id="px" z_param_id="pz" width="40" height="40"/>)"))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        EXPECT_TRUE(MessagesOf(*m_Skin, 1).empty());
        const std::vector<CGUIImageParamJoystick*> joysticks = LightWidgets<CGUIImageParamJoystick>();
        ASSERT_EQ(joysticks.size(), 1U);
        EXPECT_FALSE(joysticks[0]->m_XControl.IsEnabled());
        EXPECT_TRUE(joysticks[0]->m_YControl.IsEnabled());
        EXPECT_FALSE(joysticks[0]->m_ZControl.IsEnabled());
        EXPECT_FALSE(joysticks[0]->m_MouseControl.IsFineEditEnabled());
        EXPECT_FALSE(joysticks[0]->m_KeyboardControl.IsFineEditEnabled());

        const std::vector<CParamScratchPad*> pads = LightWidgets<CParamScratchPad>();
        ASSERT_EQ(pads.size(), 2U);
        EXPECT_FALSE(pads[0]->m_MouseControl.IsFineEditEnabled());
        EXPECT_FALSE(pads[0]->m_KeyboardControl.IsFineEditEnabled());
        EXPECT_TRUE(pads[0]->m_YControl.IsEnabled()) << "unbound but enabled";
        EXPECT_TRUE(pads[1]->m_MouseControl.IsFineEditEnabled());
        EXPECT_TRUE(pads[1]->m_KeyboardControl.IsFineEditEnabled());
    }

    // A bound joystick axis reads its enabled state and publishes it; an unbound one publishes nothing.
    TEST_F(SkinPadTest, JoystickAxesPublishTheirEnabledState)
    {
        ASSERT_TRUE(Load(std::string(kParams) +
                             R"(<XYZ_IMAGE_PARAM_JOYSTICK id="j" x_param_id="px" y_param_id="py" y_enabled="0"
 z_enabled="1" width="40" height="40"/>)",
                         {"j.x_enabled", "j.y_enabled"}))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        const std::vector<CGUIImageParamJoystick*> joysticks = LightWidgets<CGUIImageParamJoystick>();
        ASSERT_EQ(joysticks.size(), 1U);
        EXPECT_TRUE(joysticks[0]->m_XControl.IsEnabled());
        EXPECT_FALSE(joysticks[0]->m_YControl.IsEnabled());
        EXPECT_FALSE(joysticks[0]->m_ZControl.IsEnabled()) << "unbound: its attribute is not read";
        EXPECT_EQ(Value("j.x_enabled"), 1.0);
        EXPECT_EQ(Value("j.y_enabled"), 0.0);
        Param("j.y_enabled")->SetValue(1.0);
        EXPECT_TRUE(joysticks[0]->m_YControl.IsEnabled());
    }

    // A pixel range in skin units becomes pixels at the element's scale; the published range reads and writes the
    // pad's own, and an axis without the attribute keeps the pad's default.
    TEST_F(SkinPadTest, PixelRangesAreScaledAndPublished)
    {
        ASSERT_TRUE(Load(std::string(kParams) +
                             R"(<XYZ_PARAM_SCRATCH_PAD id="s" x_param_id="px" x_pixel_range="50" z_pixel_range="7"
 x_pixel_range.max="1000" width="20" height="20"/>)",
                         {"s.x_pixel_range", "s.y_pixel_range", "s.z_pixel_range"}, 2.0))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        const std::vector<CParamScratchPad*> pads = LightWidgets<CParamScratchPad>();
        ASSERT_EQ(pads.size(), 1U);
        const int ownDefault = CParamScratchPad(nullptr, nullptr, nullptr).GetYPixelRange();
        EXPECT_EQ(pads[0]->GetXPixelRange(), 100);
        EXPECT_EQ(Value("s.x_pixel_range"), 100.0);
        EXPECT_EQ(Value("s.y_pixel_range"), static_cast<double>(ownDefault));
        EXPECT_EQ(Value("s.z_pixel_range"), 14.0);
        EXPECT_EQ(pads[0]->GetGraphics().GetSize(), C2DSize(40, 40));

        DM::ICaptureParam* range = Param("s.x_pixel_range");
        ASSERT_NE(range, nullptr);
        range->SetValue(70.0);
        EXPECT_EQ(pads[0]->GetXPixelRange(), 70);
        EXPECT_EQ(range->GetInfo().GetMax(), 1000.0) << "described by the skin";
        EXPECT_EQ(Param("s.y_pixel_range")->GetInfo().GetMax(), 2147483647.0);
        EXPECT_EQ(range->GetInfo().GetType(), 1) << "an integer";
    }

    // Lengths out of range: a negative size other than -1 is a fixed 0, a huge pixel range saturates.
    TEST_F(SkinPadTest, OutOfRangeLengths)
    {
        ASSERT_TRUE(Load(std::string(kParams) + R"(<XYZ_PARAM_SCRATCH_PAD id="s" x_param_id="px" width="-5" height="-7"
 x_pixel_range="2147483647" y_pixel_range="0"><BOX width="30" height="30"/></XYZ_PARAM_SCRATCH_PAD>)",
                         {"s.width", "s.height", "s.x_pixel_range"}, 2.0))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        const std::vector<CParamScratchPad*> pads = LightWidgets<CParamScratchPad>();
        ASSERT_EQ(pads.size(), 1U);
        EXPECT_EQ(pads[0]->GetGraphics().GetSize(), C2DSize(0, 0));
        EXPECT_EQ(Value("s.width"), 0.0) << "not widened by its content";
        EXPECT_EQ(Value("s.height"), 0.0);
        EXPECT_EQ(pads[0]->GetXPixelRange(), 2147483647);
        EXPECT_EQ(Value("s.x_pixel_range"), 2147483647.0);
        EXPECT_EQ(pads[0]->GetYPixelRange(), 0);
    }

    // A gesture on each pad moves the parameters bound to it.
    TEST_F(SkinPadTest, GesturesMoveTheBoundParameters)
    {
        using T = SkinPadTest;
        WriteThumb(10);
        const struct
        {
            const char* m_Name;
            const char* m_Body;
            std::function<void(T&, C2DPoint)> m_Gesture;
            std::vector<std::pair<const char*, double>> m_Values;
        } cases[] = {
            // Right and up by 20 pixels over ranges of 100: a fifth each.
            {"scratch pad", R"(<XYZ_PARAM_SCRATCH_PAD x_param_id="px" y_param_id="py" z_param_id="pz"
 x_pixel_range="100" y_pixel_range="100" width="100" height="100"/>)",
             [](T& t, C2DPoint o) { t.Drag(C2DPoint(o.x + 50, o.y + 50), C2DPoint(o.x + 70, o.y + 30)); },
             {{"px", 0.7}, {"py", 0.7}, {"pz", 0.5}}},
            // The thumb sits on (0.5, 0.5) of a 100-pixel travel and follows the pointer.
            {"joystick", R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="px" y_param_id="py" thumb_image="thumb.png"
 width="100" height="100"/>)",
             [](T& t, C2DPoint o) { t.Drag(C2DPoint(o.x + 50, o.y + 50), C2DPoint(o.x + 70, o.y + 30)); },
             {{"px", 0.7}, {"py", 0.7}}},
            // Positions of the pointer over 100 x 100 pixels: x from the left column, y from the bottom row.
            {"coordinates pad", R"(<XY_PARAM_PAD x_param_id="px" y_param_id="py" width="100" height="100"/>)",
             [](T& t, C2DPoint o) { t.Move(o.x + 33, o.y + 66); }, {{"px", 33.0 / 99}, {"py", 33.0 / 99}}},
            // The left half of the view selected: twice the zoom across, the same up the view.
            {"zoom pad", R"(<XY_ZOOM_SELECT_PAD x_param_id="px" y_param_id="py" x_zoom_param_id="zx"
 y_zoom_param_id="zy" x_offset_param_id="ox" y_offset_param_id="oy" width="100" height="100"/>)",
             [](T& t, C2DPoint o) { t.Drag(C2DPoint(o.x, o.y), C2DPoint(o.x + 49, o.y + 99)); },
             {{"zx", 2.0}, {"zy", 1.0}, {"oy", 0.5}}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            NewSkin();
            ASSERT_TRUE(Load(std::string(kParams) + c.m_Body)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            std::vector<GUI::CLightWidget*> pads;
            for (auto* p : LightWidgets<CParamScratchPad>())
                pads.push_back(p);
            for (auto* p : LightWidgets<CGUIImageParamJoystick>())
                pads.push_back(p);
            for (auto* p : LightWidgets<CGUIParamMouseCoordinates>())
                pads.push_back(p);
            for (auto* p : LightWidgets<CGUIXYZoomSelector>())
                pads.push_back(p);
            ASSERT_EQ(pads.size(), 1U);
            EXPECT_EQ(pads[0]->GetSize(), C2DSize(100, 100));
            c.m_Gesture(*this, pads[0]->GetAbsolutePosition());
            Testing::ProcessEvents();
            for (const auto& [id, value] : c.m_Values)
                EXPECT_NEAR(Value(id), value, 1e-9) << id;
        }
    }
} // namespace SkinPadTest
