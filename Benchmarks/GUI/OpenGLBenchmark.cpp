#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/OpenGL/NSOpenGL.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A 512 by 512 frame laid into its view's part of the window by flushBuffer (the renderer finishing, the rows flipped
// and premultiplied into the backing store) beside a plain copy of as many bytes: what showing a frame costs over
// moving it.
namespace OpenGLBenchmark
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;

    constexpr int kSide = 512;

    void BM_FlushBuffer(benchmark::State& state)
    {
        const ObjC::CAutoreleaseScope pool;
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(0, 0, kSide, kSide), 0);
        window->orderFront(nullptr);
        AppKit::NSView* view = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, kSide, kSide));
        window->contentView()->addSubview(view);
        // The backing store the frames go into.
        cairo_surface_destroy(AppKit::Testing::ComposeWindow(window));

        const AppKit::NSOpenGLPixelFormatAttribute attributes[] = {AppKit::NSOpenGLPFADoubleBuffer,
                                                                   AppKit::NSOpenGLPFADepthSize, 24, 0};
        AppKit::NSOpenGLPixelFormat* format = AppKit::NSOpenGLPixelFormat::Create(attributes);
        AppKit::NSOpenGLContext* context = AppKit::NSOpenGLContext::Create(format, nullptr);
        context->setView(view);
        context->makeCurrentContext();
        // Translucent, so that every pixel is weighed by its alpha.
        glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto _ : state)
            context->flushBuffer();
        state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
        AppKit::NSOpenGLContext::clearCurrentContext();
        context->release();
        format->release();
        view->release();
        window->close();
    }
    BENCHMARK(BM_FlushBuffer);

    void BM_PlainCopyOfTheFrame(benchmark::State& state)
    {
        const std::vector<std::uint8_t> source(static_cast<std::size_t>(kSide) * kSide * 4, 0x80);
        std::vector<std::uint8_t> target(source.size());
        for (auto _ : state)
        {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
    }
    BENCHMARK(BM_PlainCopyOfTheFrame);
} // namespace OpenGLBenchmark
