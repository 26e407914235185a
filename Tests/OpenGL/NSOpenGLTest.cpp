/*
 * Takes OpenGL attribute lists through pixel formats and contexts to views and composed windows,
 * and checks each stage by asking GL or reading pixels back. Drawing tests share one path: a
 * format makes a context, setView ties it to a view, composing the window runs the view's
 * drawRect:, and the test's function there draws and flushes. The current context, the admitted
 * sample count, the renderer library's name and the screens are state outside the tests. The
 * fixture therefore resets OpenGL around each test, and tests that make a context current clear it
 * before releasing it.
 */
#include "Platform/OpenGL/NSOpenGL.h"
#include "AppKit/AppKitFixture.h"
#include "Platform/AppKit/ViewPixels.h"
#include "Platform/OpenGL/Testing/OpenGLTesting.h"
#include "Support/GoldenImage.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace NSOpenGLTest
{
    using namespace AppKitFixture;
    using AppKit::NSOpenGLContext;
    using AppKit::NSOpenGLPixelFormat;
    using AppKit::NSOpenGLPixelFormatAttribute;

    using CAttributes = std::vector<NSOpenGLPixelFormatAttribute>;

    // A view whose drawRect: runs a function of the test.
    using CDrawFunction = std::function<void(NSView*)>;

    // The class is made on the first call and kept in a function-local static, which C++
    // initialises once even with several threads. The Objective-C runtime takes a class name only
    // once, so running the block again could not register a second OpenGLTestView.
    ObjC::Class OpenGLTestViewClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(NSView::ClassObject(), "OpenGLTestView", 0);
            // Instance variables have to be added between allocating and registering the class.
            // The alignment is given as a power of two: 3 means 8 bytes, which suits a pointer.
            ObjC::class_addIvar(made, "m_Draw", sizeof(void*), 3, "^v");
            ObjC::class_addIvar(made, "m_Flipped", sizeof(void*), 3, "^v");
            // The unary plus turns the lambda into a plain function pointer. It can capture
            // nothing, so the test's function has to reach it through the instance variable.
            ObjC::AddMethod(
                made, ObjC::sel_registerName("drawRect:"), +[](ObjC::id self, ObjC::SEL, NSRect) {
                    void* draw = nullptr;
                    ObjC::object_getInstanceVariable(self, "m_Draw", &draw);
                    // A view whose m_Draw was left null draws nothing.
                    if (draw != nullptr)
                        (*static_cast<CDrawFunction*>(draw))(static_cast<NSView*>(self));
                });
            // m_Flipped serves as a flag: a non-null pointer means flipped, and the pointer is not
            // followed.
            ObjC::AddMethod(
                made, ObjC::sel_registerName("isFlipped"), +[](ObjC::id self, ObjC::SEL) -> ObjC::BOOL {
                    void* flipped = nullptr;
                    ObjC::object_getInstanceVariable(self, "m_Flipped", &flipped);
                    return flipped != nullptr ? ObjC::YES : ObjC::NO;
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // Stores the address of draw, not a copy, so the function must outlive every drawing of the
    // view. The caller owns the returned reference and hands it to a CViewPtr.
    NSView* MakeDrawingView(CDrawFunction& draw, NSRect frame, bool flipped = false)
    {
        NSView* view = NSView::Create(frame, OpenGLTestViewClass());
        ObjC::object_setInstanceVariable(view, "m_Draw", &draw);
        // The view's own address is just a handy non-null value for the flag.
        ObjC::object_setInstanceVariable(view, "m_Flipped", flipped ? view : nullptr);
        return view;
    }

    // Gives up one reference instead of deleting, so an object that a window or context also holds
    // lives on. unique_ptr does not call its deleter for null, so a refused format needs no
    // special care.
    struct CRelease
    {
        void operator()(AppKit::NSObject* object) const { AppKit::NSRelease(object); }
    };
    using CFormatPtr = std::unique_ptr<NSOpenGLPixelFormat, CRelease>;
    using CContextPtr = std::unique_ptr<NSOpenGLContext, CRelease>;
    using CViewPtr = std::unique_ptr<NSView, CRelease>;

    // Appends the terminating 0 to its own copy of the list: {NSOpenGLPFADepthSize, 16} is passed
    // on as {NSOpenGLPFADepthSize, 16, 0}, while the caller's list stays as it was for later
    // comparison. The result is null when the format is refused.
    CFormatPtr MakeFormat(CAttributes attributes)
    {
        attributes.push_back(0);
        return CFormatPtr(NSOpenGLPixelFormat::Create(attributes.data()));
    }

    // The attribute list an OpenGL view asks for first.
    CAttributes ViewAttributes(int samples)
    {
        // Flags such as NSOpenGLPFADoubleBuffer stand alone, while NSOpenGLPFADepthSize is
        // followed by its value, here 32.
        CAttributes attributes{AppKit::NSOpenGLPFAAccelerated, AppKit::NSOpenGLPFADoubleBuffer,
                               AppKit::NSOpenGLPFANoRecovery, AppKit::NSOpenGLPFADepthSize, 32};
        // Four samples add the pairs NSOpenGLPFASampleBuffers, 1 and NSOpenGLPFASamples, 4, which
        // makes nine entries instead of five. The cast is needed because a braced list does not
        // accept a narrowing conversion from int.
        if (samples > 0)
            attributes.insert(attributes.end(), {AppKit::NSOpenGLPFASampleBuffers, 1, AppKit::NSOpenGLPFASamples,
                                                 static_cast<NSOpenGLPixelFormatAttribute>(samples)});
        return attributes;
    }

    // glGetString answers null when no context is current, and a std::string must not be built
    // from null, so that case becomes an empty string.
    std::string GLText(GLenum name)
    {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        return text != nullptr ? text : "";
    }

    // The base fixture is set up before OpenGL is reset, and OpenGL is reset again while the base
    // is still up. A library name or sample count set by one test thus does not reach the next,
    // even after a failed assertion.
    class OpenGLTest : public CAppKitTest
    {
    protected:
        void SetUp() override
        {
            CAppKitTest::SetUp();
            Testing::ResetOpenGL();
        }
        void TearDown() override
        {
            Testing::ResetOpenGL();
            CAppKitTest::TearDown();
        }
    };

    TEST_F(OpenGLTest, PixelFormatsTakeTheirAttributesAndRefuseMultisamplingUnlessAdmitted)
    {
        struct CCase
        {
            const char* m_Name;
            CAttributes m_Attributes;
            int m_AdmittedSamples;
            bool m_Accepted;
        };
        // Multisampling is accepted when the number asked for equals the number admitted: 2
        // against 2 passes, 2 against 4 does not. In the last case the list becomes
        // {NSOpenGLPFADepthSize, 0}, where the 0 is the terminator and not a depth, so the value
        // counts as missing.
        const CCase cases[] = {
            {"the view's plain list", ViewAttributes(0), 0, true},
            {"an empty list", {}, 0, true},
            {"4 samples, none admitted", ViewAttributes(4), 0, false},
            {"4 samples admitted", ViewAttributes(4), 4, true},
            {"2 samples with 4 admitted", ViewAttributes(2), 4, false},
            {"2 samples admitted", ViewAttributes(2), 2, true},
            {"a sample buffer without samples", {AppKit::NSOpenGLPFASampleBuffers, 1}, 4, false},
            {"an admission of 8 admits nothing", ViewAttributes(8), 8, false},
            {"an attribute not taken (stereo)", {AppKit::NSOpenGLPFAAccelerated, 6}, 0, false},
            {"a value missing", {AppKit::NSOpenGLPFADepthSize}, 0, false},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Resetting first leaves the request log holding this case's list alone, which the
            // comparison below relies on.
            Testing::ResetOpenGL();
            Testing::SetAdmittedSampleCount(c.m_AdmittedSamples);
            const CFormatPtr format = MakeFormat(c.m_Attributes);
            EXPECT_EQ(format != nullptr, c.m_Accepted);
            // Requests are logged without their terminator, and refused ones are logged too. The
            // empty list still counts as one request, so a vector holding one empty list is
            // expected.
            EXPECT_EQ(Testing::GetPixelFormatRequests(), std::vector<CAttributes>{c.m_Attributes});
        }
        EXPECT_EQ(NSOpenGLPixelFormat::Create(nullptr), nullptr);
    }

    TEST_F(OpenGLTest, FormatsReportTheirValuesAndTheDeepestDepthTheRendererGives)
    {
        // Has to come before the first format is made, because that one asks for 2 samples and
        // would otherwise be refused.
        Testing::SetAdmittedSampleCount(2);
        const CFormatPtr deep = MakeFormat(ViewAttributes(2));
        const CFormatPtr shallow = MakeFormat({AppKit::NSOpenGLPFADepthSize, 16});
        ASSERT_NE(deep, nullptr);
        ASSERT_NE(shallow, nullptr);
        const auto value = [](const CFormatPtr& format, NSOpenGLPixelFormatAttribute attribute) {
            // Starting at -1 makes an answer that was never written differ from every value
            // expected below.
            int answer = -1;
            format->getValues(&answer, attribute, 0);
            return answer;
        };
        EXPECT_EQ(value(deep, AppKit::NSOpenGLPFADoubleBuffer), 1);
        EXPECT_EQ(value(shallow, AppKit::NSOpenGLPFADoubleBuffer), 0);
        EXPECT_EQ(value(deep, AppKit::NSOpenGLPFASampleBuffers), 1);
        EXPECT_EQ(value(deep, AppKit::NSOpenGLPFASamples), 2);
        EXPECT_EQ(value(shallow, AppKit::NSOpenGLPFASamples), 0);
        EXPECT_EQ(value(deep, AppKit::NSOpenGLPFAAccelerated), 1);
        // An attribute the format does not know still gets an answer, 0, and does not leave the -1
        // in place.
        EXPECT_EQ(value(shallow, 99), 0);
        EXPECT_EQ(value(shallow, AppKit::NSOpenGLPFADepthSize), 16);
        // The list asks for 32 bits but the renderer decides how many it gives, so a range is
        // checked here and the exact figure is compared with the context's own depth below.
        const int deepest = value(deep, AppKit::NSOpenGLPFADepthSize);
        EXPECT_GE(deepest, 24);
        EXPECT_LE(deepest, 32);

        // What the formats report is what their contexts get.
        for (const CFormatPtr* format : {&deep, &shallow})
        {
            const CContextPtr context(NSOpenGLContext::Create(format->get(), nullptr));
            ASSERT_NE(context, nullptr);
            context->makeCurrentContext();
            GLint bits = 0;
            glGetIntegerv(GL_DEPTH_BITS, &bits);
            EXPECT_EQ(bits, value(*format, AppKit::NSOpenGLPFADepthSize));
            NSOpenGLContext::clearCurrentContext();
        }
    }

    // Creating a context does not make it current, so GL answers nothing until makeCurrentContext.
    // From then on a 1 by 1 buffer stands in for the absent view.
    TEST_F(OpenGLTest, ContextWithoutViewDrawsIntoScratchBufferUntilCleared)
    {
        const CFormatPtr format = MakeFormat(ViewAttributes(0));
        EXPECT_EQ(NSOpenGLContext::Create(nullptr, nullptr), nullptr);
        const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->pixelFormat(), format.get());
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        EXPECT_EQ(glGetString(GL_RENDERER), nullptr);

        context->makeCurrentContext();
        EXPECT_EQ(NSOpenGLContext::currentContext(), context.get());
        EXPECT_EQ(context->GetBufferWidth(), 1u);
        EXPECT_EQ(context->GetBufferHeight(), 1u);
        const std::string renderer = GLText(GL_RENDERER);
        std::printf("GL_RENDERER: %s\n", renderer.c_str());
        // Keeps the renderer's name in the test report, where it helps to explain results that
        // differ between machines.
        RecordProperty("GL_RENDERER", renderer);
        EXPECT_FALSE(renderer.empty());
        EXPECT_FALSE(GLText(GL_VENDOR).empty());
        EXPECT_FALSE(GLText(GL_VERSION).empty());
        // GL sets the viewport to the size of the drawable when a context is first made current,
        // so the scratch buffer's 1 by 1 shows up here.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 1);
        EXPECT_EQ(viewport[3], 1);
        // Nothing to show it in: the frame is finished and kept.
        context->flushBuffer();

        NSOpenGLContext::clearCurrentContext();
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
        EXPECT_EQ(glGetString(GL_RENDERER), nullptr);
    }

    // The renderer is loaded as the first format is asked for: one that cannot be loaded, or that is not a renderer,
    // leaves every format refused, while contexts made before go on drawing with theirs.
    TEST_F(OpenGLTest, WithoutTheRendererEveryFormatIsRefusedAndEarlierContextsGoOn)
    {
        // This format and context are made while the usual renderer is in use, since the loop
        // below replaces the library's name.
        const CFormatPtr format = MakeFormat(ViewAttributes(0));
        ASSERT_NE(format, nullptr);
        const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
        ASSERT_NE(context, nullptr);
        using CGetString = const GLubyte* (*)(GLenum);
        const auto getString = reinterpret_cast<CGetString>(AppKit::NSOpenGLGetProcAddress("glGetString"));
        ASSERT_NE(getString, nullptr);
        EXPECT_EQ(AppKit::NSOpenGLGetProcAddress("glNoSuchEntryPoint"), nullptr);
        EXPECT_EQ(AppKit::NSOpenGLGetProcAddress(nullptr), nullptr);
        context->makeCurrentContext();
        // The renderer's own entry point, acting on the current context.
        EXPECT_EQ(GLText(GL_RENDERER), reinterpret_cast<const char*>(getString(GL_RENDERER)));
        NSOpenGLContext::clearCurrentContext();

        // The first name cannot be loaded at all. The second is the C maths library, which loads
        // but has no GL entry points, so it covers the case of a library that is not a renderer.
        for (const char* library : {"libPellamNoSuchRenderer.so.1", "libm.so.6"})
        {
            SCOPED_TRACE(library);
            Testing::SetOpenGLLibraryName(library);
            // Asking for a format is what triggers the load, so this comes before the entry point
            // is looked up.
            EXPECT_EQ(MakeFormat(ViewAttributes(0)), nullptr);
            EXPECT_EQ(AppKit::NSOpenGLGetProcAddress("glGetString"), nullptr);

            context->makeCurrentContext();
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // The pixel starts at zero, so a red of 255 can only come from the clear above having
            // reached the old context's buffer.
            std::uint8_t pixel[4] = {};
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            EXPECT_EQ(pixel[0], 255);
            EXPECT_EQ(pixel[1], 0);
            NSOpenGLContext::clearCurrentContext();
        }

        // Null brings the usual library back. The entry point found afterwards must be the same
        // address as before the failed loads.
        Testing::SetOpenGLLibraryName(nullptr);
        const CFormatPtr again = MakeFormat(ViewAttributes(0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(AppKit::NSOpenGLGetProcAddress("glGetString"), reinterpret_cast<void*>(getString));
        const CContextPtr another(NSOpenGLContext::Create(again.get(), nullptr));
        EXPECT_NE(another, nullptr);
    }

    // GLU makes GL calls of its own, so finding its matrix in this context shows that those calls
    // reach the same GL as the test's.
    TEST_F(OpenGLTest, GLUCallsLandInTheCurrentContext)
    {
        const CFormatPtr format = MakeFormat(ViewAttributes(0));
        const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
        context->makeCurrentContext();
        glMatrixMode(GL_PROJECTION);
        // gluPerspective multiplies onto the current matrix, so the result is the bare projection
        // only when starting from identity.
        glLoadIdentity();
        // 90 degrees: the focal length is 1.
        gluPerspective(90.0, 2.0, 1.0, 3.0);
        GLdouble matrix[16] = {};
        glGetDoublev(GL_PROJECTION_MATRIX, matrix);
        // The matrix is stored by columns. With aspect 2, near 1 and far 3: 1 / 2 = 0.5 at element
        // 0, (3 + 1) / (1 - 3) = -2 at element 10, and 2 * 3 * 1 / (1 - 3) = -3 at element 14.
        const GLdouble expected[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
        for (int index = 0; index < 16; ++index)
            EXPECT_NEAR(matrix[index], expected[index], 1e-12) << "element " << index;
        NSOpenGLContext::clearCurrentContext();
    }

    // A message to nil does nothing and answers the zero of its return type, so callers may skip
    // the check for a missing context. Even makeCurrentContext sent to nil leaves no context
    // current.
    TEST_F(OpenGLTest, MessagesToNilAnswerZero)
    {
        const ObjC::id nil = nullptr;
        EXPECT_EQ(ObjC::Send<ObjC::id>(nil, ObjC::sel_registerName("view")), nullptr);
        EXPECT_EQ(ObjC::Send<ObjC::id>(nil, ObjC::sel_registerName("pixelFormat")), nullptr);
        ObjC::Send<void>(nil, ObjC::sel_registerName("makeCurrentContext"));
        ObjC::Send<void>(nil, ObjC::sel_registerName("flushBuffer"));
        ObjC::Send<void>(nil, ObjC::sel_registerName("update"));
        ObjC::Send<void>(nil, ObjC::sel_registerName("clearDrawable"));
        EXPECT_EQ(NSOpenGLContext::currentContext(), nullptr);
    }

    TEST_F(OpenGLTest, BufferFollowsTheViewsFrameTimesBackingScaleOnUpdate)
    {
        for (const AppKit::CGFloat scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE(scale);
            Testing::Reset();
            // The screens are set before the window is made, so that the window opens on a screen
            // of this scale. At scale 2 the 40 by 30 view needs a buffer of 80 by 60.
            Testing::SetScreens({{NSRect{{0, 0}, {1440, 900}}, scale}});
            const CWindowPtr window = MakeWindow(NSRect{{100, 100}, {120, 90}});
            CDrawFunction none;
            const CViewPtr view(MakeDrawingView(none, NSRect{{10, 10}, {40, 30}}));
            window->contentView()->addSubview(view.get());
            const CFormatPtr format = MakeFormat(ViewAttributes(0));
            const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
            // Counted after addSubview, whose reference is then part of the baseline. The one
            // extra reference seen after setView is the context's, and clearDrawable has to give
            // it back.
            const long references = view->retainCount();
            context->setView(view.get());
            EXPECT_EQ(context->view(), view.get());
            EXPECT_EQ(view->retainCount(), references + 1);
            EXPECT_EQ(context->GetBufferWidth(), static_cast<std::size_t>(40 * scale));
            EXPECT_EQ(context->GetBufferHeight(), static_cast<std::size_t>(30 * scale));

            view->setFrameSize(AppKit::NSMakeSize(50, 20));
            EXPECT_EQ(context->GetBufferWidth(), static_cast<std::size_t>(40 * scale)) << "only update follows";
            context->update();
            EXPECT_EQ(context->GetBufferWidth(), static_cast<std::size_t>(50 * scale));
            EXPECT_EQ(context->GetBufferHeight(), static_cast<std::size_t>(20 * scale));

            // A view of no size draws into the scratch buffer.
            view->setFrameSize(AppKit::NSMakeSize(0, 20));
            context->update();
            EXPECT_EQ(context->GetBufferWidth(), 1u);

            context->clearDrawable();
            EXPECT_EQ(context->view(), nullptr);
            EXPECT_EQ(view->retainCount(), references);
            EXPECT_EQ(context->GetBufferWidth(), 1u);
            EXPECT_EQ(context->GetBufferHeight(), 1u);
        }
    }

    TEST_F(OpenGLTest, ResizingTheCurrentContextsBufferMovesTheDrawingWithIt)
    {
        const CFormatPtr format = MakeFormat(ViewAttributes(0));
        const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
        CDrawFunction none;
        const CViewPtr view(MakeDrawingView(none, NSRect{{0, 0}, {8, 8}}));
        context->setView(view.get());
        context->makeCurrentContext();
        // The old buffer goes; the renderer must draw into the new one (the sanitizer sees any other write).
        view->setFrameSize(AppKit::NSMakeSize(64, 48));
        context->update();
        // GL does not move the viewport when the drawable changes size, so the drawing code has to
        // set it after an update.
        glViewport(0, 0, 64, 48);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<std::uint8_t> pixels(64 * 48 * 4);
        glReadPixels(0, 0, 64, 48, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The green byte of the top right pixel: (47 * 64 + 63) * 4 + 1 = 12285 of 12288 bytes. It
        // lies far outside the first 8 by 8 buffer, so it proves the clear covered the new one.
        EXPECT_EQ(pixels[(47 * 64 + 63) * 4 + 1], 255);
        // Detaching the view while the context is current swaps the buffer once more, down to 1 by
        // 1. The clear and glFinish that follow make the renderer write at once, into whatever
        // memory it now holds.
        context->setView(nullptr);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(context->GetBufferWidth(), 1u);
        NSOpenGLContext::clearCurrentContext();
    }

    // A picture's pixel as stored: blue, green, red, alpha.
    std::uint32_t PixelAt(cairo_surface_t* picture, int x, int y)
    {
        // Rows count from the top and are stride bytes apart, which may be more than width * 4.
        // memcpy reads the four bytes without assuming alignment. On a little-endian machine the
        // result reads 0xAARRGGBB.
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
        return pixel;
    }

    // Weighs each colour by alpha, rounding to nearest through the + 127, and packs the result in
    // the layout PixelAt returns. For {153, 102, 51, 128}, blue is (153 * 128 + 127) / 255 = 77,
    // green 51 and red 26, giving 0x801A334D. With alpha 255 the colours stay unchanged.
    std::uint32_t Premultiplied(const std::uint8_t* bgra)
    {
        const auto weigh = [&](int channel) {
            return static_cast<std::uint32_t>((bgra[channel] * bgra[3] + 127) / 255);
        };
        return weigh(0) | weigh(1) << 8 | weigh(2) << 16 | static_cast<std::uint32_t>(bgra[3]) << 24;
    }

    // A window whose content holds a container (green) at (10, 5), 50 by 40 points, and in it an OpenGL view at
    // (20, 10), 40 by 40, which the container cuts. The view clears to a translucent blue and draws a red
    // rectangle over its bottom-left quarter, so that a flip or a lost alpha shows.
    TEST_F(OpenGLTest, FlushBufferLaysTheFrameIntoTheViewsVisiblePartFlippedAndPremultiplied)
    {
        struct CCase
        {
            const char* m_Name;
            AppKit::CGFloat m_Scale;
            bool m_ContainerFlipped;
            bool m_ViewFlipped;
            // The view and its visible part in window points (bottom-left origin).
            NSRect m_View;
            NSRect m_Visible;
        };
        // In an unflipped container the view starts at (10 + 20, 5 + 10) = (30, 15) and would
        // reach (70, 55), but the container ends at (60, 45), leaving 30 by 30. In a flipped one,
        // 10 counts down from the container's top at 45, so the view spans -5 to 35 and is cut at
        // 5. Flipping the view itself changes neither rectangle, and the picture must not turn
        // over with it.
        const CCase cases[] = {
            {"plain", 1, false, false, {{30, 15}, {40, 40}}, {{30, 15}, {30, 30}}},
            {"flipped view", 1, false, true, {{30, 15}, {40, 40}}, {{30, 15}, {30, 30}}},
            {"flipped container", 1, true, false, {{30, -5}, {40, 40}}, {{30, 5}, {30, 30}}},
            {"scale 2", 2, false, false, {{30, 15}, {40, 40}}, {{30, 15}, {30, 30}}},
            {"scale 2, flipped container", 2, true, true, {{30, -5}, {40, 40}}, {{30, 5}, {30, 30}}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            Testing::Reset();
            Testing::ResetOpenGL();
            Testing::SetScreens({{NSRect{{0, 0}, {1440, 900}}, c.m_Scale}});
            // Outlives the window, which holds the container.
            CViewLog containerLog;
            const CWindowPtr window = MakeWindow(NSRect{{100, 100}, {80, 60}});
            containerLog.m_Color = 0x00FF00;
            containerLog.m_Flipped = c.m_ContainerFlipped;
            const CViewPtr container(MakeView(containerLog, NSRect{{10, 5}, {50, 40}}));
            window->contentView()->addSubview(container.get());

            const CFormatPtr format = MakeFormat(ViewAttributes(0));
            const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
            int draws = 0;
            CDrawFunction draw = [&](NSView* self) {
                ++draws;
                context->makeCurrentContext();
                glViewport(0, 0, static_cast<GLsizei>(context->GetBufferWidth()),
                           static_cast<GLsizei>(context->GetBufferHeight()));
                // In bytes this is red 51, green 102, blue 153 and alpha 128, the colour checked
                // after the loop.
                glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
                glClear(GL_COLOR_BUFFER_BIT);
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glColor4f(1, 0, 0, 1);
                // With both matrices at identity, -1 to 0 on each axis is the lower left quarter
                // of the viewport, or the first 20 columns and bottom 20 rows of a 40 by 40
                // buffer.
                glRectf(-1, -1, 0, 0);
                context->flushBuffer();
                NSOpenGLContext::clearCurrentContext();
                EXPECT_EQ(context->view(), self);
            };
            const CViewPtr view(MakeDrawingView(draw, NSRect{{20, 10}, {40, 40}}, c.m_ViewFlipped));
            container->addSubview(view.get());
            context->setView(view.get());
            // Checks the table's own figure against the view's conversion to window coordinates
            // before the pixel arithmetic below depends on it.
            EXPECT_EQ(view->convertRectToView(view->bounds(), nullptr).origin.y, c.m_View.origin.y);

            cairo_surface_t* picture = Testing::ComposeWindow(window.get());
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(draws, 1);
            const int height = cairo_image_surface_get_height(picture);

            const auto width = static_cast<int>(context->GetBufferWidth());
            const auto rows = static_cast<int>(context->GetBufferHeight());
            ASSERT_EQ(width, static_cast<int>(40 * c.m_Scale));
            // The drawing function left no context current, so it is made current again to read
            // the frame. This works because flushBuffer keeps the buffer's contents.
            context->makeCurrentContext();
            std::vector<std::uint8_t> frame(static_cast<std::size_t>(width * rows * 4));
            glReadPixels(0, 0, width, rows, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
            NSOpenGLContext::clearCurrentContext();

            // Turns points into pixels: at scale 2 a view at (30, 15) starts at pixel (60, 30).
            const int left = static_cast<int>(c.m_View.origin.x * c.m_Scale);
            const int bottom = static_cast<int>(c.m_View.origin.y * c.m_Scale);
            const int visibleLeft = static_cast<int>(c.m_Visible.origin.x * c.m_Scale);
            const int visibleRight = static_cast<int>((c.m_Visible.origin.x + c.m_Visible.size.width) * c.m_Scale);
            const int visibleBottom = static_cast<int>(c.m_Visible.origin.y * c.m_Scale);
            const int visibleTop = static_cast<int>((c.m_Visible.origin.y + c.m_Visible.size.height) * c.m_Scale);
            int compared = 0;
            int mismatches = 0;
            int red = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                {
                    // glReadPixels delivers the bottom row first, which matches window
                    // coordinates, so y is simply added. In the flipped container bottom is -5,
                    // and rows 0 to 9 fall below the visible part and are skipped.
                    const int windowX = left + x;
                    const int windowY = bottom + y;
                    if (windowX < visibleLeft || windowX >= visibleRight || windowY < visibleBottom ||
                        windowY >= visibleTop)
                        continue;
                    const std::uint8_t* glPixel = &frame[static_cast<std::size_t>((y * width + x) * 4)];
                    ++compared;
                    red += glPixel[2] == 255 && glPixel[0] == 0 ? 1 : 0;
                    // The picture counts its rows from the top, hence height - 1 - windowY. Every
                    // mismatch is counted, but just the first four are reported one by one, so a
                    // wholly wrong frame does not flood the output.
                    if (PixelAt(picture, windowX, height - 1 - windowY) != Premultiplied(glPixel) && ++mismatches < 5)
                        ADD_FAILURE() << "pixel " << x << ", " << y;
                }
            // Makes sure the loop compared the whole visible part, 900 pixels at scale 1 and 3600
            // at scale 2. Without it, zero mismatches could also mean that nothing was compared.
            EXPECT_EQ(compared, (visibleRight - visibleLeft) * (visibleTop - visibleBottom));
            EXPECT_EQ(mismatches, 0);
            EXPECT_GT(red, 0);
            // The translucent blue is stored premultiplied.
            const std::uint8_t blue[4] = {153, 102, 51, 128};
            // This corner lies outside the red quarter and outside the visible part, so it is
            // taken from the frame and not from the picture.
            const std::uint8_t* topRight = &frame[static_cast<std::size_t>(((rows - 1) * width + width - 1) * 4)];
            EXPECT_EQ(Premultiplied(topRight), Premultiplied(blue));
            // Beside the visible part, the container (green, opaque) is left alone.
            EXPECT_EQ(PixelAt(picture, visibleLeft - 1, height - 1 - visibleBottom), 0xFF00FF00u);
            cairo_surface_destroy(picture);
        }
    }

    // The view is given to the context but never added to a window, so flushBuffer has nowhere to
    // lay the frame and must simply return. StoreViewPixels reports the same situation, and a null
    // view, by answering false.
    TEST_F(OpenGLTest, FlushBufferOutsideAWindowOrWithoutAViewShowsNothing)
    {
        const CFormatPtr format = MakeFormat(ViewAttributes(0));
        const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
        CDrawFunction none;
        const CViewPtr view(MakeDrawingView(none, NSRect{{0, 0}, {16, 16}}));
        context->setView(view.get());
        context->makeCurrentContext();
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context->flushBuffer();
        std::uint8_t pixels[4] = {255, 255, 255, 255};
        EXPECT_FALSE(AppKit::StoreViewPixels(view.get(), pixels, 1, 1, 4));
        EXPECT_FALSE(AppKit::StoreViewPixels(nullptr, pixels, 1, 1, 4));
        // A context flushed while another is current leaves that one current.
        const CContextPtr other(NSOpenGLContext::Create(format.get(), nullptr));
        other->flushBuffer();
        EXPECT_EQ(NSOpenGLContext::currentContext(), context.get());
        // The clear colour belongs to each context and starts at 0, so reading 1 back shows that
        // GL itself is on the first context again, and not just that currentContext names it.
        GLfloat colour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        EXPECT_EQ(colour[0], 1.0f);
        NSOpenGLContext::clearCurrentContext();
    }

    TEST_F(OpenGLTest, ShadedTriangleInAWindowMatchesItsGolden)
    {
        const CWindowPtr window = MakeWindow(NSRect{{100, 100}, {64, 48}});
        const CFormatPtr format = MakeFormat(ViewAttributes(0));
        const CContextPtr context(NSOpenGLContext::Create(format.get(), nullptr));
        // Runs when ComposeWindow draws the view. It sets no matrices, since a new context starts
        // with identity, so the vertices are given directly in the range -1 to 1.
        CDrawFunction draw = [&](NSView*) {
            context->makeCurrentContext();
            glViewport(0, 0, static_cast<GLsizei>(context->GetBufferWidth()),
                       static_cast<GLsizei>(context->GetBufferHeight()));
            glClearColor(0.1f, 0.1f, 0.15f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glShadeModel(GL_SMOOTH);
            glBegin(GL_TRIANGLES);
            glColor3f(1, 0, 0);
            glVertex2f(-0.8f, -0.8f);
            glColor3f(0, 1, 0);
            glVertex2f(0.8f, -0.8f);
            glColor3f(0, 0, 1);
            glVertex2f(0, 0.8f);
            glEnd();
            context->flushBuffer();
            NSOpenGLContext::clearCurrentContext();
        };
        // The view is smaller than the 64 by 48 window, so the golden also fixes where the frame
        // lands and what surrounds it.
        const CViewPtr view(MakeDrawingView(draw, NSRect{{8, 4}, {48, 40}}));
        window->contentView()->addSubview(view.get());
        context->setView(view.get());
        cairo_surface_t* picture = Testing::ComposeWindow(window.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_OPENGL_GOLDENS_DIR, PELLAM_OPENGL_OUTPUT_DIR,
                                               "shaded_triangle"));
        // The composed picture belongs to the caller, who has to release it once the comparison is
        // done.
        cairo_surface_destroy(picture);
    }
} // namespace NSOpenGLTest
