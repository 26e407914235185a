#include "Pellam/GUI/OSX/OSXCarbonWindows.h"

#include "Pellam/GUI/GUIUtils.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace HI = Platform::HIToolbox;

        // No title bar, compositing, no shadow, the standard event handler.
        constexpr HI::WindowAttributes kChildWindowAttributes =
            HI::kWindowNoTitleBarAttribute | HI::kWindowCompositingAttribute | HI::kWindowNoShadowAttribute |
            HI::kWindowStandardHandlerAttribute;
        static_assert(kChildWindowAttributes == 0x2280200);

        constexpr long kCarbonChildOrderedAbove = 1;

        HI::SInt16 ClampCarbonPosition(int value)
        {
            return static_cast<HI::SInt16>(
                std::clamp<int>(value, std::numeric_limits<HI::SInt16>::min(), std::numeric_limits<HI::SInt16>::max()));
        }

        HI::SInt16 ClampCarbonLength(int value)
        {
            return static_cast<HI::SInt16>(std::clamp<int>(value, 0, std::numeric_limits<HI::SInt16>::max()));
        }
    } // namespace

    HI::WindowRef GetWindowRef(Platform::ObjC::id window)
    {
        const AppKit::NSWindow* native = AppKit::NSObjectCast<AppKit::NSWindow>(window);
        return native != nullptr ? native->windowRef() : nullptr;
    }

    Platform::ObjC::id CreateCarbonChildWindow(Platform::ObjC::id view, const Core::C2DSize& size)
    {
        const AppKit::NSView* native = AppKit::NSObjectCast<AppKit::NSView>(view);
        AppKit::NSWindow* parent = native != nullptr ? native->window() : nullptr;
        HI::WindowRef parentRef = parent != nullptr ? parent->windowRef() : nullptr;
        HI::WindowClass windowClass = 0;
        if (parentRef == nullptr || HI::GetWindowClass(parentRef, &windowClass) != 0)
            return nullptr;
        const HI::Rect bounds{0, 0, ClampCarbonLength(size.GetHeight()), ClampCarbonLength(size.GetWidth())};
        HI::WindowRef carbon = nullptr;
        if (HI::CreateNewWindow(windowClass, kChildWindowAttributes, &bounds, &carbon) != 0 || carbon == nullptr)
            return nullptr;
        // The wrapping window takes the creation's reference over.
        AppKit::NSWindow* wrapper = AppKit::NSWindow::CreateWithWindowRef(carbon);
        if (wrapper == nullptr)
        {
            HI::DisposeWindow(carbon);
            return nullptr;
        }
        parent->addChildWindow(wrapper, kCarbonChildOrderedAbove);
        HI::HideWindow(carbon);
        return wrapper;
    }

    void FitCarbonWindowToWidget(Platform::ObjC::id window, Platform::ObjC::id view)
    {
        HI::WindowRef carbon = GetWindowRef(window);
        if (carbon == nullptr || view == nullptr)
            return;
        const Core::C2DSize size = GUIUtils::GetWindowSize(view);
        Core::C2DPoint topLeft(0, 0);
        GUIUtils::WidgetToScreen(view, topLeft);
        HI::SizeWindow(carbon, ClampCarbonLength(size.GetWidth()), ClampCarbonLength(size.GetHeight()), false);
        HI::MoveWindow(carbon, ClampCarbonPosition(topLeft.GetX()), ClampCarbonPosition(topLeft.GetY()), true);
    }
} // namespace Pellam::GUI::OSXGUIUtils
