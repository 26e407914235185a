#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Platform/ObjC/ObjCTypes.h"

// The event records that widgets and windows hand to their targets. A record lives on the stack of the system
// message it stands for and is passed by reference: a handler reads it and never keeps it. Interface thread.
namespace Pellam::GUI
{
    using NativeClass = Platform::ObjC::Class;
    using NativeObject = Platform::ObjC::id;
    using NativeSelector = Platform::ObjC::SEL;

    // The framework's key codes (IKeyEvent::GetKeyCode).
    enum EKeyCode : int
    {
        // A character key: GetCharacter tells which.
        kKeyCharacter = 0,
        kKeyReturn = 1,
        kKeySpace = 2,
        kKeyTab = 3,
        kKeyEscape = 4,
        kKeyShift = 5,
        // Option (Alt), and the Menu function key.
        kKeyAlt = 6,
        kKeyUp = 7,
        kKeyDown = 8,
        kKeyLeft = 9,
        kKeyRight = 10,
        kKeyPageUp = 11,
        kKeyPageDown = 12,
        // Forward delete.
        kKeyDelete = 13,
        kKeyBackspace = 14,
        // Any other key, or not a key event.
        kKeyOther = 15,
    };

    // The key argument of IsModifierKeyDown; any other value answers false.
    enum EModifierKey : int
    {
        kModifierAlt = 0,
        kModifierShift = 1,
        kModifierCommand = 2,
        kModifierControl = 3,
    };

    // The button argument of IsButtonDown; any other value answers false.
    enum EMouseButton : int
    {
        kLeftButton = 0,
        kRightButton = 1,
        kMiddleButton = 2,
    };

    class INativeEvent;

    class IEvent
    {
    public:
        // The system message behind the event, which can still run the system's own handling of it.
        virtual INativeEvent& GetNativeEvent() const = 0;
        virtual ~IEvent() = default;
    };

    // One system message as it reached a view or window of the toolkit.
    class INativeEvent
    {
    public:
        // Runs the implementation of superclass for the same receiver and arguments (a message to super); nothing
        // for Nil, a null selector or a class that does not answer it. A message that answers stores the answer.
        virtual void CallSuper(NativeClass superclass) = 0;
        // Sends the message with its arguments to target when target answers it.
        virtual void SendTo(NativeObject target) = 0;
        virtual NativeObject GetReceiver() const = 0;
        virtual NativeSelector GetSelector() const = 0;
        // The NSEvent argument of a mouse, key, wheel or tracking message; nil for any other.
        virtual NativeObject GetNSEvent() const = 0;
        // The message's argument block; null when the record has none.
        virtual const void* GetArguments() const = 0;
        virtual ~INativeEvent() = default;
    };

    class IPositionEvent : public virtual IEvent
    {
    public:
        // In the receiving widget's coordinates: top-left origin, y down.
        virtual Core::C2DPoint GetPosition() const = 0;
    };

    class IMouseEvent : public virtual IPositionEvent
    {
    public:
        virtual bool IsModifierKeyDown(int key) const = 0;
        virtual bool IsButtonDown(int button) const = 0;
        virtual bool IsAnyButtonDown() const = 0;
    };

    class IMouseWheelEvent : public virtual IEvent
    {
    public:
        // Whole steps: the vertical delta truncated toward zero, with the system's sign.
        virtual int GetDelta() const = 0;
        virtual bool IsModifierKeyDown(int key) const = 0;
    };

    class IKeyEvent : public virtual IEvent
    {
    public:
        // An EKeyCode.
        virtual int GetKeyCode() const = 0;
        // The typed character for kKeyCharacter: -1 unless the event carries exactly one character.
        virtual signed char GetCharacter() const = 0;
        virtual bool IsModifierKeyDown(int key) const = 0;
        // For the modifier-key events: whether the key went down.
        virtual bool IsKeyDown() const = 0;
        virtual int GetRepeatCount() const = 0;
    };

    class ISizeEvent : public virtual IEvent
    {
    public:
        virtual Core::C2DSize GetSize() const = 0;
    };

    class IWindowCreateEvent : public virtual IEvent
    {
    public:
        // The frame of the object being created, in toolkit coordinates.
        virtual Core::C2DRectangle GetRect() const = 0;
    };

    class IEnableEvent : public virtual IEvent
    {
    public:
        virtual bool IsEnabled() const = 0;
    };
} // namespace Pellam::GUI
