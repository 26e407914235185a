#include "Pellam/GUI/OSX/OSXCocoaServices.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/AppKit/NSAlert.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSCursor.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/CoreFoundation/CFRunLoop.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace CF = Platform::CoreFoundation;
        namespace ObjC = Platform::ObjC;

        constexpr int kMaxButtons = 4;
        constexpr int kCriticalStyle = 2;
        constexpr int kWarningStyle = 3;

        // The alert's answer for its first button.
        constexpr long kFirstButtonAnswer = 1000;

        // Ends the alert whose panel it holds as if nobody answered.
        void EndAlertOnTimeout(CF::CFRunLoopTimerRef, void* info)
        {
            auto* alert = static_cast<AppKit::NSAlert*>(info);
            AppKit::NSWindow* window = alert->window();
            AppKit::NSApplication::sharedApplication()->endSheet(window, -1);
            window->orderOut(nullptr);
            window->close();
        }

        void ShowStyledAlert(ObjC::id parent, const char* informativeText, const char* messageText, int style)
        {
            ShowAlert(parent, informativeText, messageText, style);
        }
    } // namespace

    void ShowInformationMessage(ObjC::id parent, const char* informativeText, const char* messageText)
    {
        ShowStyledAlert(parent, informativeText, messageText, 1);
    }

    void ShowWarningMessage(ObjC::id parent, const char* informativeText, const char* messageText)
    {
        ShowStyledAlert(parent, informativeText, messageText, 0);
    }

    void ShowErrorMessage(ObjC::id parent, const char* informativeText, const char* messageText)
    {
        ShowStyledAlert(parent, informativeText, messageText, 2);
    }

    int MessageBox(const CMessageBoxRecord& record)
    {
        const CAutoreleasePool pool;
        AppKit::NSAlert* alert = AppKit::NSAlert::Create();
        const auto text = [](const char* utf8) { return AppKit::NSString::Create(utf8 != nullptr ? utf8 : ""); };
        AppKit::NSString* informative = text(record.m_InformativeText);
        AppKit::NSString* message = text(record.m_MessageText);
        alert->setInformativeText(informative);
        alert->setMessageText(message);
        informative->release();
        message->release();
        alert->setAlertStyle(record.m_Style == kCriticalStyle  ? AppKit::NSAlertStyleCritical
                             : record.m_Style == kWarningStyle ? AppKit::NSAlertStyleWarning
                                                               : AppKit::NSAlertStyleInformational);
        const int buttons = std::clamp(record.m_ButtonCount, 0, kMaxButtons);
        for (int index = 0; index < buttons; ++index)
        {
            AppKit::NSString* title = text(record.m_ButtonTitles[index]);
            alert->addButtonWithTitle(title);
            title->release();
        }
        static const CF::CFStringRef kModes[] = {
            CF::kCFRunLoopDefaultMode,
            CF::CFStringCreateWithCString("NSModalPanelRunLoopMode", CF::kCFStringEncodingUTF8),
            CF::CFStringCreateWithCString("NSEventTrackingRunLoopMode", CF::kCFStringEncodingUTF8),
        };
        CF::CFRunLoopTimerRef timer = nullptr;
        if (record.m_Timeout > 0)
        {
            CF::CFRunLoopTimerContext context{0, alert, nullptr, nullptr, nullptr};
            timer = CF::CFRunLoopTimerCreate(nullptr, CF::CFAbsoluteTimeGetCurrent() + record.m_Timeout, 0, 0, 0,
                                             &EndAlertOnTimeout, &context);
            for (CF::CFStringRef mode : kModes)
                CF::CFRunLoopAddTimer(CF::CFRunLoopGetCurrent(), timer, mode);
        }
        const long answer = alert->runModal();
        if (timer != nullptr)
        {
            for (CF::CFStringRef mode : kModes)
                CF::CFRunLoopRemoveTimer(CF::CFRunLoopGetCurrent(), timer, mode);
            CF::CFRelease(timer);
        }
        alert->release();
        if (buttons == 0 && answer == 0)
            return 0;
        const long index = answer - kFirstButtonAnswer;
        return index >= 0 && index < kMaxButtons ? static_cast<int>(index) : -1;
    }

    ObjC::id GetSystemCursor(int kind)
    {
        using AppKit::NSCursor;
        switch (kind)
        {
        case 1:
            return NSCursor::pointingHandCursor();
        case 2:
            return NSCursor::crosshairCursor();
        case 4:
            return NSCursor::resizeUpCursor();
        case 5:
        case 6:
            return NSCursor::resizeLeftRightCursor();
        case 7:
            return NSCursor::resizeUpDownCursor();
        case 10:
            return NSCursor::operationNotAllowedCursor();
        case 12:
            return NSCursor::IBeamCursor();
        case 13:
            return NSCursor::openHandCursor();
        default:
            return NSCursor::arrowCursor();
        }
    }

    ObjC::id CreateSystemCursor(int kind)
    {
        return AppKit::NSRetain(GetSystemCursor(kind));
    }

    ObjC::id GetCurrentCursor()
    {
        return AppKit::NSCursor::currentCursor();
    }

    void SetCurrentCursor(ObjC::id cursor)
    {
        auto* value = AppKit::NSObjectCast<AppKit::NSCursor>(cursor);
        if (value != nullptr && value != AppKit::NSCursor::currentCursor())
            value->set();
    }

    void* GetNativeCursor()
    {
        return nullptr;
    }

    Core::C2DPoint GetMousePosition()
    {
        return FromNativePoint(GetMainScreen(), AppKit::NSEvent::mouseLocation());
    }

    Core::CColor GetSystemColor(int index)
    {
        const CAutoreleasePool pool;
        switch (index)
        {
        case 0:
            return FromNSColor(AppKit::NSColor::textColor());
        case 1:
            return FromNSColor(AppKit::NSColor::textBackgroundColor());
        case 2:
            return FromNSColor(AppKit::NSColor::windowBackgroundColor());
        case 3:
            return FromNSColor(AppKit::NSColor::controlBackgroundColor());
        default:
            return Core::CColor();
        }
    }
} // namespace Pellam::GUI::OSXGUIUtils
