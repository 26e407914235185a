// What a skin draws itself: script canvases (CANVAS) and 3-D views (VIEW_3D) with their 3-D objects. Render
// scripts append their names to the model string "trace", so that order and count are read without pixels.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TReturnCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/SkinUIScriptGraphics.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Support/GoldenImage.h"

#include <cairo.h>

#include <string>

namespace SkinCanvasTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureString;
    using Pellam::DataModel::Objects::IConstAction;

    // Takes the place of a render script where a graphics object is tested by itself. Each Execute
    // adds one to the count and notes the draw surface that is current at that moment, so a test
    // can check how often the command ran and what had been installed around it.
    struct CCounting : Core::ICommand
    {
        void Execute() override
        {
            ++m_Count;
            m_Surface = Pellam::Graphics::GetCurrentDrawSurface();
        }
        int m_Count = 0;
        Pellam::Graphics::IDrawSurface* m_Surface = nullptr;
    };

    // A skin widget with the script engine of skins, in the fixture's window.
    class SkinCanvasTest : public CSkinWindowTest
    {
    protected:
        // The fixture's own SetUp goes first, and TearDown runs in the opposite order, so the skin
        // exists only while the window set up by the base does.
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = MakeSkin();
        }
        void TearDown() override
        {
            // The skin may still sit in the view that Content() returned, so it is destroyed
            // before the base class takes its window down.
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }
        // Returns a fresh widget owned by the caller. SetUp uses it, and the test of the
        // persistent viewpoint calls it again for a second skin that shares nothing with the first
        // but the BOX factory.
        std::unique_ptr<AE::CGUISkinWidget> MakeSkin()
        {
            auto skin = std::make_unique<AE::CGUISkinWidget>(0);
            skin->SetLoadingReportEnabled(false);
            skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
            // The skin's own model has the script engine without being given one.
            return skin;
        }
        // The body inside a SKIN that holds the model string "trace".
        static std::string Skin(const std::string& body, const char* root = "")
        {
            // Both texts are pasted in unescaped: root becomes attributes of the SKIN tag and body
            // its content. Quotes inside a script attribute must therefore be written as entities,
            // as the tests below do. MODEL comes first, so "trace" is declared before an element
            // of the body refers to it.
            return std::string("<SKIN ") + root + R"(><MODEL><STRING id="trace"/></MODEL>)" + body + "</SKIN>";
        }
        // A failed ASSERT_TRUE leaves this helper and not the calling test, which goes on with its
        // next line. Events are processed before returning so that the first painting has been
        // handled when a test reads pixels or the trace.
        void Show(AE::CGUISkinWidget& skin)
        {
            ASSERT_TRUE(skin.CreateInNativeView(Content()));
            Testing::ProcessEvents();
        }
        // The result is null when the model has no such object. Some tests rely on this to prove
        // that an object was not made, so a lookup that must succeed needs its own check.
        template <class I> I* Find(AE::CGUISkinWidget& skin, const char* id)
        {
            return skin.GetSkinData().GetSkinModel().GetObjects().GetObject<I>(id, false);
        }
        // A missing object or a null value gives a marker text instead of an empty string. A test
        // that expects an empty trace thus cannot pass merely because "trace" was not found.
        std::string Log(AE::CGUISkinWidget& skin)
        {
            auto* log = Find<ICaptureString>(skin, "trace");
            return log != nullptr && log->GetValue() != nullptr ? log->GetValue() : "<none>";
        }
        // For a missing parameter the failure is recorded and the test goes on. The number
        // returned then equals none of the values the tests expect, so the caller's comparison
        // fails too and no null pointer is followed.
        double Value(AE::CGUISkinWidget& skin, const char* id)
        {
            auto* param = Find<ICaptureParam>(skin, id);
            EXPECT_NE(param, nullptr) << id;
            return param != nullptr ? param->GetValue() : -12345.0;
        }

        // Declared ahead of m_Skin because the skin is given this object's address: members are
        // destroyed in reverse order, so the factory outlives the skin.
        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    TEST_F(SkinCanvasTest, TheRenderScriptPaintsInSkinUnitsEachTimeTheCanvasIsPainted)
    {
        // The canvas measures 20 x 10 units and the script fills its left half, leaving the white
        // background of the root visible on the right. EXPOSED_OBJECTS refers to c.Invalidate so
        // that the action exists in the model and can be looked up further down.
        const std::string skin = Skin(R"(<CANVAS id="c" requires="trace" width="20" height="10" render_script="
trace += &quot;c&quot;;
Pn::Graphics::Context@ ctx = Pn::Graphics::GetCurrentContext();
ctx.get_source().SetRGB(0, 0, 1);
ctx.get_path().Rectangle(0, 0, 10, 10);
ctx.FillPath();"/><EXPOSED_OBJECTS object_ids="c.Invalidate"/>)",
                                      R"(background_color="#FFFFFF")");
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 2.0)) << ::testing::PrintToString(MessagesOf(*m_Skin));
        Show(*m_Skin);
        EXPECT_EQ(m_Skin->GetSize(), C2DSize(40, 20));
        const std::string painted = Log(*m_Skin);
        ASSERT_FALSE(painted.empty()) << "painted at least once";
        // The number of runs is left open, since one showing may paint more than once. Each run
        // appends one "c", so a trace such as "cc" passes, while another letter or the marker text
        // of Log fails.
        EXPECT_EQ(painted.find_first_not_of('c'), std::string::npos);
        // Ten skin units are twenty pixels at scale 2.
        EXPECT_EQ(PixelAt(1, 1), 0x0000FFu);
        // The blue square spans pixels 0 to 19 in both directions, so 19, 19 is its last corner.
        // The next check, at x = 21, lies just beyond it and must show the background.
        EXPECT_EQ(PixelAt(19, 19), 0x0000FFu);
        EXPECT_EQ(PixelAt(21, 10), 0xFFFFFFu);
        cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
        ASSERT_NE(picture, nullptr);
        // The cut is a window onto the composed picture and not an image of its own. Painting it
        // into a 40 x 20 image surface gives the golden comparison a picture of just the canvas.
        cairo_surface_t* cut = cairo_surface_create_for_rectangle(picture, 0, 0, 40, 20);
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, cut, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_TRUE(GoldenImage::MatchesGolden(copy, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                               "canvas_2x"));
        cairo_surface_destroy(copy);
        cairo_surface_destroy(cut);
        cairo_surface_destroy(picture);

        // Nothing to paint, nothing run; the action asks for a paint of the canvas, which runs the script again
        // (once for each view the skin's tree is drawn in), the same each time.
        auto* invalidate = Find<IConstAction>(*m_Skin, "c.Invalidate");
        ASSERT_NE(invalidate, nullptr);
        // The baseline for the counts below. Processing events with nothing invalidated must leave
        // it unchanged, which shows that the later growth comes from the action.
        const std::string before = Log(*m_Skin);
        Testing::ProcessEvents();
        EXPECT_EQ(Log(*m_Skin), before);
        invalidate->Execute();
        EXPECT_EQ(Log(*m_Skin), before) << "painted later, by the display";
        Testing::ProcessEvents();
        // How many runs one invalidation causes is measured here, not assumed. With 2 letters
        // before and 1 run per painting, the trace is 3 long now and must be 4 after the second
        // Execute.
        const std::size_t runs = Log(*m_Skin).size() - before.size();
        EXPECT_GE(runs, 1u);
        invalidate->Execute();
        Testing::ProcessEvents();
        EXPECT_EQ(Log(*m_Skin).size(), before.size() + 2 * runs);
    }

    TEST_F(SkinCanvasTest, ADisconnectedCanvasPaintsNothingAndLeavesTheSurfaceAsItWas)
    {
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* cr = cairo_create(image);
        // The offset of 3, 4 makes the starting matrix differ from the identity, so the checks at
        // the end can tell a restored matrix from one that was merely reset.
        cairo_translate(cr, 3, 4);
        {
            // The inner block ends the life of the surface and of both graphics objects before the
            // cairo context they draw on is destroyed.
            Pellam::Graphics::CairoDrawSurface surface(cr);
            CCounting command;
            // The two flags are given as true, false here and as false, true for the second
            // graphics below. The first decides what SetOpacity returns, the second what HitTest
            // returns, so each is seen with both values.
            CScriptCanvasGraphics graphics(&command, true, false);
            graphics.SetScale(2.0);
            EXPECT_TRUE(graphics.SetOpacity(0.5)) << "the script handles the opacity";
            EXPECT_FALSE(graphics.HitTest(C2DPoint(1, 1)));
            EXPECT_TRUE(graphics.IsTransparent());
            // Reads the cairo matrix while the command runs, the one moment at which the scale is
            // in force. m_Cairo has no initial value and must be set before Draw.
            struct CMatrixCheck : Core::ICommand
            {
                cairo_t* m_Cairo;
                cairo_matrix_t m_Seen{};
                void Execute() override { cairo_get_matrix(m_Cairo, &m_Seen); }
            } check;
            check.m_Cairo = cr;
            CScriptCanvasGraphics scaled(&check, false, true);
            scaled.SetScale(2.0);
            EXPECT_FALSE(scaled.SetOpacity(0.5));
            // A point far outside the 8 x 8 image still hits: the answer comes from the flag and
            // not from the position.
            EXPECT_TRUE(scaled.HitTest(C2DPoint(-100, 1e9)));
            scaled.Draw(surface);
            EXPECT_EQ(check.m_Seen.xx, 2.0);
            EXPECT_EQ(check.m_Seen.yy, 2.0);
            // Scaling after the translation doubles the axes but leaves the origin where it was:
            // xx goes from 1 to 2 while x0 stays 3.
            EXPECT_EQ(check.m_Seen.x0, 3.0);

            graphics.Draw(surface);
            EXPECT_EQ(command.m_Count, 1);
            EXPECT_EQ(command.m_Surface, &surface) << "current while the script runs";
            EXPECT_EQ(Pellam::Graphics::GetCurrentDrawSurface(), nullptr) << "the previous one back afterwards";
            graphics.Disconnect();
            graphics.Draw(surface);
            // After Disconnect a Draw no longer reaches the command, so the count stays at the 1
            // from the drawing before.
            EXPECT_EQ(command.m_Count, 1);
            cairo_matrix_t after;
            cairo_get_matrix(cr, &after);
            // Both graphics drew with a scale of 2, yet the context has its old matrix again.
            // Without the restoring, whatever is drawn next on the same surface would be enlarged.
            EXPECT_EQ(after.xx, 1.0);
            EXPECT_EQ(after.x0, 3.0);
            EXPECT_EQ(after.y0, 4.0);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(image);
    }

    // The failure exits of the elements, each through the handler alone: its message, the element's result (the
    // parse ANDs them) and stacks left as they were found.
    TEST_F(SkinCanvasTest, FailureExitsReportTheirTextAndResultAndLeaveTheStacksBalanced)
    {
        using Attributes = Pellam::Containers::IConstNamedAttributes;
        // Each case puts m_Body into a ROW and gives the expected result of the whole parse and
        // one error text that must be logged. A missing script engine is reported but still gives
        // true, whereas an empty or absent script, a nested viewer or a 3-D object without a
        // viewer gives false.
        const struct
        {
            const char* m_Body;
            bool m_Engine;
            bool m_Result;
            const char* m_Error;
        } cases[] = {
            {R"(<CANVAS render_script="trace += &quot;x&quot;;"/>)", false, true,
             "CANVAS: No script engine available, cannot use script canvas."},
            {R"(<CANVAS render_script=""/>)", true, false, "CANVAS: render_script attribute is empty"},
            {R"(<CANVAS/>)", true, false, "CANVAS: render_script attribute is empty"},
            {R"(<VIEW_3D><VIEW_3D><GRID_3D/></VIEW_3D><GRID_3D/></VIEW_3D>)", true, false,
             "VIEW_3D: Cannot instantiate a 3D viewer within another"},
            {R"(<GRID_3D><XY_CURVES_3D/></GRID_3D>)", true, false,
             "GRID_3D: Cannot create 3D Object outside of a 3D Viewer"},
            {R"(<VIEW_3D><GL_OBJECT_3D render_script="trace += &quot;x&quot;;"/></VIEW_3D>)", false,
             true, "GL_OBJECT_3D: no script engine available, cannot use script."},
            {R"(<CANVAS render_script="trace += &quot;x&quot;;"/><VIEW_3D><GL_OBJECT_3D render_script=""/></VIEW_3D>)", true,
             false, "GL_OBJECT_3D: render_script attribute is empty"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Body);
            // The log is declared first because data, parser and handler all receive its address,
            // and locals are destroyed in reverse order. Fresh objects for each case keep messages
            // and depths of one case out of the next.
            Pellam::CoreUtilities::CMemMessageLog log;
            AE::CGUISkinData data(nullptr, nullptr, nullptr, &log);
            AE::CSkinParser parser(&log);
            AE::CSkinUIElementsHandler handler(&log, &parser, &data, nullptr);
            // This has to happen before the parse, as the elements ask for the engine while they
            // are being read.
            if (!c.m_Engine)
                handler.GetModelFactory().SetScriptEngineFactory(nullptr);
            // Plays the part of the root element, as no skin widget is involved here: the start of
            // SKIN goes to BeginElement and its end to EndSkin. Their results count towards the
            // result of the parse.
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
            // The scripts in the table carry no "requires" attribute, so nothing in the text
            // refers to "trace" and it is exposed by hand. The filter can be null, hence the test.
            if (AE::ISkinModelExposure* filter = handler.GetModelFactory().GetRequiredFilter())
                filter->Expose("trace");
            const std::string text = std::string(R"(<SKIN><MODEL><STRING id="trace"/></MODEL><ROW>)") + c.m_Body +
                                     R"(</ROW></SKIN>)";
            EXPECT_EQ(parser.ParseString(text.c_str()), c.m_Result);
            Texts errors;
            // Messages with m_Type 0 are the ones collected, so a text logged under another type
            // does not satisfy the check below.
            for (const auto& message : log.GetMessages())
                if (message.m_Type == 0)
                    errors.emplace_back(message.m_Text.GetCString());
            EXPECT_TRUE(Contains(errors, c.m_Error)) << ::testing::PrintToString(errors);
            // Read after the parse has ended. A count above zero would mean that some element left
            // by a failure exit without taking back what it had pushed, and later siblings would
            // land in the wrong place.
            const AE::CSkinUIElementsHandler::CDepths depths = handler.GetDepths();
            EXPECT_EQ(depths.m_Cells, 0u);
            EXPECT_EQ(depths.m_Containers, 0u);
            EXPECT_EQ(depths.m_Fonts, 0u);
            EXPECT_EQ(depths.m_TextColors, 0u);
            EXPECT_EQ(handler.GetState().m_View3D, nullptr) << "no 3-D level left open";
            data.Close();
            // The SKIN commands point to root, which is declared after the parser and therefore
            // destroyed before it. They are dropped here while root is still alive.
            parser.ResetElementHandlers();
        }
    }

    TEST_F(SkinCanvasTest, SiblingsOfFailingElementsLandInTheirOwnContainer)
    {
        // A failing CANVAS, a VIEW_3D inside a VIEW_3D and failing 3-D objects: the boxes after them stay in the
        // row, one after the other.
        const std::string skin = Skin(R"(<ROW><BOX color="#FF0000" width="10" height="10"/><CANVAS/>
<BOX color="#00FF00" width="10" height="10"/>
<VIEW_3D width="10" height="10"><VIEW_3D/><GRID_3D/><GL_OBJECT_3D render_script=""/><GRID_3D/></VIEW_3D>
<GRID_3D/><BOX color="#0000FF" width="10" height="10"/></ROW>)",
                                      R"(background_color="#FFFFFF")");
        // One failing element is enough to make the load return false, but parsing goes on past
        // it, so the depths read next cover all the failures in the row.
        EXPECT_FALSE(m_Skin->LoadFromString(skin.c_str(), 1.0));
        const AE::CSkinUIElementsHandler::CDepths depths = m_Skin->GetFactory().GetHandler().GetDepths();
        EXPECT_EQ(depths.m_Containers, 0u);
        EXPECT_EQ(depths.m_Cells, 0u);
        // Loaded once more without its failures, then shown: the row holds the three boxes and the view.
        const std::string good = Skin(R"(<PARAM id="p" min="0" max="1" default="0.5"/><ROW>
<BOX color="#FF0000" width="10" height="10"/><BOX color="#00FF00" width="10" height="10"/>
<VIEW_3D width="10" height="10"><GRID_3D x_param_info_id="p.info" y_param_info_id="p.info"
z_param_info_id="p.info"/></VIEW_3D>
<BOX color="#0000FF" width="10" height="10"/></ROW>)",
                                      R"(background_color="#FFFFFF")");
        // The same widget loads again without an Unload in between, so anything left over from the
        // failed load would show up in the size or the pixels below.
        ASSERT_TRUE(m_Skin->LoadFromString(good.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        Show(*m_Skin);
        // Four cells of 10 units at scale 1 give 40 x 10: red from 0, green from 10, the view from
        // 20 and blue from 30. The samples at 5, 15 and 35 hit the middle of the boxes; the view's
        // own picture is not checked.
        EXPECT_EQ(m_Skin->GetSize(), C2DSize(40, 10));
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
        EXPECT_EQ(PixelAt(15, 5), 0x00FF00u);
        EXPECT_EQ(PixelAt(35, 5), 0x0000FFu);
    }

    TEST_F(SkinCanvasTest, TheViewpointItsSettingsAndTheRenderersTexts)
    {
        // The first view leaves out the shifts and the second sets two of them, so defaults and
        // given values are compared side by side. z_ratio is missing from the exposed ids on
        // purpose for the last check.
        const std::string skin = Skin(R"(<ROW><VIEW_3D id="v" width="40" height="30" transform.rx="90" y_ratio="0.5"/>
<VIEW_3D id="w" width="10" height="10" transform.tz="1.5" transform.tx="-3"/></ROW>
<EXPOSED_OBJECTS object_ids="v.transform.rx;v.transform.tz;v.transform.tx;v.y_ratio;v.x_ratio;v.vendor;v.renderer;v.version;w.transform.tz;w.transform.tx"/>)");
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 2.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        auto* vendor = Find<IConstCaptureString>(*m_Skin, "v.vendor");
        auto* renderer = Find<IConstCaptureString>(*m_Skin, "v.renderer");
        auto* version = Find<IConstCaptureString>(*m_Skin, "v.version");
        ASSERT_NE(vendor, nullptr);
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(version, nullptr);
        EXPECT_STREQ(renderer->GetValue(), "") << "no view yet";
        Show(*m_Skin);
        // The row adds the widths and takes the larger height: (40 + 10) * 2 = 100 and 30 * 2 =
        // 60.
        EXPECT_EQ(m_Skin->GetSize(), C2DSize(100, 60)) << "views of 40 x 30 and 10 x 10 units at scale 2";
        EXPECT_NE(std::string(vendor->GetValue()), "");
        EXPECT_NE(std::string(version->GetValue()), "");
        // llvmpipe is Mesa's software rasteriser. Requiring it keeps the 3-D pictures independent
        // of the graphics card of the machine that runs the tests.
        EXPECT_NE(std::string(renderer->GetValue()).find("llvmpipe"), std::string::npos) << renderer->GetValue();

        // Degrees in, radians kept, degrees out.
        EXPECT_NEAR(Value(*m_Skin, "v.transform.rx"), 90.0, 1e-4);
        EXPECT_EQ(Value(*m_Skin, "v.transform.tz"), -2.0) << "two units away without transform.tz";
        EXPECT_EQ(Value(*m_Skin, "v.transform.tx"), 0.0);
        EXPECT_EQ(Value(*m_Skin, "v.y_ratio"), 0.5);
        EXPECT_EQ(Value(*m_Skin, "v.x_ratio"), 1.0);
        EXPECT_EQ(Value(*m_Skin, "w.transform.tz"), 1.5);
        EXPECT_EQ(Value(*m_Skin, "w.transform.tx"), -3.0);
        auto* rx = Find<ICaptureParam>(*m_Skin, "v.transform.rx");
        ASSERT_NE(rx, nullptr);
        EXPECT_EQ(rx->GetInfo().GetMin(), -180.0);
        EXPECT_EQ(rx->GetInfo().GetMax(), 180.0);
        // 45 degrees are kept as about 0.7854 radians and converted back on reading, so the result
        // is compared with a tolerance. Shifts and ratios are not converted and are compared
        // exactly.
        rx->SetValue(45.0);
        EXPECT_NEAR(Value(*m_Skin, "v.transform.rx"), 45.0, 1e-4);
        EXPECT_EQ(Find<ICaptureParam>(*m_Skin, "v.z_ratio"), nullptr) << "not referred to: not made";
    }

    TEST_F(SkinCanvasTest, DrawStylesOfColourSurfaces)
    {
        const std::string skin = Skin(R"(<SURFACE id="f"/><VIEW_3D width="10" height="10">
<COLOR_SURFACE_3D id="a" surface_id="f" draw_style="points"/>
<COLOR_SURFACE_3D id="b" surface_id="f" draw_style="wireframe"/>
<COLOR_SURFACE_3D id="c" surface_id="f" draw_style="Wireframe"/><COLOR_SURFACE_3D id="d" surface_id="f"/></VIEW_3D>
<EXPOSED_OBJECTS object_ids="a.draw_style;b.draw_style;c.draw_style;d.draw_style"/>)");
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        // "points" gives 0 and "wireframe" gives 1. "Wireframe" with a capital gives 2, the same
        // as no attribute at all: the comparison minds the case, and a text it does not know falls
        // back to the default.
        const struct
        {
            const char* m_Id;
            double m_Style;
        } cases[] = {{"a.draw_style", 0}, {"b.draw_style", 1}, {"c.draw_style", 2}, {"d.draw_style", 2}};
        for (const auto& c : cases)
            EXPECT_EQ(Value(*m_Skin, c.m_Id), c.m_Style) << c.m_Id;
        auto* style = Find<ICaptureParam>(*m_Skin, "d.draw_style");
        ASSERT_NE(style, nullptr);
        // The range of d starts at 1, the number for wireframe, so the value set next is the
        // lowest one that the parameter declares.
        EXPECT_EQ(style->GetInfo().GetMin(), 1.0);
        style->SetValue(1.0);
        EXPECT_EQ(Value(*m_Skin, "d.draw_style"), 1.0);
    }

    TEST_F(SkinCanvasTest, GLObjectsDrawInReverseDocumentOrderAndInvalidateRedraws)
    {
        // The CANVAS makes the script engine that the GL objects after it need.
        const std::string skin = Skin(R"(<CANVAS width="4" height="4" render_script="int x = 0;"/>
<VIEW_3D width="20" height="20">
  <GL_OBJECT_3D id="A" requires="trace" render_script="trace += &quot;A&quot;;"/>
  <GL_OBJECT_3D id="B" requires="trace" render_script="trace += &quot;B&quot;;"/>
  <GL_OBJECT_3D id="C" requires="trace" render_script="trace += &quot;C&quot;;"/>
</VIEW_3D><EXPOSED_OBJECTS object_ids="B.Invalidate;B.visible"/>)");
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        Show(*m_Skin);
        const std::string drawn = Log(*m_Skin);
        ASSERT_FALSE(drawn.empty());
        // Each drawing of the view appends three letters, so two drawings give "CBACBA". The
        // length is checked first because the loop below cuts the trace into threes.
        ASSERT_EQ(drawn.size() % 3, 0u) << drawn;
        for (std::size_t at = 0; at < drawn.size(); at += 3)
            EXPECT_EQ(drawn.substr(at, 3), "CBA") << drawn;

        auto* log = Find<ICaptureString>(*m_Skin, "trace");
        ASSERT_NE(log, nullptr);
        // Emptied so that the letters of the first showing do not count. After the action on B
        // alone the trace holds all three letters, since the view is redrawn as a whole.
        log->SetValue("");
        Find<IConstAction>(*m_Skin, "B.Invalidate")->Execute();
        Testing::ProcessEvents();
        EXPECT_EQ(Log(*m_Skin), "CBA") << "one more drawing of the view";
        // A hidden object draws nothing and asks for nothing.
        Find<ICaptureParam>(*m_Skin, "B.visible")->SetValue(0.0);
        // Hiding B can itself redraw the view, and A and C would then write to the trace. That
        // drawing is let through before the trace is emptied; otherwise its letters would spoil
        // the final check for an empty text.
        Testing::ProcessEvents();
        log->SetValue("");
        Find<IConstAction>(*m_Skin, "B.Invalidate")->Execute();
        Testing::ProcessEvents();
        EXPECT_EQ(Log(*m_Skin), "");
    }

    TEST_F(SkinCanvasTest, APersistentViewpointIsExposedByTheFirstPassAndRestored)
    {
        // No EXPOSED_OBJECTS here: persistent_viewpoint alone must bring the six shift and
        // rotation parameters into being. The second view, without the attribute, shows that they
        // are not made otherwise.
        const std::string skin = Skin(R"(<VIEW_3D id="v" width="10" height="10" persistent_viewpoint="true"/>
<VIEW_3D id="plain" width="10" height="10"/>)");
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        Show(*m_Skin);
        for (const char* id : {"v.transform.tx", "v.transform.ty", "v.transform.tz", "v.transform.rx",
                               "v.transform.ry", "v.transform.rz"})
            EXPECT_NE(Find<ICaptureParam>(*m_Skin, id), nullptr) << id;
        // The ratios are not part of the persistent viewpoint, so x_ratio stays unmade.
        EXPECT_EQ(Find<ICaptureParam>(*m_Skin, "v.x_ratio"), nullptr);
        EXPECT_EQ(Find<ICaptureParam>(*m_Skin, "plain.transform.tx"), nullptr);
        Find<ICaptureParam>(*m_Skin, "v.transform.rx")->SetValue(30.0);
        Find<ICaptureParam>(*m_Skin, "v.transform.tz")->SetValue(-4.0);
        AE::CModelState state;
        m_Skin->GetSkinData().GetSkinModel().GetModelState(state, nullptr, false);
        // The first skin is gone before the second is made, so the state object must stand on its
        // own and is the one source for the restored values.
        m_Skin.reset();

        m_Skin = MakeSkin();
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 1.0));
        Show(*m_Skin);
        // The new skin starts at its default of -2. This proves that the -4 read after ApplyState
        // comes from the state and was not there already.
        EXPECT_EQ(Value(*m_Skin, "v.transform.tz"), -2.0);
        m_Skin->ApplyState(state);
        EXPECT_NEAR(Value(*m_Skin, "v.transform.rx"), 30.0, 1e-4);
        EXPECT_EQ(Value(*m_Skin, "v.transform.tz"), -4.0);
    }

    TEST_F(SkinCanvasTest, GoldenOfAGridWithAGLObject)
    {
        // The tiny CANVAS is there for the script engine, which the GL object after it needs. The
        // grid takes all three axes from the same parameter info, and the red square lies in the
        // plane z = 0 in the middle of it, seen from a turned viewpoint.
        const std::string skin = Skin(R"(<PARAM id="p" min="0" max="1" default="0.5"/>
<CANVAS width="1" height="1" render_script="int x = 0;"/>
<VIEW_3D width="96" height="72" transform.rx="-30" transform.ry="20">
  <GRID_3D x_param_info_id="p.info" y_param_info_id="p.info" z_param_info_id="p.info"/>
  <GL_OBJECT_3D render_script="glColor3f(1, 0.2, 0.2); glBegin(GL_QUADS); glVertex3f(-0.25, -0.25, 0); glVertex3f(0.25, -0.25, 0); glVertex3f(0.25, 0.25, 0); glVertex3f(-0.25, 0.25, 0); glEnd();"/>
</VIEW_3D>)",
                                      R"(background_color="#FFFFFF")");
        ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        Show(*m_Skin);
        cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
        ASSERT_NE(picture, nullptr);
        // The image is one pixel wider and higher than the 96 x 72 view. Painting the composed
        // window at 0, 0 cuts off whatever lies beyond it.
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 97, 73);
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_TRUE(GoldenImage::MatchesGolden(copy, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                               "view3d_grid_gl_object"));
        // The comparison is an EXPECT, so a mismatch does not leave the test early and both
        // surfaces are released either way.
        cairo_surface_destroy(copy);
        cairo_surface_destroy(picture);
    }
} // namespace SkinCanvasTest
