// TOOLTIP and PARAM_TOOLTIP: the texts shown when the pointer rests on their widget, bindings, fonts, and a tooltip
// that has no parent to be made in.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSX/CTooltip.h"
#include "Pellam/Graphics/IFont.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/CWidgetOpenList.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Platform/AppKit/Testing/ToolTipsTesting.h"

#include <string>

namespace SkinTooltipTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;

    class SkinTooltipTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            NewSkin();
        }
        void TearDown() override
        {
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }
        void NewSkin()
        {
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
        }
        // The body in a skin of the window's size, with a string "s" and a parameter "p" from 0 to 10.
        bool Load(const std::string& body)
        {
            const std::string skin = R"(<SKIN width="300" height="200" background_color="#FFFFFF">)"
                                     R"(<MODEL><STRING id="s" default="abc"/><PARAM id="p" min="0" max="10" default="2" unit="dB"/>)"
                                     R"(</MODEL>)" +
                                     body + "</SKIN>";
            const bool loaded = m_Skin->LoadFromString(skin.c_str(), 1.0);
            EXPECT_TRUE(m_Skin->CreateInNativeView(Content()));
            Testing::ProcessEvents();
            return loaded;
        }
        template <class Object>
        Object* Find(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<Object>(id, false);
        }
        // The middle of the first run of the colour along the window's row y (the skin centres its content); (-1, -1) when it is not there.
        C2DPoint Middle(std::uint32_t color, int y = 100)
        {
            int first = -1;
            int last = -1;
            for (int x = 0; x < 300; ++x)
                if (PixelAt(x, y) == color)
                {
                    if (first < 0)
                        first = x;
                    last = x;
                }
                else if (first >= 0)
                    break;
            return first < 0 ? C2DPoint(-1, -1) : C2DPoint((first + last) / 2, y);
        }
        std::string TextAt(const C2DPoint& point) { return TextAt(point.x, point.y); }
        // The pointer leaves, comes back to the point and rests there until a tooltip shows; its text, or
        // "(none)".
        std::string TextAt(double x, double y)
        {
            Testing::MouseMove(m_Window, At(290, 190));
            Testing::ProcessEvents();
            Testing::MouseMove(m_Window, At(x, y));
            Testing::ProcessEvents();
            m_Clock.Advance(Testing::kToolTipDelayMs - 1);
            Testing::ProcessEvents();
            if (Testing::GetToolTip().m_Shown)
                return "(shown too early)";
            m_Clock.Advance(1);
            Testing::ProcessEvents();
            const Testing::CToolTipRecord record = Testing::GetToolTip();
            return record.m_Shown ? record.m_Text : "(none)";
        }

        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // Boxes of 40 x 40 side by side from the left: a fixed text, a string that wins over "text", a parameter's
    // value text; the last two follow their objects. A tooltip takes no place in the layout.
    TEST_F(SkinTooltipTest, FixedStringAndValueTextsShowAtTheShowTimeAndFollowTheirObjects)
    {
        ASSERT_TRUE(Load(R"(<ROW>
  <BOX color="#FF0000" width="40" height="40"><TOOLTIP text="Fixed" tip_style="balloon" delay_ms="0"
       show_on_click="true" show_time_ms="5" background_color="#000000" text_color="#FFFFFF"/></BOX>
  <BOX color="#00FF00" width="40" height="40"><TOOLTIP string_id="s" text="ignored"/></BOX>
  <BOX color="#0000FF" width="40" height="40"><PARAM_TOOLTIP param_id="p" value_format=".1"/></BOX>
  <BOX color="#808080" width="40" height="40"/>
</ROW>)"))
            << ::testing::PrintToString(MessagesOf(*m_Skin));
        const C2DPoint fixed = Middle(0xFF0000);
        const C2DPoint string = Middle(0x00FF00);
        const C2DPoint value = Middle(0x0000FF);
        const C2DPoint none = Middle(0x808080);
        // Side by side, 40 wide each: the tooltips took no room.
        EXPECT_EQ(string.x - fixed.x, 40);
        EXPECT_EQ(value.x - string.x, 40);
        EXPECT_EQ(none.x - value.x, 40);
        EXPECT_EQ(TextAt(fixed), "Fixed");
        EXPECT_EQ(TextAt(string), "abc");
        EXPECT_EQ(TextAt(value), "2.0 dB");
        EXPECT_EQ(TextAt(none), "(none)");
        auto* stringObject = Find<ICaptureString>("s");
        auto* param = Find<ICaptureParam>("p");
        ASSERT_NE(stringObject, nullptr);
        ASSERT_NE(param, nullptr);
        stringObject->SetValue("xyz");
        param->SetValue(7.3);
        EXPECT_EQ(TextAt(string), "xyz");
        EXPECT_EQ(TextAt(value), "7.3 dB");
        EXPECT_EQ(TextAt(fixed), "Fixed");
    }

    // Bindings fail after parsing: an empty "string_id" (still a string tooltip), a wrong kind, a missing id.
    TEST_F(SkinTooltipTest, BindingErrorsAndABadValueFormat)
    {
        EXPECT_FALSE(Load(R"(<BOX color="#FF0000" width="40" height="40"><TOOLTIP string_id="" text="ignored"/></BOX>
<BOX color="#FF0000" width="40" height="40"><TOOLTIP string_id="p"/></BOX>
<BOX color="#FF0000" width="40" height="40"><PARAM_TOOLTIP param_id="s"/></BOX>
<BOX color="#FF0000" width="40" height="40"><PARAM_TOOLTIP/></BOX>)"));
        const Texts errors = MessagesOf(*m_Skin, 0);
        EXPECT_EQ(CountOf(errors, ": Unknown identifier (object does not exist)."), 2) << ::testing::PrintToString(errors);
        EXPECT_TRUE(Contains(errors, "p: Unknown read only string identifier (wrong object type)."))
            << ::testing::PrintToString(errors);
        EXPECT_TRUE(Contains(errors, "s: Unknown read only parameter identifier (wrong object type)."))
            << ::testing::PrintToString(errors);

        // A bad value format: a warning, and the default format.
        NewSkin();
        EXPECT_TRUE(Load(R"(<BOX color="#FF0000" width="40" height="40">
<PARAM_TOOLTIP param_id="p" value_format="%n"/></BOX>)"));
        EXPECT_TRUE(Contains(MessagesOf(*m_Skin, 1), "PARAM_TOOLTIP, '%n' : Invalid value format. Using default."))
            << ::testing::PrintToString(MessagesOf(*m_Skin));
        EXPECT_FALSE(TextAt(Middle(0xFF0000)).empty());
    }

    // The tooltip's font is the empty description in the size unit of the element around it, with the tooltip's
    // own font attributes: nothing else of the enclosing font carries over.
    TEST_F(SkinTooltipTest, FontsStartFromTheEmptyDescriptionInTheParentsSizeMode)
    {
        ASSERT_TRUE(Load(""));
        AE::CSkinUIElementsHandler& handler = m_Skin->GetFactory().GetHandler();
        using Values = std::vector<std::pair<std::string, std::string>>;
        struct CCase
        {
            const char* m_Trace;
            Values m_Parent;
            Values m_Tooltip;
            int m_Size, m_Mode, m_Weight;
            const char* m_Face;
        };
        const CCase cases[] = {
            {"size 10 under a parent of mode 1", {{"font_size_mode", "character"}}, {{"font_size", "10"}}, 10, 1, 400, ""},
            {"size 10 under a parent of mode 0", {{"font_size", "14"}}, {{"font_size", "10"}}, 10, 0, 400, ""},
            {"120% of the empty size", {{"font_size_mode", "character"}}, {{"font_size", "120%"}}, 0, 1, 400, ""},
            {"nothing of the parent's face, size or weight",
             {{"font_face", "DejaVu Serif"}, {"font_size", "20"}, {"font_weight", "bold"}},
             {},
             0,
             1,
             400,
             ""},
            {"its own face and weight", {}, {{"font_face", "DejaVu Sans"}, {"font_weight", "bold"}}, 0, 1, 700,
             "DejaVu Sans"},
            {"scaled by the element", {{"scaling", "2"}}, {{"font_size", "10"}}, 20, 0, 400, ""},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Trace);
            Pellam::Containers::CNamedAttributes parent;
            for (const auto& [name, value] : c.m_Parent)
                parent.SetValue(name.c_str(), value.c_str());
            Pellam::Containers::CNamedAttributes attributes;
            for (const auto& [name, value] : c.m_Tooltip)
                attributes.SetValue(name.c_str(), value.c_str());
            handler.PushElementStyle(parent, false);
            Pellam::GUI::Widgets::CTooltip tooltip;
            handler.ReadTooltipAttributes(tooltip, attributes);
            handler.PopCell();
            const Pellam::Graphics::IFontDescription& font = tooltip.GetFont().GetDescription();
            EXPECT_EQ(font.GetSize(), c.m_Size);
            EXPECT_EQ(font.GetSizeMode(), c.m_Mode);
            EXPECT_EQ(font.GetWeight(), c.m_Weight);
            EXPECT_STREQ(font.GetFamilyName(), c.m_Face);
            // The look and timing attributes have no effect here.
            EXPECT_EQ(tooltip.GetTextColor(), Core::CColor(0, 0, 0));
        }
    }

    // A tooltip font of size 0 still shows its text, at the system's own size.
    TEST_F(SkinTooltipTest, ATooltipWithAnEmptyFontShowsItsText)
    {
        ASSERT_TRUE(Load(R"(<ROW>
  <BOX color="#FF0000" width="40" height="40"><TOOLTIP text="Output"/></BOX>
  <BOX color="#00FF00" width="40" height="40"><TOOLTIP text="Output" font_size="24"/></BOX>
</ROW>)"));
        ASSERT_EQ(TextAt(Middle(0xFF0000)), "Output");
        cairo_surface_t* empty = Testing::ComposeToolTip(1);
        ASSERT_NE(empty, nullptr);
        ASSERT_EQ(TextAt(Middle(0x00FF00)), "Output");
        cairo_surface_t* sized = Testing::ComposeToolTip(1);
        ASSERT_NE(sized, nullptr);
        EXPECT_GT(cairo_image_surface_get_width(empty), 20);
        EXPECT_EQ(cairo_image_surface_get_width(empty), cairo_image_surface_get_width(sized));
        EXPECT_EQ(cairo_image_surface_get_height(empty), cairo_image_surface_get_height(sized));
        cairo_surface_destroy(empty);
        cairo_surface_destroy(sized);
    }

    // Without a container on the handler's stacks nothing registers the tooltip's opening: it is never made in
    // any view, and the skin data still deletes it when it closes (ASan).
    TEST_F(SkinTooltipTest, ATooltipWithNoOpenParentIsNeverCreatedAndStillDeleted)
    {
        using Attributes = Pellam::Containers::IConstNamedAttributes;
        Pellam::CoreUtilities::CMemMessageLog log;
        AE::CGUISkinData data(nullptr, nullptr, nullptr, &log);
        AE::CSkinParser parser(&log);
        AE::CSkinUIElementsHandler handler(&log, &parser, &data, nullptr);
        struct CRoot
        {
            AE::CSkinUIElementsHandler& m_Handler;
            bool Begin(const Attributes& attributes) { return m_Handler.BeginElement(attributes, false); }
            bool End() { return m_Handler.EndSkin(); }
        } root{handler};
        handler.RegisterElementHandlers();
        parser.SetRootElementName("SKIN");
        parser.RegisterStartElementHandler(
            "SKIN", new Core::TArgReturnCommand<CRoot, bool, const Attributes&>(&root, &CRoot::Begin));
        parser.RegisterEndElementHandler("SKIN", new Core::TReturnCommand<CRoot, bool>(&root, &CRoot::End));
        // The empty "string_id" fails when the bindings run; the other two bind.
        if (AE::ISkinModelExposure* filter = handler.GetModelFactory().GetRequiredFilter())
            for (const char* id : {"p", "s"})
                filter->Expose(id);
        EXPECT_FALSE(parser.ParseString(R"(<SKIN><MODEL><PARAM id="p"/><STRING id="s"/></MODEL><TOOLTIP text="Lost"/>
<PARAM_TOOLTIP param_id="p"/><TOOLTIP string_id="s"/><TOOLTIP string_id=""/></SKIN>)"));
        std::vector<std::string> errors;
        for (const auto& message : log.GetMessages())
            if (message.m_Type == 0)
                errors.emplace_back(message.m_Text.GetCString());
        EXPECT_EQ(errors, Texts{": Unknown identifier (object does not exist)."});
        auto* list = dynamic_cast<AE::CWidgetOpenList*>(data.GetWidgetOpenList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 0);
        data.GetWidgetOpenList()->Execute();
        for (const auto& [x, y] : {std::pair<int, int>{10, 10}, {150, 100}})
        {
            Testing::MouseMove(m_Window, At(x, y));
            m_Clock.Advance(Testing::kToolTipDelayMs);
            Testing::ProcessEvents();
            EXPECT_FALSE(Testing::GetToolTip().m_Shown);
        }
        EXPECT_EQ(Testing::GetToolTip().m_Requests, 0);
        data.Close();
        parser.ResetElementHandlers();
    }
} // namespace SkinTooltipTest
