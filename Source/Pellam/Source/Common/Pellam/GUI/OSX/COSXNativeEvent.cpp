#include "Pellam/GUI/OSX/COSXNativeEvent.h"

#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/ObjC/Runtime.h"

#include <cmath>
#include <string>

namespace Pellam::GUI::Private
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;
        using Platform::ObjC::id;

        // The implementation superclass itself has for the selector, run for receiver.
        template <class R, class... Args>
        R InvokeFrom(NativeClass superclass, id receiver, NativeSelector selector, Args... args)
        {
            return ObjC::Detail::Invoke<R, Args...>(superclass, ObjC::Detail::LookUpMethod(superclass, selector),
                                                    receiver, selector, args...);
        }

        const AppKit::NSEvent* AsEvent(NativeObject object)
        {
            return AppKit::NSObjectCast<AppKit::NSEvent>(object);
        }

        // The UTF-16 units of a text; none for no text.
        std::u16string UnitsOf(const AppKit::NSString* text)
        {
            return text != nullptr ? text->GetUTF16() : std::u16string();
        }

        // The framework's code of a key's character (0xF7xx for the keys without one).
        int KeyCodeOfUnit(char16_t unit, unsigned long flags)
        {
            switch (unit)
            {
            case 0xF700:
                return kKeyUp;
            case 0xF701:
                return kKeyDown;
            case 0xF702:
                return kKeyLeft;
            case 0xF703:
                return kKeyRight;
            case 0xF72C:
                return kKeyPageUp;
            case 0xF72D:
                return kKeyPageDown;
            case 0xF735:
                return kKeyAlt;
            case 0xF728:
            case 0x7F:
                return (flags & AppKit::NSEventModifierFlagFunction) != 0 ? kKeyDelete : kKeyBackspace;
            case 9:
                return kKeyTab;
            case 13:
                return kKeyReturn;
            case 27:
                return kKeyEscape;
            case 32:
                return kKeySpace;
            default:
                break;
            }
            if ((unit >= 0xF736 && unit <= 0xF73B) || (unit >= 0xF73F && unit <= 0xF747))
                return kKeyOther;
            return kKeyCharacter;
        }
    } // namespace

    bool COSXNativeEvent::CanCallSuper(NativeClass superclass) const
    {
        return superclass != nullptr && m_Selector != nullptr &&
               ObjC::class_respondsToSelector(superclass, m_Selector) != ObjC::NO;
    }

    bool COSXNativeEvent::CanSendTo(NativeObject target) const
    {
        return target != nullptr && m_Selector != nullptr && target->respondsToSelector(m_Selector) != ObjC::NO;
    }

    void COSXNativeEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            InvokeFrom<void>(superclass, m_Receiver, m_Selector);
    }

    void COSXNativeEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            ObjC::Send<void>(target, m_Selector);
    }

    void COSXNativeBoolReturnEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            m_Result = InvokeFrom<BOOL>(superclass, m_Receiver, m_Selector);
    }

    void COSXNativeBoolReturnEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            m_Result = ObjC::Send<BOOL>(target, m_Selector);
    }

    void COSXNativeBoolEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            InvokeFrom<void>(superclass, m_Receiver, m_Selector, m_Value);
    }

    void COSXNativeBoolEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            ObjC::Send<void>(target, m_Selector, m_Value);
    }

    COSXNativeNSEvent::COSXNativeNSEvent(NativeObject receiver, NativeSelector selector, NativeObject event)
        : COSXNativeEvent(receiver, selector), m_Event(AsEvent(event) != nullptr ? event : nullptr)
    {}

    void COSXNativeNSEvent::CallSuper(NativeClass superclass)
    {
        if (m_Event != nullptr && CanCallSuper(superclass))
            InvokeFrom<void>(superclass, m_Receiver, m_Selector, m_Event);
    }

    void COSXNativeNSEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            ObjC::Send<void>(target, m_Selector, m_Event);
    }

    void COSXNativeDrawEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            InvokeFrom<void>(superclass, m_Receiver, m_Selector, m_Rect);
    }

    void COSXNativeDrawEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            ObjC::Send<void>(target, m_Selector, m_Rect);
    }

    void COSXNativeHitTestEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            m_Result = InvokeFrom<id>(superclass, m_Receiver, m_Selector, m_Point);
    }

    void COSXNativeHitTestEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            m_Result = ObjC::Send<id>(target, m_Selector, m_Point);
    }

    void COSXNativeNotificationEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            InvokeFrom<void>(superclass, m_Receiver, m_Selector, m_Notification);
    }

    void COSXNativeNotificationEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            ObjC::Send<void>(target, m_Selector, m_Notification);
    }

    void COSXNativeShouldCloseEvent::CallSuper(NativeClass superclass)
    {
        if (CanCallSuper(superclass))
            m_Result = InvokeFrom<BOOL>(superclass, m_Receiver, m_Selector, m_Sender) != ObjC::NO;
    }

    void COSXNativeShouldCloseEvent::SendTo(NativeObject target)
    {
        if (CanSendTo(target))
            m_Result = ObjC::Send<BOOL>(target, m_Selector, m_Sender) != ObjC::NO;
    }

    bool IsModifierKeyDownIn(NativeObject object, int key)
    {
        static constexpr unsigned long kMasks[] = {
            AppKit::NSEventModifierFlagOption,
            AppKit::NSEventModifierFlagShift,
            AppKit::NSEventModifierFlagCommand,
            AppKit::NSEventModifierFlagControl,
        };
        const AppKit::NSEvent* event = AsEvent(object);
        if (event == nullptr || key < 0 || key > 3)
            return false;
        return (event->modifierFlags() & kMasks[key]) != 0;
    }

    Core::C2DPoint COSXMouseEvent::GetPosition() const
    {
        const AppKit::NSEvent* event = AsEvent(m_Native.GetNSEvent());
        const auto* view = AppKit::NSObjectCast<AppKit::NSView>(m_Native.GetReceiver());
        if (event == nullptr || view == nullptr)
            return Core::C2DPoint(0, 0);
        const AppKit::NSPoint local = view->convertPointFromView(event->locationInWindow(), nullptr);
        return OSXGUIUtils::FromNativePoint(const_cast<AppKit::NSView*>(view), local);
    }

    bool COSXMouseEvent::IsButtonDown(int button) const
    {
        if (m_Native.GetNSEvent() == nullptr)
            return false;
        switch (button)
        {
        case kLeftButton:
            return m_Left;
        case kRightButton:
            return m_Right;
        case kMiddleButton:
            return m_Middle;
        default:
            return false;
        }
    }

    bool COSXMouseEvent::IsAnyButtonDown() const
    {
        for (int button = 0; button <= 3; ++button)
            if (IsButtonDown(button))
                return true;
        return false;
    }

    int COSXMouseWheelEvent::GetDelta() const
    {
        const AppKit::NSEvent* event = AsEvent(m_Native.GetNSEvent());
        return event != nullptr ? OSXGUIUtils::TruncateToInt(event->deltaY()) : 0;
    }

    int COSXKeyEvent::GetKeyCode() const
    {
        const AppKit::NSEvent* event = AsEvent(m_Native.GetNSEvent());
        if (event == nullptr)
            return kKeyOther;
        const unsigned long flags = event->modifierFlags();
        switch (event->type())
        {
        case AppKit::NSEventTypeKeyDown:
        case AppKit::NSEventTypeKeyUp: {
            const std::u16string units = UnitsOf(event->charactersIgnoringModifiers());
            return units.size() == 1 ? KeyCodeOfUnit(units[0], flags) : kKeyOther;
        }
        case AppKit::NSEventTypeFlagsChanged:
            if ((flags & AppKit::NSEventModifierFlagOption) != 0)
                return kKeyAlt;
            return (flags & AppKit::NSEventModifierFlagShift) != 0 ? kKeyShift : kKeyOther;
        default:
            return kKeyOther;
        }
    }

    signed char COSXKeyEvent::GetCharacter() const
    {
        const AppKit::NSEvent* event = AsEvent(m_Native.GetNSEvent());
        if (event == nullptr)
            return -1;
        const std::u16string units = UnitsOf(event->characters());
        if (units.size() != 1)
            return -1;
        return static_cast<signed char>(static_cast<unsigned char>(units[0] & 0xFF));
    }

    bool COSXKeyEvent::IsKeyDown() const
    {
        const AppKit::NSEvent* event = AsEvent(m_Native.GetNSEvent());
        return event != nullptr && event->type() == AppKit::NSEventTypeKeyDown;
    }

    bool COSXModifierKeyEvent::IsKeyDown() const
    {
        if (m_KeyCode == kKeyAlt)
            return IsModifierKeyDownIn(m_Native.GetNSEvent(), kModifierAlt);
        if (m_KeyCode == kKeyShift)
            return IsModifierKeyDownIn(m_Native.GetNSEvent(), kModifierShift);
        return false;
    }
} // namespace Pellam::GUI::Private
