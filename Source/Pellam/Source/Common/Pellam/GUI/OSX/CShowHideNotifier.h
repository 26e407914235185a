#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    // Follows whether a native window is shown: a tracker object hears the window's update notification, which
    // comes after every event the window processes, and the notifier raises its event when the shown state read
    // then differs from the one seen before. The window's closing stops it without an event. Used by editors of
    // hosted plug-ins, whose own windows must show and hide with the framework window holding them. Interface
    // thread.
    class CShowHideNotifier
    {
    public:
        CShowHideNotifier();
        CShowHideNotifier(const CShowHideNotifier&) = delete;
        CShowHideNotifier& operator=(const CShowHideNotifier&) = delete;
        ~CShowHideNotifier();

        // Stops observing the previous window and observes this one (nil: none); the shown state starts as the
        // window's (the framework window's when it has one). Nothing is observed when no tracker can be made.
        void Attach(Platform::ObjC::id window);
        // Stops observing; the shown state becomes false.
        void Stop();
        // Reads the window's shown state; a change is stored and raises the event.
        void Update();
        Core::IEventProvider& GetShowHideEvent() { return m_ShowHideEvent; }

    private:
        // Receives the two notifications; owned, released when the notifier stops.
        Platform::ObjC::id m_Tracker = nullptr;
        Platform::ObjC::id m_Window = nullptr;
        Core::CEventProvider m_ShowHideEvent;
        bool m_Shown = false;
    };
} // namespace Pellam::GUI
