/*
 * Checks the base OpenGL widget through the platform's test layer: which pixel formats it asks
 * for, when its context gets a view, in what order size, reshape and draw calls come, and what
 * becomes of a view once its widget is gone. The test widget writes all three kinds of call into
 * one log, so their order can be compared as a list of strings. Creating the native view draws
 * nothing yet; the first draw comes when events are processed or the window is composed. Clearing
 * the log between such steps shows one step's calls alone.
 */
#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/OpenGL/COpenGLWidgetBase.h"
#include "Platform/OpenGL/NSOpenGL.h"
#include "Platform/OpenGL/Testing/OpenGLTesting.h"

#include <GL/gl.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OpenGLWidgetBaseTest
{
    using namespace WidgetFixture;
    using AppKit::NSOpenGLContext;
    using AppKit::NSOpenGLPixelFormatAttribute;
    using CAttributes = std::vector<NSOpenGLPixelFormatAttribute>;

    // Records the size events in the log the widget's GL calls go to.
    class CRecordingEventsTarget : public GUI::CNativeWidgetEventsHandler
    {
    public:
        CRecordingEventsTarget(GUI::IWindowProc& windowProc, std::vector<std::string>& log)
            : CNativeWidgetEventsHandler(windowProc), m_Log(log)
        {}
        void OnSize(const GUI::ISizeEvent&) override { m_Log.emplace_back("size"); }

    private:
        std::vector<std::string>& m_Log;
    };

    // Clears to its colour; logs its reshapes and draws with the context each found current.
    class CTestGLWidget : public GUI::OpenGL::COpenGLWidgetBase
    {
    public:
        GUI::IWidgetEventsTarget& GetEventsTarget() override { return m_Events; }

        void OnGLReshape() override
        {
            m_Log.emplace_back("reshape");
            // Kept so that a test can tell that the widget's own context was already current when
            // the base class called this.
            m_ReshapeContexts.push_back(NSOpenGLContext::currentContext());
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            glViewport(0, 0, static_cast<GLsizei>(GetContext()->GetBufferWidth()),
                       static_cast<GLsizei>(GetContext()->GetBufferHeight()));
        }
        void OnGLDraw() override
        {
            m_Log.emplace_back("draw");
            glClearColor(m_Red, 0.5f, 0.25f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }

        using COpenGLWidgetBase::GetContext;

        std::vector<std::string> m_Log;
        std::vector<NSOpenGLContext*> m_ReshapeContexts;
        float m_Red = 1;
        // Holds a reference to m_Log and so is declared after it: members are destroyed in reverse
        // order, which keeps the log alive as long as the target.
        CRecordingEventsTarget m_Events{*this, m_Log};
    };

    // Builds the attribute list the widget is expected to ask for at a sample count. Requested(2)
    // ends in sample buffers 1, samples 2. The order counts, because the lists are compared
    // element by element.
    CAttributes Requested(int samples)
    {
        CAttributes attributes{AppKit::NSOpenGLPFAAccelerated, AppKit::NSOpenGLPFADoubleBuffer,
                               AppKit::NSOpenGLPFANoRecovery, AppKit::NSOpenGLPFADepthSize, 32};
        // Without samples the whole list is replaced, as that request also goes without the
        // no-recovery attribute.
        if (samples > 0)
            attributes.insert(attributes.end(), {AppKit::NSOpenGLPFASampleBuffers, 1, AppKit::NSOpenGLPFASamples,
                                                 static_cast<NSOpenGLPixelFormatAttribute>(samples)});
        else
            attributes = {AppKit::NSOpenGLPFAAccelerated, AppKit::NSOpenGLPFADoubleBuffer, AppKit::NSOpenGLPFADepthSize,
                          32};
        return attributes;
    }

    class OpenGLWidgetBase : public CWidgetTest
    {
    protected:
        void SetUp() override
        {
            CWidgetTest::SetUp();
            // Settings such as refused formats or a sample limit outlast a widget, and the tests
            // do not undo them; this reset and the one in TearDown do.
            Testing::ResetOpenGL();
        }
        void TearDown() override
        {
            Testing::ResetOpenGL();
            CWidgetTest::TearDown();
        }

        // Stops short of processing events, so the caller can look at the widget before its first
        // draw.
        void MakeGLInParent(CTestGLWidget& widget, CTestWidget& parent, const C2DRectangle& rect)
        {
            Make(parent, C2DRectangle(C2DPoint(0, 0), C2DSize(300, 200)));
            widget.SetPosition(rect.origin);
            widget.SetSize(rect.size);
            ASSERT_TRUE(widget.CreateNative(parent));
        }
    };

    TEST_F(OpenGLWidgetBase, PixelFormatFallsBackFromFourSamplesToTwoToNone)
    {
        struct CCase
        {
            int m_AdmittedSamples;
            std::vector<CAttributes> m_Requests;
        };
        // With a limit of 2, the request for 4 is refused and the one for 2 admitted, so the list
        // ends there and the plain format is not asked for.
        const CCase cases[] = {
            {4, {Requested(4)}},
            {2, {Requested(4), Requested(2)}},
            {0, {Requested(4), Requested(2), Requested(0)}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_AdmittedSamples);
            // Also empties the list of requests; otherwise the second case would still hold the
            // request of the first.
            Testing::ResetOpenGL();
            Testing::SetAdmittedSampleCount(c.m_AdmittedSamples);
            CTestWidget parent;
            CTestGLWidget widget;
            EXPECT_STREQ(widget.GetRenderer(), "");
            EXPECT_STREQ(widget.GetVendor(), "");
            EXPECT_STREQ(widget.GetVersion(), "");
            MakeGLInParent(widget, parent, C2DRectangle(C2DPoint(10, 10), C2DSize(40, 30)));
            EXPECT_EQ(Testing::GetPixelFormatRequests(), c.m_Requests);
            ASSERT_NE(widget.GetContext(), nullptr);
            // Starts at a value no case expects, so a query that wrote nothing fails even where 0
            // samples are right.
            int samples = -1;
            widget.GetContext()->pixelFormat()->getValues(&samples, AppKit::NSOpenGLPFASamples, 0);
            EXPECT_EQ(samples, c.m_AdmittedSamples);
            // The renderer's own texts, read before the context had a view.
            widget.MakeCurrentContext();
            EXPECT_STREQ(widget.GetRenderer(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            EXPECT_STREQ(widget.GetVendor(), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
            EXPECT_STREQ(widget.GetVersion(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            GUI::OpenGL::COpenGLWidgetBase::ClearCurrentContext();
            EXPECT_NE(std::string(widget.GetRenderer()), "");
        }
    }

    TEST_F(OpenGLWidgetBase, WithoutAPixelFormatNothingIsDrawnAndNothingBreaks)
    {
        Testing::SetEveryPixelFormatRefused(true);
        CTestWidget parent;
        CTestGLWidget widget;
        MakeGLInParent(widget, parent, C2DRectangle(C2DPoint(10, 10), C2DSize(40, 30)));
        EXPECT_EQ(widget.GetContext(), nullptr);
        EXPECT_STREQ(widget.GetRenderer(), "");
        EXPECT_STREQ(widget.GetVendor(), "");
        EXPECT_STREQ(widget.GetVersion(), "");
        Testing::ProcessEvents();
        widget.SetSize(C2DSize(60, 40));
        Testing::ProcessEvents();
        widget.MakeCurrentContext();
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        // Size events may still be logged, so the two GL calls are counted by name instead of
        // expecting an empty log.
        EXPECT_EQ(std::count(widget.m_Log.begin(), widget.m_Log.end(), "draw"), 0);
        EXPECT_EQ(std::count(widget.m_Log.begin(), widget.m_Log.end(), "reshape"), 0);
    }

    TEST_F(OpenGLWidgetBase, FirstDrawAttachesAndReshapesOnceLaterDrawsOnlyUpdate)
    {
        CTestWidget parent;
        CTestGLWidget widget;
        MakeGLInParent(widget, parent, C2DRectangle(C2DPoint(10, 10), C2DSize(40, 30)));
        // The context exists from creation on but has no view until the first draw attaches it.
        EXPECT_EQ(widget.GetContext()->view(), nullptr);
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        widget.m_Log.clear();

        Testing::ProcessEvents();
        EXPECT_EQ(widget.m_Log, (std::vector<std::string>{"reshape", "draw"}));
        EXPECT_EQ(widget.GetContext()->view(), ViewOf(widget));
        EXPECT_EQ(widget.m_ReshapeContexts, std::vector<NSOpenGLContext*>{widget.GetContext()});
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);

        widget.m_Log.clear();
        ViewOf(widget)->setNeedsDisplay(ObjC::YES);
        Testing::ProcessEvents();
        EXPECT_EQ(widget.m_Log, std::vector<std::string>{"draw"});
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
    }

    TEST_F(OpenGLWidgetBase, ResizeReshapesOncePerFrameChangeAfterTheSizeEvent)
    {
        CTestWidget parent;
        CTestGLWidget widget;
        MakeGLInParent(widget, parent, C2DRectangle(C2DPoint(10, 10), C2DSize(40, 30)));
        Testing::ProcessEvents();
        widget.m_Log.clear();

        // Keeping the top-left corner in place moves the frame's origin as well as its size: each change of the
        // frame is told to the events target, then reshapes.
        widget.SetSize(C2DSize(64, 48));
        // How many frame changes one resize makes is left open; what is fixed is that the log
        // consists of whole size and reshape pairs.
        ASSERT_FALSE(widget.m_Log.empty());
        ASSERT_EQ(widget.m_Log.size() % 2, 0u);
        for (std::size_t index = 0; index < widget.m_Log.size(); index += 2)
        {
            EXPECT_EQ(widget.m_Log[index], "size") << index;
            EXPECT_EQ(widget.m_Log[index + 1], "reshape") << index;
        }
        EXPECT_EQ(widget.GetContext()->GetBufferWidth(), 64u);
        EXPECT_EQ(widget.GetContext()->GetBufferHeight(), 48u);
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        widget.m_Log.clear();
        widget.SetSize(C2DSize(64, 48));
        EXPECT_TRUE(widget.m_Log.empty()) << "an unchanged frame is no change";
        // The redraw owed since the resize to 64 x 48 is still outstanding; it comes once, and
        // with no further reshape.
        Testing::ProcessEvents();
        EXPECT_EQ(widget.m_Log, std::vector<std::string>{"draw"});
    }

    TEST_F(OpenGLWidgetBase, FrameShowsInTheComposedWindowAsTheContextDrewIt)
    {
        CTestWidget parent;
        CTestGLWidget widget;
        widget.m_Red = 0.75f;
        MakeGLInParent(widget, parent, C2DRectangle(C2DPoint(10, 20), C2DSize(40, 30)));
        // No events have been processed, so composing the window has to bring about the first draw
        // itself.
        cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
        ASSERT_NE(picture, nullptr);
        widget.MakeCurrentContext();
        std::uint8_t drawn[4] = {};
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, drawn);
        GUI::OpenGL::COpenGLWidgetBase::ClearCurrentContext();
        // Titled window: the content starts below the 22-point title bar.
        const int stride = cairo_image_surface_get_stride(picture);
        // The top-left and bottom-right pixels of the widget and its middle: 10 + 40 - 1 = 49
        // across and 20 + 30 - 1 = 49 down.
        for (const auto& [x, y] : {std::pair{10, 20}, std::pair{49, 49}, std::pair{30, 35}})
        {
            std::uint8_t shown[4] = {};
            // Four bytes a pixel: the point 10, 20 lies in row 42 of the picture, 40 bytes in.
            std::memcpy(shown, cairo_image_surface_get_data(picture) + (22 + y) * stride + x * 4, 4);
            EXPECT_EQ(std::memcmp(shown, drawn, 4), 0) << x << ", " << y;
        }
        // Red is third in blue, green, red, alpha order: 0.75 * 255 = 191.25, stored as 191.
        EXPECT_EQ(drawn[2], 191);
        cairo_surface_destroy(picture);
    }

    TEST_F(OpenGLWidgetBase, AViewOutlivingItsWidgetRunsOnlyTheInheritedLockFocus)
    {
        CTestWidget parent;
        auto widget = std::make_unique<CTestGLWidget>();
        MakeGLInParent(*widget, parent, C2DRectangle(C2DPoint(10, 10), C2DSize(40, 30)));
        Testing::ProcessEvents();
        // The extra reference keeps the view alive when the widget lets go of it; the release at
        // the end of the test gives it back.
        AppKit::NSView* view = AppKit::NSRetain(ViewOf(*widget));
        widget.reset();
        // Starts non-null, so the null expected below must have been written by the lookup.
        void* member = reinterpret_cast<void*>(1);
        // The view finds its widget through this variable, so it has to be cleared when the widget
        // goes, or lockFocus and display would reach freed memory.
        ObjC::object_getInstanceVariable(view, "m_COpenGLWidgetBaseMember", &member);
        EXPECT_EQ(member, nullptr);
        // The sanitizer sees any use of the widget that is gone.
        ObjC::Send<void>(view, ObjC::sel_registerName("lockFocus"));
        view->display();
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        view->release();
    }
} // namespace OpenGLWidgetBaseTest
