#pragma once

#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/HIToolbox/HIShape.h"
#include "Platform/PlatformAPI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Pellam::Platform::AppKit
{
    class NSEvent;
    class NSWindow;
} // namespace Pellam::Platform::AppKit

// Windows of the older toolkit, as hosts of that toolkit make them and hand them to plug-ins: a window record with
// its port (the drawing surface plug-ins are given), its bounds in 16-bit global coordinates (origin at the top left
// of the primary screen, y down), its class, title, visibility and root view. The record is one window of the window
// model with the toolkit's own windows (Platform/AppKit/NSWindow.h): it has levels, child windows and key status as
// those do, and every window of the toolkit has such a record too (NSWindow::windowRef). A window made here is
// invisible until shown, and lives while references to it are held (CFRetain, CFRelease; DisposeWindow drops the
// creator's one); a window of the toolkit wrapping it (initWithWindowRef:) takes one over and gives it back as it
// goes. The only drawing is through the port's Quartz context (QDBeginCGContext). Interface thread only.
namespace Pellam::Platform::HIToolbox
{
    using CoreFoundation::Boolean;
    using CoreFoundation::OSStatus;
    using CoreFoundation::SInt16;
    using CoreFoundation::UInt32;

    // Records made and kept by the platform library, seen outside only through these references.
    class PELLAM_PLATFORM_API OpaqueWindowPtr : public CoreFoundation::CTypeObject
    {
    protected:
        OpaqueWindowPtr() = default;
        ~OpaqueWindowPtr() override;
    };
    struct OpaqueGrafPtr;
    struct OpaqueControlRef;
    using WindowRef = OpaqueWindowPtr*;
    using WindowPtr = WindowRef;
    using CGrafPtr = OpaqueGrafPtr*;
    using GrafPtr = CGrafPtr;
    using HIViewRef = OpaqueControlRef*;

    struct Rect
    {
        SInt16 top;
        SInt16 left;
        SInt16 bottom;
        SInt16 right;
    };

    using WindowClass = UInt32;
    using WindowAttributes = UInt32;
    using WindowRegionCode = std::uint16_t;

    enum : WindowClass
    {
        kAlertWindowClass = 1,
        kMovableAlertWindowClass = 2,
        kModalWindowClass = 3,
        kMovableModalWindowClass = 4,
        kFloatingWindowClass = 5,
        kDocumentWindowClass = 6,
        kUtilityWindowClass = 8,
        kHelpWindowClass = 10,
        kSheetWindowClass = 11,
        kToolbarWindowClass = 12,
        kPlainWindowClass = 13,
        kOverlayWindowClass = 14,
        kSheetAlertWindowClass = 15,
        kAltPlainWindowClass = 16,
        kAllWindowClasses = 0xFFFFFFFFu,
    };

    enum : WindowAttributes
    {
        kWindowNoAttributes = 0,
        kWindowCloseBoxAttribute = 1u << 0,
        kWindowNoTitleBarAttribute = 1u << 9,
        kWindowCompositingAttribute = 1u << 19,
        kWindowNoShadowAttribute = 1u << 21,
        kWindowStandardHandlerAttribute = 1u << 25,
    };

    enum : WindowRegionCode
    {
        kWindowStructureRgn = 32,
        kWindowContentRgn = 33,
    };

    inline constexpr OSStatus errInvalidWindowRef = -5600;
    inline constexpr OSStatus errInvalidWindowPort = -5601;
    inline constexpr OSStatus errUnsupportedWindowAttributesForClass = -5615;

    // A new invisible window of the class with its content at the bounds (global coordinates), titled unless the
    // attributes or the class say otherwise; one reference for the caller. paramErr for a null argument or
    // bounds with right < left or bottom < top, errUnsupportedWindowAttributesForClass for an unknown class.
    PELLAM_PLATFORM_API OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                                                 const Rect* contentBounds, WindowRef* window);
    // Drops the creator's reference; the window goes (ordered out, closing) with its last reference.
    PELLAM_PLATFORM_API void DisposeWindow(WindowRef window);
    // Whether the reference names a window that still is: a record whose window went answers false.
    PELLAM_PLATFORM_API Boolean IsValidWindowPtr(WindowRef window);

    // The window's port, which lives as long as the record; null for null.
    PELLAM_PLATFORM_API CGrafPtr GetWindowPort(WindowRef window);
    // The window of a port; null for null.
    PELLAM_PLATFORM_API WindowRef GetWindowFromPort(CGrafPtr port);
    // The port's rectangle in its own coordinates: its origin (0, 0 unless set) and the window's content size.
    PELLAM_PLATFORM_API Rect* GetPortBounds(CGrafPtr port, Rect* bounds);
    // Moves the port's origin to the rectangle's top left (so that a host can keep a strip of the content for
    // itself); the size keeps following the window.
    PELLAM_PLATFORM_API void SetPortBounds(CGrafPtr port, const Rect* bounds);

    PELLAM_PLATFORM_API void ShowWindow(WindowRef window);
    PELLAM_PLATFORM_API void HideWindow(WindowRef window);
    // Its own visibility: a visible child of a hidden window answers true.
    PELLAM_PLATFORM_API Boolean IsWindowVisible(WindowRef window);
    // The content's size, keeping its top-left corner; negative sizes are taken as 0.
    PELLAM_PLATFORM_API void SizeWindow(WindowRef window, SInt16 width, SInt16 height, Boolean update);
    // The content's top-left corner to the global point; front orders a visible window above its siblings.
    PELLAM_PLATFORM_API void MoveWindow(WindowRef window, SInt16 hGlobal, SInt16 vGlobal, Boolean front);
    // The content or the whole window, in global coordinates; each side held in 16 bits.
    PELLAM_PLATFORM_API OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* bounds);
    PELLAM_PLATFORM_API OSStatus GetWindowClass(WindowRef window, WindowClass* windowClass);

    // The front visible window that does not float (its level is below the floating windows'); null for none.
    PELLAM_PLATFORM_API WindowRef FrontNonFloatingWindow();
    // The first window after the given one, front to back, of the class (kAllWindowClasses: any), visible when
    // mustBeVisible; null for none, or when the given window is not in that order.
    PELLAM_PLATFORM_API WindowRef GetNextWindowOfClass(WindowRef window, WindowClass windowClass,
                                                       Boolean mustBeVisible);
    // Makes the window the key window (its content the first responder for a window made here), without ordering
    // it; inactivating resigns it.
    PELLAM_PLATFORM_API OSStatus ActivateWindow(WindowRef window, Boolean activate);
    PELLAM_PLATFORM_API Boolean IsWindowActive(WindowRef window);

    PELLAM_PLATFORM_API OSStatus SetWindowTitleWithCFString(WindowRef window, CoreFoundation::CFStringRef title);
    // A new string for the caller.
    PELLAM_PLATFORM_API OSStatus CopyWindowTitleAsCFString(WindowRef window, CoreFoundation::CFStringRef* title);
    // The window of the toolkit that this window is, not retained; null for null.
    PELLAM_PLATFORM_API AppKit::NSWindow* GetWindowFace(WindowRef window);

    // The root view covers the content; null for null.
    PELLAM_PLATFORM_API HIViewRef HIViewGetRoot(WindowRef window);
    // Origin (0, 0) and the content's size.
    PELLAM_PLATFORM_API OSStatus HIViewGetFrame(HIViewRef view, CoreGraphics::CGRect* frame);
    PELLAM_PLATFORM_API OSStatus HIViewSetVisible(HIViewRef view, Boolean visible);
    PELLAM_PLATFORM_API Boolean HIViewIsVisible(HIViewRef view);

    // A Quartz context over the port's pixels: user space in points with the origin at the bottom left of the
    // content, y up, at the window's backing scale. The pixels stay until the window's size or scale changes (then
    // they start transparent) and are what the content shows. One context at a time per port; QDEndCGContext takes
    // it back (the caller's reference included), sets *context to null and redisplays the content.
    // paramErr for null arguments, a second Begin before the End, or an End with another context.
    PELLAM_PLATFORM_API OSStatus QDBeginCGContext(CGrafPtr port, CoreGraphics::CGContextRef* context);
    PELLAM_PLATFORM_API OSStatus QDEndCGContext(CGrafPtr port, CoreGraphics::CGContextRef* context);

    namespace Testing
    {
        // The characters of the key presses that reached the content of a window made here (its first responder
        // then), oldest first; taking them forgets them.
        PELLAM_PLATFORM_API std::vector<std::string> TakeReceivedKeys(WindowRef window);
        // Called with each key press that reaches the content of a window made here, after it is recorded (as a host's
        // own handler of the window would be); empty for none.
        PELLAM_PLATFORM_API void SetKeyHandler(WindowRef window, std::function<void(AppKit::NSEvent*)> handler);
        // The windows made here that are still alive.
        PELLAM_PLATFORM_API std::size_t GetLiveWindowCount();
    } // namespace Testing
} // namespace Pellam::Platform::HIToolbox
