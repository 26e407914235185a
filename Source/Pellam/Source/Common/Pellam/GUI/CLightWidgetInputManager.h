#pragma once

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/GUI/IInputManager.h"
#include "Pellam/GUI/IKeyboardTarget.h"
#include "Pellam/GUI/IMouseTarget.h"

#include <utility>

namespace Pellam::GUI
{
    class ILightWidget;
    class IWidget;
    class CLightWidgetHostMouseTarget;

    // The top-most widget of the tree under the point (in W's coordinates) that takes the mouse: shown, enabled,
    // mouse sensitive and hit by the point; children are tried from the top one down, each only where its
    // rectangle holds the point. Null for none.
    ILightWidget* FindMouseTarget(ILightWidget* widget, const Core::C2DPoint& point);
    // The same search for a widget that also accepts the focus.
    ILightWidget* FindFocusTarget(ILightWidget* widget, const Core::C2DPoint& point);
    // Whether a shown widget of the tree is enabled and mouse sensitive.
    bool HasMouseSensitiveWidget(ILightWidget* widget);

    // The focus and capture of the light-widget tree of one native host. What the host does with the drag-and-drop
    // registrations of the tree is its own: it implements RegisterDragSource and RegisterDropType.
    class CLightWidgetInputManager : public virtual IInputManager
    {
    public:
        // host: the native widget of the tree, which takes and gives up the native keyboard focus; not owned.
        explicit CLightWidgetInputManager(IWidget* host) : m_Host(host) {}
        CLightWidgetInputManager(const CLightWidgetInputManager&) = delete;
        CLightWidgetInputManager& operator=(const CLightWidgetInputManager&) = delete;

        // The previous widget loses the focus; the new one gains it once the host has the native focus (when the
        // host takes it now, its native focus change brings OnFocusGained through the host's keyboard target).
        ILightWidget* SetFocusedWidget(ILightWidget* widget) override;
        ILightWidget* GetFocusedWidget() override { return m_Focused; }
        ILightWidget* SetCapturedWidget(ILightWidget* widget) override;
        ILightWidget* GetCapturedWidget() override { return m_Captured; }
        bool IsCapturedWidget(ILightWidget* widget) override { return widget == m_Captured; }
        // Forgets the widget, and any widget below it, as the focused, captured and hovered one, without events.
        void RemoveWidget(ILightWidget* widget) override;

        // The host's mouse target, whose hovered widget RemoveWidget clears; not owned.
        void SetMouseTarget(CLightWidgetHostMouseTarget* target) { m_MouseTarget = target; }

    protected:
        // Forgets the focused widget without telling anyone; returns it.
        ILightWidget* ForgetFocusedWidget() { return std::exchange(m_Focused, nullptr); }
        IWidget* GetHost() const { return m_Host; }
        CLightWidgetHostMouseTarget* GetMouseTarget() const { return m_MouseTarget; }

    private:
        ILightWidget* m_Focused = nullptr;
        ILightWidget* m_Captured = nullptr;
        IWidget* m_Host;
        CLightWidgetHostMouseTarget* m_MouseTarget = nullptr;
    };

    // The host's mouse target: finds the light widget an event is for and hands it the event in the widget's
    // coordinates. A press captures the widget under the mouse until every button is up; releases, moves and drags
    // go to the captured widget wherever the mouse is; a release gives it its click. The wheel goes to the focused
    // widget.
    class CLightWidgetHostMouseTarget : public virtual IMouseTarget
    {
    public:
        // root: the top of the tree; neither is owned. Registers itself with the manager.
        CLightWidgetHostMouseTarget(ILightWidget* root, CLightWidgetInputManager& manager);
        ~CLightWidgetHostMouseTarget() override;
        CLightWidgetHostMouseTarget(const CLightWidgetHostMouseTarget&) = delete;
        CLightWidgetHostMouseTarget& operator=(const CLightWidgetHostMouseTarget&) = delete;

        bool OnLeftButtonDown(const IMouseEvent& event) override;
        bool OnLeftButtonUp(const IMouseEvent& event) override;
        // Clicks come from the releases.
        bool OnLeftClick(const IMouseEvent& event) override;
        bool OnLeftDoubleClick(const IMouseEvent& event) override;
        bool OnRightButtonDown(const IMouseEvent& event) override;
        bool OnRightButtonUp(const IMouseEvent& event) override;
        bool OnRightClick(const IMouseEvent& event) override;
        bool OnRightDoubleClick(const IMouseEvent& event) override;
        bool OnMouseEnter(const IMouseEvent& event) override;
        bool OnMouseMove(const IMouseEvent& event) override;
        bool OnMouseHover(const IMouseEvent& event) override;
        bool OnMouseLeave(const IEvent& event) override;
        // Whether the captured widget handled the drag; false without one (the host may start a native drag).
        bool OnMouseDrag(const IMouseEvent& event) override;
        bool OnMouseWheel(const IMouseWheelEvent& event) override;

        // The widget the mouse is known to be over; null for none.
        ILightWidget* GetHoveredWidget() const { return m_Hovered; }
        void ClearHoveredWidget() { m_Hovered = nullptr; }

    private:
        enum class EButton
        {
            kLeft,
            kRight,
        };

        bool ButtonDown(EButton button, const IMouseEvent& event);
        bool ButtonUp(EButton button, const IMouseEvent& event);

        ILightWidget* m_Root;
        ILightWidget* m_Hovered = nullptr;
        CLightWidgetInputManager& m_Manager;
    };

    // The host's keyboard target: keys and focus gains go to the focused light widget; losing the native focus
    // ends the focus and the capture in the tree.
    class CLightWidgetHostKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CLightWidgetHostKeyboardTarget(CLightWidgetInputManager& manager) : m_Manager(manager) {}

        bool OnKeyDown(const IKeyEvent& event) override;
        bool OnKeyUp(const IKeyEvent& event) override;
        bool OnKeyChar(const IKeyEvent& event) override;
        // False without a focused widget.
        bool WantsKey(const IKeyEvent& event) override;
        bool OnFocusGained(const IEvent& event) override;
        bool OnFocusLost(const IEvent& event) override;

    private:
        IKeyboardTarget* GetFocusedTarget();

        CLightWidgetInputManager& m_Manager;
    };
} // namespace Pellam::GUI
