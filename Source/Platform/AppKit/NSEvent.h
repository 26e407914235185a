#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/PlatformAPI.h"

namespace Pellam::Platform::AppKit
{
    class NSTrackingArea;
    class NSWindow;

    namespace Detail
    {
        struct CEventFields;
    }

    // The kinds of event (the NSEventType numbers).
    enum NSEventType : unsigned long
    {
        NSEventTypeLeftMouseDown = 1,
        NSEventTypeLeftMouseUp = 2,
        NSEventTypeRightMouseDown = 3,
        NSEventTypeRightMouseUp = 4,
        NSEventTypeMouseMoved = 5,
        NSEventTypeLeftMouseDragged = 6,
        NSEventTypeRightMouseDragged = 7,
        NSEventTypeMouseEntered = 8,
        NSEventTypeMouseExited = 9,
        NSEventTypeKeyDown = 10,
        NSEventTypeKeyUp = 11,
        NSEventTypeFlagsChanged = 12,
        NSEventTypeScrollWheel = 22,
        NSEventTypeOtherMouseDown = 25,
        NSEventTypeOtherMouseUp = 26,
        NSEventTypeOtherMouseDragged = 27,
    };

    // Modifier keys held, as modifierFlags reports them.
    enum : unsigned long
    {
        NSEventModifierFlagShift = 0x20000,
        NSEventModifierFlagControl = 0x40000,
        NSEventModifierFlagOption = 0x80000,
        NSEventModifierFlagCommand = 0x100000,
        NSEventModifierFlagFunction = 0x800000,
    };

    // The characters of keys without a character of their own (in a one-unit characters text).
    enum : unsigned short
    {
        NSUpArrowFunctionKey = 0xF700,
        NSDownArrowFunctionKey = 0xF701,
        NSLeftArrowFunctionKey = 0xF702,
        NSRightArrowFunctionKey = 0xF703,
        NSF1FunctionKey = 0xF704,
        NSF5FunctionKey = 0xF708,
        NSInsertFunctionKey = 0xF727,
        NSDeleteFunctionKey = 0xF728,
        NSHomeFunctionKey = 0xF729,
        NSEndFunctionKey = 0xF72B,
        NSPageUpFunctionKey = 0xF72C,
        NSPageDownFunctionKey = 0xF72D,
        NSMenuFunctionKey = 0xF735,
        NSHelpFunctionKey = 0xF746,
        NSModeSwitchFunctionKey = 0xF747,
    };

    // One input event. Events are made by the event driver (or a program), queued in the application's event queue
    // and dispatched from the main run loop: NSApplication's sendEvent: hands each to its window, which hands it to
    // a view. The window and the location in it are known once the application routed the event; an event made
    // without a window carries the screen location until then.
    //
    // Every accessor is also a message (sent by these members), so that run-time subclasses and code that sends
    // messages see the same answers.
    class PELLAM_PLATFORM_API NSEvent final : public NSObject
    {
    public:
        static Class ClassObject();

        // A mouse or wheel event (types 1-9, 22, 25-27) at location: in the window of that number's base
        // coordinates, or on the screen for window number 0. Autoreleased.
        static NSEvent* mouseEvent(NSEventType type, NSPoint location, unsigned long modifierFlags, long windowNumber,
                                   long clickCount);
        // A key event (10, 11) or a change of the modifier keys (12). Null texts read as empty. Autoreleased.
        static NSEvent* keyEvent(NSEventType type, unsigned long modifierFlags, const char* characters,
                                 const char* charactersIgnoringModifiers, BOOL isARepeat, unsigned short keyCode,
                                 long windowNumber);
        // A wheel event with the lines scrolled. Autoreleased.
        static NSEvent* scrollWheelEvent(NSPoint location, unsigned long modifierFlags, CGFloat deltaX, CGFloat deltaY,
                                         long windowNumber);

        // Where the pointer is, in screen coordinates, as the last dispatched event left it.
        static NSPoint mouseLocation();
        // The modifier keys held, as the last dispatched event left them (the class's modifierFlags).
        static unsigned long currentModifierFlags();

        NSEventType type() const;
        unsigned long modifierFlags() const;
        NSPoint locationInWindow() const;
        // Not retained for the caller; nil before the event was routed, or when it has no window.
        NSWindow* window() const;
        long windowNumber() const;
        // Seconds on the run loops' clock.
        double timestamp() const;
        long clickCount() const;
        // 0 left, 1 right, 2 and more the other buttons.
        long buttonNumber() const;
        CGFloat deltaX() const;
        CGFloat deltaY() const;
        // Empty for events without.
        NSString* characters() const;
        NSString* charactersIgnoringModifiers() const;
        unsigned short keyCode() const;
        BOOL isARepeat() const;
        // Of entered and exited events; nil otherwise.
        NSTrackingArea* trackingArea() const;
        void* userData() const;

    private:
        friend struct CEventAccess;
        friend struct Detail::CEventFields;

        NSEvent() = default;
        ~NSEvent() override;

        NSEventType m_Type = NSEventTypeMouseMoved;
        unsigned long m_ModifierFlags = 0;
        NSPoint m_Location{};
        // The location was given on the screen and is changed into the window's by routing.
        bool m_ScreenLocation = false;
        NSWindow* m_Window = nullptr;
        long m_WindowNumber = 0;
        double m_Timestamp = 0;
        long m_ClickCount = 0;
        long m_ButtonNumber = 0;
        CGFloat m_DeltaX = 0;
        CGFloat m_DeltaY = 0;
        NSString* m_Characters = nullptr;
        NSString* m_CharactersIgnoringModifiers = nullptr;
        unsigned short m_KeyCode = 0;
        bool m_IsARepeat = false;
        NSTrackingArea* m_TrackingArea = nullptr;
        void* m_UserData = nullptr;
    };

    namespace Detail
    {
        // The routing's and the driver's access to an event's fields.
        struct CEventFields
        {
            static bool HasScreenLocation(const NSEvent* event);
            static void SetScreenLocation(NSEvent* event, NSPoint location);
            // Sets the window (retained by the event) and the location in it.
            static void Route(NSEvent* event, NSWindow* window, NSPoint locationInWindow);
            static void SetClickCount(NSEvent* event, long count);
            static void SetTimestamp(NSEvent* event, double seconds);
            static void SetButtonNumber(NSEvent* event, long button);
            static void SetTrackingArea(NSEvent* event, NSTrackingArea* area, void* userData);
            static void SetMouseLocation(NSPoint location);
            static void SetCurrentModifierFlags(unsigned long flags);
        };
    } // namespace Detail
} // namespace Pellam::Platform::AppKit
