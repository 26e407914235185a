#include "Pellam/GUI/OSXRuntime/OSXConversions.h"

#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"

#include <cstddef>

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
    } // namespace

    id AsNSView(id object)
    {
        return AsClassNamed(object, "NSView");
    }

    id AsNSWindow(id object)
    {
        return AsClassNamed(object, "NSWindow");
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
        // A colour of neither space (a pattern) is painted into one pixel once the system can draw; black until.
        if (rgb == nullptr)
            return Core::CColor();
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
} // namespace Pellam::GUI::OSXGUIUtils
