#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/IWindowProc.h"

namespace Pellam::GUI
{
    // The state every native widget keeps whether or not its view exists yet, and the object operations carried
    // out on that view. Before the view exists the setters only keep their values; the native widget applies them
    // when it creates the view. Every native call goes through the view services of the system side. The class
    // derived for the system (the widget base) adds the view's class, drawing, events and drag and drop.
    //
    // A widget created inside a light widget remembers it as its light parent: its position is then relative to
    // the light parent, and its view sits at position plus the light parent's absolute position. Interface thread.
    class CWidgetRoot : public virtual IWidget, public virtual IWindowProc
    {
    public:
        CWidgetRoot() = default;
        // Raises the deleted event while the widget is still whole, then frees the events and the cursor.
        ~CWidgetRoot() override;

        CWidgetRoot(const CWidgetRoot&) = delete;
        CWidgetRoot& operator=(const CWidgetRoot&) = delete;

        // IConstEnable, IEnable.
        bool IsEnabled() const override { return m_Enabled; }
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_EnabledChangedEvent; }
        void SetEnabled(bool enabled) override;

        // IObject.
        Platform::ObjC::id GetOwningNativeWindow() const override;
        void Show(bool show) override;
        bool IsVisible() const override { return m_Visible; }
        bool IsShown() const override;
        Core::IEventProvider& GetVisibilityChangedEvent() override { return m_VisibilityChangedEvent; }
        void SetPosition(const Core::C2DPoint& position) override;
        void Move(const Core::C2DVector& offset) override;
        Core::C2DPoint GetPosition() const override;
        void BringToFront() override;
        bool IsTransparent() const override;
        void SetFocus(bool focus) override;
        bool HasFocus() const override;
        Core::IEventProvider& GetFocusChangedEvent() override { return m_FocusChangedEvent; }
        void SetOpacity(float opacity) override;
        float GetOpacity() const override { return m_Opacity; }
        Core::IEventProvider& GetOpacityChangedEvent() override { return m_OpacityChangedEvent; }
        Core::TIArgEventProvider<const IEvent&>& GetEventProvider() override { return m_NativeEvent; }

        // IWidgetBase.
        void SetAcceptFocus(bool accept) override { m_AcceptFocus = accept; }
        bool AcceptsFocus() const override { return m_AcceptFocus; }
        void SetAutoFocus(bool autoFocus) override { m_AutoFocus = autoFocus; }
        bool IsAutoFocus() const override { return m_AutoFocus; }
        bool IsMouseOver() const override { return m_MouseOver; }
        bool HitTest(const Core::C2DPoint& point) const override;
        Core::TIArgEventProvider<const Core::C2DPoint&>& GetPointEvent() override { return m_PointEvent; }
        Core::IEventProvider& GetMouseOverChangedEvent() override { return m_MouseOverChangedEvent; }
        void SetMouseSensitive(bool sensitive) override { m_MouseSensitive = sensitive; }
        bool IsMouseSensitive() const override { return m_MouseSensitive; }
        void Invalidate() override;
        // Keeps a copy; the caller keeps its own cursor.
        void SetCursor(const ICursor* cursor) override;
        const ICursor* GetCursor() const override { return m_Cursor; }
        Core::C2DPoint GetAbsolutePosition() const override;
        Core::IEventProvider& GetPositionChangedEvent() override { return m_PositionChangedEvent; }

        // IWidget.
        Platform::ObjC::id GetNativeHandle() const override { return m_NativeHandle; }
        IWidget* GetParent() const override;
        void SetParent(IWidget& parent) override;
        void MoveAbove(const IWidget& sibling) override;
        void SendToBack() override;
        void MoveBelow(const IWidget& sibling) override;
        Core::C2DPoint GetScreenPosition() const override;
        Core::IEventProvider& GetNativeWindowChangedEvent() override { return m_NativeWindowChangedEvent; }

        // ISystemObject, I2DSize.
        void DestroySystemObject() override;
        Core::IEventProvider& GetDestroyedEvent() override { return m_DestroyedEvent; }
        bool IsCreated() const override { return m_NativeHandle != nullptr; }
        void SetSize(const Core::C2DSize& size) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChangedEvent; }
        Core::C2DSize GetClientSize() const override { return GetSize(); }
        Core::C2DRectangle GetClientRect() const override;
        void VisitNativeHandle(INativeHandleVisitor& visitor) override;
        Core::IEventProvider& GetCreatedEvent() override { return m_CreatedEvent; }

        // Raised by the destructor, before anything of the widget is torn down.
        virtual Core::IEventProvider& GetDeletedEvent() { return m_DeletedEvent; }

        // The light widget this widget was created in (null: none); not owned.
        void SetLightParent(IWidgetBase* lightParent) { m_LightParent = lightParent; }
        IWidgetBase* GetLightParent() const { return m_LightParent; }

        // The framework widget bound to a native view, null when none.
        static CWidgetRoot* FromNativeHandle(Platform::ObjC::id view);

    protected:
        // The light parent's absolute position, (0, 0) without one.
        Core::C2DPoint GetLightParentOffset() const;

        // Nil until the view is created and again after it is destroyed.
        Platform::ObjC::id m_NativeHandle = nullptr;
        // Owned copy; null for none.
        ICursor* m_Cursor = nullptr;
        Core::CEventProvider m_MouseOverChangedEvent;
        // Kept by the native widget as the pointer crosses it.
        bool m_MouseOver = false;
        Core::CEventProvider m_CreatedEvent;
        Core::CEventProvider m_DestroyedEvent;
        Core::CEventProvider m_DeletedEvent;
        Core::CEventProvider m_SizeChangedEvent;
        Core::CEventProvider m_FocusChangedEvent;
        Core::TArgEventProvider<const Core::C2DPoint&> m_PointEvent;
        // Every native event the widget receives.
        Core::TArgEventProvider<const IEvent&> m_NativeEvent;
        Core::CEventProvider m_OpacityChangedEvent;
        Core::CEventProvider m_EnabledChangedEvent;
        Core::CEventProvider m_VisibilityChangedEvent;
        Core::CEventProvider m_PositionChangedEvent;
        Core::CEventProvider m_NativeWindowChangedEvent;
        bool m_Enabled = true;
        // Read back from the view whenever there is one.
        mutable Core::C2DSize m_Size;
        bool m_Visible = true;
        mutable Core::C2DPoint m_Position;
        float m_Opacity = 1.0f;
        bool m_MouseSensitive = true;
        bool m_AutoFocus = false;
        bool m_AcceptFocus = true;
        IWidgetBase* m_LightParent = nullptr;
    };
} // namespace Pellam::GUI
