#include "Platform/X11/X11Presenter.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/NSCursor.h"
#include "Platform/AppKit/Presenter.h"
#include "Platform/AppKit/PresenterPrivate.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/X11/X11DragDrop.h"
#include "Platform/X11/X11Mapping.h"
#include "Platform/X11/X11Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Pellam::Platform::X11
{
    namespace
    {
        using AppKit::NSWindow;
        using AppKit::Detail::CWindowState;
        using AppKit::Detail::StateOf;

        std::atomic<std::size_t> s_Errors{0};

        // The request that attaches a shared segment, while it is tried; a server that cannot reach our memory (on
        // another machine) refuses it, and the pixels then go through the connection.
        // The handler runs on whichever thread's connection had the error: hosted editors have their own.
        std::atomic<Display*> s_ShmAttachDisplay{nullptr};
        std::atomic<unsigned long> s_ShmAttachSerial{0};
        std::atomic<bool> s_ShmRefused{false};
        std::atomic<bool> s_SharedAllowed{true};

        // Xlib's default handler ends the process on any protocol error, a hosted editor's BadWindow included:
        // this one logs it and goes on.
        int LogAndContinue(Display* display, XErrorEvent* error)
        {
            if (display == s_ShmAttachDisplay.load() && error->serial == s_ShmAttachSerial.load())
            {
                s_ShmRefused = true;
                return 0;
            }
            char text[256] = {};
            XGetErrorText(display, error->error_code, text, sizeof(text));
            std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx); going on\n", text, error->request_code,
                         error->minor_code, error->resourceid);
            ++s_Errors;
            return 0;
        }

        constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                    PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                                    StructureNotifyMask;

        // A call on the main loop, so that what an X event asks of the windows runs outside the source's call:
        // a close request may run a modal session that needs the source again.
        class CWindowCall final : public RunLoop::ICall
        {
        public:
            CWindowCall(long number, std::function<void(NSWindow*)> body) : m_Number(number), m_Body(std::move(body)) {}
            void Perform() override
            {
                if (NSWindow* window = AppKit::Detail::FindWindowByNumber(m_Number))
                {
                    const AppKit::Detail::CRetainScope hold(window);
                    m_Body(window);
                }
            }

        private:
            long m_Number;
            std::function<void(NSWindow*)> m_Body;
        };

        void PostWindowCall(long number, std::function<void(NSWindow*)> body)
        {
            std::unique_ptr<RunLoop::ICall> call = std::make_unique<CWindowCall>(number, std::move(body));
            RunLoop::GetMainRunLoop().Perform(call, RunLoop::kCommonModes);
        }

        // A copy of a window's backing store in memory the server reads itself: what a display pass drew is put
        // without its pixels going through the connection.
        struct CSharedImage
        {
            XShmSegmentInfo m_Segment{};
            int m_Width = 0;
            int m_Height = 0;
            int m_BytesPerLine = 0;
        };

        struct CXWindow
        {
            Window m_Window = 0;
            std::unique_ptr<CSharedImage> m_Shared;
            CXRect m_Geometry;
            bool m_Mapped = false;
            std::string m_Title;
            CGFloat m_Alpha = 1;
            // Handed to an editor of another windowing as its parent: never painted.
            bool m_Foreign = false;
        };

        class CPresenter;
        CPresenter* s_Presenter = nullptr;

        void OnConnectionLost(Display* display, void* data);

        XIOErrorHandler s_PreviousIOErrorHandler = nullptr;

        // Xlib's default handler of a broken connection ends the process before the display's exit handler is
        // asked: for the presenter's own display it only logs; other connections keep what they had.
        int OnIOError(Display* display);

        class CConnectionSource final : public RunLoop::IFileDescriptorSource
        {
        public:
            explicit CConnectionSource(int fd) : m_Fd(fd) {}
            int GetFileDescriptor() const override { return m_Fd; }
            bool Prepare() override;
            void Perform() override;

        private:
            int m_Fd;
        };

        class CPresenter
        {
        public:
            CPresenter(Display* display, XVisualInfo visual, CGFloat scale)
                : m_Display(display), m_Visual(visual), m_Scale(scale)
            {
                const int screen = DefaultScreen(display);
                m_Root = RootWindow(display, screen);
                m_RootWidth = DisplayWidth(display, screen);
                m_RootHeight = DisplayHeight(display, screen);
                m_Colormap = XCreateColormap(display, m_Root, visual.visual, AllocNone);
                m_GC = XCreateGC(display, m_Root, 0, nullptr);
                m_Protocols = XInternAtom(display, "WM_PROTOCOLS", False);
                m_DeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
                m_Opacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
                m_NetWMName = XInternAtom(display, "_NET_WM_NAME", False);
                m_UTF8String = XInternAtom(display, "UTF8_STRING", False);
                m_UseShared = XShmQueryExtension(display) != False;
                m_PreviousErrorHandler = XSetErrorHandler(&LogAndContinue);
                const XIOErrorHandler previousIO = XSetIOErrorHandler(&OnIOError);
                if (previousIO != &OnIOError)
                    s_PreviousIOErrorHandler = previousIO;
                XSetIOErrorExitHandler(display, &OnConnectionLost, nullptr);
                m_Source = std::make_shared<CConnectionSource>(ConnectionNumber(display));
                m_Selection = std::make_unique<CSelection>(display);
                m_DragDrop = std::make_unique<CDragDrop>(display, *m_Selection, m_RootHeight, scale);
            }

            ~CPresenter()
            {
                m_DragDrop.reset();
                if (m_Lost)
                    m_Selection->Abandon();
                m_Selection.reset();
                for (auto& [number, window] : m_Windows)
                    ReleaseShared(window);
                if (!m_Lost)
                {
                    for (auto& [number, window] : m_Windows)
                        XDestroyWindow(m_Display, window.m_Window);
                    for (auto& [shape, cursor] : m_Cursors)
                        XFreeCursor(m_Display, cursor);
                    XFreeColormap(m_Display, m_Colormap);
                }
                // The client's record of the context goes even when the server is gone.
                XFreeGC(m_Display, m_GC);
                XCloseDisplay(m_Display);
                XSetErrorHandler(m_PreviousErrorHandler);
            }

            CPresenter(const CPresenter&) = delete;
            CPresenter& operator=(const CPresenter&) = delete;

            const std::shared_ptr<CConnectionSource>& GetSource() const { return m_Source; }
            Display* GetDisplay() const { return m_Display; }
            bool IsLost() const { return m_Lost; }
            bool IsUsingShared() const { return m_UseShared && s_SharedAllowed; }
            void SetLost() { m_Lost = true; }
            CGFloat GetScale() const { return m_Scale; }
            int GetRootWidth() const { return m_RootWidth; }
            int GetRootHeight() const { return m_RootHeight; }

            Window WindowOf(const NSWindow* window) const
            {
                const auto found = m_Windows.find(StateOf(window).m_Number);
                return found != m_Windows.end() ? found->second.m_Window : 0;
            }

            unsigned long CursorOf(const std::string& name) const
            {
                const auto found = m_Cursors.find(CursorShapeOfName(name));
                return found != m_Cursors.end() ? found->second : 0;
            }

            Window MarkForeign(NSWindow* window)
            {
                Synchronise();
                const auto found = m_Windows.find(StateOf(window).m_Number);
                if (found == m_Windows.end())
                {
                    m_ForeignNumbers.push_back(StateOf(window).m_Number);
                    Synchronise();
                    const auto made = m_Windows.find(StateOf(window).m_Number);
                    return made != m_Windows.end() ? made->second.m_Window : 0;
                }
                found->second.m_Foreign = true;
                XSetWindowBackgroundPixmap(m_Display, found->second.m_Window, None);
                return found->second.m_Window;
            }

            // The windows of the model as X windows: made, placed, titled, mapped, stacked; the cursor; the focus.
            void Synchronise()
            {
                if (m_Lost)
                    return;
                // Kept from turn to turn: most turns change nothing, and they allocate nothing either.
                m_Live.clear();
                for (NSWindow* window : AppKit::Detail::GetAllWindows())
                    m_Live.emplace_back(StateOf(window).m_Number, window);
                std::sort(m_Live.begin(), m_Live.end(),
                          [](const CLiveWindow& a, const CLiveWindow& b) { return a.first < b.first; });
                for (auto it = m_Windows.begin(); it != m_Windows.end();)
                {
                    const auto live =
                        std::lower_bound(m_Live.begin(), m_Live.end(), it->first,
                                         [](const CLiveWindow& entry, long number) { return entry.first < number; });
                    if (live == m_Live.end() || live->first != it->first)
                    {
                        if (m_PointerWindow == it->second.m_Window)
                            m_PointerWindow = 0;
                        ReleaseShared(it->second);
                        XDestroyWindow(m_Display, it->second.m_Window);
                        it = m_Windows.erase(it);
                    }
                    else
                        ++it;
                }
                for (const auto& [number, window] : m_Live)
                    SynchroniseWindow(number, window);
                Restack();
                UpdateFocus();
                UpdateCursor();
                UpdateGrab();
                m_Selection->Synchronise();
                // Mostly nothing changed: a flush then only costs the system calls that look for events, and the
                // run loop asks at every turn.
                if (NextRequest(m_Display) != m_FlushedRequest)
                {
                    XFlush(m_Display);
                    m_FlushedRequest = NextRequest(m_Display);
                }
            }

            // The pointer and the keys go to that window (0: as the server sends them).
            void SetGrab(long number)
            {
                if (number == m_GrabNumber)
                    return;
                if (m_Grabbed && !m_Lost)
                {
                    XUngrabPointer(m_Display, CurrentTime);
                    XUngrabKeyboard(m_Display, CurrentTime);
                    XFlush(m_Display);
                }
                m_Grabbed = false;
                m_GrabNumber = number;
            }

            // What the display cycle drew goes out from the backing store.
            void PutRects(NSWindow* window, const std::vector<NSRect>& rects)
            {
                const auto found = m_Windows.find(StateOf(window).m_Number);
                if (found == m_Windows.end() || found->second.m_Foreign || !found->second.m_Mapped)
                    return;
                if (PutRectsShared(window, found->second, rects))
                {
                    XFlush(m_Display);
                    m_FlushedRequest = NextRequest(m_Display);
                    return;
                }
                for (const NSRect& rect : rects)
                {
                    const CWindowState& state = StateOf(window);
                    const CXRect pixels =
                        WindowRectToPixels(rect, static_cast<int>(state.m_BackingWidth),
                                           static_cast<int>(state.m_BackingHeight), state.m_BackingScale);
                    PutPixels(window, found->second, pixels);
                }
                XFlush(m_Display);
                m_FlushedRequest = NextRequest(m_Display);
            }

            bool HasQueuedEvents() { return !m_Lost && XEventsQueued(m_Display, QueuedAlready) > 0; }

            void ReadEvents()
            {
                while (!m_Lost && XPending(m_Display) > 0)
                {
                    XEvent event{};
                    XNextEvent(m_Display, &event);
                    if (m_Lost)
                        return;
                    HandleEvent(event);
                }
            }

        private:
            struct CFound
            {
                long m_Number = 0;
                CXWindow* m_Window = nullptr;
            };

            CFound Find(Window window)
            {
                for (auto& [number, entry] : m_Windows)
                    if (entry.m_Window == window)
                        return CFound{number, &entry};
                return CFound{};
            }

            void SynchroniseWindow(long number, NSWindow* window)
            {
                const CWindowState& state = StateOf(window);
                const bool visible = window->isVisible() != ObjC::NO;
                auto found = m_Windows.find(number);
                if (found == m_Windows.end())
                {
                    // A window handed to a foreign editor needs its X window while still hidden.
                    if (!visible &&
                        std::find(m_ForeignNumbers.begin(), m_ForeignNumbers.end(), number) == m_ForeignNumbers.end())
                        return;
                    found = m_Windows.emplace(number, MakeWindow(window)).first;
                }
                CXWindow& entry = found->second;
                const CXRect geometry = FrameToX(state.m_Frame, m_RootHeight, m_Scale);
                if (geometry.m_X != entry.m_Geometry.m_X || geometry.m_Y != entry.m_Geometry.m_Y ||
                    geometry.m_Width != entry.m_Geometry.m_Width || geometry.m_Height != entry.m_Geometry.m_Height)
                {
                    // A window of a fixed size that the program sizes anew is fixed at its new size.
                    if ((state.m_StyleMask & AppKit::NSWindowStyleMaskTitled) != 0 && state.m_Parent == nullptr &&
                        (geometry.m_Width != entry.m_Geometry.m_Width ||
                         geometry.m_Height != entry.m_Geometry.m_Height))
                        SetSizeHints(entry.m_Window, geometry, state.m_StyleMask);
                    XMoveResizeWindow(m_Display, entry.m_Window, geometry.m_X, geometry.m_Y,
                                      static_cast<unsigned>(geometry.m_Width),
                                      static_cast<unsigned>(geometry.m_Height));
                    entry.m_Geometry = geometry;
                }
                static const std::string kNoTitle;
                const std::string& title = state.m_Title != nullptr ? state.m_Title->GetText() : kNoTitle;
                if (title != entry.m_Title)
                {
                    SetTitle(entry.m_Window, title);
                    entry.m_Title = title;
                }
                if (state.m_Alpha != entry.m_Alpha)
                {
                    if (state.m_Alpha >= 1)
                        XDeleteProperty(m_Display, entry.m_Window, m_Opacity);
                    else
                    {
                        const unsigned long opacity = static_cast<unsigned long>(state.m_Alpha * 4294967295.0);
                        XChangeProperty(m_Display, entry.m_Window, m_Opacity, XA_CARDINAL, 32, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(&opacity), 1);
                    }
                    entry.m_Alpha = state.m_Alpha;
                }
                if (visible != entry.m_Mapped)
                {
                    if (visible)
                        XMapWindow(m_Display, entry.m_Window);
                    else
                        XUnmapWindow(m_Display, entry.m_Window);
                    entry.m_Mapped = visible;
                }
            }

            // Where a window manager puts the window and what sizes it allows: only this one unless it is resizable.
            void SetSizeHints(Window window, const CXRect& geometry, unsigned long styleMask)
            {
                XSizeHints hints{};
                hints.flags = USPosition | USSize | PPosition | PSize;
                hints.x = geometry.m_X;
                hints.y = geometry.m_Y;
                hints.width = geometry.m_Width;
                hints.height = geometry.m_Height;
                if ((styleMask & AppKit::NSWindowStyleMaskResizable) == 0)
                {
                    hints.flags |= PMinSize | PMaxSize;
                    hints.min_width = hints.max_width = hints.width;
                    hints.min_height = hints.max_height = hints.height;
                }
                XSetWMNormalHints(m_Display, window, &hints);
            }

            // The title for window managers: UTF-8 as _NET_WM_NAME, and as WM_NAME in Latin-1, the encoding of its
            // STRING type (what Latin-1 lacks shows as '?').
            void SetTitle(Window window, const std::string& title)
            {
                XChangeProperty(m_Display, window, m_NetWMName, m_UTF8String, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
                std::string latin1;
                for (std::size_t index = 0; index < title.size();)
                {
                    const auto lead = static_cast<unsigned char>(title[index]);
                    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
                    unsigned code = extra == 0 ? lead : lead & (0x3Fu >> extra);
                    for (int part = 1; part <= extra && index + part < title.size(); ++part)
                        code = (code << 6) | (static_cast<unsigned char>(title[index + part]) & 0x3Fu);
                    latin1.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
                    index += static_cast<std::size_t>(extra) + 1;
                }
                XChangeProperty(m_Display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
            }

            CXWindow MakeWindow(NSWindow* window)
            {
                const CWindowState& state = StateOf(window);
                CXWindow entry;
                entry.m_Geometry = FrameToX(state.m_Frame, m_RootHeight, m_Scale);
                const auto foreign = std::find(m_ForeignNumbers.begin(), m_ForeignNumbers.end(), state.m_Number);
                entry.m_Foreign = foreign != m_ForeignNumbers.end();
                if (entry.m_Foreign)
                    m_ForeignNumbers.erase(foreign);
                const bool titled = (state.m_StyleMask & AppKit::NSWindowStyleMaskTitled) != 0;
                XSetWindowAttributes attributes{};
                attributes.colormap = m_Colormap;
                attributes.border_pixel = 0;
                attributes.background_pixmap = None;
                // Borderless, child and menu windows are placed by us alone.
                attributes.override_redirect = !titled || state.m_Parent != nullptr ? True : False;
                attributes.event_mask = kEventMask;
                entry.m_Window = XCreateWindow(
                    m_Display, m_Root, entry.m_Geometry.m_X, entry.m_Geometry.m_Y,
                    static_cast<unsigned>(entry.m_Geometry.m_Width), static_cast<unsigned>(entry.m_Geometry.m_Height),
                    0, m_Visual.depth, InputOutput, m_Visual.visual,
                    CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
                if (titled)
                {
                    Atom protocols[] = {m_DeleteWindow};
                    XSetWMProtocols(m_Display, entry.m_Window, protocols, 1);
                    SetSizeHints(entry.m_Window, entry.m_Geometry, state.m_StyleMask);
                }
                if (!entry.m_Foreign)
                    m_DragDrop->MakeAware(entry.m_Window);
                // Shown from its backing store as soon as it is exposed.
                AppKit::Detail::InvalidateWholeWindow(window);
                return entry;
            }

            void Restack()
            {
                AppKit::Detail::GetOrderedWindows(m_Ordered);
                std::vector<Window>& order = m_Order;
                order.clear();
                for (const NSWindow* window : m_Ordered)
                {
                    const auto found = m_Windows.find(StateOf(window).m_Number);
                    if (found != m_Windows.end() && found->second.m_Mapped)
                        order.push_back(found->second.m_Window);
                }
                if (order == m_Stacking)
                    return;
                m_Stacking = order;
                if (order.size() == 1)
                    XRaiseWindow(m_Display, order.front());
                else if (!order.empty())
                    XRestackWindows(m_Display, order.data(), static_cast<int>(order.size()));
            }

            void UpdateFocus()
            {
                NSWindow* key = AppKit::Detail::GetKeyWindow();
                const long number = key != nullptr ? StateOf(key).m_Number : 0;
                if (number == m_FocusNumber)
                    return;
                m_FocusNumber = number;
                const auto found = m_Windows.find(number);
                if (found != m_Windows.end() && found->second.m_Mapped)
                    XSetInputFocus(m_Display, found->second.m_Window, RevertToParent, CurrentTime);
            }

            // Taken once the window shows; events outside every window of ours then reach it too.
            void UpdateGrab()
            {
                if (m_GrabNumber == 0 || m_Grabbed)
                    return;
                const auto found = m_Windows.find(m_GrabNumber);
                if (found == m_Windows.end() || !found->second.m_Mapped)
                    return;
                constexpr unsigned kPointerMask =
                    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
                const Window window = found->second.m_Window;
                if (XGrabPointer(m_Display, window, True, kPointerMask, GrabModeAsync, GrabModeAsync, None, None,
                                 CurrentTime) != GrabSuccess)
                    return;
                XGrabKeyboard(m_Display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
                m_Grabbed = true;
            }

            void UpdateCursor()
            {
                const unsigned shape = CursorShapeOfName(AppKit::NSCursor::currentCursor()->GetName());
                if (shape == m_CursorShape && m_PointerWindow == m_CursorWindow)
                    return;
                if (m_PointerWindow == 0)
                    return;
                auto cursor = m_Cursors.find(shape);
                if (cursor == m_Cursors.end())
                    cursor = m_Cursors.emplace(shape, XCreateFontCursor(m_Display, shape)).first;
                XDefineCursor(m_Display, m_PointerWindow, cursor->second);
                m_CursorShape = shape;
                m_CursorWindow = m_PointerWindow;
            }

            void PutPixels(NSWindow* window, const CXWindow& entry, const CXRect& pixels)
            {
                const CWindowState& state = StateOf(window);
                if (state.m_BackingStore == nullptr || pixels.m_Width <= 0 || pixels.m_Height <= 0)
                    return;
                XImage image =
                    MakeImage(static_cast<int>(state.m_BackingWidth), static_cast<int>(state.m_BackingHeight),
                              static_cast<int>(CoreGraphics::CGBitmapContextGetBytesPerRow(state.m_BackingStore)),
                              static_cast<char*>(CoreGraphics::CGBitmapContextGetData(state.m_BackingStore)));
                if (image.data == nullptr || XInitImage(&image) == 0)
                    return;
                XPutImage(m_Display, entry.m_Window, m_GC, &image, pixels.m_X, pixels.m_Y, pixels.m_X, pixels.m_Y,
                          static_cast<unsigned>(pixels.m_Width), static_cast<unsigned>(pixels.m_Height));
            }

            // The rectangles copied into the window's shared image and put from there; false where there is none
            // (no extension, refused, no room), and the caller sends the pixels.
            bool PutRectsShared(NSWindow* window, CXWindow& entry, const std::vector<NSRect>& rects)
            {
                const CWindowState& state = StateOf(window);
                if (!m_UseShared || !s_SharedAllowed || state.m_BackingStore == nullptr)
                    return false;
                const auto* pixels =
                    static_cast<const char*>(CoreGraphics::CGBitmapContextGetData(state.m_BackingStore));
                const int width = static_cast<int>(state.m_BackingWidth);
                const int height = static_cast<int>(state.m_BackingHeight);
                const int bytesPerLine =
                    static_cast<int>(CoreGraphics::CGBitmapContextGetBytesPerRow(state.m_BackingStore));
                if (pixels == nullptr || width <= 0 || height <= 0 || bytesPerLine < width * 4)
                    return false;
                if (entry.m_Shared == nullptr || entry.m_Shared->m_Width != width ||
                    entry.m_Shared->m_Height != height || entry.m_Shared->m_BytesPerLine != bytesPerLine)
                {
                    ReleaseShared(entry);
                    entry.m_Shared = MakeShared(width, height, bytesPerLine);
                    if (entry.m_Shared == nullptr)
                        return false;
                }
                CSharedImage& shared = *entry.m_Shared;
                XImage image = MakeImage(width, height, bytesPerLine, shared.m_Segment.shmaddr);
                image.obdata = reinterpret_cast<char*>(&shared.m_Segment);
                if (XInitImage(&image) == 0)
                    return false;
                // The server may still be reading an earlier put when a row is written anew; every write is
                // followed by a put of its rectangle, which the server runs after it, so the last one shows.
                for (const NSRect& rect : rects)
                {
                    const CXRect part = WindowRectToPixels(rect, width, height, state.m_BackingScale);
                    if (part.m_Width <= 0 || part.m_Height <= 0)
                        continue;
                    const std::size_t rowBytes = static_cast<std::size_t>(part.m_Width) * 4;
                    for (int row = part.m_Y; row < part.m_Y + part.m_Height; ++row)
                    {
                        const std::size_t offset =
                            static_cast<std::size_t>(row) * static_cast<std::size_t>(bytesPerLine) +
                            static_cast<std::size_t>(part.m_X) * 4;
                        std::memcpy(shared.m_Segment.shmaddr + offset, pixels + offset, rowBytes);
                    }
                    XShmPutImage(m_Display, entry.m_Window, m_GC, &image, part.m_X, part.m_Y, part.m_X, part.m_Y,
                                 static_cast<unsigned>(part.m_Width), static_cast<unsigned>(part.m_Height), False);
                }
                return true;
            }

            std::unique_ptr<CSharedImage> MakeShared(int width, int height, int bytesPerLine)
            {
                auto shared = std::make_unique<CSharedImage>();
                const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
                const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
                if (id < 0)
                    return nullptr;
                void* address = shmat(id, nullptr, 0);
                if (address == reinterpret_cast<void*>(-1))
                {
                    shmctl(id, IPC_RMID, nullptr);
                    return nullptr;
                }
                shared->m_Segment.shmid = id;
                shared->m_Segment.shmaddr = static_cast<char*>(address);
                shared->m_Segment.readOnly = True;
                s_ShmRefused = false;
                s_ShmAttachSerial = NextRequest(m_Display);
                s_ShmAttachDisplay = m_Display;
                const Status attached = XShmAttach(m_Display, &shared->m_Segment);
                // Once the server holds it, the segment goes with the last of us to let it go, a crash included.
                XSync(m_Display, False);
                s_ShmAttachDisplay = nullptr;
                shmctl(id, IPC_RMID, nullptr);
                if (attached == False || s_ShmRefused || m_Lost)
                {
                    std::fprintf(stderr, "X display: shared memory refused; the pixels go through the connection\n");
                    shmdt(address);
                    m_UseShared = false;
                    return nullptr;
                }
                shared->m_Width = width;
                shared->m_Height = height;
                shared->m_BytesPerLine = bytesPerLine;
                return shared;
            }

            void ReleaseShared(CXWindow& entry)
            {
                if (entry.m_Shared == nullptr)
                    return;
                if (!m_Lost)
                    XShmDetach(m_Display, &entry.m_Shared->m_Segment);
                shmdt(entry.m_Shared->m_Segment.shmaddr);
                entry.m_Shared.reset();
            }

            // A picture of the backing store's layout over those pixels.
            XImage MakeImage(int width, int height, int bytesPerLine, char* data) const
            {
                XImage image{};
                image.width = width;
                image.height = height;
                image.format = ZPixmap;
                image.data = data;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                image.byte_order = LSBFirst;
                image.bitmap_bit_order = LSBFirst;
#else
                image.byte_order = MSBFirst;
                image.bitmap_bit_order = MSBFirst;
#endif
                image.bitmap_unit = 32;
                image.bitmap_pad = 32;
                // The backing store's alpha is dropped: the window's own shows as its opacity.
                image.depth = m_Visual.depth;
                image.bits_per_pixel = 32;
                image.bytes_per_line = bytesPerLine;
                image.red_mask = m_Visual.red_mask;
                image.green_mask = m_Visual.green_mask;
                image.blue_mask = m_Visual.blue_mask;
                return image;
            }

            void PostMouse(const CButtonEvent& mapped, int rootX, int rootY, unsigned state)
            {
                const NSPoint point = PointFromX(rootX, rootY, m_RootHeight, m_Scale);
                const unsigned long flags = ModifierFlagsOfState(state);
                const ObjC::CAutoreleaseScope pool;
                AppKit::NSEvent* event = nullptr;
                if (mapped.m_Action == EButtonAction::kScroll)
                    event = AppKit::NSEvent::scrollWheelEvent(point, flags, mapped.m_DeltaX, mapped.m_DeltaY, 0);
                else
                {
                    event = AppKit::NSEvent::mouseEvent(mapped.m_Type, point, flags, 0, 0);
                    AppKit::Detail::CEventFields::SetButtonNumber(event, mapped.m_ButtonNumber);
                }
                AppKit::Detail::PostInputEvent(event, false);
            }

            void HandleKey(XKeyEvent& key, bool press)
            {
                char buffer[32] = {};
                KeySym keysym = NoSymbol;
                XLookupString(&key, buffer, sizeof(buffer) - 1, &keysym, nullptr);
                const KeySym unshifted = XLookupKeysym(&key, 0);
                const unsigned long modifier = ModifierFlagOfKey(unshifted);
                const ObjC::CAutoreleaseScope pool;
                const auto keyCode = static_cast<unsigned short>(key.keycode);
                if (modifier != 0)
                {
                    unsigned long flags = ModifierFlagsOfState(key.state);
                    flags = press ? flags | modifier : flags & ~modifier;
                    AppKit::Detail::PostInputEvent(
                        AppKit::NSEvent::keyEvent(AppKit::NSEventTypeFlagsChanged, flags, "", "", ObjC::NO, keyCode, 0),
                        false);
                    return;
                }
                // The server repeats a held key as a release and a press at the same time: one repeated press.
                if (!press && XEventsQueued(m_Display, QueuedAfterReading) > 0)
                {
                    XEvent next{};
                    XPeekEvent(m_Display, &next);
                    if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time)
                    {
                        m_RepeatKeycode = key.keycode;
                        return;
                    }
                }
                const bool repeat = press && m_RepeatKeycode == key.keycode;
                m_RepeatKeycode = 0;
                const CKeyText text = TranslateKey(keysym, unshifted, key.state);
                AppKit::Detail::PostInputEvent(
                    AppKit::NSEvent::keyEvent(press ? AppKit::NSEventTypeKeyDown : AppKit::NSEventTypeKeyUp,
                                              text.m_Flags, text.m_Characters.c_str(),
                                              text.m_CharactersIgnoringModifiers.c_str(), repeat ? ObjC::YES : ObjC::NO,
                                              keyCode, 0),
                    false);
            }

            void HandleEvent(XEvent& event)
            {
                if (m_Selection->HandleEvent(event) || m_DragDrop->HandleEvent(event))
                    return;
                switch (event.type)
                {
                case ButtonPress:
                case ButtonRelease: {
                    if (Find(event.xbutton.window).m_Window == nullptr)
                        return;
                    const CButtonEvent mapped = TranslateButton(event.xbutton.button, event.type == ButtonPress);
                    if (mapped.m_Action != EButtonAction::kNone)
                        PostMouse(mapped, event.xbutton.x_root, event.xbutton.y_root, event.xbutton.state);
                    return;
                }
                case MotionNotify: {
                    // Only the last of a run of motions counts.
                    while (XCheckTypedWindowEvent(m_Display, event.xmotion.window, MotionNotify, &event))
                    {}
                    if (Find(event.xmotion.window).m_Window == nullptr)
                        return;
                    m_PointerWindow = event.xmotion.window;
                    PostMouse(TranslateMotion(event.xmotion.state), event.xmotion.x_root, event.xmotion.y_root,
                              event.xmotion.state);
                    return;
                }
                case EnterNotify:
                    if (Find(event.xcrossing.window).m_Window != nullptr)
                        m_PointerWindow = event.xcrossing.window;
                    return;
                case LeaveNotify:
                    if (event.xcrossing.window == m_PointerWindow)
                        m_PointerWindow = 0;
                    return;
                case KeyPress:
                case KeyRelease:
                    HandleKey(event.xkey, event.type == KeyPress);
                    return;
                case FocusIn: {
                    if (event.xfocus.mode != NotifyNormal || event.xfocus.detail == NotifyPointer)
                        return;
                    const CFound found = Find(event.xfocus.window);
                    if (found.m_Window == nullptr)
                        return;
                    m_FocusNumber = found.m_Number;
                    PostWindowCall(found.m_Number, [](NSWindow* window) {
                        if (window->isKeyWindow() == ObjC::NO)
                            window->makeKeyWindow();
                    });
                    return;
                }
                case FocusOut: {
                    if (event.xfocus.mode != NotifyNormal || event.xfocus.detail == NotifyPointer ||
                        event.xfocus.detail == NotifyInferior)
                        return;
                    const CFound found = Find(event.xfocus.window);
                    if (found.m_Window == nullptr)
                        return;
                    Window focus = 0;
                    int revert = 0;
                    XGetInputFocus(m_Display, &focus, &revert);
                    // The focus went to another client's window: no window of ours is key.
                    if (Find(focus).m_Window != nullptr)
                        return;
                    m_FocusNumber = 0;
                    PostWindowCall(found.m_Number, [](NSWindow* window) {
                        if (window->isKeyWindow() != ObjC::NO)
                            AppKit::Detail::SetKeyWindow(nullptr);
                    });
                    return;
                }
                case ConfigureNotify:
                    HandleConfigure(event.xconfigure);
                    return;
                case Expose: {
                    const CFound found = Find(event.xexpose.window);
                    if (found.m_Window == nullptr || found.m_Window->m_Foreign)
                        return;
                    NSWindow* window = AppKit::Detail::FindWindowByNumber(found.m_Number);
                    if (window == nullptr)
                        return;
                    const CWindowState& state = StateOf(window);
                    if (state.m_BackingStore == nullptr ||
                        static_cast<int>(state.m_BackingWidth) != found.m_Window->m_Geometry.m_Width ||
                        static_cast<int>(state.m_BackingHeight) != found.m_Window->m_Geometry.m_Height)
                    {
                        AppKit::Detail::InvalidateWholeWindow(window);
                        return;
                    }
                    PutPixels(window, *found.m_Window,
                              CXRect{event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
                    return;
                }
                case ClientMessage: {
                    if (event.xclient.message_type != m_Protocols ||
                        static_cast<Atom>(event.xclient.data.l[0]) != m_DeleteWindow)
                        return;
                    const CFound found = Find(event.xclient.window);
                    if (found.m_Window != nullptr)
                        PostWindowCall(found.m_Number, [](NSWindow* window) { window->performClose(nullptr); });
                    return;
                }
                case MappingNotify:
                    XRefreshKeyboardMapping(&event.xmapping);
                    return;
                default:
                    return;
                }
            }

            // A window manager placed or sized a window: the model follows.
            void HandleConfigure(const XConfigureEvent& configure)
            {
                const CFound found = Find(configure.window);
                if (found.m_Window == nullptr || configure.override_redirect)
                    return;
                int x = configure.x;
                int y = configure.y;
                if (!configure.send_event)
                {
                    Window child = 0;
                    XTranslateCoordinates(m_Display, configure.window, m_Root, 0, 0, &x, &y, &child);
                }
                const CXRect geometry{x, y, configure.width, configure.height};
                CXRect& known = found.m_Window->m_Geometry;
                if (geometry.m_X == known.m_X && geometry.m_Y == known.m_Y && geometry.m_Width == known.m_Width &&
                    geometry.m_Height == known.m_Height)
                    return;
                known = geometry;
                const NSRect frame = FrameFromX(geometry, m_RootHeight, m_Scale);
                PostWindowCall(found.m_Number, [frame](NSWindow* window) { window->setFrame(frame, ObjC::YES); });
            }

            Display* const m_Display;
            const XVisualInfo m_Visual;
            const CGFloat m_Scale;
            Window m_Root = 0;
            int m_RootWidth = 0;
            int m_RootHeight = 0;
            Colormap m_Colormap = 0;
            GC m_GC = nullptr;
            Atom m_Protocols = 0;
            Atom m_DeleteWindow = 0;
            Atom m_Opacity = 0;
            Atom m_NetWMName = 0;
            Atom m_UTF8String = 0;
            XErrorHandler m_PreviousErrorHandler = nullptr;
            std::shared_ptr<CConnectionSource> m_Source;
            std::unique_ptr<CSelection> m_Selection;
            std::unique_ptr<CDragDrop> m_DragDrop;
            std::map<long, CXWindow> m_Windows;
            std::vector<long> m_ForeignNumbers;
            std::vector<Window> m_Stacking;
            // Synchronise's lists, kept for their room.
            using CLiveWindow = std::pair<long, NSWindow*>;
            std::vector<CLiveWindow> m_Live;
            std::vector<NSWindow*> m_Ordered;
            std::vector<Window> m_Order;
            std::map<unsigned, Cursor> m_Cursors;
            long m_FocusNumber = 0;
            Window m_PointerWindow = 0;
            Window m_CursorWindow = 0;
            unsigned m_CursorShape = ~0u;
            unsigned m_RepeatKeycode = 0;
            long m_GrabNumber = 0;
            bool m_Grabbed = false;
            bool m_Lost = false;
            // Windows are put from shared images while the server takes them.
            bool m_UseShared = false;
            // The number of the next request when Synchronise last flushed the requests out.
            unsigned long m_FlushedRequest = 0;
        };

        // After every entry of the presenter: a connection that broke meanwhile ends it.
        void EndIfLost()
        {
            if (s_Presenter == nullptr || !s_Presenter->IsLost())
                return;
            std::fprintf(stderr, "the connection to the display was lost: the windows are pictures only from now on\n");
            CPresenter* presenter = std::exchange(s_Presenter, nullptr);
            RunLoop::GetMainRunLoop().RemoveSource(presenter->GetSource().get());
            delete presenter;
        }

        void OnConnectionLost(Display*, void*)
        {
            // Xlib's default ends the process here; the host keeps running, and the presenter ends as the Xlib
            // call returns.
            if (s_Presenter != nullptr)
                s_Presenter->SetLost();
        }

        int OnIOError(Display* display)
        {
            if (s_Presenter != nullptr && display == s_Presenter->GetDisplay())
            {
                std::fprintf(stderr, "X connection to the display broken\n");
                return 0;
            }
            return s_PreviousIOErrorHandler != nullptr ? s_PreviousIOErrorHandler(display) : 0;
        }

        bool CConnectionSource::Prepare()
        {
            if (s_Presenter == nullptr)
                return false;
            s_Presenter->Synchronise();
            const bool queued = s_Presenter != nullptr && s_Presenter->HasQueuedEvents();
            EndIfLost();
            return queued;
        }

        void CConnectionSource::Perform()
        {
            if (s_Presenter == nullptr)
                return;
            s_Presenter->ReadEvents();
            EndIfLost();
        }

        bool FindVisual(Display* display, XVisualInfo& visual)
        {
            if (XMatchVisualInfo(display, DefaultScreen(display), 24, TrueColor, &visual) == 0)
                return false;
            // The backing stores' pixels go out as they are.
            return visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 && visual.blue_mask == 0xFF;
        }
    } // namespace

    namespace Testing
    {
        Display* GetDisplay()
        {
            return s_Presenter != nullptr ? s_Presenter->GetDisplay() : nullptr;
        }

        unsigned long GetWindowOf(const AppKit::NSWindow* window)
        {
            return s_Presenter != nullptr && window != nullptr ? s_Presenter->WindowOf(window) : 0;
        }

        unsigned long GetCursorOf(const std::string& name)
        {
            return s_Presenter != nullptr ? s_Presenter->CursorOf(name) : 0;
        }

        std::size_t GetErrorCount()
        {
            return s_Errors.load();
        }

        bool IsUsingSharedImages()
        {
            return s_Presenter != nullptr && s_Presenter->IsUsingShared();
        }

        void AllowSharedImages(bool allow)
        {
            s_SharedAllowed = allow;
        }
    } // namespace Testing
} // namespace Pellam::Platform::X11

namespace Pellam::Platform::AppKit
{
    namespace Presenter
    {
        bool StartDisplay(std::string* why, CGFloat scale)
        {
            using X11::s_Presenter;
            const auto refuse = [why](const std::string& reason) {
                if (why != nullptr)
                    *why = reason;
                return false;
            };
            const auto useRootAsScreen = [] {
                const CGFloat rootScale = s_Presenter->GetScale();
                Detail::SetScreens({{NSMakeRect(0, 0, static_cast<CGFloat>(s_Presenter->GetRootWidth() / rootScale),
                                                static_cast<CGFloat>(s_Presenter->GetRootHeight() / rootScale)),
                                     rootScale}});
            };
            // Running already: the screen is the root's again (a test's reset put back the default screens).
            if (s_Presenter != nullptr)
            {
                useRootAsScreen();
                return true;
            }
            const char* name = std::getenv("DISPLAY");
            if (name == nullptr || *name == '\0')
                return refuse("no display: DISPLAY is not set");
            // Before any other Xlib call: hosted editors use Xlib from threads of their own.
            XInitThreads();
            Display* display = XOpenDisplay(nullptr);
            if (display == nullptr)
                return refuse(std::string("cannot open the display \"") + name + "\"");
            XVisualInfo visual{};
            if (!X11::FindVisual(display, visual))
            {
                XCloseDisplay(display);
                return refuse(std::string("the display \"") + name + "\" has no 24-bit TrueColor visual");
            }
            scale = scale == 2 ? 2 : 1;
            s_Presenter = new X11::CPresenter(display, visual, scale);
            useRootAsScreen();
            RunLoop::GetMainRunLoop().AddSource(s_Presenter->GetSource(), RunLoop::kCommonModes);
            s_Presenter->Synchronise();
            X11::EndIfLost();
            return s_Presenter != nullptr;
        }

        bool IsDisplayRunning()
        {
            return X11::s_Presenter != nullptr;
        }

        void StopDisplay()
        {
            X11::CPresenter* presenter = std::exchange(X11::s_Presenter, nullptr);
            if (presenter == nullptr)
                return;
            RunLoop::GetMainRunLoop().RemoveSource(presenter->GetSource().get());
            delete presenter;
        }

        void SynchroniseDisplay()
        {
            if (X11::s_Presenter == nullptr)
                return;
            X11::s_Presenter->Synchronise();
            if (X11::s_Presenter != nullptr && !X11::s_Presenter->IsLost())
                XSync(X11::s_Presenter->GetDisplay(), False);
            X11::EndIfLost();
        }

        unsigned long GetForeignParentHandle(NSWindow* window)
        {
            if (X11::s_Presenter == nullptr || window == nullptr)
                return 0;
            const unsigned long handle = X11::s_Presenter->MarkForeign(window);
            if (X11::s_Presenter != nullptr && !X11::s_Presenter->IsLost())
                XSync(X11::s_Presenter->GetDisplay(), False);
            X11::EndIfLost();
            return X11::s_Presenter != nullptr ? handle : 0;
        }

        CHostedEditorCallScope::~CHostedEditorCallScope()
        {
            if (X11::s_Presenter == nullptr)
                return;
            // An editor's toolkit may have put in its own handler, or Xlib's default, which ends the process.
            const XErrorHandler previous = XSetErrorHandler(&X11::LogAndContinue);
            if (previous != &X11::LogAndContinue)
                std::fprintf(stderr, "a hosted editor replaced the handler of X errors: put back\n");
        }
    } // namespace Presenter

    namespace Detail
    {
        void PresentDrawnRects(NSWindow* window, const std::vector<NSRect>& rects)
        {
            if (X11::s_Presenter == nullptr)
                return;
            X11::s_Presenter->PutRects(window, rects);
            X11::EndIfLost();
        }

        void GrabInputForMenu(NSWindow* window)
        {
            if (X11::s_Presenter == nullptr)
                return;
            X11::s_Presenter->SetGrab(window != nullptr ? StateOf(window).m_Number : 0);
            X11::s_Presenter->Synchronise();
            X11::EndIfLost();
        }

        bool WaitForDisplayInput(RunLoop::EMode mode)
        {
            if (X11::s_Presenter == nullptr)
                return false;
            // A tenth of a second at most, so that the caller looks at its own state again.
            constexpr std::int64_t kWaitNs = 100000000;
            RunLoop::GetMainRunLoop().RunInMode(mode, kWaitNs, true);
            return true;
        }
    } // namespace Detail
} // namespace Pellam::Platform::AppKit
