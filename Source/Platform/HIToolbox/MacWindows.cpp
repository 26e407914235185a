#include "Platform/HIToolbox/MacWindows.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/CoreGraphics/CGImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Pellam::Platform::HIToolbox
{
    namespace AK = AppKit;
    namespace CG = CoreGraphics;
    namespace CF = CoreFoundation;
    using AK::NSWindow;
    using ObjC::BOOL;
    using ObjC::id;
    using ObjC::SEL;

    class CWindowRecord;

    struct OpaqueGrafPtr
    {
        CWindowRecord* m_Window = nullptr;
        SInt16 m_OriginTop = 0;
        SInt16 m_OriginLeft = 0;
        // The port's pixels, made as first drawn into; and the context lent out between Begin and End.
        CG::CGContextRef m_Pixels = nullptr;
        CG::CGContextRef m_Lent = nullptr;
        std::vector<std::uint32_t> m_Memory;
    };

    struct OpaqueControlRef
    {
        CWindowRecord* m_Window = nullptr;
    };

    OpaqueWindowPtr::~OpaqueWindowPtr() = default;

    // The record of a window: made by CreateNewWindow (it then holds its window), or for a window of the toolkit
    // as first asked for (the window then holds it). The link both ways is cleared by whichever goes first.
    class CWindowRecord final : public OpaqueWindowPtr
    {
    public:
        CWindowRecord(NSWindow* window, bool holdsWindow, WindowClass windowClass)
            : m_Window(window), m_HoldsWindow(holdsWindow), m_Class(windowClass)
        {
            m_Port.m_Window = this;
            m_Root.m_Window = this;
        }

        NSWindow* m_Window;
        const bool m_HoldsWindow;
        const WindowClass m_Class;
        OpaqueGrafPtr m_Port;
        OpaqueControlRef m_Root;
        std::vector<std::string> m_ReceivedKeys;
        std::function<void(AK::NSEvent*)> m_KeyHandler;

    private:
        ~CWindowRecord() override;
        CF::CFTypeID GetTypeID() const override { return CG::kHIWindowTypeID; }
    };

    namespace
    {
        std::size_t s_LiveMadeWindows = 0;

        CWindowRecord* Rec(WindowRef window)
        {
            return static_cast<CWindowRecord*>(window);
        }

        // 16-bit coordinates as the older toolkit keeps them: held at the ends rather than wrapped.
        SInt16 Clamp16(double value)
        {
            if (!(value == value))
                return 0;
            constexpr double kLow = std::numeric_limits<SInt16>::min();
            constexpr double kHigh = std::numeric_limits<SInt16>::max();
            return static_cast<SInt16>(std::lround(std::clamp(value, kLow, kHigh)));
        }

        // Global coordinates have their origin at the top left of the primary screen.
        CG::CGFloat PrimaryTop()
        {
            const AK::NSScreen* screen = AK::NSScreen::mainScreen();
            if (screen == nullptr)
                return 0;
            const AK::NSRect frame = screen->frame();
            return frame.origin.y + frame.size.height;
        }

        AK::NSRect ContentRectOf(const NSWindow* window)
        {
            return window->contentRectForFrameRect(window->frame());
        }

        bool IsKnownClass(WindowClass windowClass)
        {
            switch (windowClass)
            {
            case kAlertWindowClass:
            case kMovableAlertWindowClass:
            case kModalWindowClass:
            case kMovableModalWindowClass:
            case kFloatingWindowClass:
            case kDocumentWindowClass:
            case kUtilityWindowClass:
            case kHelpWindowClass:
            case kSheetWindowClass:
            case kToolbarWindowClass:
            case kPlainWindowClass:
            case kOverlayWindowClass:
            case kSheetAlertWindowClass:
            case kAltPlainWindowClass:
                return true;
            default:
                return false;
            }
        }

        bool ClassHasTitleBar(WindowClass windowClass)
        {
            return windowClass != kPlainWindowClass && windowClass != kOverlayWindowClass &&
                   windowClass != kAltPlainWindowClass;
        }

        long LevelOfClass(WindowClass windowClass)
        {
            switch (windowClass)
            {
            case kFloatingWindowClass:
            case kUtilityWindowClass:
            case kHelpWindowClass:
            case kToolbarWindowClass:
                return AK::NSFloatingWindowLevel;
            case kAlertWindowClass:
            case kMovableAlertWindowClass:
            case kModalWindowClass:
            case kMovableModalWindowClass:
                return AK::CGWindowLevelForKey(13);
            default:
                return AK::NSNormalWindowLevel;
            }
        }

        // The class a window of the toolkit counts as.
        WindowClass ClassOfToolkitWindow(const NSWindow* window)
        {
            if (window->level() >= AK::NSFloatingWindowLevel)
                return kFloatingWindowClass;
            return (window->styleMask() & AK::NSWindowStyleMaskTitled) != 0 ? kDocumentWindowClass : kPlainWindowClass;
        }

        NSWindow* FaceOf(WindowRef window)
        {
            return window != nullptr ? Rec(window)->m_Window : nullptr;
        }

        CWindowRecord* RecordOfView(id view)
        {
            const auto* asView = AK::NSObjectCast<AK::NSView>(view);
            NSWindow* window = asView != nullptr ? asView->window() : nullptr;
            return window != nullptr ? Rec(AK::Detail::StateOf(window).m_WindowRef) : nullptr;
        }

        // The content of a window made here: it shows the port's pixels and takes the keys it is given.
        void DrawPortView(id self, SEL, AK::NSRect)
        {
            const CWindowRecord* record = RecordOfView(self);
            AK::NSGraphicsContext* current = AK::NSGraphicsContext::currentContext();
            CG::CGContextRef context = current != nullptr ? current->graphicsPort() : nullptr;
            if (record == nullptr || context == nullptr || record->m_Port.m_Pixels == nullptr)
                return;
            CG::CGImageRef image = CG::CGBitmapContextCreateImage(record->m_Port.m_Pixels);
            if (image == nullptr)
                return;
            const AK::NSRect bounds = static_cast<AK::NSView*>(self)->bounds();
            CG::CGContextDrawImage(
                context, CG::CGRect{{bounds.origin.x, bounds.origin.y}, {bounds.size.width, bounds.size.height}},
                image);
            CG::CGImageRelease(image);
        }

        void PortViewKeyDown(id self, SEL, id object)
        {
            CWindowRecord* record = RecordOfView(self);
            const auto* event = AK::NSObjectCast<AK::NSEvent>(object);
            if (record == nullptr || event == nullptr)
                return;
            const AK::NSString* characters = event->characters();
            record->m_ReceivedKeys.push_back(characters != nullptr ? characters->GetText() : std::string());
            if (record->m_KeyHandler)
            {
                // A copy: the handler may replace itself.
                const std::function<void(AK::NSEvent*)> handler = record->m_KeyHandler;
                handler(const_cast<AK::NSEvent*>(event));
            }
        }

        ObjC::Class PortViewClass()
        {
            static const ObjC::Class cls = [] {
                ObjC::Class made = ObjC::objc_allocateClassPair(AK::NSView::ClassObject(), "HIToolboxPortView", 0);
                ObjC::AddMethod(made, PELLAM_SEL("drawRect:"), &DrawPortView);
                ObjC::AddMethod(made, PELLAM_SEL("keyDown:"), &PortViewKeyDown);
                ObjC::AddMethod(
                    made, PELLAM_SEL("acceptsFirstResponder"), +[](id, SEL) -> BOOL { return ObjC::YES; });
                ObjC::AddMethod(
                    made, PELLAM_SEL("isOpaque"), +[](id, SEL) -> BOOL { return ObjC::NO; });
                ObjC::objc_registerClassPair(made);
                return made;
            }();
            return cls;
        }

        ObjC::Class FaceClass();

        // A window made for a record is held by the record; the references that wrappings took over go back once
        // only the record holds the window, which may take the record and then the window with them.
        void FaceRelease(id self, SEL selector)
        {
            auto* window = static_cast<NSWindow*>(self);
            AK::Detail::CWindowState& state = AK::Detail::StateOf(window);
            OpaqueWindowPtr* record = state.m_MadeForWindowRef ? state.m_WindowRef : nullptr;
            ObjC::SendSuper<void>(self, FaceClass(), selector);
            if (record == nullptr || state.m_AdoptedWindowRefs == 0 || window->retainCount() != 1)
                return;
            long adopted = std::exchange(state.m_AdoptedWindowRefs, 0);
            // More than the record holds would be the caller's over-release: never past the record's end.
            adopted = std::min<long>(adopted, CF::CFGetRetainCount(record));
            while (adopted-- > 0)
                CF::CFRelease(record);
        }

        ObjC::Class FaceClass()
        {
            static const ObjC::Class cls = [] {
                ObjC::Class made = ObjC::objc_allocateClassPair(NSWindow::ClassObject(), "HIToolboxWindow", 0);
                ObjC::AddMethod(made, PELLAM_SEL("release"), &FaceRelease);
                ObjC::objc_registerClassPair(made);
                return made;
            }();
            return cls;
        }

        void ReleasePortPixels(OpaqueGrafPtr& port)
        {
            if (port.m_Lent != nullptr)
                CG::CGContextRelease(std::exchange(port.m_Lent, nullptr));
            if (port.m_Pixels != nullptr)
                CG::CGContextRelease(std::exchange(port.m_Pixels, nullptr));
        }

        void RedisplayContent(WindowRef window)
        {
            if (NSWindow* face = FaceOf(window))
                if (AK::NSView* content = face->contentView())
                    content->setNeedsDisplay(ObjC::YES);
        }
    } // namespace

    CWindowRecord::~CWindowRecord()
    {
        ReleasePortPixels(m_Port);
        if (m_HoldsWindow)
            --s_LiveMadeWindows;
        NSWindow* window = std::exchange(m_Window, nullptr);
        if (window == nullptr)
            return;
        AK::Detail::CWindowState& state = AK::Detail::StateOf(window);
        state.m_WindowRef = nullptr;
        state.m_MadeForWindowRef = false;
        state.m_AdoptedWindowRefs = 0;
        if (!m_HoldsWindow)
            return;
        // It goes as a window does: closing, ordered out, out of its parent.
        window->close();
        window->release();
    }

    OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                             WindowRef* window)
    {
        if (window == nullptr)
            return paramErr;
        *window = nullptr;
        if (contentBounds == nullptr || contentBounds->right < contentBounds->left ||
            contentBounds->bottom < contentBounds->top)
            return paramErr;
        if (!IsKnownClass(windowClass))
            return errUnsupportedWindowAttributesForClass;
        unsigned long style = AK::NSWindowStyleMaskBorderless;
        if (ClassHasTitleBar(windowClass) && (attributes & kWindowNoTitleBarAttribute) == 0)
        {
            style |= AK::NSWindowStyleMaskTitled;
            if ((attributes & kWindowCloseBoxAttribute) != 0)
                style |= AK::NSWindowStyleMaskClosable;
        }
        const CG::CGFloat width = contentBounds->right - contentBounds->left;
        const CG::CGFloat height = contentBounds->bottom - contentBounds->top;
        const AK::NSRect content =
            AK::NSMakeRect(contentBounds->left, PrimaryTop() - contentBounds->bottom, width, height);
        NSWindow* face = NSWindow::Create(content, style, FaceClass());
        if (face == nullptr)
            return paramErr;
        face->setReleasedWhenClosed(ObjC::NO);
        face->setLevel(LevelOfClass(windowClass));
        face->setHasShadow((attributes & kWindowNoShadowAttribute) != 0 ? ObjC::NO : ObjC::YES);
        AK::NSView* portView = AK::NSView::Create(AK::NSRect{}, PortViewClass());
        face->setContentView(portView);
        AK::NSRelease(portView);
        auto* record = new CWindowRecord(face, true, windowClass);
        AK::Detail::CWindowState& state = AK::Detail::StateOf(face);
        state.m_WindowRef = record;
        state.m_MadeForWindowRef = true;
        ++s_LiveMadeWindows;
        *window = record;
        return CF::noErr;
    }

    void DisposeWindow(WindowRef window)
    {
        CF::CFRelease(window);
    }

    Boolean IsValidWindowPtr(WindowRef window)
    {
        return FaceOf(window) != nullptr;
    }

    CGrafPtr GetWindowPort(WindowRef window)
    {
        return window != nullptr ? &Rec(window)->m_Port : nullptr;
    }

    WindowRef GetWindowFromPort(CGrafPtr port)
    {
        return port != nullptr ? port->m_Window : nullptr;
    }

    Rect* GetPortBounds(CGrafPtr port, Rect* bounds)
    {
        if (bounds == nullptr)
            return nullptr;
        *bounds = Rect{};
        if (port == nullptr)
            return bounds;
        bounds->top = port->m_OriginTop;
        bounds->left = port->m_OriginLeft;
        if (const NSWindow* face = FaceOf(port->m_Window))
        {
            const AK::NSRect content = ContentRectOf(face);
            bounds->bottom = Clamp16(port->m_OriginTop + content.size.height);
            bounds->right = Clamp16(port->m_OriginLeft + content.size.width);
        }
        else
        {
            bounds->bottom = bounds->top;
            bounds->right = bounds->left;
        }
        return bounds;
    }

    void SetPortBounds(CGrafPtr port, const Rect* bounds)
    {
        if (port == nullptr || bounds == nullptr)
            return;
        port->m_OriginTop = bounds->top;
        port->m_OriginLeft = bounds->left;
    }

    void ShowWindow(WindowRef window)
    {
        if (NSWindow* face = FaceOf(window))
            face->orderFront(nullptr);
    }

    void HideWindow(WindowRef window)
    {
        if (NSWindow* face = FaceOf(window))
            face->orderOut(nullptr);
    }

    Boolean IsWindowVisible(WindowRef window)
    {
        const NSWindow* face = FaceOf(window);
        return face != nullptr && AK::Detail::StateOf(face).m_Visible;
    }

    void SizeWindow(WindowRef window, SInt16 width, SInt16 height, Boolean update)
    {
        NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return;
        const AK::NSRect frame = face->frame();
        const AK::NSRect content = ContentRectOf(face);
        const CG::CGFloat newHeight = std::max<SInt16>(height, 0);
        const AK::NSRect newContent =
            AK::NSMakeRect(content.origin.x, content.origin.y + content.size.height - newHeight,
                           std::max<SInt16>(width, 0), newHeight);
        AK::NSRect newFrame = face->frameRectForContentRect(newContent);
        // The top edge stays where it was.
        newFrame.origin.y = frame.origin.y + frame.size.height - newFrame.size.height;
        face->setFrame(newFrame, update ? ObjC::YES : ObjC::NO);
    }

    void MoveWindow(WindowRef window, SInt16 hGlobal, SInt16 vGlobal, Boolean front)
    {
        NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return;
        const AK::NSRect content = ContentRectOf(face);
        face->setFrameOrigin(
            AK::NSPoint{static_cast<CG::CGFloat>(hGlobal), PrimaryTop() - vGlobal - content.size.height});
        if (front && AK::Detail::StateOf(face).m_Visible)
            face->orderFront(nullptr);
    }

    OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* bounds)
    {
        const NSWindow* face = FaceOf(window);
        if (bounds == nullptr)
            return paramErr;
        if (face == nullptr)
            return errInvalidWindowRef;
        const AK::NSRect rect = region == kWindowContentRgn ? ContentRectOf(face) : face->frame();
        if (region != kWindowContentRgn && region != kWindowStructureRgn)
            return paramErr;
        const CG::CGFloat top = PrimaryTop() - rect.origin.y - rect.size.height;
        bounds->top = Clamp16(top);
        bounds->left = Clamp16(rect.origin.x);
        bounds->bottom = Clamp16(top + rect.size.height);
        bounds->right = Clamp16(rect.origin.x + rect.size.width);
        return CF::noErr;
    }

    OSStatus GetWindowClass(WindowRef window, WindowClass* windowClass)
    {
        if (windowClass == nullptr)
            return paramErr;
        const NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return errInvalidWindowRef;
        *windowClass = Rec(window)->m_HoldsWindow ? Rec(window)->m_Class : ClassOfToolkitWindow(face);
        return CF::noErr;
    }

    WindowRef FrontNonFloatingWindow()
    {
        for (NSWindow* window : AK::Detail::GetOrderedWindows())
            if (window->level() < AK::NSFloatingWindowLevel)
                return AK::Detail::GetOrMakeWindowRef(window);
        return nullptr;
    }

    WindowRef GetNextWindowOfClass(WindowRef window, WindowClass windowClass, Boolean mustBeVisible)
    {
        const NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return nullptr;
        std::vector<NSWindow*> order = AK::Detail::GetOrderedWindows();
        if (!mustBeVisible)
            for (NSWindow* other : AK::Detail::GetAllWindows())
                if (std::find(order.begin(), order.end(), other) == order.end())
                    order.push_back(other);
        auto at = std::find(order.begin(), order.end(), face);
        if (at == order.end())
            return nullptr;
        for (++at; at != order.end(); ++at)
        {
            WindowRef candidate = AK::Detail::GetOrMakeWindowRef(*at);
            WindowClass candidateClass = 0;
            if (GetWindowClass(candidate, &candidateClass) == CF::noErr &&
                (windowClass == kAllWindowClasses || candidateClass == windowClass))
                return candidate;
        }
        return nullptr;
    }

    OSStatus ActivateWindow(WindowRef window, Boolean activate)
    {
        NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return errInvalidWindowRef;
        if (!activate)
        {
            if (AK::Detail::GetKeyWindow() == face)
                AK::Detail::SetKeyWindow(nullptr);
            return CF::noErr;
        }
        AK::Detail::SetKeyWindow(face);
        if (Rec(window)->m_HoldsWindow)
            face->makeFirstResponder(face->contentView());
        return CF::noErr;
    }

    Boolean IsWindowActive(WindowRef window)
    {
        const NSWindow* face = FaceOf(window);
        return face != nullptr && AK::Detail::GetKeyWindow() == face;
    }

    OSStatus SetWindowTitleWithCFString(WindowRef window, CF::CFStringRef title)
    {
        NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return errInvalidWindowRef;
        std::string text;
        if (title != nullptr)
        {
            const CF::CFIndex room =
                CF::CFStringGetMaximumSizeForEncoding(CF::CFStringGetLength(title), CF::kCFStringEncodingUTF8) + 1;
            std::vector<char> buffer(static_cast<std::size_t>(std::max<CF::CFIndex>(room, 1)));
            if (CF::CFStringGetCString(title, buffer.data(), static_cast<CF::CFIndex>(buffer.size()),
                                       CF::kCFStringEncodingUTF8))
                text = buffer.data();
        }
        AK::NSString* copy = AK::NSString::Create(text);
        face->setTitle(copy);
        copy->release();
        return CF::noErr;
    }

    OSStatus CopyWindowTitleAsCFString(WindowRef window, CF::CFStringRef* title)
    {
        if (title == nullptr)
            return paramErr;
        *title = nullptr;
        const NSWindow* face = FaceOf(window);
        if (face == nullptr)
            return errInvalidWindowRef;
        *title = CF::CFStringCreateWithCString(face->title()->GetText().c_str(), CF::kCFStringEncodingUTF8);
        return *title != nullptr ? CF::noErr : paramErr;
    }

    NSWindow* GetWindowFace(WindowRef window)
    {
        return FaceOf(window);
    }

    HIViewRef HIViewGetRoot(WindowRef window)
    {
        return window != nullptr ? &Rec(window)->m_Root : nullptr;
    }

    OSStatus HIViewGetFrame(HIViewRef view, CG::CGRect* frame)
    {
        if (view == nullptr || frame == nullptr)
            return paramErr;
        const NSWindow* face = FaceOf(view->m_Window);
        if (face == nullptr)
            return errInvalidWindowRef;
        const AK::NSRect content = ContentRectOf(face);
        *frame = CG::CGRect{{0, 0}, {content.size.width, content.size.height}};
        return CF::noErr;
    }

    OSStatus HIViewSetVisible(HIViewRef view, Boolean visible)
    {
        if (view == nullptr)
            return paramErr;
        const NSWindow* face = FaceOf(view->m_Window);
        if (face == nullptr)
            return errInvalidWindowRef;
        if (AK::NSView* content = face->contentView())
            content->setHidden(visible ? ObjC::NO : ObjC::YES);
        return CF::noErr;
    }

    Boolean HIViewIsVisible(HIViewRef view)
    {
        const NSWindow* face = view != nullptr ? FaceOf(view->m_Window) : nullptr;
        const AK::NSView* content = face != nullptr ? face->contentView() : nullptr;
        return content != nullptr && content->isHidden() == ObjC::NO;
    }

    OSStatus QDBeginCGContext(CGrafPtr port, CG::CGContextRef* context)
    {
        if (context == nullptr)
            return paramErr;
        *context = nullptr;
        if (port == nullptr || port->m_Lent != nullptr)
            return paramErr;
        NSWindow* face = FaceOf(port->m_Window);
        if (face == nullptr)
            return errInvalidWindowPort;
        const AK::NSRect content = ContentRectOf(face);
        const CG::CGFloat scale = AK::Detail::GetWindowScale(face);
        const auto pixelWidth = static_cast<std::size_t>(std::max<double>(1.0, std::ceil(content.size.width * scale)));
        const auto pixelHeight =
            static_cast<std::size_t>(std::max<double>(1.0, std::ceil(content.size.height * scale)));
        CG::CGContextRef& pixels = port->m_Pixels;
        if (pixels != nullptr &&
            (CG::CGBitmapContextGetWidth(pixels) != pixelWidth || CG::CGBitmapContextGetHeight(pixels) != pixelHeight))
            CG::CGContextRelease(std::exchange(pixels, nullptr));
        if (pixels == nullptr)
        {
            port->m_Memory.assign(pixelWidth * pixelHeight, 0);
            CG::CGColorSpaceRef space = CG::CGColorSpaceCreateDeviceRGB();
            pixels = CG::CGBitmapContextCreate(port->m_Memory.data(), pixelWidth, pixelHeight, 8, pixelWidth * 4, space,
                                               CG::kCGImageAlphaPremultipliedFirst | CG::kCGBitmapByteOrder32Little);
            CG::CGColorSpaceRelease(space);
            if (pixels == nullptr)
                return paramErr;
            // User space in points.
            CG::CGContextScaleCTM(pixels, scale, scale);
        }
        CG::CGContextSaveGState(pixels);
        CF::CFRetain(pixels);
        port->m_Lent = pixels;
        CF::CFRetain(pixels);
        *context = pixels;
        return CF::noErr;
    }

    OSStatus QDEndCGContext(CGrafPtr port, CG::CGContextRef* context)
    {
        if (port == nullptr || context == nullptr || *context == nullptr || *context != port->m_Lent)
            return paramErr;
        CG::CGContextRef lent = std::exchange(port->m_Lent, nullptr);
        CG::CGContextRestoreGState(lent);
        CG::CGContextFlush(lent);
        CG::CGContextRelease(lent);
        CG::CGContextRelease(std::exchange(*context, nullptr));
        RedisplayContent(port->m_Window);
        return CF::noErr;
    }

    namespace Testing
    {
        std::vector<std::string> TakeReceivedKeys(WindowRef window)
        {
            if (window == nullptr)
                return {};
            return std::exchange(Rec(window)->m_ReceivedKeys, {});
        }

        void SetKeyHandler(WindowRef window, std::function<void(AK::NSEvent*)> handler)
        {
            if (window != nullptr)
                Rec(window)->m_KeyHandler = std::move(handler);
        }

        std::size_t GetLiveWindowCount()
        {
            return s_LiveMadeWindows;
        }
    } // namespace Testing
} // namespace Pellam::Platform::HIToolbox

namespace Pellam::Platform::AppKit::Detail
{
    using HIToolbox::OpaqueWindowPtr;

    OpaqueWindowPtr* GetOrMakeWindowRef(NSWindow* window)
    {
        if (window == nullptr)
            return nullptr;
        CWindowState& state = StateOf(window);
        if (state.m_WindowRef == nullptr)
        {
            state.m_WindowRef = new HIToolbox::CWindowRecord(window, false, 0);
            state.m_MadeForWindowRef = false;
        }
        return state.m_WindowRef;
    }

    NSWindow* WrapWindowRef(NSWindow* fresh, OpaqueWindowPtr* windowRef)
    {
        NSWindow* window = windowRef != nullptr ? static_cast<HIToolbox::CWindowRecord*>(windowRef)->m_Window : nullptr;
        if (fresh != nullptr && fresh != window)
            fresh->release();
        if (window == nullptr)
            return nullptr;
        if (window != fresh)
            window->retain();
        ++StateOf(window).m_AdoptedWindowRefs;
        return window;
    }

    void ForgetWindowRef(NSWindow* window)
    {
        CWindowState& state = StateOf(window);
        OpaqueWindowPtr* record = std::exchange(state.m_WindowRef, nullptr);
        if (record == nullptr)
            return;
        const bool held = !state.m_MadeForWindowRef;
        long adopted = std::exchange(state.m_AdoptedWindowRefs, 0);
        state.m_MadeForWindowRef = false;
        static_cast<HIToolbox::CWindowRecord*>(record)->m_Window = nullptr;
        if (held)
            ++adopted;
        adopted = std::min<long>(adopted, CoreFoundation::CFGetRetainCount(record));
        while (adopted-- > 0)
            CoreFoundation::CFRelease(record);
    }

    bool IsUnwrappedCarbonWindow(const NSWindow* window)
    {
        const CWindowState& state = StateOf(window);
        return state.m_MadeForWindowRef && state.m_AdoptedWindowRefs == 0;
    }
} // namespace Pellam::Platform::AppKit::Detail
