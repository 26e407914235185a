#include "AppKit/AppKitFixture.h"
#include "Pellam/Audio/VSTHost/CVSTEditorAdapter.h"
#include "Platform/AppKit/NSCursor.h"
#include "Platform/AppKit/Presenter.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/VST2/VST2Effect.h"
#include "Platform/X11/X11Mapping.h"
#include "Platform/X11/X11Presenter.h"
#include "Support/ForeignLeaks.h"
#include "Support/GoldenImage.h"
#include "X11/DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/wait.h>

// The windows on a real display (a virtual frame buffer: scripts/test.sh runs this program under xvfb-run): what
// the presenter shows is what the pictures show, input made with the XTest extension reaches the views through the
// event queue, close requests, cursors, stacking, protocol errors and a lost connection. Real time throughout.
namespace DisplaySmokeTest
{
    using namespace AppKitFixture;
    using namespace DisplayTestSupport;
    namespace X11 = Pellam::Platform::X11;
    using AppKit::NSMakeRect;

    class DisplaySmoke : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            if (!HasDisplay())
                return;
            XInitThreads();
            s_Own = XOpenDisplay(nullptr);
        }
        static void TearDownTestSuite()
        {
            Presenter::StopDisplay();
            if (s_Own != nullptr)
                XCloseDisplay(std::exchange(s_Own, nullptr));
        }

        void SetUp() override
        {
            if (s_Own == nullptr)
                GTEST_SKIP() << kNoDisplay;
            if (!HasXTest(s_Own))
                GTEST_SKIP() << "the display has no XTest extension";
            Testing::Reset();
            std::string why;
            ASSERT_TRUE(Presenter::StartDisplay(&why)) << why;
        }
        void TearDown() override
        {
            if (s_Own == nullptr)
                return;
            Testing::Reset();
            Presenter::SynchroniseDisplay();
        }

        // Runs the main loop (and lets the display catch up) until the condition holds or the patience ends.
        static bool RunUntil(const std::function<bool()>& condition)
        {
            return DisplayTestSupport::RunUntil(condition, s_Own);
        }

        static bool IsMappedOnDisplay(Window window) { return IsOnScreen(s_Own, window); }

        // A shown key window of 200 by 100 points whose content holds a recording view filling its left half.
        CWindowPtr ShowWindow(CViewLog& log, NSRect content = NSMakeRect(100, 300, 200, 100))
        {
            CWindowPtr window = MakeWindow(content);
            AppKit::NSString* title = AppKit::NSString::Create("smoke");
            window->setTitle(title);
            title->release();
            NSView* view = MakeView(log, NSMakeRect(0, 0, content.size.width / 2, content.size.height));
            log.m_Color = 0x3366CC;
            log.m_AcceptsFirstResponder = true;
            log.m_AcceptsFirstMouse = true;
            window->contentView()->addSubview(view);
            view->release();
            window->makeKeyAndOrderFront(nullptr);
            window->makeFirstResponder(view);
            NSWindow* shown = window.get();
            EXPECT_TRUE(RunUntil([shown] { return IsMappedOnDisplay(X11::Testing::GetWindowOf(shown)); }));
            return window;
        }

        // Moves the pointer to a point of the window's content (from its top left) and waits for the motion.
        void MovePointer(NSWindow* window, NSPoint point)
        {
            const NSPoint screen = Testing::ContentToScreen(window, point);
            const int rootHeight = DisplayHeight(s_Own, DefaultScreen(s_Own));
            XTestFakeMotionEvent(s_Own, DefaultScreen(s_Own), static_cast<int>(screen.x),
                                 rootHeight - 1 - static_cast<int>(screen.y), CurrentTime);
            XSync(s_Own, False);
            RunUntil([screen] {
                const NSPoint at = AppKit::NSEvent::mouseLocation();
                return at.x == screen.x && at.y == screen.y;
            });
        }

        void ClickPointer() { PressButton(s_Own); }

        static Display* s_Own;
    };

    Display* DisplaySmoke::s_Own = nullptr;

    // The pixels where what the display shows of the window differs from its picture; -1 while the X window is not
    // of the picture's size.
    int DifferingPixels(Display* display, NSWindow* window)
    {
        const Window xWindow = X11::Testing::GetWindowOf(window);
        cairo_surface_t* picture = Testing::ComposeWindow(window);
        if (xWindow == 0 || picture == nullptr)
            return -1;
        const int width = cairo_image_surface_get_width(picture);
        const int height = cairo_image_surface_get_height(picture);
        XWindowAttributes attributes{};
        XImage* shown = nullptr;
        if (XGetWindowAttributes(display, xWindow, &attributes) != 0 && attributes.width == width &&
            attributes.height == height)
            shown = XGetImage(display, xWindow, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
        if (shown == nullptr)
        {
            cairo_surface_destroy(picture);
            return -1;
        }
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        int differing = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if ((*reinterpret_cast<const std::uint32_t*>(data + row * stride + column * 4) & 0xFFFFFFu) !=
                    (static_cast<std::uint32_t>(XGetPixel(shown, column, row)) & 0xFFFFFFu))
                    ++differing;
        XDestroyImage(shown);
        cairo_surface_destroy(picture);
        return differing;
    }

    TEST_F(DisplaySmoke, AWindowShowsWhereItsFrameSaysWhatItsPictureShows)
    {
        CViewLog log;
        CWindowPtr window = ShowWindow(log);
        const Window xWindow = X11::Testing::GetWindowOf(window.get());
        const int rootHeight = DisplayHeight(s_Own, DefaultScreen(s_Own));
        const X11::CXRect expected = X11::FrameToX(window->frame(), rootHeight, 1);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(s_Own, xWindow, DefaultRootWindow(s_Own), 0, 0, &x, &y, &child);
        EXPECT_EQ(x, expected.m_X);
        EXPECT_EQ(y, expected.m_Y);

        char* name = nullptr;
        ASSERT_NE(XFetchName(s_Own, xWindow, &name), 0);
        EXPECT_STREQ(name, "smoke");
        XFree(name);

        cairo_surface_t* picture = Testing::ComposeWindow(window.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(picture), expected.m_Width);
        EXPECT_EQ(cairo_image_surface_get_height(picture), expected.m_Height);
        cairo_surface_destroy(picture);
        EXPECT_EQ(DifferingPixels(s_Own, window.get()), 0);
    }

    // Display passes that repaint parts of a window, and one after the window grew, show what its picture shows
    // and leave nothing of what was there before: put from images the server shares with us, and with the pixels
    // sent through the connection (a server on another machine).
    TEST_F(DisplaySmoke, RepaintedPartsAndAGrownWindowShowTheirPicture)
    {
        struct CAllowScope
        {
            ~CAllowScope() { X11::Testing::AllowSharedImages(true); }
        } allowAgain;
        const std::size_t errors = X11::Testing::GetErrorCount();
        for (const bool shared : {true, false})
        {
            SCOPED_TRACE(shared ? "shared images" : "pixels through the connection");
            X11::Testing::AllowSharedImages(shared);
            CViewLog log;
            CWindowPtr window = ShowWindow(log);
            NSWindow* shown = window.get();
            EXPECT_EQ(X11::Testing::IsUsingSharedImages(), shared);
            EXPECT_TRUE(RunUntil([&] { return DifferingPixels(s_Own, shown) == 0; }));

            // Two squares of the view in another colour, the rest of it as it was.
            log.m_Color = 0xCC3333;
            window->contentView()->setNeedsDisplayInRect(NSMakeRect(10, 10, 20, 20));
            window->contentView()->setNeedsDisplayInRect(NSMakeRect(60, 50, 30, 30));
            EXPECT_TRUE(RunUntil([&] { return DifferingPixels(s_Own, shown) == 0; }));
            cairo_surface_t* picture = Testing::ComposeWindow(shown);
            ASSERT_NE(picture, nullptr);
            const int titleBar = cairo_image_surface_get_height(picture) - 100;
            const auto pixelAt = [&](int x, int yFromBottom) {
                const unsigned char* data = cairo_image_surface_get_data(picture);
                const int row = titleBar + 99 - yFromBottom;
                return *reinterpret_cast<const std::uint32_t*>(data + row * cairo_image_surface_get_stride(picture) +
                                                               x * 4) &
                       0xFFFFFFu;
            };
            cairo_surface_flush(picture);
            EXPECT_EQ(pixelAt(20, 20), 0xCC3333u);
            EXPECT_EQ(pixelAt(70, 60), 0xCC3333u);
            EXPECT_EQ(pixelAt(45, 40), 0x3366CCu);
            cairo_surface_destroy(picture);

            // Grown: a new backing store, shown whole.
            log.m_Color = 0x33AA55;
            window->setFrame(NSMakeRect(100, 250, 260, 180), ObjC::YES);
            EXPECT_TRUE(RunUntil([&] { return DifferingPixels(s_Own, shown) == 0; }));
            EXPECT_EQ(X11::Testing::IsUsingSharedImages(), shared);
        }
        EXPECT_EQ(X11::Testing::GetErrorCount(), errors);
    }

    TEST_F(DisplaySmoke, ClicksAndKeysOfTheDisplayReachTheViews)
    {
        CViewLog log;
        std::vector<std::string> typed;
        log.m_OnKeyDown = [&typed](AppKit::NSEvent* event) {
            typed.push_back(event->characters()->GetText() + "/" + event->charactersIgnoringModifiers()->GetText());
        };
        CWindowPtr window = ShowWindow(log);
        MovePointer(window.get(), NSPoint{20, 20});
        log.m_Messages.clear();
        // Two clicks well within the double-click time: the second counts 2.
        ClickPointer();
        ClickPointer();
        ASSERT_TRUE(RunUntil([&log] { return log.m_Messages.size() >= 4; }));
        EXPECT_EQ(log.m_Messages[0], "mouseDown:1");
        EXPECT_EQ(log.m_Messages[1], "mouseUp:1");
        EXPECT_EQ(log.m_Messages[2], "mouseDown:2");
        EXPECT_EQ(log.m_Messages[3], "mouseUp:2");

        PressKey(s_Own, XK_a, XK_Shift_L);
        PressKey(s_Own, XK_Left);
        ASSERT_TRUE(RunUntil([&typed] { return typed.size() >= 2; }));
        EXPECT_EQ(typed[0], "A/a");
        EXPECT_EQ(typed[1], "\xEF\x9C\x82/\xEF\x9C\x82");
        EXPECT_EQ(AppKit::NSEvent::currentModifierFlags() & AppKit::NSEventModifierFlagShift, 0u);
    }

    TEST_F(DisplaySmoke, TheCursorAViewSetsIsItsWindowsAndACloseRequestClosesIt)
    {
        CViewLog log;
        log.m_OnMouseDown = [](AppKit::NSEvent*) { AppKit::NSCursor::pointingHandCursor()->set(); };
        CWindowPtr window = ShowWindow(log);
        const Window xWindow = X11::Testing::GetWindowOf(window.get());
        MovePointer(window.get(), NSPoint{30, 30});
        ClickPointer();
        ASSERT_TRUE(RunUntil([] { return X11::Testing::GetCursorOf("pointingHand") != 0; }));
        EXPECT_TRUE(XTestCompareCursorWithWindow(s_Own, xWindow, X11::Testing::GetCursorOf("pointingHand")));

        RequestClose(s_Own, xWindow);
        NSWindow* closing = window.get();
        ASSERT_TRUE(RunUntil([closing] { return closing->isVisible() == ObjC::NO; }));
        EXPECT_TRUE(RunUntil([xWindow] { return !IsMappedOnDisplay(xWindow); }));
    }

    TEST_F(DisplaySmoke, AModalSessionWaitsForTheDisplaysInput)
    {
        CViewLog log;
        log.m_OnMouseDown = [](AppKit::NSEvent*) { AppKit::NSApplication::sharedApplication()->stopModal(); };
        CWindowPtr window = ShowWindow(log);
        MovePointer(window.get(), NSPoint{20, 20});
        // No scripted answer: the session takes the click from the display, which is on its way already.
        ClickPointer();
        EXPECT_EQ(AppKit::NSApplication::sharedApplication()->runModalForWindow(window.get()),
                  AppKit::NSModalResponseStop);
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
    }

    TEST_F(DisplaySmoke, TheDisplaysStackingFollowsLevelsAndChildWindows)
    {
        CViewLog backLog;
        CViewLog floatingLog;
        CWindowPtr back = ShowWindow(backLog, NSMakeRect(100, 100, 200, 100));
        CWindowPtr floating = ShowWindow(floatingLog, NSMakeRect(150, 150, 200, 100));
        floating->setLevel(AppKit::NSFloatingWindowLevel);
        CWindowPtr child = MakeWindow(NSMakeRect(120, 120, 50, 50), AppKit::NSWindowStyleMaskBorderless);
        back->addChildWindow(child.get(), AppKit::NSWindowAbove);
        back->makeKeyAndOrderFront(nullptr);
        NSWindow* shownChild = child.get();
        ASSERT_TRUE(RunUntil([shownChild] { return IsMappedOnDisplay(X11::Testing::GetWindowOf(shownChild)); }));

        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        ASSERT_NE(XQueryTree(s_Own, DefaultRootWindow(s_Own), &root, &parent, &children, &count), 0);
        // Bottom to top, as the server keeps them.
        std::vector<Window> order;
        const Window ours[] = {X11::Testing::GetWindowOf(back.get()), X11::Testing::GetWindowOf(child.get()),
                               X11::Testing::GetWindowOf(floating.get())};
        for (unsigned index = 0; index < count; ++index)
            if (std::find(std::begin(ours), std::end(ours), children[index]) != std::end(ours))
                order.push_back(children[index]);
        XFree(children);
        EXPECT_EQ(order, std::vector<Window>(std::begin(ours), std::end(ours)));
    }

    TEST_F(DisplaySmoke, AProtocolErrorIsLoggedAndTheProcessGoesOnAfterAnEditorReplacedTheHandler)
    {
        CViewLog log;
        CWindowPtr window = ShowWindow(log);
        {
            const Presenter::CHostedEditorCallScope call;
            // An editor's toolkit puts Xlib's default back, which ends the process at the first error.
            XSetErrorHandler(nullptr);
        }
        const std::size_t errors = X11::Testing::GetErrorCount();
        // Another client destroys the window under the presenter, which then moves it: BadWindow.
        XDestroyWindow(s_Own, X11::Testing::GetWindowOf(window.get()));
        XSync(s_Own, False);
        window->setFrameOrigin(NSPoint{120, 320});
        EXPECT_TRUE(RunUntil([errors] { return X11::Testing::GetErrorCount() > errors; }));
        EXPECT_TRUE(Presenter::IsDisplayRunning());
    }

    // The direct children of a window of the display that are mapped and at least that large.
    std::vector<Window> LargeMappedChildren(Display* display, Window window, int side)
    {
        std::vector<Window> large;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (window == 0 || XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return large;
        for (unsigned index = 0; index < count; ++index)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, children[index], &attributes) != 0 &&
                attributes.map_state == IsViewable && attributes.width >= side && attributes.height >= side)
                large.push_back(children[index]);
        }
        if (children != nullptr)
            XFree(children);
        return large;
    }

    TEST_F(DisplaySmoke, AForeignVST2EditorOpensInItsChildWindowAndClosesCleanly)
    {
        if (!HasForeignPlugin())
            GTEST_SKIP() << kForeignPluginPath << " is not installed (Debian package lsp-plugins-vst)";
        ForeignLeaks::CForeignLeaksIgnored foreignLeaks;
        Pellam::Platform::VST2::CEffect* effect = nullptr;
        ASSERT_TRUE(OpenForeignPlugin(effect));

        CWindowPtr host = MakeWindow(NSMakeRect(50, 100, 900, 700));
        host->makeKeyAndOrderFront(nullptr);
        NSWindow* shown = host.get();
        ASSERT_TRUE(RunUntil([shown] { return IsMappedOnDisplay(X11::Testing::GetWindowOf(shown)); }));
        {
            Pellam::Audio::VSTHost::CVSTEditorAdapter editor(effect);
            ASSERT_TRUE(editor.Open(host->contentView()));
            auto* carbon = AppKit::NSObjectCast<NSWindow>(editor.GetCarbonWindow());
            ASSERT_NE(carbon, nullptr);
            const Window parent = X11::Testing::GetWindowOf(carbon);
            ASSERT_NE(parent, 0u);
            EXPECT_TRUE(RunUntil([&] {
                editor.Idle();
                return IsMappedOnDisplay(parent) && !LargeMappedChildren(s_Own, parent, 100).empty();
            })) << "no mapped child of at least 100 by 100 in the editor's window";
            editor.Close();
            EXPECT_EQ(editor.GetCarbonWindow(), nullptr);
        }
        Presenter::SynchroniseDisplay();
        EXPECT_TRUE(Presenter::IsDisplayRunning());
        CloseForeignPlugin(effect);
        // The host window goes on showing.
        EXPECT_TRUE(RunUntil([shown] { return IsMappedOnDisplay(X11::Testing::GetWindowOf(shown)); }));
    }

    TEST_F(DisplaySmoke, ALostConnectionFallsBackToPicturesAndTheProcessGoesOn)
    {
        CViewLog log;
        CWindowPtr window = ShowWindow(log);
        ::shutdown(ConnectionNumber(X11::Testing::GetDisplay()), SHUT_RDWR);
        window->setFrameOrigin(NSPoint{140, 340});
        EXPECT_TRUE(RunUntil([] { return !Presenter::IsDisplayRunning(); }));
        // The windows go on as pictures.
        log.m_Color = 0xCC3333;
        window->contentView()->setNeedsDisplay(ObjC::YES);
        cairo_surface_t* picture = Testing::ComposeWindow(window.get());
        ASSERT_NE(picture, nullptr);
        cairo_surface_destroy(picture);
        // And a display can be shown again.
        std::string why;
        EXPECT_TRUE(Presenter::StartDisplay(&why)) << why;
    }
} // namespace DisplaySmokeTest

// The harness's editor mode on the display: its host window as the headless golden shows it, the test GUI taking
// clicks and keys from the display, and the user's close request ending it.
namespace DisplayHarnessSmokeTest
{
    using namespace DisplayTestSupport;

    constexpr int kTitleBar = 22;
    constexpr int kHeader = 24;

    std::string Title()
    {
        const std::string bundle = PELLAM_TEST_RTAS_BUNDLE_PATH;
        return "Plug-in: " + bundle.substr(bundle.find_last_of('/') + 1);
    }

    // What the screen shows over the window (its children included), as a picture.
    cairo_surface_t* Grab(Display* display, Window window)
    {
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        Window child = 0;
        if (XGetWindowAttributes(display, window, &attributes) == 0 ||
            !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
            return nullptr;
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return nullptr;
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
        unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        for (int row = 0; row < attributes.height; ++row)
            for (int column = 0; column < attributes.width; ++column)
                *reinterpret_cast<std::uint32_t*>(data + row * stride + column * 4) =
                    static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFFu;
        cairo_surface_mark_dirty(picture);
        XDestroyImage(image);
        return picture;
    }

    std::uint32_t PixelAt(cairo_surface_t* picture, int x, int y)
    {
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(picture) + x * 4) &
               0xFFFFFFu;
    }

    // The server resets as its last client leaves (the suite above closed its connections), and refuses connections
    // meanwhile: the fixture waits for it.
    class DisplayHarness : public CHarnessOnDisplayTest
    {
    protected:
        // The test bundle's GUI with the script; leaks are looked for in the harness.
        void Start(const std::string& script)
        {
            const std::string scriptPath = m_Folder.Path() + "/script.txt";
            PellamTests::WriteFile(scriptPath, script);
            ASSERT_TRUE(StartEditor({PELLAM_TEST_RTAS_BUNDLE_PATH, "--events", scriptPath}, true));
        }
    };

    TEST_F(DisplayHarness, ShowsTheHostWindowAsItsPictureAndTakesClicksKeysAndTheCloseRequest)
    {
        // As the headless golden's script: a click toggles the checkerboard, "+" makes it 400 by 250 points.
        Start("100 down 60 40\n150 up 60 40\n300 key +\n");
        Window host = 0;
        const std::string title = Title();
        ASSERT_TRUE(WaitFor([&] { return (host = FindWindow(m_Display, title)) != 0; })) << Output();
        const int width = 400;
        const int height = kTitleBar + kHeader + 250;
        cairo_surface_t* picture = nullptr;
        // Once the script ran the window shows what the headless golden does.
        const bool settled = WaitFor([&] {
            if (picture != nullptr)
                cairo_surface_destroy(picture);
            picture = Grab(m_Display, host);
            return picture != nullptr && cairo_image_surface_get_width(picture) == width &&
                   cairo_image_surface_get_height(picture) == height &&
                   PixelAt(picture, 395, kTitleBar + kHeader + 245) == 0x285ADCu;
        });
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(settled) << Output();
        EXPECT_TRUE(
            GoldenImage::MatchesGolden(picture, PELLAM_RTAS_GOLDENS_DIR, PELLAM_X11_OUTPUT_DIR, "editor_scale1"));
        cairo_surface_destroy(picture);

        // A click of the display's on the test GUI toggles its colours back.
        const auto [x, y] = RootOrigin(m_Display, host);
        ClickAt(m_Display, x + 60, y + kTitleBar + kHeader + 40);
        EXPECT_TRUE(WaitFor([&] {
            cairo_surface_t* now = Grab(m_Display, host);
            const bool toggled = now != nullptr && PixelAt(now, 395, kTitleBar + kHeader + 245) != 0x285ADCu;
            if (now != nullptr)
                cairo_surface_destroy(now);
            return toggled;
        }));

        // Shift+a is not the GUI's: it goes on to the host's edit window as "A".
        PressKey(m_Display, XK_a, XK_Shift_L);
        // Given time to arrive before the close request, which the harness reads after them.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        ASSERT_TRUE(m_Harness.Close(m_Display, host));
        const std::string output = Output();
        EXPECT_NE(output.find("display: the host window was closed\n"), std::string::npos) << output;
        EXPECT_NE(output.find("host: key 'A' reached the edit window\n"), std::string::npos) << output;
    }
} // namespace DisplayHarnessSmokeTest
