#pragma once

#include "Platform/CoreFoundation/CFBundle.h"

// Opening libraries and plug-in bundles and finding their entry points by name.
namespace Pellam::System
{
    using CFBundleRef = Pellam::Platform::CoreFoundation::CFBundleRef;
    using CFTypeRef = Pellam::Platform::CoreFoundation::CFTypeRef;

    // The library at path, resolving its symbols lazily; null on failure, and for a null or empty path (which
    // would otherwise open the main executable).
    void* OpenModule(const char* path);
    // Null when absent, and for a null module (which would otherwise search every loaded module).
    void* GetModuleSymbol(void* module, const char* name);
    // 0 on success; -1 for a null module.
    int CloseModule(void* module);
    // message = a new[] copy of the dynamic linker's last error on this thread (which it then forgets), or null.
    void GetModuleError(char*& message);

    // The bundle at path with its code loaded, or null. The caller owns one reference and releases it with
    // SafeCFRelease; the bundle itself stays loaded until the process ends. *isNew (when given) is true only on
    // the first load of that bundle in the process, so that its one-time entry point runs once.
    CFBundleRef LoadBundle(const char* path, bool* isNew);
    // The bundle's exported function of that name; null for a null bundle or name, or when absent.
    void* GetBundleFunction(CFBundleRef bundle, const char* name);
    void SafeCFRelease(CFTypeRef object);
} // namespace Pellam::System
