#include "Pellam/GUI/OSX/OSXWindowServices.h"

#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/ISystemObject.h"
#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;
        using AppKit::NSWindow;

        NSWindow* Window(NativeWindow handle)
        {
            return static_cast<NSWindow*>(AsNSWindow(handle));
        }

        constexpr int kScreenSaverLevelKey = 13;

        // The frame for a new size that keeps the window's top edge.
        void ResizeKeepingTop(NSWindow* window, const Core::C2DSize& frameSize)
        {
            const AppKit::NSRect frame = window->frame();
            const int newRows = std::max(frameSize.height - 1, 0);
            const int oldRows = std::max(RoundToInt(frame.size.height) - 1, 0);
            const AppKit::NSRect resized{
                AppKit::NSPoint{frame.origin.x,
                                frame.origin.y - static_cast<float>(newRows) + static_cast<float>(oldRows)},
                AppKit::NSSize{static_cast<float>(frameSize.width), static_cast<float>(frameSize.height)}};
            window->setFrame(resized, ObjC::YES);
        }
    } // namespace

    Core::C2DSize GetWindowSize(NativeWindow handle)
    {
        const NSWindow* window = Window(handle);
        return window != nullptr ? FromNativeSize(window->frame().size) : Core::C2DSize();
    }

    Core::C2DSize GetWindowClientSize(NativeWindow handle)
    {
        const NSWindow* window = Window(handle);
        return window != nullptr ? FromNativeSize(window->contentRectForFrameRect(window->frame()).size)
                                 : Core::C2DSize();
    }

    Core::C2DRectangle GetWindowClientRect(NativeWindow handle)
    {
        const NSWindow* window = Window(handle);
        if (window == nullptr)
            return Core::C2DRectangle();
        const AppKit::NSRect content = window->contentRectForFrameRect(window->frame());
        return Core::C2DRectangle(Core::C2DPoint(TruncateToInt(content.origin.x), TruncateToInt(content.origin.y)),
                                  FromNativeSize(content.size));
    }

    Core::C2DPoint GetWindowScreenPosition(NativeWindow handle)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return Core::C2DPoint();
        const AppKit::NSPoint corner = window->convertBaseToScreen(ToNativePoint(window, Core::C2DPoint()));
        return FromNativePoint(GetMainScreen(), corner);
    }

    void SetWindowTopLeft(NativeWindow handle, const Core::C2DPoint& position)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        // The top edge lies above the top row: one more than the row's flip, so that the position reads back as
        // it was set (GetWindowScreenPosition flips the top row).
        const AppKit::NSPoint row = ToNativePoint(GetMainScreen(), position);
        window->setFrameTopLeftPoint(AppKit::NSPoint{row.x, row.y + 1});
    }

    void MoveWindowBy(NativeWindow handle, const Core::C2DVector& offset)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        const AppKit::NSPoint origin = window->frame().origin;
        window->setFrameOrigin(
            AppKit::NSPoint{origin.x + static_cast<float>(offset.dx), origin.y - static_cast<float>(offset.dy)});
    }

    void SetWindowSize(NativeWindow handle, const Core::C2DSize& size)
    {
        if (NSWindow* window = Window(handle))
            ResizeKeepingTop(window, size);
    }

    void SetWindowContentSize(NativeWindow handle, const Core::C2DSize& size)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        const AppKit::NSRect frame = window->frameRectForContentRect(AppKit::NSRect{
            AppKit::NSPoint{}, AppKit::NSSize{static_cast<float>(size.width), static_cast<float>(size.height)}});
        ResizeKeepingTop(window, FromNativeSize(frame.size));
    }

    void ShowWindow(NativeWindow handle, bool show)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        if (show)
            window->orderFront(nullptr);
        else
            window->orderOut(nullptr);
    }

    void CloseWindow(NativeWindow handle)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        const CAutoreleasePool pool;
        if (NSWindow* parent = window->parentWindow())
            parent->removeChildWindow(window);
        window->close();
    }

    void ActivateWindow(NativeWindow handle)
    {
        if (NSWindow* window = Window(handle))
            window->makeKeyAndOrderFront(nullptr);
    }

    void BringWindowToTopLevel(NativeWindow handle)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        window->setLevel(AppKit::CGWindowLevelForKey(kScreenSaverLevelKey));
        window->makeKeyAndOrderFront(nullptr);
    }

    void MakeKeyWindow(NativeWindow handle)
    {
        if (NSWindow* window = Window(handle))
            window->makeKeyWindow();
    }

    bool IsKeyWindow(NativeWindow handle)
    {
        const NSWindow* window = Window(handle);
        return window != nullptr && window->isKeyWindow() != ObjC::NO;
    }

    bool IsWindowVisible(NativeWindow handle)
    {
        const NSWindow* window = Window(handle);
        return window != nullptr && window->isVisible() != ObjC::NO;
    }

    bool IsWindowOpaque(NativeWindow handle)
    {
        const NSWindow* window = Window(handle);
        return window != nullptr && window->alphaValue() == 1.0f;
    }

    void SetWindowAlpha(NativeWindow handle, float alpha)
    {
        if (NSWindow* window = Window(handle))
            window->setAlphaValue(alpha);
    }

    void SetWindowTitle(NativeWindow handle, const char* title)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        const CAutoreleasePool pool;
        AppKit::NSString* text = AppKit::NSString::Create(title != nullptr ? title : "");
        window->setTitle(text);
        text->release();
    }

    void GetWindowTitle(NativeWindow handle, Core::CCharString& title)
    {
        const NSWindow* window = Window(handle);
        title = window != nullptr ? window->title()->UTF8String() : "";
    }

    NativeWindow GetOwningWindow(NativeWindow handle)
    {
        static const ObjC::SEL owning = ObjC::sel_registerName("CWindowBase_GetOwningWindow");
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return nullptr;
        if (window->respondsToSelector(owning) != ObjC::NO)
            return window->performSelector(owning);
        return window->parentWindow();
    }

    void SetParentWindow(NativeWindow handle, NativeWindow parentHandle)
    {
        NSWindow* window = Window(handle);
        if (window == nullptr)
            return;
        if (NSWindow* current = window->parentWindow())
            current->removeChildWindow(window);
        NSWindow* parent = Window(parentHandle);
        if (parent == nullptr)
            return;
        parent->addChildWindow(window, AppKit::NSWindowAbove);
        if (window->level() < parent->level())
            window->setLevel(parent->level());
    }

    NativeWindow GetKeyWindow()
    {
        return AppKit::NSApplication::sharedApplication()->keyWindow();
    }

    void VisitWindow(NativeWindow window, INativeHandleVisitor& visitor)
    {
        if (window != nullptr)
            visitor.VisitNativeHandle(window);
    }
} // namespace Pellam::GUI::OSXGUIUtils
