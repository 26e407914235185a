// The "cursor" attribute of widget elements (system cursors after a hover, cursor files, unknown names) and the
// "blend_mode" names of light widgets.

#include "SkinUIFixture.h"

#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/SkinUI/SkinUIBlendModes.h"
#include "Support/GoldenImage.h"

namespace SkinCursorBlendTest
{
    using namespace SkinUIFixture;

    // Loads a small skin from a string, shows it in the fixture's window and reads back the
    // cursor, the skin's messages or the pixels. Load comes first in each of these tests, because
    // pointer moves and pixel reads need the boxes in the window. The table tests put a new skin
    // widget into m_Skin for each case, so the messages of one case don't count in the next. The
    // blend name test needs no window and calls the name lookup directly.
    class SkinCursorBlendTest : public CSkinWindowTest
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
        ::testing::AssertionResult Load(const std::string& body)
        {
            const std::string skin = R"(<SKIN width="100" height="50" background_color="#FFFFFF">)" + body + "</SKIN>";
            // A failed load ends here, with the level 0 messages as its text. A warning at level 1
            // leaves the load successful, which the unknown cursor test relies on.
            if (!m_Skin->LoadFromString(skin.c_str(), 1.0))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        // The cursor shown once the pointer left the widget, came back over it and moved on it (the view sets
        // the cursor of the widget that was under the pointer before the move).
        std::string CursorOver(double x, double y)
        {
            // This point is outside the 100 by 50 skin, so the next move enters the widget anew.
            // CursorOver(10, 10) goes to (250, 150), (10, 10) and (11, 10), so x and x + 1 must
            // both be over the same widget.
            Testing::MouseMove(m_Window, At(250, 150));
            Testing::MouseMove(m_Window, At(x, y));
            Testing::MouseMove(m_Window, At(x + 1, y));
            Testing::ProcessEvents();
            return Testing::GetCurrentCursorName();
        }

        // Declared before m_Skin and so destroyed after it, because the skin is given a pointer to
        // this factory.
        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    TEST_F(SkinCursorBlendTest, SystemCursorNamesShowTheirCursorOnHover)
    {
        struct CCase
        {
            const char* m_Name;
            const char* m_Cursor;
        };
        // Names paired with the arrow are known names too: they show the arrow without a warning,
        // while an unknown name shows it with one.
        const CCase cases[] = {
            {"normal", "arrow"},
            {"hand", "pointingHand"},
            {"cross", "crosshair"},
            {"size", "resizeLeftRight"},
            {"size_h", "resizeLeftRight"},
            {"size_v", "resizeUpDown"},
            {"size_up_left", "arrow"},
            {"size_up_right", "arrow"},
            {"wait", "arrow"},
            {"no", "operationNotAllowed"},
            {"Ibeam", "IBeam"},
            {"working", "arrow"},
            {"up", "resizeUp"},
            {"open_hand", "openHand"},
            // The marker counts wherever it stands, also after a folder.
            {"", "IBeam"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            const std::string value = *c.m_Name != 0 ? std::string("system::") + c.m_Name : "some/folder/system::Ibeam";
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
            // A neighbour that sets the pointing hand, so that each case must set its own cursor.
            ASSERT_TRUE(Load(R"(<ROW><BOX width="40" height="40" mouse_sensitive="true" cursor="system::open_hand"/><BOX width="40" height="40" mouse_sensitive="true" cursor=")" +
                             value + R"("/></ROW>)"));
            // The first box covers x 0 to 39 and the second 40 to 79, so x = 10 and x = 60 hit one
            // each.
            EXPECT_EQ(CursorOver(10, 10), "openHand");
            EXPECT_EQ(CursorOver(60, 10), c.m_Cursor);
            EXPECT_TRUE(MessagesOf(*m_Skin, 1).empty()) << ::testing::PrintToString(MessagesOf(*m_Skin, 1));
        }
    }

    TEST_F(SkinCursorBlendTest, UnknownNamesAndFilesWarnAndKeepTheDefaultCursor)
    {
        struct CCase
        {
            const char* m_Value;
            const char* m_Warning;
        };
        // Names are matched by case, so "Hand" and "ibeam" fail although "hand" and "Ibeam" are
        // known. A value without the marker is tried as a file. A null warning means that the
        // quoted part of the message is left open and just its fixed text is checked.
        const CCase cases[] = {
            {"system::Hand", "'Hand': unknown system cursor. Using default cursor instead."},
            {"system::ibeam", "'ibeam': unknown system cursor. Using default cursor instead."},
            {"system::", "'': unknown system cursor. Using default cursor instead."},
            {"/tmp/pointer.cur", "'/tmp/pointer.cur': could not load cursor. Using default cursor instead."},
            {"../../etc/pointer.cur", nullptr},
            {"", nullptr},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Value);
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
            ASSERT_TRUE(Load(std::string(R"(<BOX width="40" height="40" mouse_sensitive="true" cursor=")") + c.m_Value + R"("/>)"));
            EXPECT_EQ(CursorOver(10, 10), "arrow");
            const Texts warnings = MessagesOf(*m_Skin, 1);
            ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
            if (c.m_Warning != nullptr)
                EXPECT_EQ(warnings[0], c.m_Warning);
            else
            {
                EXPECT_EQ(warnings[0].front(), '\'');
                EXPECT_NE(warnings[0].find("': could not load cursor. Using default cursor instead."),
                          std::string::npos);
            }
        }
    }

    // A missing attribute differs from an empty one: cursor="" is tried as a file and warns, as
    // the test above shows.
    TEST_F(SkinCursorBlendTest, NoCursorAttributeMakesNoCursorAndNoMessage)
    {
        ASSERT_TRUE(Load(R"(<BOX width="40" height="40"/>)"));
        EXPECT_EQ(CursorOver(10, 10), "arrow");
        EXPECT_TRUE(MessagesOf(*m_Skin, 1).empty());
        EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
    }

    TEST(SkinBlendModes, NamesGiveCairoOperators)
    {
        struct CCase
        {
            const char* m_Name;
            int m_Operator;
        };
        // The numbers are values of cairo_operator_t, for example 2 for OVER and 14 for MULTIPLY.
        // The last three names fall back to OVER: one in the wrong case, one that is not a known
        // name although cairo has a SATURATE operator, and the empty one.
        const CCase cases[] = {
            {"clear", 0},         {"src", 1},          {"dst", 6},          {"src_over", 2},    {"dst_over", 7},
            {"src_in", 3},        {"dst_in", 8},       {"src_out", 4},      {"dst_out", 9},     {"src_atop", 5},
            {"dst_atop", 10},     {"xor", 11},         {"plus", 12},        {"multiply", 14},   {"screen", 15},
            {"overlay", 16},      {"darken", 17},      {"lighten", 18},     {"color_dodge", 19}, {"color_burn", 20},
            {"hard_light", 21},   {"soft_light", 22},  {"difference", 23},  {"exclusion", 24},  {"hue", 25},
            {"saturation", 26},   {"color", 27},       {"value", 28},       {"Multiply", 2},    {"saturate", 2},
            {"", 2},
        };
        for (const CCase& c : cases)
            EXPECT_EQ(Pellam::AppEngine::BlendModeFromName(c.m_Name), c.m_Operator) << c.m_Name;
        EXPECT_EQ(Pellam::AppEngine::BlendModeFromName(nullptr), 2);
    }

    // A multiplying box (with a child, so that its subtree is combined as one) over a coloured one; the same box
    // placed as a native view draws plainly over it.
    TEST_F(SkinCursorBlendTest, MultiplyOverAColourAndANativePlacementIgnoringIt)
    {
        // The stacks stand side by side, each 40 wide, so (20, 20) and (60, 20) are their middles.
        // The inner box has its parent's colour: multiplied separately, it would darken the
        // backdrop a second time where both lie.
        ASSERT_TRUE(Load(R"(<ROW>
  <LAYER_STACK><BOX color="#E0C040" width="40" height="40"/><BOX color="#4080C0" width="20" height="20" blend_mode="multiply"><BOX color="#4080C0" width="10" height="10"/></BOX></LAYER_STACK>
  <LAYER_STACK><BOX color="#E0C040" width="40" height="40"/><BOX color="#4080C0" width="20" height="20" blend_mode="multiply" system_widget="true"><BOX color="#4080C0" width="10" height="10"/></BOX></LAYER_STACK>
</ROW>)"));
        // Each channel is backdrop times source over 255: red 224 * 64 / 255 = 56, green 192 * 128
        // / 255 = 96, blue 64 * 192 / 255 = 48. The tolerance of 2 leaves room for rounding.
        const std::uint32_t multiplied = PixelAt(20, 20);
        EXPECT_NEAR(static_cast<int>(multiplied >> 16 & 0xFF), 0xE0 * 0x40 / 255, 2);
        EXPECT_NEAR(static_cast<int>(multiplied >> 8 & 0xFF), 0xC0 * 0x80 / 255, 2);
        EXPECT_NEAR(static_cast<int>(multiplied & 0xFF), 0x40 * 0xC0 / 255, 2);
        EXPECT_EQ(PixelAt(60, 20), 0x4080C0u) << "a native view has no blend mode";
        EXPECT_EQ(PixelAt(20, 35), 0xE0C040u);
        cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
        ASSERT_NE(picture, nullptr);
        // A window onto the picture's top left 80 by 40 pixels, not a copy. Painting it into an
        // image surface gives the comparison just the two stacks.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(picture, 0, 0, 80, 40);
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, part, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // EXPECT, not ASSERT, so that a mismatch still reaches the three destroy calls below.
        EXPECT_TRUE(GoldenImage::MatchesGolden(copy, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                               "blend_multiply"));
        cairo_surface_destroy(copy);
        cairo_surface_destroy(part);
        cairo_surface_destroy(picture);
    }
} // namespace SkinCursorBlendTest
