/*
 * Checks what the toolkit draws and when, through views that count their draws and fill themselves
 * with a colour taken from a log. Tests mark areas as needing display, let one round of events run
 * the display pass, and then read the logs. Whole windows and screens are composed into cairo
 * surfaces and compared with stored golden pictures. Two further tests look at single pixels of a
 * view cached into a bitmap and at the name of the current cursor.
 */
#include "AppKit/AppKitFixture.h"

#include "Platform/AppKit/NSCursor.h"
#include "Platform/AppKit/NSImage.h"
#include "Platform/CoreGraphics/CGImage.h"
#include "Support/GoldenImage.h"

#include <cstdint>

namespace DisplayTest
{
    using namespace AppKitFixture;
    using AppKit::NSMakeRect;

    class DisplayTest : public CAppKitTest
    {};

    TEST_F(DisplayTest, MarksAreRedrawnOncePerPassInTheirPieces)
    {
        CViewLog log;
        CWindowPtr window = MakeWindow(NSMakeRect(0, 0, 100, 100));
        NSView* view = MakeView(log, NSMakeRect(0, 0, 100, 100));
        window->contentView()->addSubview(view);
        // The superview now holds the view, so the maker's reference can go. The raw pointer stays
        // usable as long as the view is in the window.
        view->release();
        Testing::ProcessEvents();
        EXPECT_EQ(log.m_Draws, 1);
        EXPECT_FALSE(view->needsDisplay());
        view->setNeedsDisplayInRect(NSMakeRect(0, 0, 10, 10));
        // The two marks are far apart and must stay two pieces in a single draw. Joined into one
        // they would be (0, 0, 60, 60), and most of that needs no drawing.
        view->setNeedsDisplayInRect(NSMakeRect(50, 50, 10, 10));
        EXPECT_TRUE(view->needsDisplay());
        Testing::ProcessEvents();
        EXPECT_EQ(log.m_Draws, 2);
        // An assertion, since the next lines index both entries and must not run with fewer.
        ASSERT_EQ(log.m_RectsBeingDrawn.size(), 2u);
        EXPECT_FLOAT_EQ(log.m_RectsBeingDrawn[0].origin.x, 0);
        EXPECT_FLOAT_EQ(log.m_RectsBeingDrawn[1].origin.x, 50);
        // Outside drawRect: there are none.
        const AppKit::NSRect* rects = nullptr;
        // Starts at a value other than 0, so that the 0 expected below can only come from the call
        // having written it.
        long count = 5;
        view->getRectsBeingDrawn(&rects, &count);
        EXPECT_EQ(count, 0);
        // A hidden view, or one outside the marks, is not drawn.
        view->setHidden(ObjC::YES);
        // Marks the whole content, hidden view included, so the unchanged count of 2 is due to the
        // hiding and not to a missing mark.
        window->contentView()->setNeedsDisplay(ObjC::YES);
        Testing::ProcessEvents();
        EXPECT_EQ(log.m_Draws, 2);
    }

    // An opaque view paints all of its bounds: where it covers every mark, neither the window's background nor the
    // views behind it are drawn, while its subviews and the views in front of it are.
    TEST_F(DisplayTest, AnOpaqueViewCoveringTheMarksHidesWhatIsBehindIt)
    {
        struct SCase
        {
            const char* name;
            // In window coordinates, marked on the content view.
            NSRect mark;
            // An opaque view at half opacity lets what is behind it show through, so it no longer
            // hides anything however well it covers the mark.
            float opaqueAlpha;
            bool hidesBehind;
            bool drawsFront;
        };
        // In window coordinates the opaque view spans 20 to 80 both ways, the inner one 25 to 75
        // and the one in front 25 to 35. A mark at 40 to 50 misses the front view, one at 30 to 40
        // touches it, and one from x 18 to 28 sticks out over the opaque view's edge at 20.
        const SCase cases[] = {
            {"inside the opaque view", NSMakeRect(40, 40, 10, 10), 1.0f, true, false},
            {"inside it and under a view in front", NSMakeRect(30, 30, 10, 10), 1.0f, true, true},
            {"across its edge", NSMakeRect(18, 40, 10, 10), 1.0f, false, false},
            {"inside it at half opacity", NSMakeRect(40, 40, 10, 10), 0.5f, false, false},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The logs are declared before the window and so outlive it; the views write to them
            // for as long as they exist.
            CViewLog backLog;
            CViewLog opaqueLog;
            CViewLog innerLog;
            CViewLog frontLog;
            backLog.m_Color = 0xC02020;
            opaqueLog.m_Color = 0x2040C0;
            opaqueLog.m_Opaque = true;
            innerLog.m_Color = 0xFFFFFF;
            frontLog.m_Color = 0x20A020;
            CWindowPtr window = MakeWindow(NSMakeRect(0, 0, 100, 100));
            NSView* content = window->contentView();
            NSView* back = MakeView(backLog, NSMakeRect(0, 0, 100, 100));
            NSView* opaque = MakeView(opaqueLog, NSMakeRect(20, 20, 60, 60));
            NSView* inner = MakeView(innerLog, NSMakeRect(5, 5, 50, 50));
            NSView* front = MakeView(frontLog, NSMakeRect(25, 25, 10, 10));
            content->addSubview(back);
            // The opaque view is a child of the view it hides, so the pass has to skip an ancestor
            // and still draw its descendants. The front view is added later to the same parent,
            // which puts it over the opaque one.
            back->addSubview(opaque);
            opaque->addSubview(inner);
            back->addSubview(front);
            for (NSView* view : {back, opaque, inner, front})
                view->release();
            // Set before the first pass, so that any redraw caused by the change itself is over
            // before the counting starts.
            opaque->setAlphaValue(c.opaqueAlpha);
            Testing::ProcessEvents();
            for (const CViewLog* log : {&backLog, &opaqueLog, &innerLog, &frontLog})
                EXPECT_EQ(log->m_Draws, 1);

            // The content view fills the window, so its coordinates are those of the table.
            // Marking it marks the views under that area as well.
            content->setNeedsDisplayInRect(c.mark);
            Testing::ProcessEvents();
            // A count of 1 is the first pass alone: the view behind was skipped this time.
            EXPECT_EQ(backLog.m_Draws, c.hidesBehind ? 1 : 2);
            EXPECT_EQ(opaqueLog.m_Draws, 2);
            EXPECT_EQ(innerLog.m_Draws, 2);
            EXPECT_EQ(frontLog.m_Draws, c.drawsFront ? 2 : 1);
        }
    }

    // The window of the goldens: views of colours, a flipped one, one at half opacity with a subview, a hidden one
    // and one reaching past its parent.
    CWindowPtr MakeScene(std::vector<std::unique_ptr<CViewLog>>& logs)
    {
        CWindowPtr window = MakeWindow(NSMakeRect(0, 0, 64, 48));
        const auto add = [&](NSView* parent, NSRect frame, long color, bool flipped) {
            // Each log has its own allocation. The vector may move its pointers as it grows, but
            // the logs the views refer to stay in place.
            logs.push_back(std::make_unique<CViewLog>());
            logs.back()->m_Color = color;
            logs.back()->m_Flipped = flipped;
            NSView* view = MakeView(*logs.back(), frame);
            parent->addSubview(view);
            // The parent keeps the view alive, so the pointer returned is borrowed and must not be
            // released by the caller.
            view->release();
            return view;
        };
        NSView* content = window->contentView();
        NSView* red = add(content, NSMakeRect(4, 4, 24, 24), 0xC02020, false);
        // Flipped: (2, 2) is 2 points below its top.
        NSView* flipped = add(red, NSMakeRect(4, 12, 16, 10), 0x2040C0, true);
        // In the window the flipped view spans y 16 to 26, so this square lies at 20 to 24,
        // counted down from the top. Were the flip ignored it would lie at 18 to 22, and the
        // golden would differ.
        add(flipped, NSMakeRect(2, 2, 4, 4), 0xFFFFFF, false);
        // Half opacity as a group: its subview does not show the parent's colour through it.
        NSView* group = add(content, NSMakeRect(20, 16, 24, 24), 0x20A020, false);
        // The group overlaps the red view from x 20 to 28, so the picture shows the blending both
        // over red and over the plain background.
        group->setAlphaValue(0.5f);
        add(group, NSMakeRect(4, 4, 8, 8), 0x000000, false);
        // A colour used nowhere else in the scene, so it stands out if hiding ever fails.
        add(content, NSMakeRect(34, 2, 8, 8), 0xFF00FF, false)->setHidden(ObjC::YES);
        // Reaches past its parent's right edge, clipped there.
        NSView* holder = add(content, NSMakeRect(48, 4, 12, 12), 0xE0E0A0, false);
        // Starts at x 54 of the window and would reach 74, past the window's width of 64 too; the
        // parent's edge at 60 is where it must stop.
        add(holder, NSMakeRect(6, 2, 20, 4), 0x804000, false);
        return window;
    }

    TEST_F(DisplayTest, WindowGoldensAtBothScales)
    {
        for (const float scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE(scale);
            // The screens are set before the scene is made, so the window is created on a screen
            // that already has this scale.
            Testing::SetScreens({{NSMakeRect(0, 0, 1440, 900), scale}});
            std::vector<std::unique_ptr<CViewLog>> logs;
            CWindowPtr window = MakeScene(logs);
            Testing::ProcessEvents();
            cairo_surface_t* picture = Testing::ComposeWindow(window.get());
            ASSERT_NE(picture, nullptr);
            // The picture is in pixels, not points: 64 wide at scale 1 and 128 at scale 2. Hence
            // each scale needs its own golden.
            EXPECT_EQ(cairo_image_surface_get_width(picture), static_cast<int>(64 * scale));
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_APPKIT_GOLDENS_DIR, PELLAM_APPKIT_OUTPUT_DIR,
                                                   scale == 1 ? "window_1x" : "window_2x"));
            cairo_surface_destroy(picture);
            window.reset();
        }
    }

    TEST_F(DisplayTest, ScreenGoldenOrdersPanelWindowAndChild)
    {
        Testing::SetScreens({{NSMakeRect(0, 0, 160, 120), 1}});
        CViewLog logs[3];
        logs[0].m_Color = 0x3060C0;
        logs[1].m_Color = 0xC08030;
        logs[2].m_Color = 0x30A060;
        // Overlaps the window from x 70 to 100, so the picture shows which of the two is in front.
        // It is made without being ordered in, and is ordered front before the window to give the
        // levels something to decide.
        CWindowPtr panel = MakeWindow(NSMakeRect(70, 40, 60, 40), 1 | 2 | 16, false, AppKit::NSPanel::ClassObject());
        CWindowPtr window = MakeWindow(NSMakeRect(20, 20, 80, 60));
        CWindowPtr child = MakeWindow(NSMakeRect(30, 10, 30, 20), 0, false);
        // Pairs the windows with the logs by index: the window takes the first colour, the panel
        // the second, the child the third.
        CWindowPtr* windows[] = {&window, &panel, &child};
        for (int index = 0; index < 3; ++index)
        {
            NSView* content = (*windows[index])->contentView();
            NSView* view = MakeView(logs[index], content->bounds());
            content->addSubview(view);
            view->release();
        }
        panel->orderFront(nullptr);
        // The child is not ordered in by a call of its own and depends on its parent for it. Its
        // rectangle starts 10 points below the window's, so it is also seen not to be clipped like
        // a subview.
        window->addChildWindow(child.get(), AppKit::NSWindowAbove);
        window->makeKeyAndOrderFront(nullptr);
        Testing::ProcessEvents();
        cairo_surface_t* picture = Testing::ComposeScreen(0);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_APPKIT_GOLDENS_DIR, PELLAM_APPKIT_OUTPUT_DIR, "screen"));
        cairo_surface_destroy(picture);
        // There is one screen, so index 1 names none and gives null rather than a picture.
        EXPECT_EQ(Testing::ComposeScreen(1), nullptr);
    }

    // The pixel of a 32-bit context at a point from the top left, 0xAARRGGBB.
    std::uint32_t PixelAt(Pellam::Platform::CoreGraphics::CGContextRef context, std::size_t x, std::size_t y)
    {
        namespace CG = Pellam::Platform::CoreGraphics;
        // Drawing may still be pending in the context; it has to reach the memory before that is
        // read.
        CG::CGContextFlush(context);
        const auto* bytes = static_cast<const unsigned char*>(CG::CGBitmapContextGetData(context));
        // Rows are stepped by the context's own row length, which may be more than 4 bytes times
        // the width. The position is not checked, so it must lie inside the bitmap.
        return *reinterpret_cast<const std::uint32_t*>(bytes + y * CG::CGBitmapContextGetBytesPerRow(context) + x * 4);
    }

    TEST_F(DisplayTest, AViewCachesItselfAndItsSubviewsIntoABitmapThatAnImageDraws)
    {
        namespace CG = Pellam::Platform::CoreGraphics;
        CViewLog logs[3];
        logs[0].m_Color = 0xFF0000;
        logs[1].m_Color = 0x0000FF;
        logs[1].m_Flipped = true;
        logs[2].m_Color = 0x00FF00;
        // Off the origin of its superview, which must not shift what it caches.
        NSView* holder = MakeView(logs[2], NSMakeRect(0, 0, 100, 100));
        // None of these views is in a window: caching has to draw them without one. The test owns
        // the holder, which in turn keeps the other two.
        NSView* view = MakeView(logs[0], NSMakeRect(30, 40, 20, 10));
        NSView* child = MakeView(logs[1], NSMakeRect(0, 0, 5, 5));
        holder->addSubview(view);
        view->release();
        view->addSubview(child);
        child->release();
        for (const bool flipped : {false, true})
        {
            SCOPED_TRACE(flipped);
            // Changed through the log after the view was made, so one set of views serves both
            // turns.
            logs[0].m_Flipped = flipped;
            AppKit::NSBitmapImageRep* representation = view->bitmapImageRepForCachingDisplayInRect(view->bounds());
            ASSERT_NE(representation, nullptr);
            EXPECT_EQ(representation->pixelsWide(), 20u);
            view->cacheDisplayInRect(view->bounds(), representation);
            // The child at (0, 0) of the view: the bottom left when the view counts upwards, else the top left.
            CG::CGContextRef pixels = representation->GetContext();
            // The child is 5 high in a view of 10. Counted from the top it covers rows 5 to 9 when
            // the view counts upwards and rows 0 to 4 when flipped, so rows 1 and 8 swap colours
            // between the turns.
            EXPECT_EQ(PixelAt(pixels, 1, flipped ? 1 : 8), 0xFF0000FFu);
            EXPECT_EQ(PixelAt(pixels, 1, flipped ? 8 : 1), 0xFFFF0000u);
            // The last column is filled, so the view's own origin at (30, 40) has not shifted the
            // drawing.
            EXPECT_EQ(PixelAt(pixels, 19, 5), 0xFFFF0000u);

            // Drawn by an image at half opacity into a context of its own.
            std::vector<std::uint32_t> target(40 * 20, 0);
            CG::CGColorSpaceRef space = CG::CGColorSpaceCreateDeviceRGB();
            // Draws straight into the vector's memory, with 160 bytes a row for 40 pixels of 4
            // bytes. The vector must therefore live until the context is released.
            CG::CGContextRef context = CG::CGBitmapContextCreate(target.data(), 40, 20, 8, 160, space, 0x2002);
            CG::CGColorSpaceRelease(space);
            AppKit::NSImage* image = AppKit::NSImage::Create();
            image->addRepresentation(representation);
            AppKit::NSGraphicsContext::setCurrentContext(
                AppKit::NSGraphicsContext::graphicsContextWithGraphicsPort(context, ObjC::NO));
            // The empty source rectangle stands for the whole image. Drawn at x 10 it covers
            // columns 10 to 29 and the lower ten rows, 10 to 19 from the top.
            image->drawAtPoint(NSPoint{10, 0}, NSRect{}, AppKit::NSCompositingOperationSourceOver, 0.5f);
            // The current context is shared state: it is cleared before this one is released, so
            // that nothing later draws into it.
            AppKit::NSGraphicsContext::setCurrentContext(nullptr);
            image->release();
            EXPECT_EQ(PixelAt(context, 5, 15), 0u);
            // Colours are premultiplied: at half opacity both the alpha and the red come to 0x80.
            // Column 29 is the last one the image covers.
            EXPECT_EQ(PixelAt(context, 29, 15), 0x80800000u);
            CG::CGContextRelease(context);
        }
        holder->release();
    }

    TEST_F(DisplayTest, TheCurrentCursorIsRecorded)
    {
        EXPECT_EQ(Testing::GetCurrentCursorName(), "arrow");
        AppKit::NSCursor::IBeamCursor()->set();
        EXPECT_EQ(Testing::GetCurrentCursorName(), "IBeam");
        EXPECT_EQ(AppKit::NSCursor::currentCursor(), AppKit::NSCursor::IBeamCursor());
        // The cursor is shared by the whole process, so without the reset the next test would
        // begin with this one.
        Testing::Reset();
        EXPECT_EQ(Testing::GetCurrentCursorName(), "arrow");
    }
} // namespace DisplayTest
