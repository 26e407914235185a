#pragma once

#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/OpenGL/COpenGLWidgetBase.h"
#include "Platform/OpenGL/NSOpenGL.h"
#include "Platform/OpenGL/Testing/OpenGLTesting.h"
#include "Support/GoldenImage.h"

#include <GL/gl.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

// What the tests of OpenGL widgets share: the window of the widget tests with a plain parent widget filling its
// content, the widget's frame as its context holds it, and the same frame as the composed window shows it.
namespace OpenGLFixture
{
    using namespace WidgetFixture;
    using AppKit::NSOpenGLContext;

    // The content starts below the titled window's 22-point title bar.
    constexpr int kTitleBarHeight = 22;

    class COpenGLTest : public CWidgetTest
    {
    protected:
        void SetUp() override
        {
            CWidgetTest::SetUp();
            Testing::ResetOpenGL();
            Make(m_Parent, C2DRectangle(C2DPoint(0, 0), C2DSize(300, 200)));
        }
        void TearDown() override
        {
            Testing::ResetOpenGL();
            CWidgetTest::TearDown();
        }

        // Makes the widget's view at a top-left rectangle of the content and lets the display cycle draw it.
        void Show(Pellam::GUI::CWidget& widget, const C2DRectangle& rect)
        {
            widget.SetPosition(rect.origin);
            widget.SetSize(rect.size);
            ASSERT_TRUE(widget.CreateNative(m_Parent));
            Testing::ProcessEvents();
        }

        // The context's frame, top row first, in the window's pixel format: blue, green, red, alpha, premultiplied.
        static std::vector<std::uint8_t> ReadFrame(Pellam::GUI::OpenGL::COpenGLWidgetBase& widget, int width,
                                                   int height)
        {
            std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
            widget.MakeCurrentContext();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
            Pellam::GUI::OpenGL::COpenGLWidgetBase::ClearCurrentContext();
            std::vector<std::uint8_t> frame(bottomUp.size());
            const std::size_t row = static_cast<std::size_t>(width) * 4;
            for (int y = 0; y < height; ++y)
            {
                const std::uint8_t* in = bottomUp.data() + (height - 1 - y) * row;
                std::uint8_t* out = frame.data() + y * row;
                for (std::size_t i = 0; i < row; i += 4)
                {
                    const unsigned alpha = in[i + 3];
                    for (int c = 0; c < 3; ++c)
                        out[i + c] = static_cast<std::uint8_t>((in[i + c] * alpha + 127) / 255);
                    out[i + 3] = static_cast<std::uint8_t>(alpha);
                }
            }
            return frame;
        }

        // The widget's part of the composed window, as an image of its own. The caller destroys it.
        cairo_surface_t* ComposeRegion(const C2DRectangle& rect)
        {
            cairo_surface_t* window = Testing::ComposeWindow(m_Window);
            if (window == nullptr)
                return nullptr;
            cairo_surface_t* region =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rect.size.width, rect.size.height);
            cairo_surface_flush(window);
            const int inStride = cairo_image_surface_get_stride(window);
            const int outStride = cairo_image_surface_get_stride(region);
            for (int y = 0; y < rect.size.height; ++y)
                std::memcpy(cairo_image_surface_get_data(region) + y * outStride,
                            cairo_image_surface_get_data(window) + (kTitleBarHeight + rect.origin.y + y) * inStride +
                                rect.origin.x * 4,
                            static_cast<std::size_t>(rect.size.width) * 4);
            cairo_surface_mark_dirty(region);
            cairo_surface_destroy(window);
            return region;
        }

        // The composed window shows the widget's frame exactly, flipped and premultiplied.
        ::testing::AssertionResult WindowShowsFrame(Pellam::GUI::OpenGL::COpenGLWidgetBase& widget,
                                                    const C2DRectangle& rect)
        {
            cairo_surface_t* region = ComposeRegion(rect);
            if (region == nullptr)
                return ::testing::AssertionFailure() << "no window picture";
            const std::vector<std::uint8_t> frame = ReadFrame(widget, rect.size.width, rect.size.height);
            const int stride = cairo_image_surface_get_stride(region);
            ::testing::AssertionResult result = ::testing::AssertionSuccess();
            for (int y = 0; y < rect.size.height && result; ++y)
                if (std::memcmp(cairo_image_surface_get_data(region) + y * stride,
                                frame.data() + static_cast<std::size_t>(y) * rect.size.width * 4,
                                static_cast<std::size_t>(rect.size.width) * 4) != 0)
                    result = ::testing::AssertionFailure() << "row " << y << " differs";
            cairo_surface_destroy(region);
            return result;
        }

        ::testing::AssertionResult RegionMatchesGolden(const C2DRectangle& rect, const char* name)
        {
            cairo_surface_t* region = ComposeRegion(rect);
            if (region == nullptr)
                return ::testing::AssertionFailure() << "no window picture";
            ::testing::AssertionResult result =
                GoldenImage::MatchesGolden(region, PELLAM_GUI_OPENGL_GOLDENS_DIR, PELLAM_GUI_OPENGL_OUTPUT_DIR, name);
            cairo_surface_destroy(region);
            return result;
        }

        CTestWidget m_Parent;
    };
} // namespace OpenGLFixture
