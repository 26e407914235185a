// "right_click_action_id" on the parameter controls: the right click runs the action in place of the control's own
// (which resets the parameter), every other gesture stays the control's, a control without the attribute keeps its
// reset, and an unknown id is reported.

#include "SkinControlFixture.h"

#include <cairo.h>

#include <string>

namespace SkinParamRightClickTest
{
    using namespace SkinControlFixture;

    constexpr const char* kParam = R"(<PARAM id="p" min="0" max="1" default="0"/>)";

    class SkinParamRightClickTest : public CSkinControlTest
    {
    protected:
        // A picture of two frames of 20 by 20 pixels stacked, in the skin's folder.
        void WriteStrip(const char* name)
        {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 40);
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
            cairo_paint(cr);
            cairo_destroy(cr);
            EXPECT_EQ(cairo_surface_write_to_png(surface, (m_Folder + "/" + name).c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(surface);
        }
        // The one control of the body: the skin's only light widget.
        C2DPoint ControlCentre()
        {
            const std::vector<GUI::CLightWidget*> widgets = LightWidgets<GUI::CLightWidget>();
            EXPECT_EQ(widgets.size(), 1U);
            return widgets.empty() ? C2DPoint(0, 0) : Centre(*widgets[0]);
        }
    };

    TEST_F(SkinParamRightClickTest, TheRightClickRunsTheActionInsteadOfResetting)
    {
        WriteStrip("strip.png");
        const struct
        {
            const char* m_Element;
        } elements[] = {
            {R"(<IMAGE_PARAM_KNOB param_id="p" image="strip.png" images_count="2" )"},
            {R"(<IMAGE_PARAM_BUTTON param_id="p" image="strip.png" images_count="2" )"},
            {R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="30" height="20" )"},
            {R"(<IMAGE_PARAM_MENU_BUTTON param_id="p" image="strip.png" positions_count="2" )"},
            {R"(<PARAM_TEXT_CONTROL param_id="p" width="40" height="14" )"},
        };
        const struct
        {
            const char* m_Attribute;
            int m_Runs;
            // The parameter after the right click, from 1; 0 is its default.
            double m_Value;
        } bindings[] = {
            {R"(right_click_action_id="a")", 1, 1},
            {R"(right_click_action_id="off")", 0, 1},
            {"", 0, 0},
        };
        for (const auto& element : elements)
            for (const auto& binding : bindings)
            {
                SCOPED_TRACE(std::string(element.m_Element) + binding.m_Attribute);
                NewSkin();
                m_A.m_Count.m_Runs = 0;
                ASSERT_TRUE(Load(std::string(kParam) + element.m_Element + binding.m_Attribute + "/>"))
                    << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
                ASSERT_NE(Param("p"), nullptr);
                Param("p")->SetValue(1);
                const C2DPoint at = ControlCentre();
                Click(at.x, at.y, 1);
                Testing::ProcessEvents();
                EXPECT_EQ(m_A.Runs(), binding.m_Runs);
                EXPECT_EQ(Value("p"), binding.m_Value);
            }
    }

    // The left gestures stay the control's: a knob still drags, a button still steps, Option still resets.
    TEST_F(SkinParamRightClickTest, TheOtherGesturesStayTheControls)
    {
        WriteStrip("strip.png");
        ASSERT_TRUE(Load(std::string(kParam) +
                         R"(<IMAGE_PARAM_KNOB param_id="p" image="strip.png" positions_count="101" pixel_range="100" )"
                         R"(right_click_action_id="a"/>)"));
        const C2DPoint at = ControlCentre();
        Drag(at, C2DPoint(at.x, at.y - 50));
        EXPECT_NEAR(Value("p"), 0.5, 1e-9);
        Click(at.x, at.y, 0, kOption);
        EXPECT_EQ(Value("p"), 0);
        EXPECT_EQ(m_A.Runs(), 0);
        Click(at.x, at.y, 1);
        EXPECT_EQ(m_A.Runs(), 1);

        NewSkin();
        ASSERT_TRUE(Load(std::string(kParam) +
                         R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="30" height="20" positions_count="2" )"
                         R"(right_click_action_id="a"/>)"));
        const C2DPoint button = ControlCentre();
        Click(button.x, button.y);
        EXPECT_EQ(Value("p"), 1);
        Click(button.x, button.y, 1);
        EXPECT_EQ(Value("p"), 1);
        EXPECT_EQ(m_A.Runs(), 2);
    }

    // Closing the skin's view keeps the binding: shown again, the right click still runs the action.
    TEST_F(SkinParamRightClickTest, TheViewShownAgainKeepsTheRightClicksAction)
    {
        ASSERT_TRUE(Load(std::string(kParam) + R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="30" height="20" )"
                                               R"(right_click_action_id="a"/>)"));
        m_Skin->DestroySystemObject();
        Testing::ProcessEvents();
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Testing::ProcessEvents();
        Param("p")->SetValue(1);
        const C2DPoint at = ControlCentre();
        Click(at.x, at.y, 1);
        EXPECT_EQ(m_A.Runs(), 1);
        EXPECT_EQ(Value("p"), 1);
    }

    // The action's id is published by the first pass like a button's: an id that names nothing is reported as any
    // unknown identifier, which fails the load.
    TEST_F(SkinParamRightClickTest, AnUnknownActionIsReported)
    {
        EXPECT_FALSE(
            Load(std::string(kParam) +
                 R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="30" height="20" right_click_action_id="nope"/>)"));
        const Texts errors = MessagesOf(*m_Skin, 0);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("nope"), std::string::npos) << ::testing::PrintToString(errors);
    }
} // namespace SkinParamRightClickTest
