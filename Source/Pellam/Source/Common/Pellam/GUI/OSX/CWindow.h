#pragma once

#include "Pellam/GUI/CNativeTargets.h"
#include "Pellam/GUI/ICreatableWindow.h"
#include "Pellam/GUI/OSX/CWindowBase.h"

namespace Pellam::GUI
{
    // The window the framework creates itself: a top-level window, a panel, or a borderless child of a host's
    // window; every dialog and window class of the system derives from it and chooses its system window in
    // CreateNative. Creating again first destroys the system window there is. The window takes keyboard focus even
    // when borderless; keys its keyboard target does not want go on to the owning window (a host's shortcuts keep
    // working), guarded so that a key never bounces between two windows forwarding to each other. Interface thread.
    class CWindow : public CWindowBase, public virtual ICreatableWindow
    {
    public:
        // The style flags of CreateNativeWindowWithFlags (a skin's window attributes).
        enum EStyleFlag : unsigned
        {
            kStyleClose = 0x01,
            kStyleMinimize = 0x02,
            kStyleMaximize = 0x04,
            kStyleBorderless = 0x08,
            kStyleSystemMenu = 0x10,
            kStyleTitleBar = 0x20,
            kStyleFloating = 0x40,
            kStyleResize = 0x80,
        };

        CWindow();
        ~CWindow() override;

        // IChildCreate: above the window holding the parent.
        bool CreateInLightWidget(ILightWidget& parent) override;
        bool CreateInWindow(IWindow& parent) override;
        bool CreateInWidget(IWidget& parent) override;
        // ICreatableWindow.
        bool CreateWithNativeParent(Platform::ObjC::id parent) override;

        // False when the light widget is not hosted.
        virtual bool CreateNativeInLightWidget(ILightWidget& parent);
        // False when the window has no native window.
        virtual bool CreateNativeInWindow(IWindow& parent);
        // False when the widget is in no native window.
        virtual bool CreateNativeInWidget(IWidget& parent);

        // Where creation, destruction and the window's events go: accepts every creation.
        virtual IWidgetEventsTarget& GetEventsTarget() { return m_DefaultEventsTarget; }
        // Where keys go: wants none.
        virtual IKeyboardTarget& GetKeyboardTarget() { return m_DefaultKeyboardTarget; }

        // Centres the native window on its screen; nothing without one.
        void CenterOnScreen();
        // When no screen shows any part of the window's title bar (the top strip of a borderless window), moves the
        // window by the least distance that puts the whole bar on the nearest screen, so that the user can reach
        // it again. True when the window moved.
        bool KeepTitleBarOnScreen();

    protected:
        // Each window class makes its system window here, with one of the creation operations below.
        virtual bool CreateNative(Platform::ObjC::id parent) = 0;

        // A titled, closable window.
        bool CreateNativeWindow(Platform::ObjC::id parent);
        // A titled, closable utility panel without zoom and minimise buttons.
        bool CreateNativePanel(Platform::ObjC::id parent);
        // A titled utility panel that cannot be closed, without zoom and minimise buttons.
        bool CreateNativeFixedPanel(Platform::ObjC::id parent);
        // A window or floating panel from style flags (EStyleFlag).
        bool CreateNativeWindowWithFlags(Platform::ObjC::id parent, unsigned flags);
        // The general creation, under the run-time class derived from superclass with the base name: from the
        // cached position and size, linked, observed, watching the parent, then offered to the events target; the
        // title, opacity and visibility kept so far apply when the target accepts.
        bool CreateNativeWindowOfClass(Platform::ObjC::id parent, Platform::ObjC::Class superclass,
                                       const char* baseName, unsigned long styleMask);

        // The framework's handlers plus the link variable and the null-window marker.
        Platform::ObjC::Class BuildNativeClass(Platform::ObjC::Class superclass, const char* className) override;
        void OnNativeDestroyed(const IEvent& event) override;
        void OnNativeKeyEvent(Private::COSXNativeNSEvent& event) override;
        void OnNativeCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event) override;
        void OnNativeWillClose() override {}

    private:
        CNativeWidgetEventsHandler m_DefaultEventsTarget;
        CNativeKeyboardTarget m_DefaultKeyboardTarget;
        // A key press or release is being sent on to the owning window.
        bool m_ForwardingKeyDown = false;
        bool m_ForwardingKeyUp = false;
    };
} // namespace Pellam::GUI
