#pragma once

#include "Platform/CoreFoundation/CFBundle.h"

namespace Pellam::Platform::CoreServices
{
    using CoreFoundation::CFBundleRef;
    using CoreFoundation::OSErr;
    using CoreFoundation::SInt16;
    using CoreFoundation::UInt32;

    using ResFileRefNum = SInt16;
    using ResType = UInt32;
    // A resource's bytes: *handle points at them.
    using Handle = char**;

    constexpr ResFileRefNum kResFileNotOpened = -1;

    // A bundle's resources are the file "Contents/Resources/<Name>.rsrc" of a folder bundle "<Name>.<ext>", a text
    // of one resource a line ('#' starts a comment line):
    //     <type: four characters> <id: decimal> <item>...
    // whose bytes are the items in order: 0x<hex>, a 32-bit word in the machine's order; '<four characters>', the
    // word of a four-character code (first character in the most significant byte); "<text>", the text's bytes and
    // a zero byte (\" and \\ escape). A file that breaks these rules, or is above 1 MiB, opens no map.
    // The map opened is also made the current resource file; kResFileNotOpened when there is none.
    PELLAM_PLATFORM_API ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle);
    PELLAM_PLATFORM_API void CFBundleCloseBundleResourceMap(CFBundleRef bundle, ResFileRefNum file);
    // The calling thread's current resource file.
    PELLAM_PLATFORM_API void UseResFile(ResFileRefNum file);
    PELLAM_PLATFORM_API SInt16 Count1Resources(ResType type);
    // The index-th (from 1) resource of the type in the current file, for the caller to release; null when none.
    PELLAM_PLATFORM_API Handle Get1IndResource(ResType type, SInt16 index);
    PELLAM_PLATFORM_API long GetHandleSize(Handle handle);
    PELLAM_PLATFORM_API void HLock(Handle handle);
    PELLAM_PLATFORM_API void HUnlock(Handle handle);
    PELLAM_PLATFORM_API void ReleaseResource(Handle handle);
} // namespace Pellam::Platform::CoreServices
