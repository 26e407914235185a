/*
 * Checks the ready-made graphics, text and bitmap widgets one by one, then draws them together and
 * compares the picture with stored images. The single tests look at ownership, at size changes
 * that start in the graphics, and at redraws caused by a new text. The golden tests build one
 * scene and paint it through its recursive graphics onto a cairo image at scale 1 and 2. A font
 * face is resolved by a small drawing during static initialisation, before any test runs.
 */
#include "Fixtures/LightWidgetFixtures.h"

#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/LightWidgets/CBitmapLightWidget.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/GUI/LightWidgets/CTextLightWidget.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Support/ForeignLeaks.h"
#include "Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

namespace LightWidgetsTest
{
    using namespace LightWidgetFixtures;
    using GUI::LightWidgets::CBitmapLightWidget;
    using GUI::LightWidgets::CGraphicsLightWidget;
    using GUI::LightWidgets::CTextLightWidget;

    // Font selection loses a little of what fontconfig gives it for every face it resolves, and a face stays
    // resolved once drawn with: the text widget's face is resolved first, with that ignored.
    const bool s_FontFaceResolved = [] {
        // Has to live until the lambda returns, since the ignoring lasts as long as this object.
        // The face is resolved only by drawing with it, hence the bitmap and the Draw call below.
        const ForeignLeaks::CForeignLeaksIgnored ignored;
        (void)ignored;
        CTextLightWidget text(false);
        text.m_Text.SetValue("a");
        Graphics::CDIBBitmap bitmap(C2DSize(8, 8), 32);
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        // No surface means no drawing here, not a crash before the tests have started.
        if (surface != nullptr)
            text.GetRecursiveGraphics().Draw(*surface);
        return true;
    }();

    // Counts its deletion.
    class CDeletionCounted : public Graphics::C2DEmptyGraphics
    {
    public:
        // The size is unlike the default one, so a widget that reports 7 x 3 must have taken it
        // from the graphics.
        explicit CDeletionCounted(int& deleted) : m_Deleted(deleted) { SetSize(C2DSize(7, 3)); }
        ~CDeletionCounted() override { ++m_Deleted; }

    private:
        // A reference, so the counter has to outlive the graphics; the test declares it first.
        int& m_Deleted;
    };

    class LightWidgetsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { FakeSystemSide::Reset(); }
        void TearDown() override { FakeSystemSide::Reset(); }
    };

    TEST_F(LightWidgetsTest, GraphicsWidgetDeletesOnlyWhatItOwns)
    {
        int deleted = 0;
        // On the stack, where a delete by the widget would be an error. Its own destructor runs
        // after the last check and does not disturb the counts.
        CDeletionCounted borrowed(deleted);
        {
            CGraphicsLightWidget widget(&borrowed, 0);
            EXPECT_EQ(widget.GetSize(), C2DSize(7, 3)) << "the graphics' size";
            EXPECT_EQ(&widget.GetGraphics(), &borrowed);
        }
        EXPECT_EQ(deleted, 0);
        {
            CGraphicsLightWidget widget(new CDeletionCounted(deleted), 1);
        }
        EXPECT_EQ(deleted, 1);
        {
            // A widget without graphics is allowed: it has the default size and is not hit even at
            // its origin.
            CGraphicsLightWidget widget(nullptr, 0);
            EXPECT_EQ(widget.GetSize(), C2DSize());
            EXPECT_FALSE(widget.HitTest(C2DPoint()));
        }
    }

    TEST_F(LightWidgetsTest, GraphicsWidgetFollowsItsGraphics)
    {
        CCountingGraphics graphics(C2DSize(10, 10));
        CTestLightWidget top(C2DSize(100, 100));
        CGraphicsLightWidget widget(&graphics, 0);
        widget.SetPosition(C2DPoint(5, 5));
        top.AddChild(&widget, 0, nullptr);
        CRectangleLog topRects(top.GetInvalidateRectEvent());
        // The size is set on the graphics, behind the widget's back. The widget has to notice and
        // still report its former area, 10 x 10, before the new 20 x 4, both shifted by its
        // position (5, 5).
        graphics.SetSize(C2DSize(20, 4));
        EXPECT_EQ(widget.GetSize(), C2DSize(20, 4));
        EXPECT_EQ(topRects.m_Rectangles,
                  (std::vector<C2DRectangle>{C2DRectangle(5, 5, 10, 10), C2DRectangle(5, 5, 20, 4)}));
        top.RemoveAllChildren();
    }

    TEST_F(LightWidgetsTest, TextWidgetRedrawsOnANewText)
    {
        CTextLightWidget widget(true);
        EXPECT_STREQ(widget.m_Text.GetValue(), "");
        EXPECT_TRUE(widget.IsTransparent());
        EXPECT_EQ(widget.m_Drawer.GetTextColor(), GUI::GUIUtils::GetSystemColor(0));
        EXPECT_EQ(widget.m_Drawer.GetBackgroundColor(), GUI::GUIUtils::GetSystemColor(3));
        EXPECT_FALSE(CTextLightWidget(false).IsTransparent());

        CEventCounter invalidated(widget.GetInvalidatedEvent());
        CEventCounter sized(widget.GetSizeChangedEvent());
        widget.m_Text.SetValue("Light");
        // At least one, because the new text and the new size may each invalidate. The size event
        // is expected exactly once.
        EXPECT_GE(invalidated.m_Count, 1);
        EXPECT_EQ(sized.m_Count, 1) << "the drawer sizes itself to the text";
        EXPECT_GT(widget.GetSize().width, 0);
    }

    TEST_F(LightWidgetsTest, BitmapWidgetWithoutPictureDrawsNothing)
    {
        CBitmapLightWidget widget;
        widget.SetSize(C2DSize(8, 8));
        EXPECT_TRUE(widget.IsTransparent());
        Graphics::CDIBBitmap bitmap(C2DSize(8, 8), 32);
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        widget.GetRecursiveGraphics().Draw(*surface);
        // Ends the drawing before the pixels are read directly.
        surface.reset();
        const auto* pixels = static_cast<const std::uint32_t*>(bitmap.GetPixels());
        // 8 x 8 pixels of 32 bits each lie without gaps, so they can be read as 64 numbers. One
        // that is not zero means something was painted.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(pixels[i], 0u) << i;
    }

    // A small scene: a grey background, a picture, a text, and a half-transparent group of two coloured areas
    // painted through one offscreen bitmap.
    class CScene
    {
    public:
        CScene()
        {
            // Painted before the bitmap is handed to the picture, and the surface used for it is
            // released on return.
            FillPicture();
            m_Picture.m_Image.SetImage(m_Bitmap);
            m_Picture.m_Image.FitToImage();
            m_Picture.SetPosition(C2DPoint(4, 4));
            m_Text.m_Text.SetValue("Ab");
            m_Text.SetPosition(C2DPoint(26, 2));
            m_Group.SetPosition(C2DPoint(40, 22));
            m_Group.SetOpacity(0.5f);
            // Relative to the group, so the area starts at (40 + 8, 22 + 6) = (48, 28) in the
            // scene. It is 30 wide inside a group 30 wide and so reaches 8 beyond the group's
            // right edge.
            m_Inner.SetPosition(C2DPoint(8, 6));
            m_Inner.SetSize(C2DSize(30, 8));
            m_Group.AddChild(&m_Inner, 0, nullptr);
            m_Root.AddChild(&m_Picture, 0, nullptr);
            m_Root.AddChild(&m_Text, 0, nullptr);
            m_Root.AddChild(&m_Group, 0, nullptr);
        }
        ~CScene()
        {
            // Taken apart while all the members still exist. The children are members themselves,
            // added with 0, and must not be deleted by a parent.
            m_Group.RemoveAllChildren();
            m_Root.RemoveAllChildren();
        }

        GUI::ILightWidget& Root() { return m_Root; }

    private:
        // A 16 x 16 picture: four quarters in four colours.
        void FillPicture()
        {
            std::unique_ptr<Graphics::IDrawSurface> surface(m_Bitmap.CreateDrawSurface());
            const struct
            {
                int m_X, m_Y;
                Core::CColor m_Color;
            } quarters[] = {{0, 0, Core::CColor(230, 60, 30)},
                            {8, 0, Core::CColor(40, 160, 60)},
                            {0, 8, Core::CColor(30, 80, 200)},
                            {8, 8, Core::CColor(240, 200, 40)}};
            for (const auto& q : quarters)
            {
                Graphics::SetSourceColor(*surface, q.m_Color, 1.0);
                Graphics::FillRectangle(*surface, C2DRectangle(q.m_X, q.m_Y, 8, 8));
            }
        }

        Graphics::CDIBBitmap m_Bitmap{C2DSize(16, 16), 32};
        // Declared before the root that takes its address: members are built in this order and
        // destroyed in reverse, so the background is there for as long as the root uses it. The
        // root borrows it with 0, whereas the inner widget owns its drawer with 1.
        Graphics::CColorDrawer m_Background{Core::CColor(210, 210, 210), true};
        CGraphicsLightWidget m_Root{&m_Background, 0};
        CBitmapLightWidget m_Picture;
        CTextLightWidget m_Text{true};
        CTestLightWidget m_Group{C2DSize(30, 20), nullptr, "group"};
        CGraphicsLightWidget m_Inner{new Graphics::CColorDrawer(Core::CColor(20, 20, 160), true), 1};
    };

    class LightWidgetGoldensTest : public ::testing::TestWithParam<int>
    {};

    TEST_P(LightWidgetGoldensTest, SceneAtScale)
    {
        constexpr int kWidth = 80;
        constexpr int kHeight = 48;
        const int scale = GetParam();
        CScene scene;
        scene.Root().SetSize(C2DSize(kWidth, kHeight));

        // The image grows with the scale while the scene keeps its coordinates: at 2 it has 160 x
        // 96 pixels for the same 80 x 48 units. The device scale on the next line does the
        // conversion.
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth * scale, kHeight * scale);
        cairo_surface_set_device_scale(image, scale, scale);
        cairo_t* cairo = cairo_create(image);
        {
            // The wrapper goes out of scope before the cairo context it draws with is destroyed.
            Graphics::CairoDrawSurface surface(cairo);
            scene.Root().GetRecursiveGraphics().Draw(surface);
        }
        cairo_destroy(cairo);
        // Back to one unit per pixel, so that the comparison is not affected by the scale used for
        // drawing.
        cairo_surface_set_device_scale(image, 1, 1);
        EXPECT_TRUE(GoldenImage::MatchesGolden(image, PELLAM_GUIPORTABLE_GOLDENS_DIR, PELLAM_GUIPORTABLE_OUTPUT_DIR,
                                               "LightWidgets_" + std::to_string(scale) + "x"));
        cairo_surface_destroy(image);
    }

    // Each scale has a golden image of its own, named LightWidgets_1x and LightWidgets_2x; a new
    // value here needs one too.
    INSTANTIATE_TEST_SUITE_P(Scales, LightWidgetGoldensTest, ::testing::Values(1, 2));
} // namespace LightWidgetsTest
