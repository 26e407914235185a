#include "Pellam/GUI/OSXRuntime/OSXConversions.h"

#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"

#include "Platform/AppKit/NSAlert.h"
#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/CoreGraphics/CGImage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        using Platform::AppKit::CGFloat;

        id AsClassNamed(id object, const char* className)
        {
            return NSObjectCast(object, Platform::ObjC::objc_getClass(className));
        }

        unsigned char ToByte(CGFloat component)
        {
            const CGFloat scaled = component * 255;
            if (!(scaled > 0))
                return 0;
            return scaled < 255 ? static_cast<unsigned char>(scaled) : 255;
        }

        // Truncated (or rounded) to an int, held within its range; NaN reads 0.
        int SaturatedInt(double value, bool round)
        {
            if (std::isnan(value))
                return 0;
            if (round)
                value += 0.5;
            if (value >= static_cast<double>(std::numeric_limits<int>::max()))
                return std::numeric_limits<int>::max();
            if (value <= static_cast<double>(std::numeric_limits<int>::min()))
                return std::numeric_limits<int>::min();
            return static_cast<int>(value);
        }

        // A colour without an RGB form (a pattern) painted into one 32-bit pixel and read back; black when the
        // pixel cannot be drawn.
        Core::CColor PaintedColor(const NSColor* color)
        {
            namespace CG = Platform::CoreGraphics;
            namespace AK = Platform::AppKit;
            std::uint32_t pixel = 0;
            CG::CGColorSpaceRef space = CG::CGColorSpaceCreateDeviceRGB();
            CG::CGContextRef context = CG::CGBitmapContextCreate(
                &pixel, 1, 1, 8, 4, space, CG::kCGImageAlphaPremultipliedFirst | CG::kCGBitmapByteOrder32Little);
            CG::CGColorSpaceRelease(space);
            if (context == nullptr)
                return Core::CColor();
            AK::NSGraphicsContext* previous = AK::NSRetain(AK::NSGraphicsContext::currentContext());
            AK::NSGraphicsContext::setCurrentContext(
                AK::NSGraphicsContext::graphicsContextWithGraphicsPort(context, Platform::ObjC::NO));
            color->setFill();
            AK::NSRectFill(AK::NSMakeRect(0, 0, 1, 1));
            AK::NSGraphicsContext::setCurrentContext(previous);
            AK::NSRelease(previous);
            CG::CGContextFlush(context);
            CG::CGContextRelease(context);
            return Core::CColor(static_cast<unsigned char>((pixel >> 16) & 0xFF),
                                static_cast<unsigned char>((pixel >> 8) & 0xFF),
                                static_cast<unsigned char>(pixel & 0xFF));
        }
    } // namespace

    // By the class objects, not their names: every invalidation of a widget asks, and a look-up by name takes the
    // runtime's lock.
    id AsNSView(id object)
    {
        return NSObjectCast(object, Platform::AppKit::NSView::ClassObject());
    }

    id AsNSWindow(id object)
    {
        return NSObjectCast(object, Platform::AppKit::NSWindow::ClassObject());
    }

    id AsNSCursor(id object)
    {
        return AsClassNamed(object, "NSCursor");
    }

    id AsNSEvent(id object)
    {
        return AsClassNamed(object, "NSEvent");
    }

    id AsNSFont(id object)
    {
        return AsClassNamed(object, "NSFont");
    }

    NSColor* ToNSColor(const Core::CColor& color)
    {
        const CAutoreleasePool pool;
        constexpr CGFloat kScale = 1.0f / 255.0f;
        NSColor* made = NSColor::colorWithCalibratedRed(color.r * kScale, color.g * kScale, color.b * kScale, 1.0f);
        Platform::AppKit::NSRetain(made);
        return made;
    }

    Core::CColor FromNSColor(const NSColor* color)
    {
        if (color == nullptr)
            return Core::CColor();
        const CAutoreleasePool pool;
        const NSColor* rgb = color->colorUsingColorSpaceName(Platform::AppKit::NSCalibratedRGBColorSpace);
        if (rgb == nullptr)
            rgb = color->colorUsingColorSpaceName(Platform::AppKit::NSDeviceRGBColorSpace);
        if (rgb == nullptr)
            return PaintedColor(color);
        return Core::CColor(ToByte(rgb->redComponent()), ToByte(rgb->greenComponent()), ToByte(rgb->blueComponent()));
    }

    NSString* ToNSString(const char* utf8)
    {
        const CAutoreleasePool pool;
        return NSString::CreateWithUTF8String(utf8 != nullptr ? utf8 : "");
    }

    bool CFStringToCharString(Platform::CoreFoundation::CFStringRef string, Core::CCharString& out)
    {
        namespace CF = Platform::CoreFoundation;
        out = "";
        if (string == nullptr)
            return false;
        const CF::CFIndex room =
            CF::CFStringGetMaximumSizeForEncoding(CF::CFStringGetLength(string), CF::kCFStringEncodingUTF8);
        if (room < 0 || room > 0x7FFFFFFE)
            return false;
        char* buffer = new char[static_cast<std::size_t>(room) + 1];
        if (!CF::CFStringGetCString(string, buffer, room + 1, CF::kCFStringEncodingUTF8))
        {
            delete[] buffer;
            return false;
        }
        out.Adopt(buffer);
        return true;
    }

    id GetMainScreen()
    {
        return Platform::AppKit::NSScreen::mainScreen();
    }

    Platform::AppKit::NSRect GetMainScreenFrame()
    {
        const auto* screen = Platform::AppKit::NSObjectCast<Platform::AppKit::NSScreen>(GetMainScreen());
        return screen != nullptr ? screen->frame() : Platform::AppKit::NSRect{};
    }

    Core::C2DRectangle GetMainScreenRect()
    {
        const Platform::AppKit::NSRect frame = GetMainScreenFrame();
        return Core::C2DRectangle(SaturatedInt(frame.origin.x, false), SaturatedInt(frame.origin.y, false),
                                  SaturatedInt(frame.size.width, true), SaturatedInt(frame.size.height, true));
    }

    void ShowAlert(id, const char* informativeText, const char* messageText, int style)
    {
        namespace AK = Platform::AppKit;
        const CAutoreleasePool pool;
        AK::NSAlert* alert = AK::NSAlert::Create();
        AK::NSString* informative = AK::NSString::Create(informativeText != nullptr ? informativeText : "");
        AK::NSString* message = AK::NSString::Create(messageText != nullptr ? messageText : "");
        alert->setInformativeText(informative);
        alert->setMessageText(message);
        alert->setAlertStyle(static_cast<unsigned long>(style < 0 ? 0 : style));
        alert->runModal();
        AK::NSRelease(message);
        AK::NSRelease(informative);
        alert->release();
    }
} // namespace Pellam::GUI::OSXGUIUtils
