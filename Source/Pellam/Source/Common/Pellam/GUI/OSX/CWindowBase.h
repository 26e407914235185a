#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <memory>

namespace Pellam::GUI::Private
{
    class COSXNativeEvent;
    class COSXNativeNSEvent;
    class COSXNativeBoolReturnEvent;
} // namespace Pellam::GUI::Private

namespace Pellam::GUI
{
    // A framework window bound to one system window (an NSWindow or NSPanel): the window's run-time class carries
    // the framework's message handlers, the system window and the framework window are linked, the window's resize,
    // move and close notifications are observed, and key messages, close requests, focus changes and the end of the
    // system window become framework events. It runs modal sessions, links the window to a parent window and owns
    // the window's timers and thread invoker.
    //
    // The framework window lives before and after its system window. A system window ends when it closes (it is
    // released when closed): the will-close notification unlinks it, and its later dealloc goes to the system
    // alone. A user's close request ends it (the closed-by-user event is raised at its end) or, with hide-on-close,
    // only hides it. Deleting the framework window closes the system window without raising the destroyed event.
    //
    // Interface thread: everything runs on the thread that created the system window; other threads go through
    // the thread invoker.
    class CWindowBase : public CWindowRoot
    {
    public:
        CWindowBase();
        ~CWindowBase() override;

        // ISystemObject.
        System::ITimerProvider& GetTimerProvider() override { return m_TimerProvider; }
        System::IThreadInvoker& GetThreadInvoker() override { return m_ThreadInvoker; }
        // Closes the system window and keeps the framework window, which may make another.
        void DestroySystemObject() override;

        // IWindow.
        // The widget of the system window's content view; null without a system window.
        IWidget* GetContentWidget() override;
        // Null is refused. The window takes the widget's size and follows it from then on.
        void SetContentWidget(IWidget* widget, bool owned) override;
        // A parent whose closing closes this window.
        void SetParentWindowHandle(Platform::ObjC::id parent) override;
        // Blocks in the application's modal session of the window until StopModal.
        void RunModal() override;
        // Ends the session RunModal runs; nothing otherwise.
        void StopModal() override;
        // true starts a modal session of the window later, from the main run loop; false ends it, or cancels it
        // when it has not started yet. A session starts only while the window is still linked and modal.
        void SetModal(bool modal) override;

        // IWindowProc: the system window's own class handles the message.
        void DefaultWindowProc(INativeEvent& event) override;

        // Binds the thread invoker and the timers to the calling thread and its run loop.
        virtual void AttachToCurrentThread();
        // childOrdered true: the window becomes a system child window above the parent and moves with it. false:
        // the window watches the parent and is destroyed when the parent closes. Either way it rises to the
        // parent's level when it is below it. Nil or a parent that is not a window only unlinks.
        virtual void SetParentWindow(Platform::ObjC::id parent, bool childOrdered);
        // The watched parent, else the system parent window; nil for none.
        virtual Platform::ObjC::id GetParentWindow() const;

        // The framework window of this kind linked to a system window; null for none.
        static CWindowBase* FromNativeWindow(Platform::ObjC::id window);

    protected:
        // The run-time class of the window under the given name, derived from superclass: every handler of the
        // framework. Derived classes call it first and add their instance variables.
        virtual Platform::ObjC::Class BuildNativeClass(Platform::ObjC::Class superclass, const char* className);
        // Observes the window's resize, move and will-close notifications.
        virtual void StartNativeObservation();
        // Stops that, stops following the content widget and leaves the parent.
        virtual void StopNativeObservation();
        // The end of the system window, from its dealloc or from its will-close notification (an empty event).
        virtual void OnNativeDealloc(Private::COSXNativeEvent& event);
        virtual void OnNativeKeyMessage(Private::COSXNativeNSEvent& event);
        // Drops the invoker's pending commands and takes the timers off their run loop.
        virtual void OnNativeDestroyed(const IEvent& event);
        virtual void OnNativeKeyEvent(Private::COSXNativeNSEvent& event);
        virtual void OnNativeResized() {}
        virtual void OnNativeMoved() {}
        virtual void OnNativeAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event);
        virtual void OnNativeCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event);
        virtual void OnNativeWillClose() {}

        // Remembers superclass as the native superclass and answers the run-time class named after the base name
        // (made unique to this module) and the superclass, building and registering it the first time.
        Platform::ObjC::Class GetNativeClass(Platform::ObjC::Class superclass, const char* baseName);

        // Whether the object still lives after something that may have deleted it: take the token before, ask
        // after.
        using CLifetimeToken = std::weak_ptr<const bool>;
        CLifetimeToken GetLifetimeToken() const { return m_Alive; }
        static bool IsAlive(const CLifetimeToken& token) { return !token.expired(); }
        // Inside the end of the system window (OnNativeDealloc).
        bool IsNativeEnding() const { return m_NativeEnding; }

        // The system class the window's run-time class derives from; null without a system window.
        Platform::ObjC::Class m_NativeSuperclass = nullptr;
        COSXTimerProvider m_TimerProvider;
        COSXThreadInvoker m_ThreadInvoker;
        // The content-size command listens to the content widget's size.
        bool m_ContentSizeListener = false;
        // A parent (not a system parent window) whose closing destroys this window; not retained.
        Platform::ObjC::id m_ObservedParent = nullptr;
        // RunModal is inside its session.
        bool m_RunningModal = false;
        // As SetModal last set it.
        bool m_Modal = false;

    private:
        friend struct CWindowBaseMethods;

        // A content widget deleted while the window keeps it (a dialog's member widget dies before the window
        // root) is forgotten as it goes.
        void FollowContentWidgetLife(bool follow);
        void ForgetContentWidget();

        Core::TCommand<CWindowBase> m_ContentDeletedCommand;

        // The session SetModal(true) posted: waiting to start, or running.
        bool m_ModalPosted = false;
        bool m_PostedModalRunning = false;
        // While the system window ends (OnNativeDealloc), the destructor leaves it alone.
        bool m_NativeEnding = false;
        std::shared_ptr<const bool> m_Alive = std::make_shared<const bool>(true);
    };
} // namespace Pellam::GUI
