#include "Platform/CoreServices/Processes.h"

#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFString.h"

#include <atomic>

namespace Pellam::Platform::CoreServices
{
    namespace
    {
        constexpr SInt32 kUnreadableFlavor = -1;

        std::atomic<SInt32> s_Flavor{3};

        bool IsCurrentProcess(const ProcessSerialNumber& process)
        {
            return process.highLongOfPSN == 0 && process.lowLongOfPSN == kCurrentProcess;
        }
    } // namespace

    OSErr GetCurrentProcess(ProcessSerialNumber* process)
    {
        if (process == nullptr)
            return paramErr;
        if (s_Flavor.load(std::memory_order_relaxed) == kUnreadableFlavor)
            return procNotFound;
        *process = ProcessSerialNumber{0, kCurrentProcess};
        return CoreFoundation::noErr;
    }

    CFDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* process, UInt32)
    {
        const SInt32 flavor = s_Flavor.load(std::memory_order_relaxed);
        if (process == nullptr || !IsCurrentProcess(*process) || flavor == kUnreadableFlavor)
            return nullptr;
        using namespace CoreFoundation;
        CFStringRef key = CFStringCreateWithCString("Flavor", kCFStringEncodingUTF8);
        CFNumberRef value = CFNumberCreate(kCFNumberSInt32Type, &flavor);
        const CFTypeRef keys[] = {key};
        const CFTypeRef values[] = {value};
        CFDictionaryRef dictionary = CFDictionaryCreate(keys, values, 1);
        CFRelease(value);
        CFRelease(key);
        return dictionary;
    }

    void SetProcessFlavorSetting(SInt32 flavor)
    {
        s_Flavor.store(flavor, std::memory_order_relaxed);
    }

    SInt32 GetProcessFlavorSetting()
    {
        return s_Flavor.load(std::memory_order_relaxed);
    }
} // namespace Pellam::Platform::CoreServices
