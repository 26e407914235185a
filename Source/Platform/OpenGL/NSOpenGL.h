#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// OpenGL drawing into views: pixel formats and contexts. A context renders off screen into a buffer of its own, as
// large as its view's bounds in the pixels of the view's window (1 by 1 while it has no view); flushBuffer lays the
// finished frame into the view's part of the window, as the window shows it. Every gl* entry point acts on the
// context current on the calling thread. Interface thread only.
namespace Pellam::Platform::AppKit
{
    class NSView;

    using NSOpenGLPixelFormatAttribute = std::uint32_t;

    // The attributes a pixel format takes; those followed by a value take the next element of the list as theirs.
    // Any other attribute makes the format refuse.
    enum : NSOpenGLPixelFormatAttribute
    {
        NSOpenGLPFADoubleBuffer = 5,
        // Value: the depth buffer's bits; more than the renderer has gives its deepest.
        NSOpenGLPFADepthSize = 12,
        // Value: 0 or 1.
        NSOpenGLPFASampleBuffers = 55,
        // Value: the samples per pixel of the multisample buffer.
        NSOpenGLPFASamples = 56,
        // Asked of every renderer here: no-ops.
        NSOpenGLPFANoRecovery = 72,
        NSOpenGLPFAAccelerated = 73,
    };

    // What a context is made with. Multisampling is refused: the renderer has none (a test setting admits one
    // sample count, see Testing/OpenGLTesting.h, and the context then renders without it).
    class PELLAM_PLATFORM_API NSOpenGLPixelFormat final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and initWithAttributes:; the list ends with 0. One reference for the caller; nil for a null list,
        // an attribute not listed above, or multisampling.
        static NSOpenGLPixelFormat* Create(const NSOpenGLPixelFormatAttribute* attributes);

        // getValues:forAttribute:forVirtualScreen: (one value; the screen is ignored): 1 or 0 for the flags, the
        // bits of the depth buffer the context gets, the sample buffers and samples; 0 for other attributes.
        void getValues(int* values, NSOpenGLPixelFormatAttribute attribute, int screen) const;

        bool IsDoubleBuffered() const { return m_DoubleBuffer; }
        int GetDepthBits() const { return m_DepthBits; }

    private:
        friend struct COpenGLAccess;

        NSOpenGLPixelFormat() = default;
        ~NSOpenGLPixelFormat() override;

        bool m_DoubleBuffer = false;
        bool m_Accelerated = false;
        bool m_NoRecovery = false;
        int m_DepthBits = 0;
        int m_SampleBuffers = 0;
        int m_Samples = 0;
    };

    struct COpenGLContextState;

    // A rendering context. Its messages are the runtime's, so a message to nil answers 0 and does nothing.
    class PELLAM_PLATFORM_API NSOpenGLContext final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and initWithFormat:shareContext:; one reference for the caller; nil for a nil format or when the
        // renderer cannot make one. Display lists and textures are shared with share (may be nil).
        static NSOpenGLContext* Create(NSOpenGLPixelFormat* format, NSOpenGLContext* share);

        // The context current on the calling thread; nil for none. The thread holds a reference to it until
        // another is made current or clearCurrentContext.
        static NSOpenGLContext* currentContext();
        static void clearCurrentContext();

        // Makes the context current on the calling thread, drawing into its view's buffer (the 1 by 1 scratch
        // buffer without a view).
        void makeCurrentContext();
        // Finishes the drawing and lays the frame, bottom row at the view's bottom edge, into the view's visible
        // part of its window's backing store. Nothing without a view.
        void flushBuffer();
        // Follows the view's size: its bounds in its window's pixels.
        void update();
        // Retained; nil clears the drawable.
        void setView(NSView* view);
        NSView* view() const;
        // Lets go of the view; the context draws into the scratch buffer again.
        void clearDrawable();
        NSOpenGLPixelFormat* pixelFormat() const;

        // The size of the buffer the context draws into.
        std::size_t GetBufferWidth() const;
        std::size_t GetBufferHeight() const;

    private:
        friend struct COpenGLAccess;

        NSOpenGLContext();
        ~NSOpenGLContext() override;

        COpenGLContextState* const m_State;
    };

    // The renderer's entry point of that name (gl* included, and the utility library's glu*), as the system's lookup
    // of OpenGL functions gives it; null when it has none or there is no renderer. Code that draws takes its entry
    // points here rather than linking the renderer.
    PELLAM_PLATFORM_API void* NSOpenGLGetProcAddress(const char* name);
} // namespace Pellam::Platform::AppKit
