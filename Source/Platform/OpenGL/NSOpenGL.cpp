/*
 * Serves OpenGL pixel formats and contexts from an off-screen renderer (OSMesa) found with dlopen.
 * A pixel format comes first: accepting one loads the renderer, and a context cannot be created
 * before that. Each context draws into its own block of memory, sized after its view, and flushing
 * hands that memory to the view's pixels. The public methods send messages through the object
 * runtime, which calls the static functions of COpenGLAccess, so an override in a run-time
 * subclass also runs for C++ callers. The current context is kept per thread, while the loaded
 * renderer and the test settings are shared by the process.
 */
#include "Platform/OpenGL/NSOpenGL.h"

#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/ViewPixels.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/OpenGL/Testing/OpenGLTesting.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        // Each name gets its own static, so it is registered on first use and read from then on.
        // The names below are arrays because a string literal cannot be a template argument.
        template <const char* Name> SEL Selector()
        {
            static const SEL s_Selector = ObjC::sel_registerName(Name);
            return s_Selector;
        }

        constexpr char kInitWithAttributes[] = "initWithAttributes:";
        constexpr char kGetValues[] = "getValues:forAttribute:forVirtualScreen:";
        constexpr char kMakeCurrentContext[] = "makeCurrentContext";
        constexpr char kFlushBuffer[] = "flushBuffer";
        constexpr char kUpdate[] = "update";
        constexpr char kSetView[] = "setView:";
        constexpr char kView[] = "view";
        constexpr char kClearDrawable[] = "clearDrawable";
        constexpr char kPixelFormat[] = "pixelFormat";

        // The renderer is loaded as the first pixel format is asked for, not with this library: it is large, and
        // its thread-local storage of the initial kind may find no room left in a host that loads a plug-in linking
        // us. Without it every pixel format is refused.
        struct CRenderer
        {
            // Also the identity of the renderer: dlopen answers the same handle for a library that
            // is still loaded.
            void* m_Handle = nullptr;
            // decltype takes the signatures from the headers without using the functions, so these
            // members create no link-time need for the renderer.
            decltype(&::OSMesaCreateContextExt) m_CreateContextExt = nullptr;
            decltype(&::OSMesaMakeCurrent) m_MakeCurrent = nullptr;
            decltype(&::OSMesaDestroyContext) m_DestroyContext = nullptr;
            decltype(&::glFinish) m_Finish = nullptr;
            decltype(&::glGetIntegerv) m_GetIntegerv = nullptr;
        };
        std::string s_LibraryName = PELLAM_OPENGL_LIBRARY_NAME;
        // Set by a failed load too, so a missing library is not searched for again until
        // SetOpenGLLibraryName clears this.
        bool s_LoadTried = false;
        // The renderer the last load found, null when it failed.
        const CRenderer* s_Renderer = nullptr;
        // The last renderer that loaded: the contexts made with it go on with it.
        const CRenderer* s_Loaded = nullptr;

        // T is deduced from the member passed in, which gives the untyped address from dlsym that
        // entry point's signature.
        template <class T> bool Resolve(void* handle, const char* name, T& entry)
        {
            entry = reinterpret_cast<T>(dlsym(handle, name));
            return entry != nullptr;
        }

        // The renderer for new work, loaded if need be; null when the load failed. A failure
        // clears s_Renderer but leaves s_Loaded, so contexts that exist keep working.
        const CRenderer* Renderer()
        {
            if (s_LoadTried)
                return s_Renderer;
            s_LoadTried = true;
            s_Renderer = nullptr;
            void* handle = dlopen(s_LibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
                return nullptr;
            // Every renderer that loaded is kept: contexts made with one go on with it.
            static auto* const s_Renderers = new std::vector<std::unique_ptr<CRenderer>>();
            // Opening a loaded library again gives the known handle and one more count on it. The
            // dlclose below drops that extra count; the one from the first load stays.
            for (const std::unique_ptr<CRenderer>& known : *s_Renderers)
                if (known->m_Handle == handle)
                {
                    dlclose(handle);
                    s_Renderer = s_Loaded = known.get();
                    return s_Renderer;
                }
            // Listed only once all five entry points are found; otherwise the unique_ptr frees the
            // record and the handle is closed.
            auto renderer = std::make_unique<CRenderer>();
            renderer->m_Handle = handle;
            if (!Resolve(handle, "OSMesaCreateContextExt", renderer->m_CreateContextExt) ||
                !Resolve(handle, "OSMesaMakeCurrent", renderer->m_MakeCurrent) ||
                !Resolve(handle, "OSMesaDestroyContext", renderer->m_DestroyContext) ||
                !Resolve(handle, "glFinish", renderer->m_Finish) ||
                !Resolve(handle, "glGetIntegerv", renderer->m_GetIntegerv))
            {
                dlclose(handle);
                return nullptr;
            }
            // The pointers are taken before the move. They stay valid afterwards because the
            // vector owns the record through a unique_ptr, so growing it does not move the record.
            s_Renderer = s_Loaded = renderer.get();
            s_Renderers->push_back(std::move(renderer));
            return s_Renderer;
        }

        // What works on contexts already made: the renderer that made them.
        const CRenderer& Loaded()
        {
            // Requires that some renderer has loaded. Once set, s_Loaded never goes back to null.
            return *s_Loaded;
        }

        // The deepest depth buffer the renderer gives, asked of it once.
        int s_DeepestDepth = -1;
        // 0 refuses multisampling altogether; otherwise the single sample count that is accepted,
        // 2 or 4.
        int s_AdmittedSamples = 0;
        bool s_RefuseEveryFormat = false;
        // Attribute lists in the order asked for, without their closing zero, refused ones
        // included.
        std::vector<std::vector<NSOpenGLPixelFormatAttribute>> s_Requests;

        // The context current on this thread, with a reference, let go of as the thread ends.
        struct CCurrentHolder
        {
            NSOpenGLContext* m_Context = nullptr;
            // The member is nulled before the release, so a destructor that runs because of it
            // finds no current context.
            ~CCurrentHolder() { NSRelease(std::exchange(m_Context, nullptr)); }
        };
        thread_local CCurrentHolder t_Current;

        // Only records the context; pointing the renderer at it is the caller's part. Retaining
        // before releasing keeps the count above zero when the same context is set again.
        void SetCurrent(NSOpenGLContext* context)
        {
            NSRetain(context);
            NSRelease(std::exchange(t_Current.m_Context, context));
        }
    } // namespace

    // Holds one reference each to the format and the view, and owns the renderer's context and the
    // pixels.
    struct COpenGLContextState
    {
        OSMesaContext m_Context = nullptr;
        NSOpenGLPixelFormat* m_Format = nullptr;
        NSView* m_View = nullptr;
        // Blue, green, red, alpha; rows bottom-up.
        std::unique_ptr<std::uint8_t[]> m_Buffer;
        // Size of m_Buffer in pixels; both are 0 until the first buffer is made. A row takes
        // m_Width * 4 bytes.
        std::size_t m_Width = 0;
        std::size_t m_Height = 0;
    };

    // The code behind the messages of both classes. The casts from id are unchecked, so each
    // function may be added only to the class whose objects it expects.
    struct COpenGLAccess
    {
        static NSOpenGLPixelFormat* Format(id self) { return static_cast<NSOpenGLPixelFormat*>(self); }
        static NSOpenGLContext* Context(id self) { return static_cast<NSOpenGLContext*>(self); }
        static COpenGLContextState& S(id self) { return *Context(self)->m_State; }

        // Depth bits can be read only from a current context, so a throwaway one is made with 32
        // bits asked for, and the bits it really got are read back.
        static int DeepestDepth()
        {
            if (s_DeepestDepth >= 0)
                return s_DeepestDepth;
            // Stored before the probe so that a failed probe is remembered as well; every depth
            // request is then lowered to 0.
            s_DeepestDepth = 0;
            const CRenderer& renderer = Loaded();
            OSMesaContext probe = renderer.m_CreateContextExt(OSMESA_BGRA, 32, 0, 0, nullptr);
            if (probe == nullptr)
                return s_DeepestDepth;
            // Room for one pixel of four bytes. The renderer points at this local array until the
            // rebinding below, which therefore has to happen before the function returns.
            std::uint8_t pixel[4] = {};
            if (renderer.m_MakeCurrent(probe, pixel, GL_UNSIGNED_BYTE, 1, 1))
            {
                GLint bits = 0;
                renderer.m_GetIntegerv(GL_DEPTH_BITS, &bits);
                s_DeepestDepth = bits;
            }
            // Whatever was current before is current again.
            if (t_Current.m_Context != nullptr)
                Bind(t_Current.m_Context);
            else
                renderer.m_MakeCurrent(nullptr, nullptr, 0, 0, 0);
            // Destroyed only after the rebinding, when it is no longer the current context.
            renderer.m_DestroyContext(probe);
            return s_DeepestDepth;
        }

        // Follows the init convention: a refusal releases self and answers nil, so the caller must
        // go on with the result and not with the object it sent to. For depth size, 24, double
        // buffer, 0 the request holds three entries: index 0 takes 24 from index 1, and the loop
        // goes on at index 2.
        static id InitWithAttributes(id self, SEL, const NSOpenGLPixelFormatAttribute* attributes)
        {
            NSOpenGLPixelFormat* format = Format(self);
            if (attributes == nullptr)
            {
                self->release();
                return nullptr;
            }
            std::vector<NSOpenGLPixelFormatAttribute> request;
            for (const NSOpenGLPixelFormatAttribute* at = attributes; *at != 0; ++at)
                request.push_back(*at);
            // Recorded before it is judged, so tests see refused requests too.
            s_Requests.push_back(request);
            bool accepted = true;
            for (std::size_t index = 0; index < request.size() && accepted; ++index)
            {
                const NSOpenGLPixelFormatAttribute attribute = request[index];
                const bool hasValue = attribute == NSOpenGLPFADepthSize || attribute == NSOpenGLPFASampleBuffers ||
                                      attribute == NSOpenGLPFASamples;
                // An attribute that needs a value but ends the list refuses the format instead of
                // reading past the end.
                if (hasValue && index + 1 >= request.size())
                {
                    accepted = false;
                    break;
                }
                // Moving index on consumes the value, which would otherwise be taken for the next
                // attribute.
                const int value = hasValue ? static_cast<int>(request[++index]) : 0;
                switch (attribute)
                {
                case NSOpenGLPFAAccelerated:
                    format->m_Accelerated = true;
                    break;
                case NSOpenGLPFANoRecovery:
                    format->m_NoRecovery = true;
                    break;
                case NSOpenGLPFADoubleBuffer:
                    format->m_DoubleBuffer = true;
                    break;
                case NSOpenGLPFADepthSize:
                    format->m_DepthBits = value;
                    break;
                case NSOpenGLPFASampleBuffers:
                    format->m_SampleBuffers = value;
                    break;
                case NSOpenGLPFASamples:
                    format->m_Samples = value;
                    break;
                // One unknown attribute refuses the whole format.
                default:
                    accepted = false;
                    break;
                }
            }
            // Multisampling needs exactly one sample buffer and the admitted count. With 4
            // admitted, 1 buffer and 4 samples pass, while 1 and 2 do not; with 0 admitted,
            // nothing passes.
            if (accepted && (format->m_SampleBuffers != 0 || format->m_Samples != 0))
                accepted =
                    format->m_SampleBuffers == 1 && format->m_Samples == s_AdmittedSamples && s_AdmittedSamples != 0;
            // Renderer() stands last so that a request refused for another reason does not load
            // the library. Passing this test is also what lets DeepestDepth use Loaded().
            if (accepted && (format->m_DepthBits < 0 || s_RefuseEveryFormat || Renderer() == nullptr))
                accepted = false;
            if (!accepted)
            {
                self->release();
                return nullptr;
            }
            // Lowered to what the renderer gives, so getValues reports the real depth: 32 asked of
            // a renderer that gives 24 becomes 24. A format without depth skips the probe.
            if (format->m_DepthBits > 0)
                format->m_DepthBits = std::min(format->m_DepthBits, DeepestDepth());
            return self;
        }

        // The virtual screen is ignored, and an attribute not listed here answers 0.
        static void GetValues(id self, SEL, int* values, NSOpenGLPixelFormatAttribute attribute, int)
        {
            if (values == nullptr)
                return;
            const NSOpenGLPixelFormat* format = Format(self);
            switch (attribute)
            {
            case NSOpenGLPFAAccelerated:
                *values = format->m_Accelerated ? 1 : 0;
                break;
            case NSOpenGLPFANoRecovery:
                *values = format->m_NoRecovery ? 1 : 0;
                break;
            case NSOpenGLPFADoubleBuffer:
                *values = format->m_DoubleBuffer ? 1 : 0;
                break;
            case NSOpenGLPFADepthSize:
                *values = format->m_DepthBits;
                break;
            case NSOpenGLPFASampleBuffers:
                *values = format->m_SampleBuffers;
                break;
            case NSOpenGLPFASamples:
                *values = format->m_Samples;
                break;
            default:
                *values = 0;
                break;
            }
        }

        // The encodings come from these functions' types and must equal those of the Send calls
        // further down. Changing a parameter type on one side only stops the process at the first
        // message.
        static void AddFormatMethods(Class cls)
        {
            ObjC::AddMethod(cls, Selector<kInitWithAttributes>(), &InitWithAttributes);
            ObjC::AddMethod(cls, Selector<kGetValues>(), &GetValues);
        }

        // Points the renderer at the context's buffer, made first when the context has none.
        static bool Bind(NSOpenGLContext* context)
        {
            COpenGLContextState& state = *context->m_State;
            if (state.m_Buffer == nullptr)
                Allocate(state, 1, 1);
            // The renderer draws straight into this memory, so it must outlive the binding, and a
            // new buffer needs a new call. False means the renderer refused.
            return Loaded().m_MakeCurrent(state.m_Context, state.m_Buffer.get(), GL_UNSIGNED_BYTE,
                                          static_cast<GLsizei>(state.m_Width),
                                          static_cast<GLsizei>(state.m_Height)) != 0;
        }

        // The new pixels are zeroed and the old drawing is lost; 640 by 480 takes 1,228,800 bytes.
        // The old buffer is freed here, so Resize first moves it out.
        static void Allocate(COpenGLContextState& state, std::size_t width, std::size_t height)
        {
            state.m_Buffer.reset(new std::uint8_t[width * height * 4]());
            state.m_Width = width;
            state.m_Height = height;
        }

        // A new buffer of that size; the renderer never keeps drawing into one let go of.
        static void Resize(id self, std::size_t width, std::size_t height)
        {
            // An unchanged size keeps the buffer together with its drawing.
            COpenGLContextState& state = S(self);
            if (state.m_Buffer != nullptr && state.m_Width == width && state.m_Height == height)
                return;
            // Keeps the old memory alive until the end of the function, since the renderer may
            // still point at it until Bind.
            std::unique_ptr<std::uint8_t[]> previous = std::move(state.m_Buffer);
            Allocate(state, width, height);
            if (t_Current.m_Context == Context(self))
                Bind(Context(self));
        }

        // The context is recorded only after the renderer took it, so on failure the previous one
        // stays recorded.
        static void MakeCurrentContext(id self, SEL)
        {
            if (Bind(Context(self)))
                SetCurrent(Context(self));
        }

        // Finishes the drawing and copies it to the view; without a view it only finishes. A
        // context that is not current is bound for the duration, and t_Current is left unchanged
        // throughout.
        static void FlushBuffer(id self, SEL)
        {
            COpenGLContextState& state = S(self);
            // The extra reference keeps the previous context alive until it is bound again below.
            NSOpenGLContext* previous = NSRetain(t_Current.m_Context);
            const bool borrowed = previous != Context(self);
            // The renderer finishes only the current context's drawing.
            if (borrowed && !Bind(Context(self)))
            {
                NSRelease(previous);
                return;
            }
            Loaded().m_Finish();
            if (state.m_View != nullptr)
                StoreViewPixels(state.m_View, state.m_Buffer.get(), state.m_Width, state.m_Height, state.m_Width * 4);
            // Gives the renderer back what this thread had bound, so the caller's later GL calls
            // do not land in this context.
            if (borrowed)
            {
                if (previous != nullptr)
                    Bind(previous);
                else
                    Loaded().m_MakeCurrent(nullptr, nullptr, 0, 0, 0);
            }
            NSRelease(previous);
        }

        // A zero in either dimension makes the buffer 1 by 1: a view of 0 by 300 pixels gives 1 by
        // 1, not 1 by 300. The context thus always has memory to bind.
        static void Update(id self, SEL)
        {
            COpenGLContextState& state = S(self);
            std::size_t width = 0;
            std::size_t height = 0;
            GetViewPixelSize(state.m_View, &width, &height);
            if (width == 0 || height == 0)
                width = height = 1;
            Resize(self, width, height);
        }

        // The new view is retained before the old one is released, so setting the same view again
        // cannot free it. Update is called directly, not sent, so an override of update in a
        // subclass does not run here.
        static void SetView(id self, SEL, id object)
        {
            COpenGLContextState& state = S(self);
            auto* view = NSObjectCast<NSView>(object);
            NSRetain(view);
            NSRelease(std::exchange(state.m_View, view));
            Update(self, nullptr);
        }

        // The buffer shrinks to one pixel instead of going away, so the context can still be made
        // current.
        static void ClearDrawable(id self, SEL)
        {
            NSRelease(std::exchange(S(self).m_View, nullptr));
            Resize(self, 1, 1);
        }

        static void AddContextMethods(Class cls)
        {
            ObjC::AddMethod(cls, Selector<kMakeCurrentContext>(), &MakeCurrentContext);
            ObjC::AddMethod(cls, Selector<kFlushBuffer>(), &FlushBuffer);
            ObjC::AddMethod(cls, Selector<kUpdate>(), &Update);
            ObjC::AddMethod(cls, Selector<kSetView>(), &SetView);
            // The plus turns the lambda into a plain function pointer, from which AddMethod can
            // deduce its types. The result is declared id, as AddMethod demands, and carries no
            // new reference.
            ObjC::AddMethod(
                cls, Selector<kView>(), +[](id self, SEL) -> id { return S(self).m_View; });
            ObjC::AddMethod(cls, Selector<kClearDrawable>(), &ClearDrawable);
            ObjC::AddMethod(
                cls, Selector<kPixelFormat>(), +[](id self, SEL) -> id { return S(self).m_Format; });
        }
    };

    // Pixel formats.

    NSOpenGLPixelFormat::~NSOpenGLPixelFormat() = default;

    // The static registers the class once, on first use; asking for NSObject's class as an
    // argument makes sure the superclass is registered before it.
    Class NSOpenGLPixelFormat::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSOpenGLPixelFormat", NSObject::ClassObject(), sizeof(NSOpenGLPixelFormat),
            [](void* memory) -> NSObject* { return new (memory) NSOpenGLPixelFormat(); },
            &COpenGLAccess::AddFormatMethods);
        return cls;
    }

    // Allocates, then sends the init message. A refused request gives null, and a nil object would
    // too, since a message to nil answers zero.
    NSOpenGLPixelFormat* NSOpenGLPixelFormat::Create(const NSOpenGLPixelFormatAttribute* attributes)
    {
        id object = ObjC::class_createInstance(ClassObject(), 0);
        return static_cast<NSOpenGLPixelFormat*>(ObjC::Send<id>(object, Selector<kInitWithAttributes>(), attributes));
    }

    void NSOpenGLPixelFormat::getValues(int* values, NSOpenGLPixelFormatAttribute attribute, int screen) const
    {
        ObjC::Send<void>(const_cast<NSOpenGLPixelFormat*>(this), Selector<kGetValues>(), values, attribute, screen);
    }

    // Contexts.

    NSOpenGLContext::NSOpenGLContext() : m_State(new COpenGLContextState()) {}

    // A context built by class_createInstance has no renderer context, hence the test. The
    // renderer's context goes before m_State, whose deletion frees the pixels it drew into.
    NSOpenGLContext::~NSOpenGLContext()
    {
        // Never current here: the thread it is current on holds a reference.
        if (m_State->m_Context != nullptr)
            Loaded().m_DestroyContext(m_State->m_Context);
        NSRelease(m_State->m_View);
        NSRelease(m_State->m_Format);
        delete m_State;
    }

    Class NSOpenGLContext::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSOpenGLContext", NSObject::ClassObject(), sizeof(NSOpenGLContext),
            [](void* memory) -> NSObject* { return new (memory) NSOpenGLContext(); },
            &COpenGLAccess::AddContextMethods);
        return cls;
    }

    // The renderer's context is made first, so a failure leaves no object to undo. The depth is
    // the format's, already lowered by its init, and a share context is passed on for the renderer
    // to share objects with. No pixels are allocated yet: Bind or Resize does that. The caller
    // gets one reference.
    NSOpenGLContext* NSOpenGLContext::Create(NSOpenGLPixelFormat* format, NSOpenGLContext* share)
    {
        // A format is made only with a renderer.
        if (format == nullptr || s_Loaded == nullptr)
            return nullptr;
        OSMesaContext context = Loaded().m_CreateContextExt(OSMESA_BGRA, format->GetDepthBits(), 0, 0,
                                                            share != nullptr ? share->m_State->m_Context : nullptr);
        if (context == nullptr)
            return nullptr;
        auto* object = ObjC::NewObject<NSOpenGLContext>(ClassObject(),
                                                        [](void* memory) { return new (memory) NSOpenGLContext(); });
        object->m_State->m_Context = context;
        object->m_State->m_Format = NSRetain(format);
        return object;
    }

    // No reference is added: a caller that keeps the context beyond its time as the current one
    // must retain it.
    NSOpenGLContext* NSOpenGLContext::currentContext()
    {
        return t_Current.m_Context;
    }

    // The renderer lets go first, because SetCurrent may drop the last reference and so destroy
    // the context and its pixels. Before any renderer has loaded there is nothing to unbind.
    void NSOpenGLContext::clearCurrentContext()
    {
        if (s_Loaded != nullptr)
            Loaded().m_MakeCurrent(nullptr, nullptr, 0, 0, 0);
        SetCurrent(nullptr);
    }

    // This and the methods down to pixelFormat only send the message; the work is in the
    // COpenGLAccess function added under the same selector.
    void NSOpenGLContext::makeCurrentContext()
    {
        ObjC::Send<void>(this, Selector<kMakeCurrentContext>());
    }
    void NSOpenGLContext::flushBuffer()
    {
        ObjC::Send<void>(this, Selector<kFlushBuffer>());
    }
    void NSOpenGLContext::update()
    {
        ObjC::Send<void>(this, Selector<kUpdate>());
    }
    void NSOpenGLContext::setView(NSView* view)
    {
        ObjC::Send<void>(this, Selector<kSetView>(), view);
    }
    NSView* NSOpenGLContext::view() const
    {
        return static_cast<NSView*>(ObjC::Send<id>(const_cast<NSOpenGLContext*>(this), Selector<kView>()));
    }
    void NSOpenGLContext::clearDrawable()
    {
        ObjC::Send<void>(this, Selector<kClearDrawable>());
    }
    NSOpenGLPixelFormat* NSOpenGLContext::pixelFormat() const
    {
        return static_cast<NSOpenGLPixelFormat*>(
            ObjC::Send<id>(const_cast<NSOpenGLContext*>(this), Selector<kPixelFormat>()));
    }
    // 0 until a first buffer exists, then the view's width in pixels as of the last update, or 1
    // without a drawable.
    std::size_t NSOpenGLContext::GetBufferWidth() const
    {
        return m_State->m_Width;
    }
    std::size_t NSOpenGLContext::GetBufferHeight() const
    {
        return m_State->m_Height;
    }

    namespace
    {
        // The utility library (perspective, projection), loaded with the first of its entry points asked for. Its
        // own GL calls must reach the renderer, not the system's GL dispatch it names as its dependency: the
        // renderer's symbols are made visible to later loads first, so that they are found before the dispatch's.
        void* Utilities()
        {
            // The first try settles the answer for the life of the process, whether it succeeded
            // or not.
            static void* s_Handle = nullptr;
            static bool s_Tried = false;
            if (s_Tried)
                return s_Handle;
            s_Tried = true;
            // With RTLD_NOLOAD nothing is loaded: the call finds the renderer already in memory
            // and makes its symbols global, or answers null. It has to come before the next
            // dlopen, which binds the utility library's symbols at once.
            if (dlopen(s_LibraryName.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL) == nullptr)
                return nullptr;
            s_Handle = dlopen(PELLAM_GLU_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
            return s_Handle;
        }
    } // namespace

    // Null for a null name, an unknown one, or no renderer. The prefix test is case-sensitive:
    // gluPerspective goes to the utility library, while glUniform1f, with its capital U, goes to
    // the renderer.
    void* NSOpenGLGetProcAddress(const char* name)
    {
        const CRenderer* renderer = Renderer();
        if (renderer == nullptr || name == nullptr)
            return nullptr;
        if (std::strncmp(name, "glu", 3) == 0)
        {
            void* utilities = Utilities();
            return utilities != nullptr ? dlsym(utilities, name) : nullptr;
        }
        return dlsym(renderer->m_Handle, name);
    }

    namespace Testing
    {
        // Loads nothing itself: the next call of Renderer() does. Null restores the built-in name.
        void SetOpenGLLibraryName(const char* name)
        {
            s_LibraryName = name != nullptr ? name : PELLAM_OPENGL_LIBRARY_NAME;
            s_LoadTried = false;
        }

        // Any count other than 2 or 4 becomes 0, which refuses multisampling.
        void SetAdmittedSampleCount(int samples)
        {
            s_AdmittedSamples = samples == 2 || samples == 4 ? samples : 0;
        }

        void SetEveryPixelFormatRefused(bool refused)
        {
            s_RefuseEveryFormat = refused;
        }

        // A copy, which later requests do not change.
        std::vector<std::vector<NSOpenGLPixelFormatAttribute>> GetPixelFormatRequests()
        {
            return s_Requests;
        }

        void ResetOpenGL()
        {
            s_Requests.clear();
            s_AdmittedSamples = 0;
            s_RefuseEveryFormat = false;
            // Restored only when it was changed, so an unchanged name does not cause another load.
            if (s_LibraryName != PELLAM_OPENGL_LIBRARY_NAME)
                SetOpenGLLibraryName(nullptr);
            // Clears the current context of the calling thread only.
            NSOpenGLContext::clearCurrentContext();
        }
    } // namespace Testing
} // namespace Pellam::Platform::AppKit
