#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/OSX/CWidgetRecursiveDrawer.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CairoDrawSurface.h"
#include "Pellam/Graphics/CairoSurfaces.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Support/GoldenImage.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

// A widget drawn with everything inside it onto a draw surface: framework widgets with graphics paint themselves and
// their shown subviews in order, each clipped and moved to its place; other views render natively and are composited
// through the surface's native context.
namespace RecursiveDrawerTest
{
    using namespace WidgetFixture;

    // A view of another program's making: its upper half white, its lower half black, in its own coordinates that
    // count from the bottom.
    ObjC::Class TwoToneViewClass()
    {
        static const ObjC::Class cls = [] {
            const ObjC::Class made =
                ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), "RecursiveDrawerTest_TwoTone", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("drawRect:"), +[](ObjC::id self, ObjC::SEL, AppKit::NSRect) {
                    const AppKit::NSRect bounds = static_cast<AppKit::NSView*>(self)->bounds();
                    const float half = bounds.size.height / 2;
                    AppKit::NSColor::colorWithCalibratedRed(0, 0, 0, 1)->setFill();
                    AppKit::NSRectFill(AppKit::NSMakeRect(0, 0, bounds.size.width, half));
                    AppKit::NSColor::colorWithCalibratedRed(1, 1, 1, 1)->setFill();
                    AppKit::NSRectFill(AppKit::NSMakeRect(0, half, bounds.size.width, half));
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // A picture of the surface's pixels for the golden comparisons.
    struct CPicture
    {
        explicit CPicture(Graphics::IBitmap& bitmap) : m_Surface(Graphics::CreateCairoSurfaceForBitmap(bitmap)) {}
        ~CPicture() { cairo_surface_destroy(m_Surface); }
        CPicture(const CPicture&) = delete;
        CPicture& operator=(const CPicture&) = delete;

        // Premultiplied ARGB of a pixel.
        std::uint32_t At(int x, int y) const
        {
            cairo_surface_flush(m_Surface);
            const unsigned char* data = cairo_image_surface_get_data(m_Surface);
            return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(m_Surface) +
                                                           x * 4);
        }

        cairo_surface_t* m_Surface;
    };

    constexpr std::uint32_t kBlue = 0xFF3366CCu;
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    constexpr std::uint32_t kGreen = 0xFF00FF00u;
    constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    constexpr std::uint32_t kBlack = 0xFF000000u;

    // A blue parent of 60 x 40 with a red child at (5, 5) whose graphics is larger than its view, a green one at
    // (20, 15) over it, a hidden yellow one, one wholly outside the parent, and a foreign two-tone view at (40, 2).
    class CRecursiveDrawerTest : public CWidgetTest
    {
    protected:
        void BuildScene()
        {
            Paint(m_ParentGraphics, 0.2, 0.4, 0.8, C2DSize(60, 40));
            Paint(m_RedGraphics, 1, 0, 0, C2DSize(100, 100));
            Paint(m_GreenGraphics, 0, 1, 0, C2DSize(30, 20));
            Paint(m_YellowGraphics, 1, 1, 0, C2DSize(20, 20));
            m_Parent.m_Graphics = &m_ParentGraphics;
            Make(m_Parent, C2DRectangle(C2DPoint(10, 10), C2DSize(60, 40)));
            MakeChild(m_Red, m_RedGraphics, C2DRectangle(C2DPoint(5, 5), C2DSize(30, 20)));
            MakeChild(m_Green, m_GreenGraphics, C2DRectangle(C2DPoint(20, 15), C2DSize(30, 20)));
            MakeChild(m_Hidden, m_YellowGraphics, C2DRectangle(C2DPoint(0, 0), C2DSize(20, 20)));
            m_Hidden.Show(false);
            MakeChild(m_Outside, m_YellowGraphics, C2DRectangle(C2DPoint(70, 50), C2DSize(10, 10)));
            // (40, 2) and 15 x 12 from the top left: the parent counts from the bottom.
            m_Foreign = AppKit::NSView::Create(AppKit::NSMakeRect(40, 40 - 2 - 12, 15, 12), TwoToneViewClass());
            ViewOf(m_Parent)->addSubview(m_Foreign);
            m_Foreign->release();
        }

        // A bitmap of the parent's size at the scale, drawn on through its native context, or (native false) on
        // through a plain cairo surface.
        std::unique_ptr<Graphics::IBitmap> Draw(int scale, bool native)
        {
            auto bitmap = std::make_unique<Graphics::CDIBBitmap>(C2DSize(60 * scale, 40 * scale), 32);
            std::unique_ptr<Graphics::IDrawSurface> surface;
            cairo_surface_t* plain = nullptr;
            if (native)
                surface.reset(bitmap->CreateDrawSurface());
            else
            {
                plain = Graphics::CreateCairoSurfaceForBitmap(*bitmap);
                cairo_t* cairo = cairo_create(plain);
                surface = std::make_unique<Graphics::CairoDrawSurface>(cairo);
                cairo_destroy(cairo);
            }
            EXPECT_NE(surface, nullptr);
            if (surface == nullptr)
                return bitmap;
            EXPECT_EQ(surface->GetInterface(
                          Pellam::Runtime::TTypeInfo<Pellam::Platform::CoreGraphics::CGContext>::s_TypeID) != nullptr,
                      native);
            surface->GetTransform().Scale(scale, scale);
            m_Parent.GetRecursiveDrawer().Draw(*surface);
            surface->Flush();
            surface.reset();
            if (plain != nullptr)
                cairo_surface_destroy(plain);
            return bitmap;
        }

        ::testing::AssertionResult MatchesGolden(Graphics::IBitmap& bitmap, const std::string& name)
        {
            const CPicture picture(bitmap);
            return GoldenImage::MatchesGolden(picture.m_Surface, PELLAM_GUI_GOLDENS_DIR, PELLAM_GUI_OUTPUT_DIR, name);
        }

        CTestGraphics m_ParentGraphics, m_RedGraphics, m_GreenGraphics, m_YellowGraphics;
        CTestWidget m_Parent, m_Red, m_Green, m_Hidden, m_Outside;
        AppKit::NSView* m_Foreign = nullptr;

    private:
        static void Paint(CTestGraphics& graphics, double red, double green, double blue, const C2DSize& size)
        {
            graphics.m_Red = red;
            graphics.m_Green = green;
            graphics.m_Blue = blue;
            graphics.m_Size = size;
        }

        void MakeChild(CTestWidget& child, CTestGraphics& graphics, const C2DRectangle& rect)
        {
            child.m_Graphics = &graphics;
            child.SetPosition(rect.origin);
            child.SetSize(rect.size);
            ASSERT_TRUE(child.CreateNativeView(ViewOf(m_Parent)));
        }
    };

    TEST_F(CRecursiveDrawerTest, WidgetsPaintThemselvesAndTheirChildrenInOrderClippedAndInPlace)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1440, 900), static_cast<AppKit::CGFloat>(scale)}});
            BuildScene();
            const std::unique_ptr<Graphics::IBitmap> bitmap = Draw(scale, true);
            const CPicture picture(*bitmap);
            EXPECT_EQ(picture.At(1 * scale, 1 * scale), kBlue);
            // The red graphics reaches beyond its view, which clips it.
            EXPECT_EQ(picture.At(6 * scale, 6 * scale), kRed);
            EXPECT_EQ(picture.At(34 * scale, 6 * scale), kRed);
            EXPECT_EQ(picture.At(36 * scale, 6 * scale), kBlue);
            EXPECT_EQ(picture.At(6 * scale, 26 * scale), kBlue);
            // The later sibling lies over the earlier.
            EXPECT_EQ(picture.At(25 * scale, 20 * scale), kGreen);
            // The hidden child is left out; the foreign view stands upright in its place.
            EXPECT_EQ(picture.At(2 * scale, 2 * scale), kBlue);
            EXPECT_EQ(picture.At(45 * scale, 4 * scale), kWhite);
            EXPECT_EQ(picture.At(45 * scale, 12 * scale), kBlack);
            EXPECT_EQ(picture.At(56 * scale, 4 * scale), kBlue);
            EXPECT_TRUE(MatchesGolden(*bitmap, scale == 1 ? "recursive_widgets_1x" : "recursive_widgets_2x"));
            // Nothing of the parent's state is left changed.
            EXPECT_EQ(m_ParentGraphics.m_Opacity, 1.0);
            m_Parent.DestroySystemObject();
        }
    }

    TEST_F(CRecursiveDrawerTest, WithoutANativeContextOnlyTheWidgetsAreDrawn)
    {
        BuildScene();
        const std::unique_ptr<Graphics::IBitmap> bitmap = Draw(1, false);
        const CPicture picture(*bitmap);
        EXPECT_EQ(picture.At(25, 20), kGreen);
        EXPECT_EQ(picture.At(45, 4), kBlue);
        EXPECT_EQ(picture.At(45, 12), kBlue);
        EXPECT_TRUE(MatchesGolden(*bitmap, "recursive_no_native_context"));
        // A translucent widget with children goes the native way: without a native context, nothing.
        m_Parent.SetOpacity(0.5f);
        const std::unique_ptr<Graphics::IBitmap> nothing = Draw(1, false);
        EXPECT_EQ(CPicture(*nothing).At(1, 1), 0u);
        EXPECT_EQ(CPicture(*nothing).At(25, 20), 0u);
    }

    TEST_F(CRecursiveDrawerTest, TranslucentWidgets)
    {
        BuildScene();
        // With children: rendered natively, subtree included, and put down whole.
        m_Parent.SetOpacity(0.5f);
        const std::unique_ptr<Graphics::IBitmap> withChildren = Draw(1, true);
        const CPicture picture(*withChildren);
        EXPECT_NE(picture.At(25, 20), 0u);
        EXPECT_NE(picture.At(45, 4), 0u);
        EXPECT_TRUE(MatchesGolden(*withChildren, "recursive_translucent_with_children"));
        // Without: its graphics paints at its opacity.
        CTestGraphics graphics;
        graphics.m_Size = C2DSize(60, 40);
        CTestWidget alone;
        alone.m_Graphics = &graphics;
        Make(alone, C2DRectangle(C2DPoint(100, 100), C2DSize(60, 40)));
        alone.SetOpacity(0.5f);
        auto bitmap = std::make_unique<Graphics::CDIBBitmap>(C2DSize(60, 40), 32);
        {
            const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
            ASSERT_NE(surface, nullptr);
            alone.GetRecursiveDrawer().Draw(*surface);
        }
        EXPECT_EQ(graphics.m_Opacity, 0.5);
        const CPicture translucent(*bitmap);
        EXPECT_EQ(translucent.At(10, 10) >> 24, 0x80u);
        EXPECT_TRUE(MatchesGolden(*bitmap, "recursive_translucent_alone"));
    }

    TEST_F(CRecursiveDrawerTest, NilAndNativelyDrawnViews)
    {
        auto bitmap = std::make_unique<Graphics::CDIBBitmap>(C2DSize(20, 20), 32);
        const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
        GUI::CWidgetRecursiveDrawer::DrawViewRecursively(nullptr, *surface);
        GUI::CWidgetRecursiveDrawer::DrawViewRecursively(m_Window, *surface);
        // A widget without a view draws nothing; the drawer takes no opacity and hit-tests through its widget.
        CTestWidget unmade;
        unmade.GetRecursiveDrawer().Draw(*surface);
        EXPECT_FALSE(unmade.GetRecursiveDrawer().SetOpacity(0.5));
        EXPECT_FALSE(unmade.GetRecursiveDrawer().HitTest(C2DPoint(1, 1)));
        surface->Flush();
        EXPECT_EQ(CPicture(*bitmap).At(5, 5), 0u);
        // A natively drawn widget (no graphics) renders through the native context.
        CTestWidget plain;
        Make(plain, C2DRectangle(C2DPoint(0, 0), C2DSize(20, 20)));
        EXPECT_TRUE(plain.GetRecursiveDrawer().HitTest(C2DPoint(1, 1)));
        plain.GetRecursiveDrawer().Draw(*surface);
    }
} // namespace RecursiveDrawerTest
