#pragma once

#include "Platform/AppKit/NSResponder.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    class NSEvent;
    class NSWindow;

    // Answers of modal sessions.
    enum : long
    {
        NSModalResponseStop = -1000,
        NSModalResponseAbort = -1001,
        NSModalResponseContinue = -1002,
    };

    // The process's one application object: its event queue is emptied on the main run loop, each event handed to
    // sendEvent:, which gives it to its window. Modal sessions run the main loop in the modal-panel mode; a session
    // takes queued events and, when none are left, the next scripted answer (Testing/AppKitTesting.h); with neither
    // it reports a fault naming itself and ends with NSModalResponseAbort instead of waiting for a user.
    class PELLAM_PLATFORM_API NSApplication : public NSResponder
    {
    public:
        static Class ClassObject();

        // Made on first use, on any thread, and kept for the life of the process (no reference for the caller).
        static NSApplication* sharedApplication();

        void sendEvent(NSEvent* event);
        // Queues the event as the user's input (at the front with atStart).
        void postEvent(NSEvent* event, BOOL atStart);
        // Not retained for the caller; nil for none.
        NSWindow* keyWindow() const;
        NSWindow* modalWindow() const;
        // The live windows, autoreleased.
        NSArray* windows() const;

        // Shows the window, makes it key and runs a session for it until stopModal, stopModalWithCode:,
        // abortModal or endSheet:returnCode: ends it; answers the code.
        long runModalForWindow(NSWindow* window);
        // End the innermost session (with NSModalResponseStop, the code, NSModalResponseAbort); nothing without one.
        void stopModal();
        void stopModalWithCode(long code);
        void abortModal();
        // Ends the innermost session of that window with the code.
        void endSheet(NSWindow* window, long code);
        // Sends the action to the target, or to the first responder of the key window up its chain when target is
        // nil; YES when someone took it.
        BOOL sendAction(SEL action, id target, id sender);
        // Rings the bell: counted (Testing/AppKitTesting.h).
        static void beep();

    protected:
        NSApplication() = default;
        ~NSApplication() override;
    };

    // The application object once sharedApplication made it; null before.
    PELLAM_PLATFORM_API extern NSApplication* NSApp;

    // Makes the application object, as a host that is not an application of this toolkit must before using it;
    // true.
    PELLAM_PLATFORM_API bool NSApplicationLoad();

    // The release of this toolkit that the process reports. A setting: 1389.0 unless a program sets another.
    PELLAM_PLATFORM_API extern double NSAppKitVersionNumber;
} // namespace Pellam::Platform::AppKit
