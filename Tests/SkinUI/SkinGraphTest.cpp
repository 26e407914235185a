// CURVE_GRAPH, XY_CURVES_GRAPH, CURVE_OVER_TIME_COLOR_MAP and SURFACE_COLORMAP_2DPLOT: their settings, bounds,
// exposed objects, scrolling on the skin's timers and pictures.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "Pellam/DataModel/GUIWidgets/CGUICurveViewer.h"
#include "Pellam/DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "Pellam/DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "Pellam/DataModel/IParamViewerConfig.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Support/GoldenImage.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace SkinGraphTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::IConstCaptureParam;
    namespace Widgets = Pellam::DataModel::GUIWidgets;

    // Fixture for tests of the four graph widgets. SetUp makes a temporary folder and an empty
    // skin; a test calls Load once with its markup, then reads and writes the exposed objects by
    // id through Value and Writable, or takes the widgets themselves from TopWidgets. ExpectGolden
    // works beside this, with a window and a skin widget of its own, and shares just the folder.
    // Time moves on the fixture's clock through Tick, so scrolling doesn't depend on how fast the
    // machine is.
    class SkinGraphTest : public CSkinWindowTest
    {
    protected:
        // A failed folder assertion returns from here with m_Skin still null. GoogleTest then
        // skips the test body but still runs TearDown.
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            // mkdtemp writes the folder's name over the X characters in place, so this has to be a
            // writable array and not a pointer to a literal.
            char name[] = "/tmp/skingraphtestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
        }
        void TearDown() override
        {
            // Undoes SetUp in reverse: the skin goes first, while its folder and the window it was
            // put in still exist, and the base's TearDown comes last.
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        // The skin's body, with a parameter text naming each id so that the skin exposes it.
        ::testing::AssertionResult Load(const std::string& body, std::initializer_list<const char*> ids = {},
                                        double scale = 1.0, const char* size = R"(width="300" height="200")")
        {
            // The white background is what IsBlank compares against, so a test that passes its own
            // size keeps that colour.
            std::string skin = std::string("<SKIN ") + size + R"( background_color="#FFFFFF">)";
            // The parameter texts have no width or height, so they add ids without taking room
            // from the graphs whose pixels the tests read. They stand before the body, and so name
            // objects that are declared further down.
            for (const char* id : ids)
                skin += std::string("<PARAM_TEXT param_id=\"") + id + "\" width=\"0\" height=\"0\"/>";
            skin += body + "</SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            // The stream is a temporary: it is flushed and closed at the end of this statement,
            // before Load opens the same path.
            std::ofstream(path) << skin;
            // On failure the skin's messages go into the assertion's text, as the loading report
            // is turned off in SetUp.
            if (!m_Skin->Load(path.c_str(), scale))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        // Looks an object up as a writable parameter. A missing id fails the test without stopping
        // it and gives back null, so a caller that wants to go on has to check the pointer.
        ICaptureParam* Writable(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
            EXPECT_NE(object, nullptr) << id;
            return object;
        }
        // Reads an object through the read-only interface. A missing id fails here, and the odd
        // return value then also fails the caller's comparison instead of passing for a plausible
        // 0.
        double Value(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        // Collects the root widget's direct children of one type, in the iterator's order;
        // children of other types, and widgets nested deeper, are left out. The tests index the
        // result by the order of the elements in the markup. The pointers are borrowed from the
        // skin's tree and must not outlive m_Skin.
        template <class Widget> std::vector<Widget*> TopWidgets()
        {
            std::vector<Widget*> found;
            std::unique_ptr<Pellam::Containers::I2WaysIterator<Pellam::GUI::ILightWidget>> it(
                m_Skin->GetLightWidget()->CreateChildrenIterator());
            for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
                if (auto* widget = dynamic_cast<Widget*>(&it->GetItem()))
                    found.push_back(widget);
            return found;
        }
    public:
        // Time moves on by a step of the maps' timers, which then tick.
        void Tick(int count = 1, int stepMs = 50)
        {
            // Events are processed after each step and not once at the end, so Tick(4) is four
            // timer steps of 50 ms and not one jump of 200 ms. The method is public because a
            // lambda handed to ExpectGolden calls it from outside the class.
            for (int i = 0; i < count; ++i)
            {
                m_Clock.Advance(stepMs);
                Testing::ProcessEvents();
            }
        }
    protected:
        // Whether every pixel of a window's area is white.
        bool IsBlank(int x0, int y0, int width, int height)
        {
            // The far edges are exclusive: IsBlank(40, 0, 40, 40) reads columns 40 to 79. An area
            // of zero size counts as blank.
            for (int y = y0; y < y0 + height; ++y)
                for (int x = x0; x < x0 + width; ++x)
                    if (PixelAt(x, y) != 0xFFFFFFu)
                        return false;
            return true;
        }
        // Loads a skin into a window of its own size, composes it and compares it with its golden.
        void ExpectGolden(const std::string& skin, int width, int height, const char* name,
                          void (*before)(SkinGraphTest&, AE::CGUISkinWidget&) = nullptr)
        {
            // One screen at scale 1 keeps a point equal to a pixel, so a golden has the size given
            // in the skin.
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 800, 600), static_cast<AppKit::CGFloat>(1)}});
            AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(20, 20, width, height), 0);
            // Closing must not release the window, as the explicit release at the end gives up the
            // reference that Create returned.
            window->setReleasedWhenClosed(ObjC::NO);
            window->makeKeyAndOrderFront(nullptr);
            {
                // The inner scope destroys the skin widget before the window that shows it is
                // closed and released.
                AE::CGUISkinWidget widget(0);
                widget.SetLoadingReportEnabled(false);
                const std::string path = m_Folder + "/golden.xml";
                std::ofstream(path) << skin;
                // A failed assertion leaves this helper but not the test that called it;
                // statements after the call would still run.
                ASSERT_TRUE(widget.Load(path.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(widget, 0));
                ASSERT_TRUE(widget.CreateInNativeView(window->contentView()));
                Testing::ProcessEvents();
                // The hook runs once the view exists and its first events are done, so values it
                // sets and ticks it makes act on a live skin before the picture is taken.
                if (before != nullptr)
                    before(*this, widget);
                cairo_surface_t* picture = Testing::ComposeWindow(window);
                ASSERT_NE(picture, nullptr);
                // A mismatch is recorded without returning, so the surface, which this function
                // owns, is still destroyed below.
                EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                                       name));
                cairo_surface_destroy(picture);
            }
            window->close();
            window->release();
        }

        // Holds skin.xml and golden.xml; TearDown removes it with its contents.
        std::string m_Folder;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // Anti-aliasing is off only for "false" and "0"; unknown styles and modes keep their defaults; the sample rate
    // used stays within what a graph can draw.
    TEST_F(SkinGraphTest, CurveGraphSettings)
    {
        // Each row gives the attributes and the settings they must lead to. Names match by exact
        // case: "Filled" and "Fast" fall back to style 0 and mode 6, where "filled" and "fast"
        // give 2 and 4. A rate of zero, below zero or NaN becomes 1, while 0.25 and 2 pass
        // unchanged.
        const struct
        {
            const char* m_Attributes;
            bool m_AntiAlias;
            int m_GraphStyle;
            int m_Mode;
            float m_SampleRate;
        } cases[] = {
            {R"()", true, 0, 6, 1.0f},
            {R"(anti_alias="no" graph_style="bargraph" anti_alias_mode="fast" sample_rate="2")", true, 1, 4, 2.0f},
            {R"(anti_alias="false" graph_style="filled" anti_alias_mode="best" sample_rate="0.25")", false, 2, 6,
             0.25f},
            {R"(anti_alias="0" graph_style="Filled" anti_alias_mode="Fast" sample_rate="0")", false, 0, 6, 1.0f},
            {R"(anti_alias="1" graph_style="line" sample_rate="-3")", true, 0, 6, 1.0f},
            {R"(sample_rate="nan")", true, 0, 6, 1.0f},
            // The skin bounds the rate at 16 samples a pixel; the graphics draw at most their own limit of it.
            {R"(sample_rate="1e9")", true, 0, 6, Widgets::CCurveGraphics::kMaxSampleRate},
        };
        std::string body = R"(<FORMULA_CURVE id="c" formula="x" x_max="1" y_max="1"/>)";
        // The cases share one skin and one curve. The graphs are added in the table's order, so
        // graphs[index] belongs to cases[index].
        for (const auto& c : cases)
            body += std::string(R"(<CURVE_GRAPH curve_id="c" width="20" height="10" )") + c.m_Attributes + "/>";
        ASSERT_TRUE(Load(body));
        const auto graphs = TopWidgets<Widgets::CGUICurveViewer>();
        // Stops the test on a missing graph, since the loop below indexes both lists with the same
        // number.
        ASSERT_EQ(graphs.size(), std::size(cases));
        for (std::size_t index = 0; index < graphs.size(); ++index)
        {
            SCOPED_TRACE(cases[index].m_Attributes);
            const Widgets::CCurveGraphics& graphics = graphs[index]->GetCurveGraphics();
            EXPECT_EQ(graphics.IsAntiAlias(), cases[index].m_AntiAlias);
            EXPECT_EQ(graphics.GetGraphStyle(), cases[index].m_GraphStyle);
            EXPECT_EQ(graphics.GetAntiAliasMode(), cases[index].m_Mode);
            EXPECT_EQ(graphics.GetSampleRate(), cases[index].m_SampleRate);
            EXPECT_EQ(graphics.GetSize(), Core::C2DSize(20, 10));
            EXPECT_FALSE(graphs[index]->IsMouseSensitive());
        }
        // Values that fall back to a default do so silently: none of the rows leaves a message.
        EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
    }

    // Each graph publishes how far its zoomed axes reach beyond it, from its first and second axes, and its
    // writable settings; an XY graph's axes are those of its x curve.
    TEST_F(SkinGraphTest, ExposedSettingsAndExtraPixels)
    {
        // The scale of 2 turns each 40 x 20 graph into 80 x 40 pixels, and the extra pixels below
        // are counted in those.
        ASSERT_TRUE(Load(R"(<FORMULA_CURVE id="c" formula="x" x_max="1" y_max="1"/>
<FORMULA_SURFACE id="s" formula="x*y" x_max="1" y_max="1" z_max="1"/>
<CURVE_GRAPH id="cg" curve_id="c" width="40" height="20" anti_alias="false"/>
<XY_CURVES_GRAPH id="xy" x_curve_id="c" y_curve_id="c" width="40" height="20" graph_style="curve"
                 positions_count="7" x_curve.x_zoom="2"/>
<CURVE_OVER_TIME_COLOR_MAP id="tm" curve_id="c" width="40" height="20" paused="1"/>
<SURFACE_COLORMAP_2DPLOT id="sm" surface_id="s" width="40" height="20"/>)",
                         {"cg.x_extra_pixels", "cg.y_extra_pixels", "cg.anti_alias", "cg.x_zoom", "cg.y_zoom",
                          "cg.orientation", "xy.x_extra_pixels", "xy.y_extra_pixels", "xy.anti_alias", "xy.graph_style",
                          "xy.positions_count", "xy.x_curve.x_zoom", "xy.x_curve.y_zoom", "xy.y_curve.y_zoom",
                          "xy.x_curve.orientation", "xy.y_curve.orientation", "tm.x_extra_pixels",
                          "tm.y_extra_pixels", "tm.paused", "tm.y_zoom", "tm.z_zoom", "sm.x_extra_pixels",
                          "sm.y_extra_pixels", "sm.x_zoom", "sm.y_zoom", "sm.z_zoom"},
                         2.0));
        // Zooms set to 3 and the extra pixels that follow, across (first axis) and along (second axis).
        const struct
        {
            // The extra pixels are the graph's size times (zoom - 1). At zoom 3 that is 80 * 2 =
            // 160 for the first axis and 40 * 2 = 80 for the second. The XY graph begins at 80 * 1
            // = 80 because its skin already sets x_curve.x_zoom to 2. For the map over time the
            // two axes are y and z.
            const char* m_Zoom;
            const char* m_Extra;
            double m_Before;
            double m_After;
        } extras[] = {
            {"cg.x_zoom", "cg.x_extra_pixels", 0.0, 160.0},
            {"cg.y_zoom", "cg.y_extra_pixels", 0.0, 80.0},
            {"xy.x_curve.x_zoom", "xy.x_extra_pixels", 80.0, 160.0},
            {"xy.x_curve.y_zoom", "xy.y_extra_pixels", 0.0, 80.0},
            {"tm.y_zoom", "tm.x_extra_pixels", 0.0, 160.0},
            {"tm.z_zoom", "tm.y_extra_pixels", 0.0, 80.0},
            {"sm.x_zoom", "sm.x_extra_pixels", 0.0, 160.0},
            {"sm.y_zoom", "sm.y_extra_pixels", 0.0, 80.0},
        };
        for (const auto& extra : extras)
        {
            SCOPED_TRACE(extra.m_Zoom);
            EXPECT_EQ(Value(extra.m_Extra), extra.m_Before);
            if (ICaptureParam* zoom = Writable(extra.m_Zoom))
                zoom->SetValue(3.0);
            EXPECT_EQ(Value(extra.m_Extra), extra.m_After);
        }
        // The y curve's zoom is not one of the XY graph's first two axes.
        Writable("xy.y_curve.y_zoom")->SetValue(4.0);
        // Still the 80 left by the x curve's zoom of 3 in the loop above; a zoom of 4 on this axis
        // would have made it 40 * 3 = 120.
        EXPECT_EQ(Value("xy.y_extra_pixels"), 80.0);

        const auto curves = TopWidgets<Widgets::CGUICurveViewer>();
        const auto xys = TopWidgets<Widgets::CXYCurvesViewer>();
        const auto maps = TopWidgets<Widgets::CGUICurveOverTimeColorMap>();
        ASSERT_EQ(curves.size(), 1U);
        ASSERT_EQ(xys.size(), 1U);
        ASSERT_EQ(maps.size(), 1U);
        // From here each setting is first read as the skin gave it, then written through the model
        // and checked on the widget, which shows that a write reaches the drawing code.
        EXPECT_EQ(Value("cg.anti_alias"), 0.0);
        Writable("cg.anti_alias")->SetValue(1.0);
        EXPECT_TRUE(curves[0]->GetCurveGraphics().IsAntiAlias());
        EXPECT_EQ(Value("xy.graph_style"), 1.0);
        Writable("xy.graph_style")->SetValue(0.0);
        EXPECT_EQ(xys[0]->GetXYGraphics().GetGraphStyle(), Widgets::CXYCurvesGraphics::kDots);
        EXPECT_EQ(Value("xy.positions_count"), 7.0);
        EXPECT_EQ(Value("tm.paused"), 1.0);
        Writable("tm.paused")->SetValue(0.0);
        EXPECT_FALSE(maps[0]->GetDrawer().IsPaused());
        // Each curve viewer of an XY graph has its own orientation, read from the one attribute.
        EXPECT_EQ(Value("xy.x_curve.orientation"), 0.0);
        // Written on the y curve alone, so the x curve staying horizontal shows that the two don't
        // share the value.
        Writable("xy.y_curve.orientation")->SetValue(1.0);
        EXPECT_TRUE(xys[0]->GetYCurveViewer().IsVertical());
        EXPECT_FALSE(xys[0]->GetXCurveViewer().IsVertical());
        EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
    }

    // A zoom of the x curve's input axis stays on that axis; the style is dots unless "curve"; one position draws
    // nothing, and a huge count written to the model draws a bounded number of points.
    TEST_F(SkinGraphTest, XYCurvesGraphStylesAndPositions)
    {
        // The skin is 80 x 40 so that graphs "a" and "b" fill it side by side, with "a" in columns
        // 0 to 39 and "b" in 40 to 79. Graph "l" has no size and serves to receive the linked
        // count.
        ASSERT_TRUE(Load(R"(<FORMULA_CURVE id="c" formula="x" x_max="1" y_max="1"/>
<FORMULA_CURVE id="d" formula="1-x" x_max="1" y_max="1"/>
<XY_CURVES_GRAPH id="a" x_curve_id="c" y_curve_id="d" x_curve.x_zoom="2" width="40" height="40" color="#000000"/>
<XY_CURVES_GRAPH id="b" x_curve_id="c" y_curve_id="d" graph_style="curve" positions_count="1" width="40"
                 height="40" color="#000000"/>
<PARAM id="n" type="integer" max="2147483647" default="2147483647"/>
<XY_CURVES_GRAPH id="l" x_curve_id="c" y_curve_id="d" graph_style="curve" width="0" height="0"/>
<PARAM_LINK from="n" to="l.positions_count"/>)",
                         {"b.positions_count"}, 1.0, R"(width="80" height="40")"));
        const auto graphs = TopWidgets<Widgets::CXYCurvesViewer>();
        ASSERT_EQ(graphs.size(), 3U);
        EXPECT_EQ(graphs[2]->GetXYGraphics().GetPositionsCount(), 2147483647) << "written by a link";
        auto& a = *graphs[0];
        // The "x_curve." prefix applies the zoom to one axis of one curve; the other axis and the
        // y curve stay at 1.
        EXPECT_EQ(a.GetXCurveViewer().GetXConfig().GetZoom(), 2.0);
        EXPECT_EQ(a.GetXCurveViewer().GetYConfig().GetZoom(), 1.0);
        EXPECT_EQ(a.GetYCurveViewer().GetXConfig().GetZoom(), 1.0);
        EXPECT_EQ(a.GetXYGraphics().GetGraphStyle(), Widgets::CXYCurvesGraphics::kDots);
        // The count used when the skin gives none.
        EXPECT_EQ(a.GetXYGraphics().GetPositionsCount(), 1024);
        EXPECT_TRUE(a.GetXYGraphics().IsAntiAlias());
        EXPECT_EQ(graphs[1]->GetXYGraphics().GetGraphStyle(), Widgets::CXYCurvesGraphics::kCurve);
        EXPECT_FALSE(IsBlank(0, 0, 40, 40)) << "the dots of the first graph";
        EXPECT_TRUE(IsBlank(40, 0, 40, 40)) << "one position draws nothing";

        // The whole range stays writable; drawing takes a bounded number of points and returns.
        Writable("b.positions_count")->SetValue(2147483647.0);
        // The largest 32-bit signed integer is exact as a double, so it comes through the
        // parameter unchanged. The setting keeps the full number; the bound applies when points
        // are drawn.
        EXPECT_EQ(graphs[1]->GetXYGraphics().GetPositionsCount(), 2147483647);
        EXPECT_FALSE(IsBlank(40, 0, 40, 40));
        EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
    }

    // The history follows the widget's size times the sample rate, scrolls on the skin's timers unless paused or
    // without a duration, and starts again when resumed.
    TEST_F(SkinGraphTest, ColorMapOverTimeScrolling)
    {
        // Five maps of one curve, each for one rule: a reduced rate, no duration, paused, an
        // excessive rate, and vertical. The test refers to them by this order.
        ASSERT_TRUE(Load(R"(<FORMULA_CURVE id="c" formula="x" x_max="1" y_max="1"/>
<CURVE_OVER_TIME_COLOR_MAP id="half" curve_id="c" width="200" height="100" sample_rate="0.5" duration_ms="1000"/>
<CURVE_OVER_TIME_COLOR_MAP id="still" curve_id="c" width="20" height="10" duration_ms="0"/>
<CURVE_OVER_TIME_COLOR_MAP id="paused" curve_id="c" width="20" height="10" paused="true" duration_ms="1000"/>
<CURVE_OVER_TIME_COLOR_MAP id="huge" curve_id="c" width="20" height="10" sample_rate="1e9"/>
<CURVE_OVER_TIME_COLOR_MAP id="v" curve_id="c" width="20" height="10" orientation="vertical" anti_alias="0"/>)",
                         {"paused.paused"}));
        const auto maps = TopWidgets<Widgets::CGUICurveOverTimeColorMap>();
        ASSERT_EQ(maps.size(), 5U);
        auto& half = maps[0]->GetDrawer();
        auto& still = maps[1]->GetDrawer();
        auto& paused = maps[2]->GetDrawer();
        auto& huge = maps[3]->GetDrawer();
        EXPECT_EQ(half.GetDuration(), 1000);
        // The duration used when the skin gives none.
        EXPECT_EQ(huge.GetDuration(), 5000);
        EXPECT_EQ(maps[4]->GetDrawer().GetOrientation(), 1);
        EXPECT_EQ(half.GetOrientation(), 0);

        // 200 ms in all, enough for the running maps to have drawn a column. A current column of
        // -1 means nothing has been drawn since the start or the last clearing.
        Tick(4);
        // 200 x 100 at half a sample a pixel.
        EXPECT_EQ(half.GetBitmap().GetSize(), Core::C2DSize(100, 50));
        EXPECT_GE(half.GetCurrentColumn(), 0) << "scrolls";
        EXPECT_EQ(still.GetCurrentColumn(), -1) << "no duration, no scrolling";
        EXPECT_TRUE(paused.IsPaused());
        EXPECT_EQ(paused.GetCurrentColumn(), -1);
        // Its history scrolls and is drawn shrunk by the rate, its newest columns into less than half a pixel.
        EXPECT_GE(huge.GetCurrentColumn(), 0);
        EXPECT_LE(huge.GetSampleRate(), 16.0f);
        // The bitmap's size is checked against the rate the drawer reports, not against a fixed
        // number. At a rate of 16 it would be 320 x 160.
        const int rate = static_cast<int>(huge.GetSampleRate());
        EXPECT_EQ(huge.GetBitmap().GetSize(), Core::C2DSize(20 * rate, 10 * rate));

        // A second of history across 100 columns: 200 ms make 20 more.
        const int column = half.GetCurrentColumn();
        Tick(4);
        // The column wraps at the history's width, so a start at 95 would end at 15. Taking the
        // difference from a column read earlier leaves the first ticks' exact position out of the
        // check.
        EXPECT_EQ(half.GetCurrentColumn(), (column + 20) % 100);

        // Resuming clears what a paused map held and starts it scrolling.
        Writable("paused.paused")->SetValue(0.0);
        EXPECT_FALSE(paused.IsPaused());
        Tick(2);
        EXPECT_GE(paused.GetCurrentColumn(), 0);
        Writable("paused.paused")->SetValue(1.0);
        // Read right after pausing, with no tick between, so any later movement would show up as a
        // difference.
        const int kept = paused.GetCurrentColumn();
        Tick(4);
        EXPECT_EQ(paused.GetCurrentColumn(), kept) << "pausing keeps the image and stops";
        Writable("paused.paused")->SetValue(0.0);
        // Checked before any tick: the clearing happens in the write itself and not on the next
        // timer step.
        EXPECT_EQ(paused.GetCurrentColumn(), -1) << "unpausing clears";
        EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
    }

    // Without colours a surface map runs from black at its lowest output to white at its highest.
    TEST_F(SkinGraphTest, SurfaceMapDefaultColours)
    {
        ASSERT_TRUE(Load(R"(<FORMULA_SURFACE id="s" formula="x*y" x_max="1" y_max="1" z_max="1"/>
<SURFACE_COLORMAP_2DPLOT surface_id="s" width="40" height="40" anti_alias="false" orientation="Vertical"/>)",
                         {}, 1.0, R"(width="40" height="40")"));
        const auto maps = TopWidgets<Widgets::CGUISurfaceColorMap>();
        ASSERT_EQ(maps.size(), 1U);
        // "Vertical" with a capital isn't recognised, so the map stays horizontal; the corners
        // checked below rely on that.
        EXPECT_EQ(maps[0]->GetDrawer().GetOrientation(), 0);
        // x left to right, y bottom to top: x*y is 0 at the bottom left and 1 at the top right.
        EXPECT_EQ(PixelAt(0, 39), 0x000000u);
        // Full white needs the outermost samples to lie on the ends of the range. Taken at pixel
        // centres, x*y would reach just 0.9875 * 0.9875, about 0.975, in this corner.
        EXPECT_EQ(PixelAt(39, 0), 0xFFFFFFu);
        EXPECT_TRUE(MessagesOf(*m_Skin, 0).empty());
    }

    // The three graph styles side by side, 32 pixels each, over one full sine wave. The curve runs
    // from 0.1 to 0.9, so its peaks stay clear of the top and bottom edges.
    TEST_F(SkinGraphTest, GoldenOfCurveGraphs)
    {
        // The named delimiter is needed because the formulas put a closing parenthesis right
        // before a quote, which would end a plain raw string.
        ExpectGolden(R"skin(<SKIN width="96" height="32" background_color="#FFFFFF">
<FORMULA_CURVE id="c" formula="0.5+0.4*sin(x*6.2832)" x_max="1" y_max="1"/>
<ROW>
  <CURVE_GRAPH curve_id="c" color="#0000C0" line_width="1.5" width="32" height="32"/>
  <CURVE_GRAPH curve_id="c" color="#C00000" graph_style="bargraph" x_positions_count="8" width="32" height="32"/>
  <CURVE_GRAPH curve_id="c" color="#008000" graph_style="filled" width="32" height="32"/>
</ROW></SKIN>)skin",
                     96, 32, "graph_curves");
    }

    // The x curve makes one turn while the y curve makes two, which traces a figure of eight. The
    // left graph shows it as 24 dots in the default style, the right one as a curve through 64
    // positions.
    TEST_F(SkinGraphTest, GoldenOfXYGraphs)
    {
        ExpectGolden(R"skin(<SKIN width="80" height="40" background_color="#FFFFFF">
<FORMULA_CURVE id="cx" formula="0.5+0.45*cos(x*6.2832)" x_max="1" y_max="1"/>
<FORMULA_CURVE id="cy" formula="0.5+0.45*sin(x*12.5664)" x_max="1" y_max="1"/>
<ROW>
  <XY_CURVES_GRAPH x_curve_id="cx" y_curve_id="cy" positions_count="24" color="#C00000" width="40" height="40"/>
  <XY_CURVES_GRAPH x_curve_id="cx" y_curve_id="cy" positions_count="64" graph_style="curve" color="#0000C0"
                   width="40" height="40"/>
</ROW></SKIN>)skin",
                     80, 40, "graph_xy");
    }

    // The formula spans the whole output range, from 0 at x = 0.75, y = 1 to 1 at x = 0.25, y = 0,
    // so the picture runs from the low colour to the high one.
    TEST_F(SkinGraphTest, GoldenOfASurfaceMap)
    {
        ExpectGolden(R"skin(<SKIN width="48" height="48" background_color="#FFFFFF">
<FORMULA_SURFACE id="s" formula="0.5+0.25*sin(x*6.2832)+0.25*cos(y*3.1416)" x_max="1" y_max="1" z_max="1"/>
<SURFACE_COLORMAP_2DPLOT surface_id="s" low_color="#000080" high_color="#FFC000" width="48" height="48"/>
</SKIN>)skin",
                     48, 48, "graph_surface_map");
    }

    // Twenty ticks of a curve whose phase moves with a parameter between ticks.
    TEST_F(SkinGraphTest, GoldenOfAColorMapOverTime)
    {
        // Twenty ticks of 50 ms make 1000 ms, the map's duration, so the history passes across the
        // 64 columns once.
        ExpectGolden(R"skin(<SKIN width="64" height="32" background_color="#FFFFFF">
<PARAM id="phase" min="0" max="10"/>
<FORMULA_CURVE id="c" formula="0.5+0.5*sin(x*6.2832+phase)" x_max="1" y_max="1"/>
<CURVE_OVER_TIME_COLOR_MAP curve_id="c" low_color="#000000" high_color="#00C0FF" duration_ms="1000" width="64"
                           height="32"/>
</SKIN>)skin",
                     64, 32, "graph_time_map", [](SkinGraphTest& test, AE::CGUISkinWidget& widget) {
                         // The hook is a plain function pointer, so the lambda can't capture
                         // anything and finds the parameter through the widget it is given.
                         auto* phase = widget.GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(
                             "phase", false);
                         ASSERT_NE(phase, nullptr);
                         for (int tick = 0; tick < 20; ++tick)
                         {
                             // Set before the tick, so the columns drawn in that step use the new
                             // phase. The last value is 19 * 0.4 = 7.6, within the parameter's
                             // maximum of 10, so none is cut off.
                             phase->SetValue(tick * 0.4);
                             test.Tick();
                         }
                     });
    }
} // namespace SkinGraphTest

