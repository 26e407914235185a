#pragma once

#include "Pellam/GUI/IKeyboardTarget.h"
#include "Pellam/GUI/IMouseTarget.h"
#include "Pellam/GUI/IWidgetEventsTarget.h"
#include "Pellam/GUI/IWindowProc.h"

// The targets a widget or window uses while nobody replaced them: they hand what they receive back to the
// system's own handling (IWindowProc::DefaultWindowProc of the object they serve, which they do not own).
namespace Pellam::GUI
{
    // Presses, releases, double clicks, hovering, drags and the wheel go to the system; a right click, entering,
    // moving and leaving do nothing. Every operation answers false.
    class CNativeMouseTarget : public virtual IMouseTarget
    {
    public:
        explicit CNativeMouseTarget(IWindowProc& windowProc) : m_WindowProc(windowProc) {}

        bool OnLeftButtonDown(const IMouseEvent& event) override { return Default(event); }
        bool OnLeftButtonUp(const IMouseEvent& event) override { return Default(event); }
        bool OnLeftClick(const IMouseEvent& event) override { return Default(event); }
        bool OnLeftDoubleClick(const IMouseEvent& event) override { return Default(event); }
        bool OnRightButtonDown(const IMouseEvent& event) override { return Default(event); }
        bool OnRightButtonUp(const IMouseEvent& event) override { return Default(event); }
        bool OnRightClick(const IMouseEvent&) override { return false; }
        bool OnRightDoubleClick(const IMouseEvent& event) override { return Default(event); }
        bool OnMouseEnter(const IMouseEvent&) override { return false; }
        bool OnMouseMove(const IMouseEvent&) override { return false; }
        bool OnMouseHover(const IMouseEvent& event) override { return Default(event); }
        bool OnMouseLeave(const IEvent&) override { return false; }
        bool OnMouseDrag(const IMouseEvent& event) override { return Default(event); }
        bool OnMouseWheel(const IMouseWheelEvent& event) override { return Default(event); }

    private:
        bool Default(const IEvent& event);

        IWindowProc& m_WindowProc;
    };

    // Wants no key; whatever reaches it goes to the system. Every operation answers false.
    class CNativeKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CNativeKeyboardTarget(IWindowProc& windowProc) : m_WindowProc(windowProc) {}

        bool OnKeyDown(const IKeyEvent& event) override { return Default(event); }
        bool OnKeyUp(const IKeyEvent& event) override { return Default(event); }
        bool OnKeyChar(const IKeyEvent& event) override { return Default(event); }
        bool WantsKey(const IKeyEvent&) override { return false; }
        bool OnFocusGained(const IEvent& event) override { return Default(event); }
        bool OnFocusLost(const IEvent& event) override { return Default(event); }

    private:
        bool Default(const IEvent& event);

        IWindowProc& m_WindowProc;
    };

    // Accepts every creation and ignores the other notifications.
    class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget
    {
    public:
        explicit CNativeWidgetEventsHandler(IWindowProc& windowProc) : m_WindowProc(windowProc) {}

        void OnSize(const ISizeEvent&) override {}
        void OnMove(const IPositionEvent&) override {}
        void OnEnable(const IEnableEvent&) override {}
        void OnShow(const IEvent&) override {}
        bool OnCreate(const IWindowCreateEvent&) override { return true; }
        void OnDestroy(const IEvent&) override {}
        void OnNativeWindowChanged(const IEvent&) override {}

        // Hands the event's system message to the system's handling.
        void CallDefault(const IEvent& event);

    private:
        IWindowProc& m_WindowProc;
    };
} // namespace Pellam::GUI
