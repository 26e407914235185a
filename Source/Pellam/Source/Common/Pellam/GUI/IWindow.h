#pragma once

#include "Pellam/GUI/IObject.h"
#include "Pellam/GUI/ISystemObject.h"

namespace Pellam::GUI
{
    class CDefaultButtonManager;
    class IWidget;

    // A window with a native window (an NSWindow or NSPanel). Its position is its top-left corner on screen, its
    // size the size of the whole frame.
    class IWindow : public virtual IObject, public virtual ISystemObject
    {
    public:
        // Nil before the native window is created.
        virtual Platform::ObjC::id GetNativeHandle() const = 0;
        // Raises the window to the screen-saver level and makes it key.
        virtual void BringToTopLevel() = 0;
        // Raised at the end of a native window that the user closed.
        virtual Core::IEventProvider& GetClosedByUserEvent() = 0;
        // Raised on every move and resize.
        virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
        // UTF-8; null sets an empty title.
        virtual void SetTitle(const char* title) = 0;
        // Never null.
        virtual const char* GetTitle() = 0;
        // The widget shown as the window's content.
        virtual IWidget* GetContentWidget() = 0;
        // The window follows the widget's size from then on; an owned widget is deleted with the window or when
        // another replaces it.
        virtual void SetContentWidget(IWidget* widget, bool owned) = 0;
        virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
        // With true, Escape destroys the native window.
        virtual void SetCloseOnEscape(bool close) = 0;
        // A native window whose closing closes this one.
        virtual void SetParentWindowHandle(Platform::ObjC::id parent) = 0;
        // Runs the application's modal loop for the window until StopModal.
        virtual void RunModal() = 0;
        virtual void StopModal() = 0;
        // Starts (later, on the main thread) or ends a modal session of the window.
        virtual void SetModal(bool modal) = 0;
    };
} // namespace Pellam::GUI
