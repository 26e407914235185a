#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/PlatformAPI.h"

// The process manager's view of the current process. What kind of application the host is ("Flavor": 2 an
// application of the older toolkit, 3 one of this one) is a setting, so that programs and tests can play either
// host; -1 makes the process unreadable, as a process manager that fails.
namespace Pellam::Platform::CoreServices
{
    using CoreFoundation::CFDictionaryRef;
    using CoreFoundation::OSErr;
    using CoreFoundation::SInt32;
    using CoreFoundation::UInt32;

    struct ProcessSerialNumber
    {
        UInt32 highLongOfPSN;
        UInt32 lowLongOfPSN;
    };

    // The number that stands for the current process.
    inline constexpr UInt32 kCurrentProcess = 2;
    inline constexpr UInt32 kProcessDictionaryIncludeAllInformationMask = 0xFFFFFFFFu;
    inline constexpr OSErr procNotFound = -600;
    inline constexpr OSErr paramErr = -50;

    // The current process's number ({0, kCurrentProcess}); procNotFound while the flavor setting is -1, paramErr
    // for null.
    PELLAM_PLATFORM_API OSErr GetCurrentProcess(ProcessSerialNumber* process);
    // For the current process, a new dictionary whose "Flavor" is the setting (a 32-bit number), for the caller to
    // release; null for another process or while the setting is -1.
    PELLAM_PLATFORM_API CFDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* process,
                                                                         UInt32 infoToReturn);

    // The setting; 3 until a program sets another. Any thread.
    PELLAM_PLATFORM_API void SetProcessFlavorSetting(SInt32 flavor);
    PELLAM_PLATFORM_API SInt32 GetProcessFlavorSetting();
} // namespace Pellam::Platform::CoreServices
