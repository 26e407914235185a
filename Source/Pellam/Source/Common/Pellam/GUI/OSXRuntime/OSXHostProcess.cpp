#include "Pellam/GUI/OSXRuntime/OSXHostProcess.h"

#include "Platform/AppKit/NSApplication.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreServices/Processes.h"

#include <atomic>
#include <cmath>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        constexpr int kUnknownFlavor = -1;
        constexpr int kCarbonFlavor = 2;
        constexpr int kCocoaFlavor = 3;

        // Atomic only so that a stray call from another thread is no race; it is meant for the interface thread.
        std::atomic<int> s_ProcessFlavor{kUnknownFlavor};

        int ReadProcessFlavor()
        {
            namespace CF = Platform::CoreFoundation;
            namespace CS = Platform::CoreServices;
            CS::ProcessSerialNumber process{};
            if (CS::GetCurrentProcess(&process) != CF::noErr)
                return kUnknownFlavor;
            CF::CFDictionaryRef information =
                CS::ProcessInformationCopyDictionary(&process, CS::kProcessDictionaryIncludeAllInformationMask);
            if (information == nullptr)
                return kUnknownFlavor;
            int flavor = kUnknownFlavor;
            CF::CFStringRef key = CF::CFStringCreateWithCString("Flavor", CF::kCFStringEncodingUTF8);
            const auto* value = static_cast<CF::CFNumberRef>(CF::CFDictionaryGetValue(information, key));
            CF::SInt32 number = 0;
            if (value != nullptr && CF::CFGetTypeID(value) == CF::CFNumberGetTypeID() &&
                CF::CFNumberGetValue(value, CF::kCFNumberSInt32Type, &number))
                flavor = number;
            CF::CFRelease(key);
            CF::CFRelease(information);
            return flavor;
        }
    } // namespace

    bool LoadCocoa()
    {
        return Platform::AppKit::NSApplicationLoad();
    }

    Platform::AppKit::NSApplication* GetSharedApplication()
    {
        return Platform::AppKit::NSApplication::sharedApplication();
    }

    int GetProcessFlavor()
    {
        int flavor = s_ProcessFlavor.load(std::memory_order_relaxed);
        if (flavor == kUnknownFlavor)
        {
            flavor = ReadProcessFlavor();
            s_ProcessFlavor.store(flavor, std::memory_order_relaxed);
        }
        return flavor;
    }

    int GetHostApplicationType()
    {
        switch (GetProcessFlavor())
        {
        case kCarbonFlavor:
            return 1;
        case kCocoaFlavor:
            return 2;
        default:
            return 0;
        }
    }

    int GetSystemVersionIndex()
    {
        static constexpr int kThresholds[] = {824, 949, 1038, 1138, 1187, 1265, 1343, 1389};
        const double version = Platform::AppKit::NSAppKitVersionNumber;
        // NaN or below every threshold is the oldest release.
        if (!(version >= kThresholds[0]))
            return 0;
        const double whole = std::floor(version);
        int index = 0;
        for (const int threshold : kThresholds)
            if (whole >= threshold)
                ++index;
        return index;
    }

    namespace Testing
    {
        void ForgetProcessFlavor()
        {
            s_ProcessFlavor.store(kUnknownFlavor, std::memory_order_relaxed);
        }
    } // namespace Testing
} // namespace Pellam::GUI::OSXGUIUtils
