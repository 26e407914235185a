// Parameter buttons, toggle switches, knobs and menu buttons built from skins and driven with the mouse in a window:
// stepping and looping, the reset key, fine mode, drags, frames of film strips, menus of positions, the pushed and
// loop objects, and counts a skin or a script can push to the extreme.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Support/GoldenImage.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace SkinParamButtonTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::IConstCaptureParam;

    // The modifier flags of the input driver.
    constexpr unsigned long kShift = 0x20000;
    constexpr unsigned long kControl = 0x40000;
    constexpr unsigned long kOption = 0x80000;

    // Counts the notifications of an event while it lives.
    class CEventCount
    {
    public:
        explicit CEventCount(Core::IEventProvider& event) : m_Event(event) { m_Event.AddListener(m_Command); }
        ~CEventCount() { m_Event.RemoveListener(m_Command); }
        CEventCount(const CEventCount&) = delete;
        CEventCount& operator=(const CEventCount&) = delete;

        int m_Count = 0;

    private:
        void Count() { ++m_Count; }

        Core::IEventProvider& m_Event;
        Core::TCommand<CEventCount> m_Command{this, &CEventCount::Count};
    };

    // The colour of frame k of the strips written here: red and blue tell the frame, green is fixed.
    std::uint32_t FrameColor(int k)
    {
        return 0xFF000000u | static_cast<std::uint32_t>(8 * k % 256) << 16 | 0x8000u |
               static_cast<std::uint32_t>(k / 32);
    }

    // The text a description gives a value; "(none)" without a converter.
    std::string TextOf(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        const Pellam::DataModel::Objects::IParamValueToText* converter = info.GetValueToText();
        if (converter == nullptr)
            return "(none)";
        char* text = nullptr;
        converter->ToText(value, text);
        const std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    class SkinParamButtonTest : public CSkinWindowTest
    {
    public:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            char name[] = "/tmp/skinparambuttontestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
            NewSkin();
        }
        void TearDown() override
        {
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        void NewSkin()
        {
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
        }
        // A PNG drawn by the function over a transparent surface of the size.
        void WritePicture(const std::string& name, int width, int height, const std::function<void(cairo_t*)>& draw)
        {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            cairo_t* cr = cairo_create(surface);
            draw(cr);
            cairo_destroy(cr);
            ASSERT_EQ(cairo_surface_write_to_png(surface, (m_Folder + "/" + name).c_str()), CAIRO_STATUS_SUCCESS);
            cairo_surface_destroy(surface);
        }
        static void Fill(cairo_t* cr, std::uint32_t color, double x, double y, double width, double height)
        {
            cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                                  (color >> 24) / 255.0);
            cairo_rectangle(cr, x, y, width, height);
            cairo_fill(cr);
        }
        // A PNG of one opaque colour.
        void WritePNG(const std::string& name, int width, int height, std::uint32_t color)
        {
            WritePicture(name, width, height, [&](cairo_t* cr) { Fill(cr, color, 0, 0, width, height); });
        }
        // A film strip of frames of the size, frame k in FrameColor(k), stacked or side by side.
        void WriteStrip(const std::string& name, int frames, int width, int height, bool vertical = true)
        {
            WritePicture(
                name, vertical ? width : width * frames, vertical ? height * frames : height, [&](cairo_t* cr) {
                    for (int k = 0; k < frames; ++k)
                        Fill(cr, FrameColor(k), vertical ? 0 : k * width, vertical ? k * height : 0, width, height);
                });
        }
        // The body in a row at the top left of a skin filling the window; the ids are published (the exposure
        // filter accepts them).
        ::testing::AssertionResult Load(const std::string& body, const std::string& ids = "", double scale = 1.0)
        {
            std::string skin = R"(<SKIN width="300" height="200" background_color="#FFFFFF" internal_v_align="top">)";
            if (!ids.empty())
                skin += R"(<EXPOSED_OBJECTS object_ids=")" + ids + R"("/>)";
            skin += R"(<ROW h_align="left" v_align="top">)" + body + "</ROW></SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            std::ofstream(path) << skin;
            if (!m_Skin->Load(path.c_str(), scale))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        ICaptureParam* Param(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
        }
        const IConstCaptureParam* ConstParam(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
        }
        double Value(const char* id)
        {
            const IConstCaptureParam* object = ConstParam(id);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        void Set(const char* id, double value)
        {
            ICaptureParam* object = Param(id);
            ASSERT_NE(object, nullptr) << id;
            object->SetValue(value);
            Testing::ProcessEvents();
        }
        // Each press starts a new click sequence: the clock moves past the double-click interval first.
        void Down(double x, double y, unsigned long flags = 0)
        {
            m_Clock.Advance(1000);
            Testing::MouseDown(m_Window, At(x, y), 0, flags);
        }
        void Up(double x, double y, unsigned long flags = 0) { Testing::MouseUp(m_Window, At(x, y), 0, flags); }
        void Move(double x, double y, unsigned long flags = 0) { Testing::MouseMove(m_Window, At(x, y), flags); }
        void Click(double x, double y, unsigned long flags = 0)
        {
            m_Clock.Advance(1000);
            Testing::Click(m_Window, At(x, y), 0, flags);
        }
        void DoubleClick(double x, double y)
        {
            Click(x, y);
            Testing::Click(m_Window, At(x, y));
        }
        // A click with an answer for the menu it may open.
        void ClickWith(double x, double y, const std::string& answer)
        {
            Testing::QueueModalAnswer(answer);
            Click(x, y);
        }
        static std::size_t MenuCount() { return Testing::GetShownMenus().size(); }
        static std::string ShownMenu() { return Testing::GetShownMenus().back().m_Text; }

        std::string m_Folder;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // A real parameter 0..1 at 0.
    constexpr const char* kParam = R"(<PARAM id="p" min="0" max="1" default="0"/>)";

    // Every click moves to the next position of the count the strip (or "positions_count") gives, looping unless
    // "loop" is exactly "false" or "0"; a button without positions on a continuous parameter stays. Each click is
    // one capture and one release.
    TEST_F(SkinParamButtonTest, ButtonsStepThroughTheirPositions)
    {
        WriteStrip("b.png", 3, 20, 20);
        struct CCase
        {
            const char* m_Element;
            std::vector<double> m_Steps;
        };
        const CCase cases[] = {
            {R"(<IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3"/>)", {0.5, 1, 0, 0.5}},
            {R"(<IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3" loop="false"/>)", {0.5, 1, 1, 1}},
            {R"(<IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3" loop="0"/>)", {0.5, 1, 1}},
            {R"(<IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3" loop="no"/>)", {0.5, 1, 0}},
            // "positions_count" is read after the strip and wins.
            {R"(<IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3" positions_count="5"/>)",
             {0.25, 0.5, 0.75, 1, 0}},
            {R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="20" height="20" positions_count="3"/>)", {0.5, 1, 0}},
            {R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="20" height="20" positions_count="3" loop="false"/>)",
             {0.5, 1, 1}},
            {R"(<INVISIBLE_PARAM_BUTTON param_id="p" width="20" height="20"/>)", {0, 0, 0}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Element);
            NewSkin();
            ASSERT_TRUE(Load(std::string(kParam) + c.m_Element));
            ICaptureParam* p = Param("p");
            ASSERT_NE(p, nullptr);
            CEventCount captures(p->GetCaptureEvent());
            CEventCount releases(p->GetReleaseEvent());
            std::vector<double> steps;
            for (std::size_t i = 0; i < c.m_Steps.size(); ++i)
            {
                Click(10, 10);
                steps.push_back(p->GetValue());
            }
            EXPECT_EQ(steps, c.m_Steps);
            EXPECT_EQ(captures.m_Count, static_cast<int>(c.m_Steps.size()));
            EXPECT_EQ(releases.m_Count, static_cast<int>(c.m_Steps.size()));
        }
    }

    // The reset key (Option; Control only for "reset_modifier_key" exactly "ctrl") puts the default back instead of
    // stepping, in one capture and release; Shift steps in fine mode (a tenth of a step by default); a release
    // away from the button steps nothing yet ends the gesture.
    TEST_F(SkinParamButtonTest, ModifierKeysAndReleasesAwayFromTheButton)
    {
        WriteStrip("b.png", 3, 20, 20);
        struct CCase
        {
            const char* m_Trace;
            const char* m_Attributes;
            std::function<void(SkinParamButtonTest&)> m_Gesture;
            double m_Value;
        };
        // From 0.5, with the default 0.25.
        const CCase cases[] = {
            {"plain", "", [](SkinParamButtonTest& t) { t.Click(10, 10); }, 1},
            {"Option resets", "", [](SkinParamButtonTest& t) { t.Click(10, 10, kOption); }, 0.25},
            {"Control steps", "", [](SkinParamButtonTest& t) { t.Click(10, 10, kControl); }, 1},
            {"ctrl: Control resets", R"(reset_modifier_key="ctrl")",
             [](SkinParamButtonTest& t) { t.Click(10, 10, kControl); }, 0.25},
            {"ctrl: Option steps", R"(reset_modifier_key="ctrl")",
             [](SkinParamButtonTest& t) { t.Click(10, 10, kOption); }, 1},
            {"Ctrl keeps Option", R"(reset_modifier_key="Ctrl")",
             [](SkinParamButtonTest& t) { t.Click(10, 10, kOption); }, 0.25},
            {"Ctrl: Control steps", R"(reset_modifier_key="Ctrl")",
             [](SkinParamButtonTest& t) { t.Click(10, 10, kControl); }, 1},
            {"Shift: fine step", "", [](SkinParamButtonTest& t) { t.Click(10, 10, kShift); }, 0.55},
            {"Shift with fine_ratio 2", R"(fine_ratio="2")", [](SkinParamButtonTest& t) { t.Click(10, 10, kShift); },
             0.75},
            {"released away", "",
             [](SkinParamButtonTest& t) {
                 t.Move(10, 10);
                 t.Down(10, 10);
                 t.Move(150, 40);
                 t.Up(150, 40);
             },
             0.5},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Trace);
            NewSkin();
            ASSERT_TRUE(Load(std::string(R"(<PARAM id="p" min="0" max="1" default="0.25"/>)") +
                             R"(<IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3" )" + c.m_Attributes +
                             "/>"));
            Set("p", 0.5);
            ICaptureParam* p = Param("p");
            CEventCount captures(p->GetCaptureEvent());
            CEventCount releases(p->GetReleaseEvent());
            c.m_Gesture(*this);
            EXPECT_NEAR(p->GetValue(), c.m_Value, 1e-12);
            EXPECT_EQ(captures.m_Count, 1);
            EXPECT_EQ(releases.m_Count, 1);
            EXPECT_FALSE(p->IsCaptured());
        }
    }

    // The invisible button resets with Option whatever "reset_modifier_key" says, and takes its size from "width"
    // and "height" (negative ones count as 0).
    TEST_F(SkinParamButtonTest, InvisibleButtonsResetWithOptionAndTakeTheirSize)
    {
        ASSERT_TRUE(Load(std::string(R"(<PARAM id="p" min="0" max="1" default="0.25"/>)") + R"(<ROW>
  <INVISIBLE_PARAM_BUTTON id="a" param_id="p" width="30" height="20" positions_count="3" reset_modifier_key="ctrl"/>
  <INVISIBLE_PARAM_BUTTON id="b" param_id="p" width="-5" height="7"/>
</ROW>)",
                         "a.width;a.height;b.width;b.height"));
        EXPECT_EQ(Value("a.width"), 30);
        EXPECT_EQ(Value("a.height"), 20);
        EXPECT_EQ(Value("b.width"), 0);
        EXPECT_EQ(Value("b.height"), 7);
        Set("p", 1);
        Click(10, 10, kControl);
        EXPECT_EQ(Value("p"), 0) << "Control steps (and loops)";
        Click(10, 10, kOption);
        EXPECT_EQ(Value("p"), 0.25);
    }

    // A knob moves by the pointer's travel over the pixel range ("pixel_range" in skin units, at the element's
    // scale; else 60 pixels), upwards or rightwards; Shift pressed in the middle of a drag goes on at a tenth of
    // the speed from where the pointer is; the reset key resets instead of dragging. Each gesture is one capture and
    // release.
    TEST_F(SkinParamButtonTest, KnobsFollowDrags)
    {
        WriteStrip("k.png", 2, 20, 20);
        struct CCase
        {
            const char* m_Trace;
            const char* m_Attributes;
            // Moves from where the drag starts, with their modifiers; the first one's are also the press's.
            std::vector<std::pair<C2DPoint, unsigned long>> m_Moves;
            double m_Value;
        };
        // The knob stands at (100, 100) at 0.25; 101 positions keep the steps fine.
        const CCase cases[] = {
            {"60 pixels", "", {{C2DPoint(0, -30), 0}}, 0.75},
            {"60 pixels, sideways ignored", "", {{C2DPoint(30, -15), 0}}, 0.5},
            {"pixel_range 100 at scaling 2", R"(pixel_range="100" scaling="2")", {{C2DPoint(0, -100), 0}}, 0.75},
            {"pixel_range 40", R"(pixel_range="40")", {{C2DPoint(0, -10), 0}}, 0.5},
            {"down to the bottom", "", {{C2DPoint(0, 90), 0}}, 0},
            {"horizontal", R"(orientation="horizontal")", {{C2DPoint(30, 0), 0}}, 0.75},
            {"horizontal, leftwards and up", R"(orientation="horizontal")", {{C2DPoint(-30, -40), 0}}, 0},
            {"Shift mid-drag", "", {{C2DPoint(0, -15), 0}, {C2DPoint(0, -21), kShift}}, 0.51},
            {"Shift let go mid-drag", "", {{C2DPoint(0, -30), kShift}, {C2DPoint(0, -36), 0}}, 0.4},
            {"fine_ratio 5", R"(fine_ratio="5")", {{C2DPoint(0, -30), kShift}}, 0.35},
            {"Option resets and does not drag", "", {{C2DPoint(0, -30), kOption}}, 0},
            {"ctrl: Control resets", R"(reset_modifier_key="ctrl")", {{C2DPoint(0, -30), kControl}}, 0},
            {"ctrl: Option drags", R"(reset_modifier_key="ctrl")", {{C2DPoint(0, -30), kOption}}, 0.75},
        };
        const C2DPoint start(110, 110);
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Trace);
            NewSkin();
            ASSERT_TRUE(Load(std::string(kParam) + R"(<COLUMN margin="100"><IMAGE_PARAM_KNOB param_id="p" )" +
                             R"(image="k.png" positions_count="101" )" + c.m_Attributes + "/></COLUMN>"));
            Set("p", 0.25);
            ICaptureParam* p = Param("p");
            CEventCount captures(p->GetCaptureEvent());
            CEventCount releases(p->GetReleaseEvent());
            Down(start.x, start.y, c.m_Moves.front().second);
            for (const auto& [delta, flags] : c.m_Moves)
                Move(start.x + delta.x, start.y + delta.y, flags);
            const auto& [last, lastFlags] = c.m_Moves.back();
            Up(start.x + last.x, start.y + last.y, lastFlags);
            EXPECT_NEAR(p->GetValue(), c.m_Value, 1e-9);
            EXPECT_EQ(captures.m_Count, 1);
            EXPECT_EQ(releases.m_Count, 1);
        }
    }

    // The frame shown is the integer part of (frames - 1) x position + 0.5; the widget is one frame of the largest
    // strip, stacked or side by side.
    TEST_F(SkinParamButtonTest, KnobsShowTheFrameOfTheirPosition)
    {
        WriteStrip("v.png", 31, 40, 10);
        WriteStrip("h.png", 31, 40, 10, false);
        ASSERT_TRUE(Load(std::string(kParam) + R"(<ROW>
  <IMAGE_PARAM_KNOB id="v" param_id="p" image="v.png" images_count="31"/>
  <IMAGE_PARAM_KNOB id="h" param_id="p" image="h.png" images_count="31" image_orientation="horizontal"/>
  <IMAGE_PARAM_BUTTON id="b" param_id="p" image="v.png" images_count="31"/>
</ROW>)",
                         "v.width;v.height;h.width;h.height;b.width;b.height"));
        EXPECT_EQ(Value("v.width"), 40);
        EXPECT_EQ(Value("v.height"), 10);
        EXPECT_EQ(Value("h.width"), 40);
        EXPECT_EQ(Value("h.height"), 10);
        EXPECT_EQ(Value("b.width"), 40);
        EXPECT_EQ(Value("b.height"), 10);
        const struct
        {
            double m_Value;
            int m_Frame;
        } cases[] = {{0, 0}, {0.5, 15}, {0.49, 15}, {0.483, 14}, {0.99, 30}, {1, 30}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Value);
            Set("p", c.m_Value);
            const std::uint32_t color = FrameColor(c.m_Frame) & 0xFFFFFFu;
            EXPECT_EQ(PixelAt(20, 5), color) << "stacked";
            EXPECT_EQ(PixelAt(60, 5), color) << "side by side";
            EXPECT_EQ(PixelAt(100, 5), color) << "button";
        }
    }

    // A double click opens the fine edit panel, where a typed value and Return set the parameter.
    TEST_F(SkinParamButtonTest, ADoubleClickOnAKnobOpensTheFineEditPanel)
    {
        WriteStrip("k.png", 2, 20, 20);
        ASSERT_TRUE(Load(std::string(R"(<PARAM id="p" min="0" max="1" default="0" name="Drive"/>)") +
                         R"(<IMAGE_PARAM_KNOB param_id="p" image="k.png"/>)"));
        DoubleClick(10, 10);
        Testing::ProcessEvents();
        AppKit::NSWindow* panel = AppKit::NSApplication::sharedApplication()->keyWindow();
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(panel, m_Window);
        for (const char* key : {"0", ".", "2", "5"})
            Testing::Key(key);
        Testing::Key("\r");
        Testing::ProcessEvents();
        EXPECT_DOUBLE_EQ(Value("p"), 0.25);
        EXPECT_FALSE(Param("p")->IsCaptured());
    }

    // A toggle switch holds its parameter at 1 while pressed and puts 0 back on release, whatever it was before; a
    // double click does both again. Each hold is one capture and release.
    TEST_F(SkinParamButtonTest, ToggleSwitchesHoldTheirParameterWhilePressed)
    {
        WritePNG("s.png", 20, 20, 0xFF808080);
        for (const char* element : {R"(<IMAGE_PARAM_TOGGLE_SWITCH param_id="p" image="s.png"/>)",
                                    R"(<INVISIBLE_PARAM_TOGGLE_SWITCH param_id="p" width="20" height="20"/>)"})
        {
            SCOPED_TRACE(element);
            for (const double before : {0.3, 1.0})
            {
                SCOPED_TRACE(before);
                NewSkin();
                ASSERT_TRUE(Load(std::string(kParam) + element));
                Set("p", before);
                ICaptureParam* p = Param("p");
                CEventCount captures(p->GetCaptureEvent());
                CEventCount releases(p->GetReleaseEvent());
                Down(10, 10);
                EXPECT_EQ(p->GetValue(), 1);
                EXPECT_TRUE(p->IsCaptured());
                Up(10, 10);
                EXPECT_EQ(p->GetValue(), 0);
                EXPECT_EQ(captures.m_Count, 1);
                EXPECT_EQ(releases.m_Count, 1);
                Set("p", before);
                DoubleClick(10, 10);
                EXPECT_EQ(p->GetValue(), 0);
                EXPECT_EQ(captures.m_Count, releases.m_Count);
                EXPECT_GE(captures.m_Count, 3) << "the double click held the switch once more";
                EXPECT_FALSE(p->IsCaptured());
            }
        }
    }

    // A menu button lists one entry per position, labelled with the parameter's own texts or in the button's
    // value format, the current one checked; the choice is one capture and release. A parameter of more positions
    // than a menu can sensibly list opens none; one position lists the value at position 0.
    TEST_F(SkinParamButtonTest, MenuButtonsListThePositionsOfTheirParameter)
    {
        WritePNG("m.png", 20, 20, 0xFF808080);
        const struct
        {
            const char* m_Element;
            const char* m_Menu;
            const char* m_OneEntry;
        } cases[] = {
            {R"(<IMAGE_PARAM_MENU_BUTTON id="m" param_id="p" image="m.png")",
             "0.00 dB\n0.25 dB\n[x] 0.50 dB\n0.75 dB\n1.00 dB\n", "[x] 0.00 dB\n"},
            {R"(<INVISIBLE_PARAM_MENU_BUTTON id="m" param_id="p" width="20" height="20" content="{value}x" )"
             R"(value_format=".3")",
             "0.000x\n0.250x\n[x] 0.500x\n0.750x\n1.000x\n", "[x] 0.000x\n"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Element);
            NewSkin();
            ASSERT_TRUE(
                Load(std::string(R"(<PARAM id="p" min="0" max="1" default="0.5" unit="dB" value_format=".2"/>)") +
                         c.m_Element + R"( positions_count="5"/>)",
                     "m.positions_count"));
            ICaptureParam* p = Param("p");
            CEventCount captures(p->GetCaptureEvent());
            CEventCount releases(p->GetReleaseEvent());
            const std::size_t shown = MenuCount();
            // The fourth item: entry 3 of 0 to 4.
            ClickWith(10, 10, "item 4");
            ASSERT_EQ(MenuCount(), shown + 1);
            EXPECT_EQ(ShownMenu(), c.m_Menu);
            EXPECT_EQ(p->GetValue(), 0.75);
            EXPECT_EQ(captures.m_Count, 1);
            EXPECT_EQ(releases.m_Count, 1);

            Set("m.positions_count", 1);
            ClickWith(10, 10, "item 1");
            ASSERT_EQ(MenuCount(), shown + 2);
            EXPECT_EQ(ShownMenu(), c.m_OneEntry) << "one position: the value at position 0";
            EXPECT_EQ(p->GetValue(), 0);

            // The largest menu, and one position more.
            Set("m.positions_count", 4096);
            ClickWith(10, 10, "item 4096");
            ASSERT_EQ(MenuCount(), shown + 3);
            EXPECT_EQ(p->GetValue(), 1);
            for (const double count : {4097.0, 2147483647.0})
            {
                SCOPED_TRACE(count);
                Set("m.positions_count", count);
                EXPECT_EQ(Value("m.positions_count"), count);
                const int before = captures.m_Count;
                Click(10, 10);
                EXPECT_EQ(MenuCount(), shown + 3) << "no menu";
                EXPECT_EQ(p->GetValue(), 1);
                EXPECT_EQ(captures.m_Count, before);
            }
        }
    }

    TEST_F(SkinParamButtonTest, AMenuButtonOnAContinuousParameterOpensNoMenu)
    {
        ASSERT_TRUE(
            Load(std::string(kParam) + R"(<INVISIBLE_PARAM_MENU_BUTTON param_id="p" width="20" height="20"/>)"));
        const std::size_t shown = MenuCount();
        Click(10, 10);
        EXPECT_EQ(MenuCount(), shown);
        EXPECT_EQ(Value("p"), 0);
    }

    // Every element publishes "<id>.pushed": read-only, 1 while the mouse holds the widget down, texts "up;down".
    TEST_F(SkinParamButtonTest, EveryElementPublishesItsPushedFlag)
    {
        WritePNG("s.png", 20, 20, 0xFF808080);
        const char* const elements[] = {
            R"(<IMAGE_PARAM_BUTTON id="w" param_id="p" image="s.png" images_count="1"/>)",
            R"(<INVISIBLE_PARAM_BUTTON id="w" param_id="p" width="20" height="20"/>)",
            R"(<IMAGE_PARAM_TOGGLE_SWITCH id="w" param_id="p" image="s.png"/>)",
            R"(<INVISIBLE_PARAM_TOGGLE_SWITCH id="w" param_id="p" width="20" height="20"/>)",
            R"(<IMAGE_PARAM_KNOB id="w" param_id="p" image="s.png" images_count="1"/>)",
            R"(<IMAGE_PARAM_MENU_BUTTON id="w" param_id="p" image="s.png"/>)",
            R"(<INVISIBLE_PARAM_MENU_BUTTON id="w" param_id="p" width="20" height="20"/>)",
        };
        for (const char* element : elements)
        {
            SCOPED_TRACE(element);
            NewSkin();
            ASSERT_TRUE(Load(std::string(R"(<PARAM id="p" type="boolean"/>)") + element, "w.pushed"));
            ASSERT_EQ(Param("w.pushed"), nullptr) << "read-only";
            const IConstCaptureParam* pushed = ConstParam("w.pushed");
            ASSERT_NE(pushed, nullptr);
            EXPECT_STREQ(pushed->GetInfo().GetName(), "Pushed");
            EXPECT_EQ(pushed->GetInfo().GetType(), 0);
            EXPECT_EQ(pushed->GetInfo().GetMax(), 1);
            EXPECT_EQ(TextOf(pushed->GetInfo(), 1), "down");
            EXPECT_EQ(TextOf(pushed->GetInfo(), 0), "up");
            EXPECT_EQ(pushed->GetValue(), 0);
            CEventCount changes(const_cast<IConstCaptureParam*>(pushed)->GetValueChangedEvent());
            // A menu would open on the press's release: dismissed at once.
            Testing::QueueModalAnswer("dismiss");
            Down(10, 10);
            const bool menu = std::string(element).find("MENU") != std::string::npos;
            if (!menu)
            {
                EXPECT_EQ(pushed->GetValue(), 1);
            }
            Up(10, 10);
            EXPECT_EQ(pushed->GetValue(), 0);
            EXPECT_GE(changes.m_Count, menu ? 0 : 2);
        }
    }

    // "<id>.loop" reads and writes the loop flag of both parameter buttons, with its description from "loop."
    // attributes; an id the skin does not ask for, and an element without id, publish nothing.
    TEST_F(SkinParamButtonTest, ParameterButtonsPublishTheirLoopFlag)
    {
        WriteStrip("b.png", 3, 20, 20);
        ASSERT_TRUE(Load(std::string(kParam) + R"(<ROW>
  <IMAGE_PARAM_BUTTON id="a" param_id="p" image="b.png" images_count="3" loop.name="Wrap"/>
  <INVISIBLE_PARAM_BUTTON id="b" param_id="p" width="20" height="20" positions_count="3" loop="false"/>
  <IMAGE_PARAM_BUTTON id="c" param_id="p" image="b.png" images_count="3"/>
  <IMAGE_PARAM_BUTTON param_id="p" image="b.png" images_count="3"/>
</ROW>)",
                         "a.loop;b.loop;b.pushed"));
        ICaptureParam* aLoop = Param("a.loop");
        ICaptureParam* bLoop = Param("b.loop");
        ASSERT_NE(aLoop, nullptr);
        ASSERT_NE(bLoop, nullptr);
        EXPECT_STREQ(aLoop->GetInfo().GetName(), "Wrap");
        EXPECT_STREQ(bLoop->GetInfo().GetName(), "Loop");
        EXPECT_EQ(aLoop->GetValue(), 1);
        EXPECT_EQ(bLoop->GetValue(), 0);
        EXPECT_EQ(aLoop->GetInfo().GetDefault(), 1);
        EXPECT_EQ(bLoop->GetInfo().GetDefault(), 0);
        EXPECT_EQ(TextOf(aLoop->GetInfo(), 0), "false");
        EXPECT_EQ(TextOf(bLoop->GetInfo(), 1), "true");
        EXPECT_EQ(ConstParam("a.pushed"), nullptr) << "not asked for";
        EXPECT_EQ(ConstParam("c.loop"), nullptr) << "not asked for";
        EXPECT_NE(ConstParam("b.pushed"), nullptr);

        // The flags written through the model turn looping off on the image button and on on the invisible one.
        aLoop->SetValue(0);
        bLoop->SetValue(1);
        EXPECT_EQ(aLoop->GetValue(), 0);
        EXPECT_EQ(bLoop->GetValue(), 1);
        Set("p", 1);
        Click(10, 10);
        EXPECT_EQ(Value("p"), 1) << "the image button stops at the last position";
        Click(30, 10);
        EXPECT_EQ(Value("p"), 0) << "the invisible button loops";
    }

    // Frame counts below 1 count as 1 (one frame, one position: clicks do not move the parameter); a count of
    // 2147483647 gives frames of no height and a button that does not hang. A bad "param_id" is reported and the
    // widget stays unbound.
    TEST_F(SkinParamButtonTest, ExtremeFrameCountsAndBadBindings)
    {
        WriteStrip("b.png", 3, 20, 30);
        for (const char* count : {"0", "-3", "2147483647", "x"})
        {
            SCOPED_TRACE(count);
            NewSkin();
            const std::string images = std::string(R"( images_count=")") + count + R"(")";
            ASSERT_TRUE(Load(std::string(kParam) + R"(<ROW>
  <IMAGE_PARAM_BUTTON id="b" param_id="p" image="b.png")" +
                                 images + R"(/>
  <IMAGE_PARAM_KNOB id="k" param_id="p" image="b.png")" +
                                 images + R"(/>
</ROW>)",
                             "b.height;k.height;b.positions_count;k.positions_count"));
            const bool one = std::string(count) == "0" || std::string(count) == "-3";
            const bool huge = std::string(count) == "2147483647";
            EXPECT_EQ(Value("b.height"), one ? 90 : huge ? 0 : 45);
            EXPECT_EQ(Value("k.height"), one ? 90 : huge ? 0 : 45);
            EXPECT_EQ(Value("b.positions_count"), one ? 1 : huge ? 2147483647.0 : 2);
            Set("p", 0.5);
            // Where the button is when it has a height; otherwise the press misses it.
            Click(10, 10);
            EXPECT_EQ(Value("p"), one || huge ? 0.5 : 0) << "2 frames: 0.5 shows as 1, which loops to 0";
            EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
        }
        NewSkin();
        EXPECT_FALSE(Load(R"(<STRING id="s"/><ROW>
  <IMAGE_PARAM_KNOB image="b.png"/>
  <INVISIBLE_PARAM_TOGGLE_SWITCH param_id="nothing" width="20" height="20"/>
  <IMAGE_PARAM_MENU_BUTTON param_id="s" image="b.png"/>
</ROW>)"));
        const Texts errors = MessagesOf(*m_Skin, 0);
        EXPECT_TRUE(Contains(errors, ": Unknown identifier (object does not exist)."))
            << ::testing::PrintToString(errors);
        EXPECT_TRUE(Contains(errors, "nothing: Unknown identifier (object does not exist)."));
        EXPECT_TRUE(Contains(errors, "s: Unknown parameter identifier (wrong object type)."));
        // The skin still opens and the unbound widgets take clicks without effect.
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Click(5, 5);
        Click(50, 10);
    }

    // State pictures and knob frames: three switches (disabled, normal, under the pointer), knobs of an 11-frame
    // strip at 0, 0.5 and 1 and one of a horizontal strip at 0.3; then the third switch held down. The two shots
    // are stacked in one picture.
    TEST_F(SkinParamButtonTest, GoldenOfStatePicturesAndKnobFrames)
    {
        constexpr int kSide = 24;
        const auto switchPicture = [&](const char* name, std::uint32_t body, std::uint32_t dot, double dotY) {
            WritePicture(name, kSide, kSide, [&](cairo_t* cr) {
                cairo_set_source_rgba(cr, (body >> 16 & 0xFF) / 255.0, (body >> 8 & 0xFF) / 255.0,
                                      (body & 0xFF) / 255.0, 1);
                cairo_arc(cr, 12, 12, 11, 0, 2 * M_PI);
                cairo_fill(cr);
                Fill(cr, dot, 8, dotY, 8, 8);
            });
        };
        switchPicture("sw.png", 0x707880, 0xFFE0E0E0, 5);
        switchPicture("sw_hover.png", 0x3070C0, 0xFFFFFFFF, 5);
        switchPicture("sw_pushed.png", 0x203050, 0xFFFFC040, 11);
        switchPicture("sw_disabled.png", 0xC8C8C8, 0xFFE8E8E8, 5);
        const auto knobFrame = [](cairo_t* cr, double x, double y, int k, int frames) {
            cairo_set_source_rgb(cr, 0.2, 0.25, 0.3);
            cairo_arc(cr, x + 12, y + 12, 11, 0, 2 * M_PI);
            cairo_fill(cr);
            const double angle = (-135.0 + 270.0 * k / (frames - 1) - 90.0) * M_PI / 180.0;
            cairo_set_source_rgb(cr, 1, 0.8, 0.3);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, x + 12, y + 12);
            cairo_line_to(cr, x + 12 + 9 * std::cos(angle), y + 12 + 9 * std::sin(angle));
            cairo_stroke(cr);
        };
        WritePicture("knob.png", kSide, kSide * 11, [&](cairo_t* cr) {
            for (int k = 0; k < 11; ++k)
                knobFrame(cr, 0, k * kSide, k, 11);
        });
        WritePicture("knob_h.png", kSide * 6, kSide, [&](cairo_t* cr) {
            for (int k = 0; k < 6; ++k)
                knobFrame(cr, k * kSide, 0, k, 6);
        });
        ASSERT_TRUE(Load(R"(<PARAM id="t" type="boolean"/>
<PARAM id="k0" min="0" max="1" default="0"/><PARAM id="k1" min="0" max="1" default="0.5"/>
<PARAM id="k2" min="0" max="1" default="1"/><PARAM id="k3" min="0" max="1" default="0.3"/>
<ROW spacing="4">
  <IMAGE_PARAM_TOGGLE_SWITCH param_id="t" image="sw.png" enabled="false"/>
  <IMAGE_PARAM_TOGGLE_SWITCH param_id="t" image="sw.png"/>
  <IMAGE_PARAM_TOGGLE_SWITCH param_id="t" image="sw.png"/>
  <IMAGE_PARAM_KNOB param_id="k0" image="knob.png" images_count="11"/>
  <IMAGE_PARAM_KNOB param_id="k1" image="knob.png" images_count="11"/>
  <IMAGE_PARAM_KNOB param_id="k2" image="knob.png" images_count="11"/>
  <IMAGE_PARAM_KNOB param_id="k3" image="knob_h.png" images_count="6" image_orientation="horizontal"/>
</ROW>)"));
        constexpr int kWidth = 7 * kSide + 6 * 4;
        cairo_surface_t* montage = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, 2 * kSide + 4);
        cairo_t* cr = cairo_create(montage);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const auto shoot = [&](int row) {
            Testing::ProcessEvents();
            cairo_surface_t* window = Testing::ComposeWindow(m_Window);
            ASSERT_NE(window, nullptr);
            cairo_save(cr);
            cairo_rectangle(cr, 0, row * (kSide + 4), kWidth, kSide);
            cairo_clip(cr);
            cairo_set_source_surface(cr, window, 0, row * (kSide + 4));
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(window);
        };
        const double third = 2 * (kSide + 4) + kSide / 2.0;
        Move(third, kSide / 2.0);
        shoot(0);
        Down(third, kSide / 2.0);
        EXPECT_EQ(Value("t"), 1);
        shoot(1);
        Up(third, kSide / 2.0);
        cairo_destroy(cr);
        EXPECT_TRUE(GoldenImage::MatchesGolden(montage, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                               "param_button_states"));
        cairo_surface_destroy(montage);
    }
} // namespace SkinParamButtonTest
