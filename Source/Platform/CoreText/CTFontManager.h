#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFURL.h"

namespace Pellam::Platform::CoreText
{
    using CoreFoundation::CFURLRef;
    using CoreFoundation::UInt32;

    enum CTFontManagerScope : UInt32
    {
        kCTFontManagerScopeNone = 0,
        kCTFontManagerScopeProcess = 1,
    };

    // Errors are not described: *error, when given, is set to null.
    using CFErrorRef = CoreFoundation::CFTypeRef;

    // Makes the faces of a font file available to this process's fonts (scope process only). The file is counted
    // by its real path: two registrations need two unregistrations before its faces go, so that two users of one
    // file (two instances of one skin) do not take it from each other. False for anything that is not a regular file
    // holding at least one face (a folder, an image), or another scope.
    PELLAM_PLATFORM_API bool CTFontManagerRegisterFontsForURL(CFURLRef url, CTFontManagerScope scope,
                                                              CFErrorRef* error);
    // Takes one registration of the file away; the last one removes its faces. False when it was not registered.
    PELLAM_PLATFORM_API bool CTFontManagerUnregisterFontsForURL(CFURLRef url, CTFontManagerScope scope,
                                                                CFErrorRef* error);
} // namespace Pellam::Platform::CoreText
