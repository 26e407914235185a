#pragma once

#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/IEvent.h"
#include "Platform/Foundation/NSGeometry.h"
#include "Platform/ObjC/ObjCTypes.h"

// The records of the system messages that reach the toolkit's views and windows, and the toolkit events read from
// them. A record lives on the stack of the method that got the message; it can hand the message to the inherited
// implementation (CallSuper) or to another object (SendTo) with its own arguments and keeps what that answers.
// Interface thread.
namespace Pellam::GUI::Private
{
    using Platform::ObjC::BOOL;

    // A message without arguments or answer (dealloc, becomeKeyWindow...); with a nil receiver and no selector, the
    // empty record.
    class COSXNativeEvent : public virtual IEvent, public virtual INativeEvent
    {
    public:
        COSXNativeEvent(NativeObject receiver, NativeSelector selector) : m_Receiver(receiver), m_Selector(selector) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<COSXNativeEvent&>(*this); }
        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;
        NativeObject GetReceiver() const override { return m_Receiver; }
        NativeSelector GetSelector() const override { return m_Selector; }
        NativeObject GetNSEvent() const override { return nullptr; }
        const void* GetArguments() const override { return nullptr; }

    protected:
        // Whether superclass itself answers the selector.
        bool CanCallSuper(NativeClass superclass) const;
        bool CanSendTo(NativeObject target) const;

        NativeObject m_Receiver;
        NativeSelector m_Selector;
    };

    // A Boolean query without arguments (acceptsFirstResponder, canBecomeKeyWindow...).
    class COSXNativeBoolReturnEvent : public COSXNativeEvent
    {
    public:
        using COSXNativeEvent::COSXNativeEvent;

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;

        std::int32_t GetResult() const { return m_Result; }
        void SetResult(std::int32_t result) { m_Result = result; }

    private:
        std::int32_t m_Result = 0;
    };

    // A message with one BOOL argument (setEnabled:).
    class COSXNativeBoolEvent : public COSXNativeEvent
    {
    public:
        COSXNativeBoolEvent(NativeObject receiver, NativeSelector selector, BOOL value)
            : COSXNativeEvent(receiver, selector), m_Value(value)
        {}

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;
        const void* GetArguments() const override { return &m_Value; }

        BOOL GetValue() const { return m_Value; }

    private:
        BOOL m_Value;
    };

    // A mouse, key, wheel or tracking message: its argument is kept only when it is an NSEvent.
    class COSXNativeNSEvent : public COSXNativeEvent
    {
    public:
        COSXNativeNSEvent(NativeObject receiver, NativeSelector selector, NativeObject event);

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;
        NativeObject GetNSEvent() const override { return m_Event; }
        const void* GetArguments() const override { return &m_Event; }

    private:
        NativeObject m_Event;
    };

    class COSXNativeDrawEvent : public COSXNativeEvent
    {
    public:
        COSXNativeDrawEvent(NativeObject receiver, NativeSelector selector, Platform::AppKit::NSRect rect)
            : COSXNativeEvent(receiver, selector), m_Rect(rect)
        {}

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;
        const void* GetArguments() const override { return &m_Rect; }

        const Platform::AppKit::NSRect& GetRect() const { return m_Rect; }

    private:
        Platform::AppKit::NSRect m_Rect;
    };

    class COSXNativeHitTestEvent : public COSXNativeEvent
    {
    public:
        COSXNativeHitTestEvent(NativeObject receiver, NativeSelector selector, Platform::AppKit::NSPoint point)
            : COSXNativeEvent(receiver, selector), m_Point(point)
        {}

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;
        const void* GetArguments() const override { return &m_Point; }

        const Platform::AppKit::NSPoint& GetPoint() const { return m_Point; }
        NativeObject GetResult() const { return m_Result; }
        void SetResult(NativeObject view) { m_Result = view; }

    private:
        Platform::AppKit::NSPoint m_Point;
        NativeObject m_Result = nullptr;
    };

    // The delegate messages of text fields.
    class COSXNativeNotificationEvent : public COSXNativeEvent
    {
    public:
        COSXNativeNotificationEvent(NativeObject receiver, NativeSelector selector, NativeObject notification)
            : COSXNativeEvent(receiver, selector), m_Notification(notification)
        {}

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;

        NativeObject GetNotification() const { return m_Notification; }

    private:
        NativeObject m_Notification;
    };

    class COSXNativeShouldCloseEvent : public COSXNativeEvent
    {
    public:
        COSXNativeShouldCloseEvent(NativeObject receiver, NativeSelector selector, NativeObject sender)
            : COSXNativeEvent(receiver, selector), m_Sender(sender)
        {}

        void CallSuper(NativeClass superclass) override;
        void SendTo(NativeObject target) override;

        bool GetResult() const { return m_Result; }
        void SetResult(bool result) { m_Result = result; }

    private:
        NativeObject m_Sender;
        bool m_Result = true;
    };

    // Toolkit events.

    // The modifier key (0 Option, 1 Shift, 2 Command, 3 Control) in the flags of an NSEvent; false for nil or any
    // other key.
    bool IsModifierKeyDownIn(NativeObject event, int key);

    class COSXMouseEvent : public IMouseEvent
    {
    public:
        COSXMouseEvent(const COSXNativeNSEvent& native, bool left, bool middle, bool right)
            : m_Native(native), m_Left(left), m_Middle(middle), m_Right(right)
        {}

        INativeEvent& GetNativeEvent() const override { return const_cast<COSXNativeNSEvent&>(m_Native); }
        // The event's location in the receiving view, in its toolkit coordinates; (0, 0) without an event or a
        // view.
        Core::C2DPoint GetPosition() const override;
        bool IsModifierKeyDown(int key) const override { return IsModifierKeyDownIn(m_Native.GetNSEvent(), key); }
        bool IsButtonDown(int button) const override;
        bool IsAnyButtonDown() const override;

    private:
        const COSXNativeNSEvent& m_Native;
        bool m_Left;
        bool m_Middle;
        bool m_Right;
    };

    class COSXMouseWheelEvent : public IMouseWheelEvent
    {
    public:
        explicit COSXMouseWheelEvent(const COSXNativeNSEvent& native) : m_Native(native) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<COSXNativeNSEvent&>(m_Native); }
        int GetDelta() const override;
        bool IsModifierKeyDown(int key) const override { return IsModifierKeyDownIn(m_Native.GetNSEvent(), key); }

    private:
        const COSXNativeNSEvent& m_Native;
    };

    class COSXKeyEvent : public IKeyEvent
    {
    public:
        explicit COSXKeyEvent(const COSXNativeNSEvent& native) : m_Native(native) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<COSXNativeNSEvent&>(m_Native); }
        int GetKeyCode() const override;
        signed char GetCharacter() const override;
        bool IsModifierKeyDown(int key) const override { return IsModifierKeyDownIn(m_Native.GetNSEvent(), key); }
        // A key-down event.
        bool IsKeyDown() const override;
        int GetRepeatCount() const override { return 1; }

    private:
        const COSXNativeNSEvent& m_Native;
    };

    // A modifier key going down or up (flagsChanged:), as the key code given.
    class COSXModifierKeyEvent : public IKeyEvent
    {
    public:
        COSXModifierKeyEvent(const COSXNativeNSEvent& native, int keyCode) : m_Native(native), m_KeyCode(keyCode) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(m_Empty); }
        int GetKeyCode() const override { return m_KeyCode; }
        signed char GetCharacter() const override { return -1; }
        bool IsModifierKeyDown(int key) const override { return IsModifierKeyDownIn(m_Native.GetNSEvent(), key); }
        // Whether the key of the code is held in the event's flags.
        bool IsKeyDown() const override;
        int GetRepeatCount() const override { return 1; }

    private:
        const COSXNativeNSEvent& m_Native;
        CDummyEvent m_Empty;
        int m_KeyCode;
    };

    class COSXPositionEvent : public IPositionEvent
    {
    public:
        explicit COSXPositionEvent(const Core::C2DPoint& point) : m_Point(point) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(m_Empty); }
        Core::C2DPoint GetPosition() const override { return m_Point; }

    private:
        CDummyEvent m_Empty;
        Core::C2DPoint m_Point;
    };

    class COSXSizeEvent : public ISizeEvent
    {
    public:
        explicit COSXSizeEvent(const Core::C2DSize& size) : m_Size(size) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(m_Empty); }
        Core::C2DSize GetSize() const override { return m_Size; }

    private:
        CDummyEvent m_Empty;
        Core::C2DSize m_Size;
    };

    class COSXOpenEvent : public IWindowCreateEvent
    {
    public:
        explicit COSXOpenEvent(const Core::C2DRectangle& rect) : m_Rect(rect) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(m_Empty); }
        Core::C2DRectangle GetRect() const override { return m_Rect; }

    private:
        CDummyEvent m_Empty;
        Core::C2DRectangle m_Rect;
    };

    class COSXEnableEvent : public IEnableEvent
    {
    public:
        explicit COSXEnableEvent(const COSXNativeBoolEvent& native) : m_Native(native) {}

        INativeEvent& GetNativeEvent() const override { return const_cast<COSXNativeBoolEvent&>(m_Native); }
        bool IsEnabled() const override { return m_Native.GetValue() != 0; }

    private:
        const COSXNativeBoolEvent& m_Native;
    };
} // namespace Pellam::GUI::Private
