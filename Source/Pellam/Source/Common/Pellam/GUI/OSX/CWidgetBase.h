#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/OSX/COSXDragDropHelper.h"
#include "Pellam/GUI/OSX/COSXNativeEvent.h"
#include "Pellam/GUI/OSX/CWidgetRecursiveDrawer.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"

#include <memory>

namespace Pellam::GUI
{
    // The portable widget bound to one system view. The widget builds the view's class at run time with its own
    // message handlers, links view and widget both ways (the view's link variable, or for an adopted foreign view
    // the registry of adopted views), follows the view's frame and the pointer over it, keeps its cached size,
    // position, visibility, enabled state, focus and window in step with the view, forwards dragging messages,
    // and redraws, also later through its thread invoker. Every handler wraps its message in a native event
    // record, hands it to one of the OnNative operations below, which derived classes override, then tells the
    // listeners of the widget's event provider.
    //
    // The view and the widget may go in either order: the view's deallocation (OnNativeDealloc) and the widget's
    // DestroySystemObject or destruction each clear the link, so that later messages find no widget and take the
    // fallbacks of the handlers (nil, NO, YES or the inherited implementation). A widget may be destroyed by a
    // handler or listener of one of its own messages: the message then stops there. Interface thread.
    class CWidgetBase : public CWidgetRoot
    {
    public:
        CWidgetBase();
        ~CWidgetBase() override;

        // The framework widget bound to the view (link variable, else the adopted views); null for none.
        static CWidgetBase* FromNativeHandle(Platform::ObjC::id view);
        // Sets or clears (null) the view's link variable; nothing for nil or a view without the variable.
        static void SetNativeWidget(Platform::ObjC::id view, CWidgetBase* widget);

        // IObject, IWidgetBase, IWidget, ISystemObject, IWindowProc.
        bool HasFocus() const override { return m_HasFocus; }
        // Clamped to 0..1 and given to the view's alpha as well; NaN changes nothing.
        void SetOpacity(float opacity) override;
        bool AddDragSource(IDragDropSource* source) override;
        bool RemoveDragSource(IDragDropSource* source) override;
        bool AddDropTarget(IDragDropTarget* target) override;
        bool RemoveDropTarget(IDragDropTarget* target) override;
        // Mark the view for redraw; with asynchronous redraw on, one redraw is also posted to the widget's thread
        // (at most one at a time). Nothing without a view.
        void InvalidateRect(const Core::C2DRectangle& rectangle) override;
        void Invalidate() override;
        Containers::IIterator<IWidget>* CreateChildrenIterator(int mode) override;
        // What the view answers; the stored flag before it exists.
        bool CanBecomeKeyView() const override;
        void SetCanBecomeKeyView(bool can) override { m_CanBecomeKeyView = can; }
        void SetAsyncRedraw(bool async) override { m_AsyncRedraw = async; }
        Graphics::I2DDrawer& GetRecursiveDrawer() override { return m_RecursiveDrawer; }
        // Removes the view from its superview; the widget stays and may create a view again.
        void DestroySystemObject() override;
        System::ITimerProvider& GetTimerProvider() override { return m_TimerProvider; }
        System::IThreadInvoker& GetThreadInvoker() override { return m_ThreadInvoker; }
        // Null: the view draws itself.
        Graphics::I2DDrawer* GetDrawer() override { return nullptr; }
        void DefaultWindowProc(INativeEvent& event) override { CallNativeDefault(event); }

        // The class of the view: base name + the module's suffix + "_" + the superclass's name, built once
        // (BuildNativeClass) and registered. Remembers the superclass as the native superclass. Nil when the
        // class cannot be made.
        Platform::ObjC::Class GetNativeClass(Platform::ObjC::Class superclass, const char* baseName);
        Platform::ObjC::Class GetNativeSuperclass() const { return m_NativeSuperclass; }
        // The widget's timers and invoker work on the calling thread's run loop from now on.
        void BindToCurrentThread();
        bool IsInWidgetThread();
        // The entry of the mouse, key, flags and wheel messages.
        void HandleNativeEvent(Private::COSXNativeNSEvent& event);
        // The processing of a change of the view's frame.
        void OnFrameChanged();
        // The pointer's messages to the widget's tracking area.
        void OnTrackingMessage(Private::COSXNativeNSEvent& event);

        // What derived classes override.

        // A new class pair named name under superclass with the widget's message handlers; derived classes call
        // it first and add their own. Not registered; nil when it cannot be allocated.
        virtual Platform::ObjC::Class BuildNativeClass(Platform::ObjC::Class superclass, const char* name);
        // Frame notifications, the tracking area and the drag-and-drop support's view; nothing without a view.
        virtual void StartNativeObservation();
        virtual void StopNativeObservation();
        // The view is being deallocated: the widget tells everyone, lets the inherited dealloc run and is left
        // without a view.
        virtual void OnNativeDealloc(Private::COSXNativeEvent& event);
        // Hands the message to the native superclass's implementation, when there are a view and a superclass.
        virtual void CallNativeDefault(INativeEvent& event);
        virtual void OnNativeMouseEvent(Private::COSXNativeNSEvent& event);
        virtual void OnNativeTrackingEvent(Private::COSXNativeNSEvent&) {}
        // The view is gone or going: pending work is dropped, the timers leave the run loop.
        virtual void OnNativeDestroyed(INativeEvent& event);
        virtual void OnNativeFrameChanged() {}
        virtual void OnNativeHitTest(Private::COSXNativeHitTestEvent& event) { CallNativeDefault(event); }
        virtual void OnNativeAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event)
        {
            CallNativeDefault(event);
        }
        virtual void OnNativeBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event)
        {
            CallNativeDefault(event);
        }
        virtual void OnNativeResignFirstResponder(Private::COSXNativeBoolReturnEvent& event)
        {
            CallNativeDefault(event);
        }
        virtual void OnNativeEnable(Private::COSXNativeBoolEvent&) {}
        virtual void OnNativeWindowChanged(INativeEvent&) {}
        virtual void ResetMouseState() {}

        // Shared with the watches and the dealloc handler, which may outlive the widget.
        struct CLife
        {
            bool m_Alive = true;
            // Set once the view's inherited dealloc has been called for the deallocation under way.
            bool m_DeallocHandedOn = false;
        };
        const std::shared_ptr<CLife>& GetLife() const { return m_Life; }

        // Whether the widget is still alive and bound to the view it had when the watch began: a handler that
        // calls out to targets and listeners checks it before touching the widget again.
        class CWatch
        {
        public:
            explicit CWatch(const CWidgetBase& widget)
                : m_Life(widget.m_Life), m_Widget(&widget), m_View(widget.m_NativeHandle)
            {}
            // The widget still exists.
            bool IsAlive() const { return m_Life->m_Alive; }
            // The widget still exists and still holds the view.
            bool IsBound() const { return IsAlive() && m_Widget->m_NativeHandle == m_View && m_View != nullptr; }

        private:
            std::shared_ptr<const CLife> m_Life;
            const CWidgetBase* m_Widget;
            Platform::ObjC::id m_View;
        };

    protected:
        // Tells the listeners of the event provider about the event.
        void NotifyNativeEvent(const IEvent& event);
        // Leaves the widget without a view: the view, the light parent and the native superclass forgotten.
        void ForgetView();
        // Takes the view's current size and position as those the frame-change processing last saw.
        void CacheFrame();
        // Raises the mouse-over-changed event when the flag changes.
        void SetMouseOver(bool over);

        Private::COSXDragDropHelper& GetDragDropHelper() { return m_DragDrop; }
        // The window of the view as last seen.
        Platform::ObjC::id m_OwningWindow = nullptr;

    private:
        friend struct CWidgetBaseMethods;

        // Clears the redraw-pending flag and lets the view's window redraw what is marked.
        void Redraw();
        void PostRedraw();

        std::shared_ptr<CLife> m_Life = std::make_shared<CLife>();
        Platform::ObjC::Class m_NativeSuperclass = nullptr;
        COSXTimerProvider m_TimerProvider;
        COSXThreadInvoker m_ThreadInvoker;
        // Owned; on the view while observation runs.
        Platform::ObjC::id m_TrackingArea = nullptr;
        // Owned; the tracking area's owner, pointing back at the widget.
        Platform::ObjC::id m_AreaTracker = nullptr;
        bool m_HasFocus = false;
        bool m_Observing = false;
        Private::COSXDragDropHelper m_DragDrop;
        // The frame as the last frame-change processing saw it.
        Core::C2DSize m_FrameSize;
        Core::C2DPoint m_FramePosition;
        bool m_CanBecomeKeyView = false;
        bool m_ShouldNotMoveWhileResize = false;
        bool m_RedrawPending = false;
        bool m_AsyncRedraw = false;
        Core::TCommand<CWidgetBase> m_RedrawCommand{this, &CWidgetBase::Redraw};
        CWidgetRecursiveDrawer m_RecursiveDrawer{this};
    };
} // namespace Pellam::GUI
