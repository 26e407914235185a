#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CColor.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/ObjC/ObjCTypes.h"

// Conversions the toolkit's system side shares: checked casts of system objects, colours, and UTF-8 text to and
// from system strings. Interface thread, or any thread without a pool of its own (each makes its own autorelease
// pool); none throws, and each answers nil, black, an empty text or false on missing input.
namespace Pellam::GUI::OSXGUIUtils
{
    using id = Platform::ObjC::id;
    using NSColor = Platform::AppKit::NSColor;
    using NSString = Platform::AppKit::NSString;

    // The object when it is a kind of the system class of that name; nil otherwise, and while the system has no
    // such class.
    id AsNSView(id object);
    id AsNSWindow(id object);
    id AsNSCursor(id object);
    id AsNSEvent(id object);
    id AsNSFont(id object);

    // A calibrated colour of the three bytes (alpha 1), with one reference for the caller.
    NSColor* ToNSColor(const Core::CColor& color);
    // The colour's calibrated RGB form, else its device RGB form, each component × 255 truncated; black for nil
    // and for a colour that has neither form.
    Core::CColor FromNSColor(const NSColor* color);

    // A new string of the text ("" for null), with one reference for the caller; nil for text that is not valid
    // UTF-8.
    NSString* ToNSString(const char* utf8);
    // The UTF-8 copy of a string; false, out "", for null or a failed conversion.
    bool CFStringToCharString(Platform::CoreFoundation::CFStringRef string, Core::CCharString& out);

    // The first screen (the one whose frame's origin is the origin of screen coordinates); nil without screens.
    id GetMainScreen();
    // Its frame; all zero without a screen.
    Platform::AppKit::NSRect GetMainScreenFrame();
    // The same with the position truncated and the size rounded to integers (saturated; NaN reads 0).
    Core::C2DRectangle GetMainScreenRect();

    // A modal alert of the texts (null reads as "") and style (0 warning, 1 informational, 2 critical); the parent
    // window and the alert's answer are not used.
    void ShowAlert(id parentWindow, const char* informativeText, const char* messageText, int style);
} // namespace Pellam::GUI::OSXGUIUtils
