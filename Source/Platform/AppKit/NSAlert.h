#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/PlatformAPI.h"

#include <string>
#include <vector>

namespace Pellam::Platform::AppKit
{
    enum : unsigned long
    {
        NSAlertStyleWarning = 0,
        NSAlertStyleInformational = 1,
        NSAlertStyleCritical = 2,
    };

    // The answer of runModal for the first button; the n-th answers 1000 + n - 1.
    enum : long
    {
        NSAlertFirstButtonReturn = 1000,
    };

    class NSWindow;

    // A modal message with buttons, shown in a panel of its own. runModal is a modal session of that panel: it takes
    // queued events and the next scripted answer ("button N", "wait MS", Testing/AppKitTesting.h) and records what
    // it showed; without either it reports a fault and answers NSModalResponseAbort. endSheet:returnCode: of its
    // panel ends it with that code.
    class PELLAM_PLATFORM_API NSAlert final : public NSObject
    {
    public:
        static Class ClassObject();

        // alloc and init; one reference for the caller.
        static NSAlert* Create();

        // Null texts read as empty.
        void setMessageText(const NSString* text);
        void setInformativeText(const NSString* text);
        void setAlertStyle(unsigned long style);
        // The n-th button added answers 1000 + n - 1; an alert without buttons shows "OK".
        void addButtonWithTitle(const NSString* title);
        long runModal();
        // The alert's panel, made on first use and kept by the alert; not retained for the caller.
        NSWindow* window();

    private:
        friend struct CAlertAccess;

        NSAlert() = default;
        ~NSAlert() override;

        std::string m_MessageText;
        std::string m_InformativeText;
        unsigned long m_Style = NSAlertStyleWarning;
        std::vector<std::string> m_Buttons;
        NSWindow* m_Window = nullptr;
    };
} // namespace Pellam::Platform::AppKit
