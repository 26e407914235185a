#include "Platform/AppKit/NSApplication.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/NSAlert.h"
#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/PresenterPrivate.h"
#include "Platform/AppKit/ScriptedLoop.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"
#include "Platform/RunLoop/VirtualTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>

namespace Pellam::Platform::AppKit
{
    NSApplication* NSApp = nullptr;
    double NSAppKitVersionNumber = 1389.0;

    namespace
    {
        // Presses within this time and distance of the one before count as one more click.
        constexpr double kDoubleClickSeconds = 0.5;
        constexpr CGFloat kDoubleClickDistance = 4;

        // One modal session: of a window (runModalForWindow:) or of an alert (no window).
        struct CModalSession
        {
            const char* m_Name;
            NSWindow* m_Window;
            // An alert's session answers "button N" itself; 0 for a window's session.
            long m_AlertButtons;
            bool m_Ended = false;
            long m_Code = NSModalResponseAbort;
        };

        struct CEventState
        {
            std::deque<NSEvent*> m_Queue;
            bool m_DispatchScheduled = false;
            // The last press, for click counts.
            long m_LastPressButton = -1;
            double m_LastPressTime = 0;
            NSPoint m_LastPressPoint{};
            long m_LastClickCount = 0;
            // The window that took the press gets the drags and the release; the window whose tracking areas
            // last saw the pointer.
            long m_GrabWindowNumber = 0;
            long m_TrackingWindowNumber = 0;
            std::vector<CModalSession*> m_Sessions;
            std::deque<std::string> m_Answers;
            std::vector<Testing::CAlertRecord> m_Alerts;
            std::uint64_t m_Beeps = 0;
            // The driver's buttons held, as a mask of button numbers.
            unsigned m_ButtonsDown = 0;
            long m_LastButton = 0;
        };

        CEventState& Events()
        {
            static CEventState state;
            return state;
        }

        double NowSeconds()
        {
            return static_cast<double>(RunLoop::GetCurrentTimeNs()) / 1e9;
        }

        bool IsMouseType(NSEventType type)
        {
            switch (type)
            {
            case NSEventTypeKeyDown:
            case NSEventTypeKeyUp:
            case NSEventTypeFlagsChanged:
                return false;
            default:
                return true;
            }
        }

        bool IsPress(NSEventType type)
        {
            return type == NSEventTypeLeftMouseDown || type == NSEventTypeRightMouseDown ||
                   type == NSEventTypeOtherMouseDown;
        }

        bool IsRelease(NSEventType type)
        {
            return type == NSEventTypeLeftMouseUp || type == NSEventTypeRightMouseUp || type == NSEventTypeOtherMouseUp;
        }

        bool IsDrag(NSEventType type)
        {
            return type == NSEventTypeLeftMouseDragged || type == NSEventTypeRightMouseDragged ||
                   type == NSEventTypeOtherMouseDragged;
        }

        // Whether events of the window may reach it while the innermost session runs.
        bool IsAllowedInSession(const NSWindow* window)
        {
            const std::vector<CModalSession*>& sessions = Events().m_Sessions;
            if (sessions.empty())
                return true;
            const NSWindow* modal = sessions.back()->m_Window;
            for (const NSWindow* current = window; current != nullptr; current = Detail::StateOf(current).m_Parent)
                if (current == modal)
                    return true;
            return false;
        }

        class CDispatchCall final : public RunLoop::ICall
        {
        public:
            void Perform() override
            {
                Events().m_DispatchScheduled = false;
                while (Detail::DispatchNextEvent())
                {}
            }
            ~CDispatchCall() override { Events().m_DispatchScheduled = false; }
        };

        void ScheduleDispatch()
        {
            CEventState& state = Events();
            if (state.m_DispatchScheduled || state.m_Queue.empty())
                return;
            std::unique_ptr<RunLoop::ICall> call = std::make_unique<CDispatchCall>();
            state.m_DispatchScheduled = true;
            if (!RunLoop::GetMainRunLoop().Perform(call, RunLoop::kCommonModes))
                state.m_DispatchScheduled = false;
        }

        void EndSession(CModalSession* session, long code)
        {
            if (session->m_Ended)
                return;
            session->m_Ended = true;
            session->m_Code = code;
        }

        // The buttons of a window's content, depth first: views that answer performClick:.
        void CollectClickables(NSView* view, std::vector<NSView*>& found)
        {
            if (view == nullptr || view->isHidden() != ObjC::NO)
                return;
            if (view->respondsToSelector(PELLAM_SEL("performClick:")) != ObjC::NO)
                found.push_back(view);
            for (NSView* subview : Detail::StateOf(view).m_Subviews)
                CollectClickables(subview, found);
        }

        // Applies the next scripted answer to the session; false when there is none.
        bool ApplyAnswer(CModalSession& session)
        {
            CEventState& state = Events();
            if (state.m_Answers.empty())
                return false;
            const std::string answer = state.m_Answers.front();
            state.m_Answers.pop_front();
            const auto fail = [&](const std::string& why) {
                Detail::ReportFault(std::string("modal session '") + session.m_Name + "': answer \"" + answer + "\" " +
                                    why);
                EndSession(&session, NSModalResponseAbort);
            };
            if (answer.rfind("button ", 0) == 0)
            {
                const long number = std::strtol(answer.c_str() + 7, nullptr, 10);
                if (session.m_AlertButtons > 0)
                {
                    const long count = session.m_AlertButtons;
                    if (number < 1 || number > count)
                        return fail("names no button of the alert"), true;
                    EndSession(&session, NSAlertFirstButtonReturn + number - 1);
                    return true;
                }
                if (session.m_Window == nullptr)
                    return fail("names a button of a window that went"), true;
                std::vector<NSView*> buttons;
                CollectClickables(Detail::StateOf(session.m_Window).m_ContentView, buttons);
                if (number < 1 || number > static_cast<long>(buttons.size()))
                    return fail("names no button of the window"), true;
                NSView* button = buttons[static_cast<std::size_t>(number - 1)];
                const Detail::CRetainScope hold(button);
                ObjC::Send<void>(button, PELLAM_SEL("performClick:"), static_cast<id>(nullptr));
                return true;
            }
            if (answer.rfind("wait ", 0) == 0)
            {
                const long ms = std::strtol(answer.c_str() + 5, nullptr, 10);
                if (ms < 0 || !RunLoop::AdvanceVirtualTime(ms))
                    return fail("needs a virtual clock and a time"), true;
                RunLoop::GetMainRunLoop().RunUntilIdle(RunLoop::kModalPanelMode);
                return true;
            }
            if (answer == "stop")
                EndSession(&session, NSModalResponseStop);
            else if (answer == "abort")
                EndSession(&session, NSModalResponseAbort);
            else
                fail("is not understood");
            return true;
        }

        long RunSession(CModalSession& session)
        {
            CEventState& state = Events();
            state.m_Sessions.push_back(&session);
            RunLoop::CRunLoop& loop = RunLoop::GetMainRunLoop();
            while (!session.m_Ended)
            {
                const ObjC::CAutoreleaseScope pool;
                loop.RunUntilIdle(RunLoop::kModalPanelMode);
                if (session.m_Ended)
                    break;
                if (Detail::DispatchNextEvent())
                    continue;
                if (ApplyAnswer(session))
                    continue;
                // On a display the user answers.
                if (Detail::WaitForDisplayInput(RunLoop::kModalPanelMode))
                    continue;
                Detail::ReportFault(std::string("modal session '") + session.m_Name +
                                    "' has neither a queued event nor a scripted answer");
                EndSession(&session, NSModalResponseAbort);
            }
            state.m_Sessions.erase(std::remove(state.m_Sessions.begin(), state.m_Sessions.end(), &session),
                                   state.m_Sessions.end());
            return session.m_Code;
        }

        void SendToTarget(id target, const char* selector, NSEvent* event)
        {
            if (target != nullptr)
                ObjC::Send<void>(target, ObjC::sel_registerName(selector), event);
        }

        const char* PressSelector(NSEventType type)
        {
            switch (type)
            {
            case NSEventTypeRightMouseDown:
                return "rightMouseDown:";
            case NSEventTypeOtherMouseDown:
                return "otherMouseDown:";
            case NSEventTypeRightMouseUp:
                return "rightMouseUp:";
            case NSEventTypeOtherMouseUp:
                return "otherMouseUp:";
            case NSEventTypeLeftMouseUp:
                return "mouseUp:";
            case NSEventTypeLeftMouseDragged:
                return "mouseDragged:";
            case NSEventTypeRightMouseDragged:
                return "rightMouseDragged:";
            case NSEventTypeOtherMouseDragged:
                return "otherMouseDragged:";
            default:
                return "mouseDown:";
            }
        }

        void ApplyGesture(NSWindow* window, NSEvent* event)
        {
            Detail::CWindowState& state = Detail::StateOf(window);
            const NSPoint mouse = NSEvent::mouseLocation();
            const CGFloat dx = mouse.x - state.m_GestureStart.x;
            const CGFloat dy = mouse.y - state.m_GestureStart.y;
            const NSRect start = state.m_GestureFrame;
            if (state.m_Gesture == Detail::EFrameGesture::kMove)
                window->setFrameOrigin(NSPoint{start.origin.x + dx, start.origin.y + dy});
            else if (state.m_Gesture == Detail::EFrameGesture::kResize)
            {
                const CGFloat width = std::max<CGFloat>(start.size.width + dx, 1);
                const CGFloat height =
                    std::max<CGFloat>(start.size.height - dy, Detail::TitleBarHeight(state.m_StyleMask) + 1);
                window->setFrame(NSMakeRect(start.origin.x, start.origin.y + start.size.height - height, width, height),
                                 ObjC::YES);
            }
            (void)event;
        }

        void HandlePress(NSWindow* window, NSEvent* event)
        {
            Detail::CWindowState& state = Detail::StateOf(window);
            const NSEventType type = event->type();
            const NSPoint point = event->locationInWindow();
            const bool left = type == NSEventTypeLeftMouseDown;
            const NSRect content =
                NSWindow::contentRectForFrameRect(NSRect{NSPoint{}, state.m_Frame.size}, state.m_StyleMask);
            const bool wasKey = window->isKeyWindow() != ObjC::NO;
            if (left && !Detail::PointInRect(point, content))
            {
                window->makeKeyAndOrderFront(nullptr);
                state.m_Gesture = Detail::PointInRect(point, Detail::GetCloseBoxRect(window))
                                      ? Detail::EFrameGesture::kCloseBox
                                      : Detail::EFrameGesture::kMove;
                state.m_GestureStart = NSEvent::mouseLocation();
                state.m_GestureFrame = state.m_Frame;
                return;
            }
            if (left && Detail::PointInRect(point, Detail::GetResizeGripRect(window)))
            {
                state.m_Gesture = Detail::EFrameGesture::kResize;
                state.m_GestureStart = NSEvent::mouseLocation();
                state.m_GestureFrame = state.m_Frame;
                return;
            }
            NSView* hit = state.m_ContentView != nullptr ? state.m_ContentView->hitTest(point) : nullptr;
            const Detail::CRetainScope holdHit(hit);
            if (!wasKey && window->canBecomeKeyWindow() != ObjC::NO)
            {
                window->makeKeyAndOrderFront(nullptr);
                // A press that only made the window key reaches the view only when the view asks for it.
                if (hit != nullptr && hit->acceptsFirstMouse(event) == ObjC::NO)
                    return;
            }
            if (left && hit != nullptr && hit->acceptsFirstResponder() != ObjC::NO)
                window->makeFirstResponder(hit);
            // The view may have left the window meanwhile.
            if (hit != nullptr && hit->window() != window)
                return;
            NSRetain(hit);
            NSRelease(std::exchange(state.m_PressedView, hit));
            SendToTarget(hit != nullptr ? static_cast<id>(hit) : static_cast<id>(window), PressSelector(type), event);
        }

        void HandleDragOrRelease(NSWindow* window, NSEvent* event)
        {
            Detail::CWindowState& state = Detail::StateOf(window);
            const NSEventType type = event->type();
            if (state.m_Gesture != Detail::EFrameGesture::kNone)
            {
                if (state.m_Gesture == Detail::EFrameGesture::kCloseBox)
                {
                    if (IsRelease(type))
                    {
                        state.m_Gesture = Detail::EFrameGesture::kNone;
                        if (Detail::PointInRect(event->locationInWindow(), Detail::GetCloseBoxRect(window)))
                            window->performClose(nullptr);
                    }
                    return;
                }
                ApplyGesture(window, event);
                if (IsRelease(type))
                    state.m_Gesture = Detail::EFrameGesture::kNone;
                return;
            }
            NSView* pressed = state.m_PressedView;
            const Detail::CRetainScope hold(pressed);
            if (IsRelease(type))
                NSRelease(std::exchange(state.m_PressedView, nullptr));
            if (pressed != nullptr)
                SendToTarget(pressed, PressSelector(type), event);
            if (IsDrag(type))
                Detail::UpdateTrackingAreas(window, event);
        }

        void HandleKey(NSWindow* window, NSEvent* event)
        {
            const NSEventType type = event->type();
            const Detail::CWindowState& state = Detail::StateOf(window);
            if (type == NSEventTypeKeyDown && (event->modifierFlags() & NSEventModifierFlagCommand) != 0 &&
                state.m_ContentView != nullptr && state.m_ContentView->performKeyEquivalent(event) != ObjC::NO)
                return;
            NSResponder* responder = window->firstResponder();
            const Detail::CRetainScope hold(responder);
            const char* selector = type == NSEventTypeKeyDown ? "keyDown:"
                                   : type == NSEventTypeKeyUp ? "keyUp:"
                                                              : "flagsChanged:";
            SendToTarget(responder, selector, event);
        }

        void Beep()
        {
            ++Events().m_Beeps;
        }
    } // namespace

    // Application.

    struct CApplicationAccess
    {
        static void SendEvent(id, SEL, id object)
        {
            NSEvent* event = NSObjectCast<NSEvent>(object);
            if (event == nullptr)
                return;
            CEventState& state = Events();
            const NSEventType type = event->type();
            NSWindow* window = nullptr;
            if (IsMouseType(type))
            {
                NSPoint screenPoint = event->locationInWindow();
                if (!Detail::CEventFields::HasScreenLocation(event))
                {
                    NSWindow* given = Detail::FindWindowByNumber(event->windowNumber());
                    screenPoint = given != nullptr ? given->convertBaseToScreen(screenPoint) : screenPoint;
                }
                Detail::CEventFields::SetMouseLocation(screenPoint);
                // A dragging session takes the drags and the release of its button.
                if ((IsDrag(type) || IsRelease(type)) && Detail::IsDraggingSessionRunning())
                {
                    Detail::CEventFields::SetCurrentModifierFlags(event->modifierFlags());
                    if (Detail::HandleDraggingEvent(event, Detail::FindWindowByNumber(state.m_GrabWindowNumber)))
                    {
                        if (IsRelease(type))
                            state.m_GrabWindowNumber = 0;
                        return;
                    }
                }
                window = (IsDrag(type) || IsRelease(type)) && state.m_GrabWindowNumber != 0
                             ? Detail::FindWindowByNumber(state.m_GrabWindowNumber)
                             : Detail::FindWindowAt(screenPoint);
                if (IsPress(type))
                    state.m_GrabWindowNumber = window != nullptr ? window->windowNumber() : 0;
                if (IsRelease(type))
                    state.m_GrabWindowNumber = 0;
                // The windows whose tracking areas saw the pointer hear that it left.
                if (state.m_TrackingWindowNumber != 0 &&
                    (window == nullptr || window->windowNumber() != state.m_TrackingWindowNumber))
                {
                    NSWindow* previous = Detail::FindWindowByNumber(state.m_TrackingWindowNumber);
                    state.m_TrackingWindowNumber = 0;
                    if (previous != nullptr && (IsDrag(type) || type == NSEventTypeMouseMoved))
                    {
                        const Detail::CRetainScope hold(previous);
                        Detail::UpdateTrackingAreas(previous, event);
                    }
                }
                Detail::CEventFields::Route(event, window,
                                            window != nullptr ? window->convertScreenToBase(screenPoint) : screenPoint);
            }
            else
            {
                window = Detail::GetKeyWindow();
                Detail::CEventFields::Route(event, window,
                                            window != nullptr ? window->convertScreenToBase(NSEvent::mouseLocation())
                                                              : NSEvent::mouseLocation());
            }
            Detail::CEventFields::SetCurrentModifierFlags(event->modifierFlags());
            Detail::ToolTipsSawEvent(event);
            if (window == nullptr)
                return;
            if (!IsAllowedInSession(window))
            {
                if (IsPress(type))
                    NSApplication::beep();
                return;
            }
            const Detail::CRetainScope hold(window);
            window->sendEvent(event);
            UpdateWindows();
        }

        // After every event each window hears that it may have changed (shown, hidden, resized...), as the
        // application's update of its windows tells them; a window that the event ordered out hears it too.
        static void UpdateWindows()
        {
            const std::vector<NSWindow*> windows = Detail::GetAllWindows();
            for (NSWindow* window : windows)
                NSRetain(window);
            for (NSWindow* window : windows)
            {
                NSNotificationCenter::defaultCenter()->postNotificationName(NSWindowDidUpdateNotification, window);
                window->release();
            }
        }

        static void AddMethods(Class cls) { ObjC::AddMethod(cls, PELLAM_SEL("sendEvent:"), &SendEvent); }
    };

    NSApplication::~NSApplication() = default;

    Class NSApplication::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSApplication", NSResponder::ClassObject(), sizeof(NSApplication),
            [](void* memory) -> NSObject* { return new (memory) NSApplication(); }, &CApplicationAccess::AddMethods);
        return cls;
    }

    NSApplication* NSApplication::sharedApplication()
    {
        static NSApplication* const application = [] {
            NSApplication* made = ObjC::NewObject<NSApplication>(
                ClassObject(), [](void* memory) { return new (memory) NSApplication(); });
            NSApp = made;
            return made;
        }();
        return application;
    }

    void NSApplication::sendEvent(NSEvent* event)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("sendEvent:"), event);
    }

    void NSApplication::postEvent(NSEvent* event, BOOL atStart)
    {
        Detail::PostInputEvent(event, atStart != ObjC::NO);
    }

    NSWindow* NSApplication::keyWindow() const
    {
        return Detail::GetKeyWindow();
    }

    NSWindow* NSApplication::modalWindow() const
    {
        return Detail::GetModalWindow();
    }

    NSArray* NSApplication::windows() const
    {
        std::vector<NSObject*> windows;
        for (NSWindow* window : Detail::GetAllWindows())
            if (!Detail::IsUnwrappedCarbonWindow(window))
                windows.push_back(window);
        return static_cast<NSArray*>(NSArray::Create(windows)->autorelease());
    }

    long NSApplication::runModalForWindow(NSWindow* window)
    {
        if (window == nullptr)
            return NSModalResponseAbort;
        const Detail::CRetainScope hold(window);
        window->makeKeyAndOrderFront(nullptr);
        CModalSession session{"runModalForWindow:", window, 0};
        return RunSession(session);
    }

    void NSApplication::stopModal()
    {
        stopModalWithCode(NSModalResponseStop);
    }

    void NSApplication::stopModalWithCode(long code)
    {
        std::vector<CModalSession*>& sessions = Events().m_Sessions;
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
            if (!(*it)->m_Ended)
            {
                EndSession(*it, code);
                return;
            }
    }

    void NSApplication::abortModal()
    {
        stopModalWithCode(NSModalResponseAbort);
    }

    void NSApplication::endSheet(NSWindow* window, long code)
    {
        std::vector<CModalSession*>& sessions = Events().m_Sessions;
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
            if ((*it)->m_Window == window && !(*it)->m_Ended)
            {
                EndSession(*it, code);
                return;
            }
    }

    BOOL NSApplication::sendAction(SEL action, id target, id sender)
    {
        if (action == nullptr)
            return ObjC::NO;
        if (target != nullptr)
        {
            if (target->respondsToSelector(action) == ObjC::NO)
                return ObjC::NO;
            const Detail::CRetainScope hold(target);
            ObjC::Send<void>(target, action, sender);
            return ObjC::YES;
        }
        NSWindow* key = Detail::GetKeyWindow();
        for (NSResponder* responder = key != nullptr ? key->firstResponder() : nullptr; responder != nullptr;
             responder = responder->nextResponder())
            if (responder->respondsToSelector(action) != ObjC::NO)
            {
                const Detail::CRetainScope hold(responder);
                ObjC::Send<void>(responder, action, sender);
                return ObjC::YES;
            }
        return ObjC::NO;
    }

    void NSApplication::beep()
    {
        Beep();
    }

    bool NSApplicationLoad()
    {
        NSApplication::sharedApplication();
        return true;
    }

    // Alerts.

    struct CAlertAccess
    {
        static std::string TextOf(const NSString* text) { return text != nullptr ? text->GetText() : std::string(); }
    };

    NSAlert::~NSAlert()
    {
        if (m_Window != nullptr)
        {
            m_Window->close();
            m_Window->release();
        }
    }

    Class NSAlert::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSAlert", NSObject::ClassObject(), sizeof(NSAlert),
            [](void* memory) -> NSObject* { return new (memory) NSAlert(); }, nullptr);
        return cls;
    }

    NSAlert* NSAlert::Create()
    {
        return ObjC::NewObject<NSAlert>(ClassObject(), [](void* memory) { return new (memory) NSAlert(); });
    }

    void NSAlert::setMessageText(const NSString* text)
    {
        m_MessageText = CAlertAccess::TextOf(text);
    }

    void NSAlert::setInformativeText(const NSString* text)
    {
        m_InformativeText = CAlertAccess::TextOf(text);
    }

    void NSAlert::setAlertStyle(unsigned long style)
    {
        m_Style = style;
    }

    void NSAlert::addButtonWithTitle(const NSString* title)
    {
        m_Buttons.push_back(CAlertAccess::TextOf(title));
    }

    long NSAlert::runModal()
    {
        Testing::CAlertRecord record{m_Style, m_MessageText, m_InformativeText, m_Buttons};
        if (record.m_Buttons.empty())
            record.m_Buttons.emplace_back("OK");
        Events().m_Alerts.push_back(record);
        const Detail::CRetainScope hold(this);
        NSWindow* panel = window();
        panel->makeKeyAndOrderFront(nullptr);
        CModalSession session{"NSAlert runModal", panel, static_cast<long>(record.m_Buttons.size())};
        const long code = RunSession(session);
        panel->orderOut(nullptr);
        return code;
    }

    NSWindow* NSAlert::window()
    {
        if (m_Window == nullptr)
        {
            constexpr CGFloat kWidth = 420;
            constexpr CGFloat kHeight = 120;
            m_Window =
                NSWindow::Create(NSMakeRect(0, 0, kWidth, kHeight), NSWindowStyleMaskTitled, NSPanel::ClassObject());
            m_Window->setReleasedWhenClosed(ObjC::NO);
            m_Window->center();
        }
        return m_Window;
    }

    namespace Detail
    {
        void PostInputEvent(NSEvent* event, bool atStart)
        {
            if (event == nullptr)
                return;
            CEventState& state = Events();
            const double now = NowSeconds();
            CEventFields::SetTimestamp(event, now);
            const NSEventType type = event->type();
            if (IsPress(type) && event->clickCount() == 0)
            {
                NSPoint point = event->locationInWindow();
                if (!CEventFields::HasScreenLocation(event))
                    if (NSWindow* window = FindWindowByNumber(event->windowNumber()))
                        point = window->convertBaseToScreen(point);
                const long button = event->buttonNumber();
                const bool again = button == state.m_LastPressButton &&
                                   now - state.m_LastPressTime <= kDoubleClickSeconds &&
                                   std::fabs(point.x - state.m_LastPressPoint.x) <= kDoubleClickDistance &&
                                   std::fabs(point.y - state.m_LastPressPoint.y) <= kDoubleClickDistance;
                state.m_LastClickCount = again ? state.m_LastClickCount + 1 : 1;
                state.m_LastPressButton = button;
                state.m_LastPressTime = now;
                state.m_LastPressPoint = point;
                CEventFields::SetClickCount(event, state.m_LastClickCount);
            }
            else if (IsRelease(type) && event->clickCount() == 0 && event->buttonNumber() == state.m_LastPressButton)
                CEventFields::SetClickCount(event, state.m_LastClickCount);
            event->retain();
            if (atStart)
                state.m_Queue.push_front(event);
            else
                state.m_Queue.push_back(event);
            ScheduleDispatch();
        }

        void DiscardQueuedEvents()
        {
            CEventState& state = Events();
            while (!state.m_Queue.empty())
            {
                state.m_Queue.front()->release();
                state.m_Queue.pop_front();
            }
        }

        bool HasQueuedEvents()
        {
            return !Events().m_Queue.empty();
        }

        bool TakeModalAnswer(std::string& answer)
        {
            CEventState& state = Events();
            if (state.m_Answers.empty())
                return false;
            answer = std::move(state.m_Answers.front());
            state.m_Answers.pop_front();
            return true;
        }

        bool DispatchNextEvent()
        {
            CEventState& state = Events();
            if (state.m_Queue.empty())
                return false;
            NSEvent* event = state.m_Queue.front();
            state.m_Queue.pop_front();
            {
                const ObjC::CAutoreleaseScope pool;
                NSApplication::sharedApplication()->sendEvent(event);
            }
            event->release();
            return true;
        }

        void WindowSendEvent(NSWindow* window, NSEvent* event)
        {
            const NSEventType type = event->type();
            if (IsPress(type))
                HandlePress(window, event);
            else if (IsDrag(type) || IsRelease(type))
                HandleDragOrRelease(window, event);
            else if (type == NSEventTypeMouseMoved)
                UpdateTrackingAreas(window, event);
            else if (type == NSEventTypeScrollWheel)
            {
                const CWindowState& state = StateOf(window);
                NSView* hit =
                    state.m_ContentView != nullptr ? state.m_ContentView->hitTest(event->locationInWindow()) : nullptr;
                SendToTarget(hit, "scrollWheel:", event);
            }
            else if (type == NSEventTypeKeyDown || type == NSEventTypeKeyUp || type == NSEventTypeFlagsChanged)
                HandleKey(window, event);
        }

        void UpdateTrackingAreas(NSWindow* window, NSEvent* cause)
        {
            struct CNotice
            {
                NSTrackingArea* m_Area;
                bool m_Entered;
                bool m_Exited;
                bool m_Moved;
            };
            CEventState& state = Events();
            const NSPoint point = window->convertScreenToBase(NSEvent::mouseLocation());
            const bool dragging = IsDrag(cause->type());
            const bool isKey = window->isKeyWindow() != ObjC::NO;
            const bool shown = window->isVisible() != ObjC::NO;
            std::vector<CNotice> notices;
            bool anyInside = false;
            const auto visit = [&](auto&& self, NSView* view) -> void {
                const CViewState& viewState = StateOf(view);
                const NSRect visible = GetVisibleRectInWindow(view);
                for (NSTrackingArea* area : viewState.m_TrackingAreas)
                {
                    const unsigned long options = area->options();
                    const bool active =
                        (options & (NSTrackingActiveAlways | NSTrackingActiveInActiveApp)) != 0 ||
                        ((options & NSTrackingActiveInKeyWindow) != 0 && isKey) ||
                        ((options & NSTrackingActiveWhenFirstResponder) != 0 && window->firstResponder() == view);
                    const NSRect rect = (options & NSTrackingInVisibleRect) != 0
                                            ? visible
                                            : IntersectRects(GetViewTransform(view).Apply(area->rect()), visible);
                    const bool inside = shown && active && PointInRect(point, rect);
                    if (dragging && (options & NSTrackingEnabledDuringMouseDrag) == 0)
                        continue;
                    CNotice notice{area, false, false, false};
                    bool& wasInside = CTrackingAreaFields::Inside(area);
                    if (inside != wasInside)
                    {
                        wasInside = inside;
                        notice.m_Entered = inside;
                        notice.m_Exited = !inside;
                    }
                    notice.m_Moved = inside && (options & NSTrackingMouseMoved) != 0 &&
                                     (cause->type() == NSEventTypeMouseMoved || dragging);
                    anyInside = anyInside || inside;
                    if (notice.m_Entered || notice.m_Exited || notice.m_Moved)
                        notices.push_back(notice);
                }
                for (NSView* subview : viewState.m_Subviews)
                    self(self, subview);
            };
            if (StateOf(window).m_ContentView != nullptr)
                visit(visit, StateOf(window).m_ContentView);
            state.m_TrackingWindowNumber = anyInside ? window->windowNumber() : state.m_TrackingWindowNumber;
            for (const CNotice& notice : notices)
                notice.m_Area->retain();
            for (const CNotice& notice : notices)
            {
                NSTrackingArea* area = notice.m_Area;
                id owner = CTrackingAreaFields::View(area) != nullptr ? area->owner() : nullptr;
                const unsigned long options = area->options();
                if (owner != nullptr && (notice.m_Entered || notice.m_Exited) &&
                    (options & NSTrackingMouseEnteredAndExited) != 0)
                {
                    NSEvent* crossing =
                        NSEvent::mouseEvent(notice.m_Entered ? NSEventTypeMouseEntered : NSEventTypeMouseExited, point,
                                            cause->modifierFlags(), window->windowNumber(), 0);
                    CEventFields::Route(crossing, window, point);
                    CEventFields::SetTimestamp(crossing, cause->timestamp());
                    CEventFields::SetTrackingArea(crossing, area, area->userInfo());
                    SendToTarget(owner, notice.m_Entered ? "mouseEntered:" : "mouseExited:", crossing);
                }
                if (owner != nullptr && notice.m_Entered && (options & NSTrackingCursorUpdate) != 0)
                    SendToTarget(owner, "cursorUpdate:", cause);
                if (owner != nullptr && notice.m_Moved && CTrackingAreaFields::View(area) != nullptr)
                    SendToTarget(owner, "mouseMoved:", cause);
                area->release();
            }
        }

        void AbortModalSessionsOf(NSWindow* window)
        {
            for (CModalSession* session : Events().m_Sessions)
                if (session->m_Window == window)
                {
                    EndSession(session, NSModalResponseAbort);
                    session->m_Window = nullptr;
                }
        }

        NSWindow* GetModalWindow()
        {
            const std::vector<CModalSession*>& sessions = Events().m_Sessions;
            return sessions.empty() ? nullptr : sessions.back()->m_Window;
        }

        void CountBeep()
        {
            Beep();
        }

        void ResetEventsForTests()
        {
            DiscardQueuedEvents();
            CEventState& state = Events();
            state.m_Answers.clear();
            state.m_Alerts.clear();
            state.m_Beeps = 0;
            state.m_LastPressButton = -1;
            state.m_LastClickCount = 0;
            state.m_GrabWindowNumber = 0;
            state.m_TrackingWindowNumber = 0;
            state.m_ButtonsDown = 0;
            CEventFields::SetMouseLocation(NSPoint{});
            CEventFields::SetCurrentModifierFlags(0);
        }
    } // namespace Detail

    // The driver.

    namespace Testing
    {
        namespace
        {
            void PostAndProcess(NSEvent* event)
            {
                Detail::PostInputEvent(event, false);
                ProcessEvents();
            }

            NSEventType PressType(int button)
            {
                return button == 0   ? NSEventTypeLeftMouseDown
                       : button == 1 ? NSEventTypeRightMouseDown
                                     : NSEventTypeOtherMouseDown;
            }
            NSEventType ReleaseType(int button)
            {
                return button == 0   ? NSEventTypeLeftMouseUp
                       : button == 1 ? NSEventTypeRightMouseUp
                                     : NSEventTypeOtherMouseUp;
            }
            NSEventType DragType(long button)
            {
                return button == 0   ? NSEventTypeLeftMouseDragged
                       : button == 1 ? NSEventTypeRightMouseDragged
                                     : NSEventTypeOtherMouseDragged;
            }

            void PostScreenMouse(NSEventType type, NSPoint screenPoint, unsigned long flags, long button)
            {
                const ObjC::CAutoreleaseScope pool;
                NSEvent* event = NSEvent::mouseEvent(type, screenPoint, flags, 0, 0);
                Detail::CEventFields::SetButtonNumber(event, button);
                PostAndProcess(event);
            }

            void PostKey(NSEventType type, const char* characters, unsigned long flags, const char* ignoring,
                         unsigned short keyCode, bool repeat)
            {
                const ObjC::CAutoreleaseScope pool;
                PostAndProcess(NSEvent::keyEvent(type, flags, characters, ignoring != nullptr ? ignoring : characters,
                                                 repeat ? ObjC::YES : ObjC::NO, keyCode, 0));
            }

            int ButtonIndex(int button)
            {
                return std::clamp(button, 0, 2);
            }
        } // namespace

        void Reset()
        {
            const ObjC::CAutoreleaseScope pool;
            Detail::ResetDraggingForTests();
            Detail::ResetEventsForTests();
            Detail::ResetWindowServerForTests();
            Detail::ResetCursorForTests();
            Detail::ResetControlsForTests();
            Detail::ResetToolTipsForTests();
            ProcessEvents();
        }

        void ProcessEvents()
        {
            RunLoop::CRunLoop& loop = RunLoop::GetMainRunLoop();
            for (int round = 0; round < 16; ++round)
            {
                // A dragging session tracks the pointer as a modal loop would, in the event-tracking mode.
                const int ran = loop.RunUntilIdle(Detail::IsDraggingSessionRunning() ? RunLoop::kEventTrackingMode
                                                                                     : RunLoop::kDefaultMode);
                if (ran == 0 && !Detail::HasQueuedEvents())
                    break;
            }
        }

        NSWindow* WindowAt(NSPoint screenPoint)
        {
            return Detail::FindWindowAt(screenPoint);
        }

        NSPoint ContentToScreen(NSWindow* window, NSPoint point)
        {
            if (window == nullptr)
                return point;
            const NSRect content = window->contentRectForFrameRect(window->frame());
            return NSPoint{content.origin.x + point.x, content.origin.y + content.size.height - 1 - point.y};
        }

        void MouseDown(NSWindow* window, NSPoint point, int button, unsigned long flags)
        {
            const int index = ButtonIndex(button);
            Events().m_ButtonsDown |= 1u << index;
            Events().m_LastButton = index;
            PostScreenMouse(PressType(index), ContentToScreen(window, point), flags, index);
        }

        void MouseUp(NSWindow* window, NSPoint point, int button, unsigned long flags)
        {
            const int index = ButtonIndex(button);
            Events().m_ButtonsDown &= ~(1u << index);
            PostScreenMouse(ReleaseType(index), ContentToScreen(window, point), flags, index);
        }

        void MouseMove(NSWindow* window, NSPoint point, unsigned long flags)
        {
            const CEventState& state = Events();
            const NSEventType type = state.m_ButtonsDown != 0 ? DragType(state.m_LastButton) : NSEventTypeMouseMoved;
            PostScreenMouse(type, ContentToScreen(window, point), flags,
                            state.m_ButtonsDown != 0 ? state.m_LastButton : 0);
        }

        void Click(NSWindow* window, NSPoint point, int button, unsigned long flags)
        {
            MouseDown(window, point, button, flags);
            MouseUp(window, point, button, flags);
        }

        void Wheel(NSWindow* window, NSPoint point, CGFloat deltaY, unsigned long flags)
        {
            const ObjC::CAutoreleaseScope pool;
            PostAndProcess(NSEvent::scrollWheelEvent(ContentToScreen(window, point), flags, 0, deltaY, 0));
        }

        void KeyDown(const char* characters, unsigned long flags, const char* ignoring, unsigned short keyCode,
                     bool isARepeat)
        {
            PostKey(NSEventTypeKeyDown, characters, flags, ignoring, keyCode, isARepeat);
        }

        void KeyUp(const char* characters, unsigned long flags, const char* ignoring, unsigned short keyCode)
        {
            PostKey(NSEventTypeKeyUp, characters, flags, ignoring, keyCode, false);
        }

        void Key(const char* characters, unsigned long flags, const char* ignoring, unsigned short keyCode)
        {
            KeyDown(characters, flags, ignoring, keyCode, false);
            KeyUp(characters, flags, ignoring, keyCode);
        }

        void FlagsChanged(unsigned long flags)
        {
            PostKey(NSEventTypeFlagsChanged, "", flags, "", 0, false);
        }

        void ClickCloseBox(NSWindow* window)
        {
            if (window == nullptr)
                return;
            const NSRect box = Detail::GetCloseBoxRect(window);
            const NSPoint point = window->convertBaseToScreen(
                NSPoint{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
            PostScreenMouse(NSEventTypeLeftMouseDown, point, 0, 0);
            PostScreenMouse(NSEventTypeLeftMouseUp, point, 0, 0);
        }

        void DragWindow(NSWindow* window, CGFloat dx, CGFloat dy)
        {
            if (window == nullptr)
                return;
            const NSRect bar = Detail::GetTitleBarRect(window);
            const NSPoint start = window->convertBaseToScreen(
                NSPoint{bar.origin.x + bar.size.width / 2, bar.origin.y + bar.size.height / 2});
            const NSPoint end{start.x + dx, start.y - dy};
            PostScreenMouse(NSEventTypeLeftMouseDown, start, 0, 0);
            PostScreenMouse(NSEventTypeLeftMouseDragged, end, 0, 0);
            PostScreenMouse(NSEventTypeLeftMouseUp, end, 0, 0);
        }

        void ResizeWindow(NSWindow* window, CGFloat dWidth, CGFloat dHeight)
        {
            if (window == nullptr)
                return;
            const NSRect grip = Detail::GetResizeGripRect(window);
            const NSPoint start = window->convertBaseToScreen(
                NSPoint{grip.origin.x + grip.size.width / 2, grip.origin.y + grip.size.height / 2});
            const NSPoint end{start.x + dWidth, start.y - dHeight};
            PostScreenMouse(NSEventTypeLeftMouseDown, start, 0, 0);
            PostScreenMouse(NSEventTypeLeftMouseDragged, end, 0, 0);
            PostScreenMouse(NSEventTypeLeftMouseUp, end, 0, 0);
        }

        void QueueModalAnswer(const std::string& answer)
        {
            Events().m_Answers.push_back(answer);
        }

        std::size_t GetPendingModalAnswerCount()
        {
            return Events().m_Answers.size();
        }

        std::vector<CAlertRecord> GetAlerts()
        {
            return Events().m_Alerts;
        }

        std::uint64_t GetBeepCount()
        {
            return Events().m_Beeps;
        }

        void SetScreens(const std::vector<CScreenSetting>& screens)
        {
            std::vector<std::pair<NSRect, CGFloat>> settings;
            for (const CScreenSetting& screen : screens)
                settings.emplace_back(screen.m_Frame, screen.m_Scale);
            Detail::SetScreens(settings);
        }
    } // namespace Testing
} // namespace Pellam::Platform::AppKit
