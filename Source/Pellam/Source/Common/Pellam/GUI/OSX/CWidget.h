#pragma once

#include "Pellam/GUI/CNativeTargets.h"
#include "Pellam/GUI/ICreatableWidget.h"
#include "Pellam/GUI/OSX/CWidgetBase.h"

#include <cstdint>
#include <memory>

namespace Pellam::Graphics
{
    class I2DGraphics;
    class IBitmap;
} // namespace Pellam::Graphics

namespace Pellam::GUI
{
    namespace Private
    {
        // An event that carries one native event: what OnDestroy, OnMouseLeave and the native-window change get.
        class CEvent : public virtual IEvent
        {
        public:
            explicit CEvent(INativeEvent& native) : m_Native(native) {}
            INativeEvent& GetNativeEvent() const override { return m_Native; }

        private:
            INativeEvent& m_Native;
        };
    } // namespace Private

    // The base of every native widget: the framework object owning one system view, made inside a parent widget,
    // light widget or window. It turns the view's mouse, key and tracking messages into calls on its mouse and
    // keyboard targets (by default the native ones, which hand everything back to the system), draws its graphics
    // into the view, lets the mouse through where the graphics is transparent, and answers focus questions. Widget
    // classes implement CreateNative, as a rule with CreateNativeView; model widgets plug in their graphics and
    // targets. Interface thread.
    class CWidget : public CWidgetBase, public virtual ICreatableWidget
    {
    public:
        // The arrow cursor, native targets, no view.
        CWidget();
        ~CWidget() override;

        // IChildCreate.
        bool CreateInLightWidget(ILightWidget& parent) override { return CreateNativeInLightWidget(parent); }
        bool CreateInWindow(IWindow& parent) override { return CreateNativeInWindow(parent); }
        bool CreateInWidget(IWidget& parent) override { return CreateNative(parent); }

        // The view is made in the light widget's host, at the widget's position relative to the light widget;
        // false when the light widget is not hosted.
        virtual bool CreateNativeInLightWidget(ILightWidget& lightWidget);
        // The widget becomes the window's content widget (not owned); its view is made in the window's former
        // content widget, at (0, 0), when there was one, else the answer is false.
        virtual bool CreateNativeInWindow(IWindow& window);
        // Makes the widget's view under the parent.
        virtual bool CreateNative(IWidget& parent) = 0;
        // Whether a point of the view (top-left coordinates) belongs to the widget: not when it is not mouse
        // sensitive; where it is transparent, as its drawer says.
        virtual bool HitTestPoint(const Core::C2DPoint& point) const;
        // The events target's OnCreate.
        virtual bool NotifyCreate(const IWindowCreateEvent& event);
        // Paints the view (drawRect:).
        virtual void OnNativeDraw(Private::COSXNativeDrawEvent& event);
        // Null: the view draws itself natively.
        virtual Graphics::I2DGraphics* GetGraphics() const { return nullptr; }
        virtual IWidgetEventsTarget& GetEventsTarget() { return m_EventsHandler; }
        virtual IMouseTarget& GetMouseTarget() { return m_MouseTarget; }
        virtual IKeyboardTarget& GetKeyboardTarget() { return m_KeyboardTarget; }

        // Makes the view: an instance of the run-time class base name + suffix + "_" + the superclass's name,
        // placed at the widget's cached absolute position and size in the parent view, with the cached visibility,
        // enabled state and opacity; then the creation is announced (size changed, OnCreate, created) and an
        // OnCreate that answers false destroys the view again. A parent that is not a view leaves the widget
        // without one. Answers whether the widget has a view.
        bool CreateNativeView(Platform::ObjC::id parentView, Platform::ObjC::Class superclass, const char* baseName);
        // A plain view of the toolkit under the parent widget's view, or under the view.
        bool CreateNativeView(IWidget& parent);
        bool CreateNativeView(Platform::ObjC::id parentView);

        // The kept bitmap of buffered drawing at the size of the view's backing store; null for an empty size.
        Graphics::IBitmap* GetOffscreenBitmap();
        int GetOffscreenType() const { return m_OffscreenType; }

        // Overrides.
        bool IsTransparent() const override;
        void SetOffscreenType(int type) override;
        void SetSize(const Core::C2DSize& size) override;
        Graphics::I2DDrawer* GetDrawer() override;
        Platform::ObjC::Class BuildNativeClass(Platform::ObjC::Class superclass, const char* name) override;
        void OnNativeMouseEvent(Private::COSXNativeNSEvent& event) override;
        void OnNativeTrackingEvent(Private::COSXNativeNSEvent& event) override;
        void OnNativeDestroyed(INativeEvent& event) override;
        void OnNativeFrameChanged() override;
        void OnNativeHitTest(Private::COSXNativeHitTestEvent& event) override;
        void OnNativeAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
        void OnNativeBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
        void OnNativeResignFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
        void OnNativeEnable(Private::COSXNativeBoolEvent& event) override;
        void OnNativeWindowChanged(INativeEvent& event) override;
        void ResetMouseState() override;

    private:
        friend struct CWidgetMethods;

        // Both targets are the widget's own native ones.
        bool HasDefaultTargets();
        void HandleFlagsChanged(Private::COSXNativeNSEvent& event, std::uint32_t flags);

        CNativeWidgetEventsHandler m_EventsHandler{*this};
        CNativeMouseTarget m_MouseTarget{*this};
        CNativeKeyboardTarget m_KeyboardTarget{*this};
        bool m_RightButtonDown = false;
        bool m_LeftButtonDown = false;
        // Never set here; cleared with the others.
        bool m_MiddleButtonDown = false;
        // The modifierFlags of the last flagsChanged: message.
        std::uint32_t m_ModifierFlags = 0;
        std::unique_ptr<Graphics::IBitmap> m_OffscreenBitmap;
        // 0 none, 1 anti-flicker, 2 buffered.
        int m_OffscreenType = 1;
    };
} // namespace Pellam::GUI
