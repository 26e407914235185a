#pragma once

#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <string>

namespace Pellam::Platform::CoreFoundation
{
    class CBundle;

    // A bundle of loadable code: either a shared object itself, or a folder "Name.ext" that holds its shared
    // object as "Contents/<machine>-linux/Name.so" (the machine as uname reports it, i386 for any x86 32-bit).
    using CFBundleRef = CBundle*;

    // The process keeps one bundle object per bundle, however its path is spelled (relative, through links).
    // Returns that object with one more reference for the caller, making it when the process holds none;
    // *created, when given, tells whether it was made by this call. Null when path names no bundle.
    PELLAM_PLATFORM_API CFBundleRef CFBundleCreate(const char* path, bool* created);
    PELLAM_PLATFORM_API bool CFBundleIsExecutableLoaded(CFBundleRef bundle);
    PELLAM_PLATFORM_API CFBundleRef CFBundleCreate(CFURLRef url);
    // The bundle's folder (or file).
    PELLAM_PLATFORM_API CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
    // The property list "Contents/Info.plist" of a folder bundle, read once; an empty dictionary when it has none
    // or it is not a readable dictionary. Owned by the bundle.
    PELLAM_PLATFORM_API CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
    // A value of the Info dictionary; null when absent. Owned by the bundle.
    PELLAM_PLATFORM_API CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
    // Loads the bundle's shared object unless it is loaded already; false when it cannot be loaded.
    PELLAM_PLATFORM_API bool CFBundleLoadExecutable(CFBundleRef bundle);
    // The exported function of that name; null when absent, or when the shared object is not loaded.
    PELLAM_PLATFORM_API void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, const char* name);

    class PELLAM_PLATFORM_API CBundle final : public CTypeObject
    {
    private:
        friend CFBundleRef CFBundleCreate(const char* path, bool* created);
        friend bool CFBundleIsExecutableLoaded(CFBundleRef bundle);
        friend bool CFBundleLoadExecutable(CFBundleRef bundle);
        friend void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, const char* name);
        friend CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
        friend CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);

        CBundle(std::string path, std::string executablePath);
        ~CBundle() override;
        void Unregister() const override;
        CFTypeID GetTypeID() const override { return kCFBundleTypeID; }

        const std::string m_Path;
        const std::string m_ExecutablePath;
        // The dynamic linker's handle once loaded; guarded by CObjectsLock.
        void* m_Handle = nullptr;
        // Read on first use; guarded by CObjectsLock.
        CFDictionaryRef m_InfoDictionary = nullptr;
    };
} // namespace Pellam::Platform::CoreFoundation
