/*
 * Implements windows and screens on an Objective-C style runtime: a public member such as setFrame
 * sends a selector, and the function CWindowAccess registered for it works on the window's
 * CWindowState, so a subclass that overrides the selector takes part. One CWindowServer, shared by
 * the process, holds the window list, the key window and the numbers given out. Stacking is not
 * kept as a list: it is worked out on demand from levels, order stamps and parent links. Windows
 * are held there by plain pointers, so Dealloc has to unhook a window from the list, its relatives
 * and the key role before the object goes. Changes to what is seen mark areas and schedule a
 * display instead of drawing on the spot.
 */
#include "Platform/AppKit/NSWindow.h"

#include "Platform/AppKit/AppKitPrivate.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSTextField.h"
#include "Platform/Foundation/NSNotification.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Pellam::Platform::AppKit
{
    // The names are made during static initialisation and their references are kept by these
    // constants.
    NSString* const NSWindowDidResizeNotification = NSString::Create("NSWindowDidResizeNotification");
    NSString* const NSWindowDidMoveNotification = NSString::Create("NSWindowDidMoveNotification");
    NSString* const NSWindowWillCloseNotification = NSString::Create("NSWindowWillCloseNotification");
    NSString* const NSWindowDidUpdateNotification = NSString::Create("NSWindowDidUpdateNotification");
    NSString* const NSWindowDidBecomeKeyNotification = NSString::Create("NSWindowDidBecomeKeyNotification");
    NSString* const NSWindowDidResignKeyNotification = NSString::Create("NSWindowDidResignKeyNotification");

    namespace
    {
        // Title bars of titled windows, in points.
        constexpr CGFloat kTitleBarHeight = 22;
        // Used when a window is both titled and a utility window; see Detail::TitleBarHeight.
        constexpr CGFloat kUtilityTitleBarHeight = 16;
        // An upper limit: the box also has to leave 4 points of the bar's height free. Both bar
        // heights allow the full 12, as 22 - 4 is 18 and 16 - 4 is 12.
        constexpr CGFloat kCloseBoxSize = 12;
        // Distance from the window's left edge; vertically the box is centred in the bar.
        constexpr CGFloat kCloseBoxInset = 6;
        constexpr CGFloat kResizeGripSize = 12;
        constexpr long kModalPanelLevel = 1000;
        constexpr int kModalPanelLevelKey = 13;

        BOOL WindowBOOL(bool value)
        {
            return value ? ObjC::YES : ObjC::NO;
        }

        // What the windows of the process share. The pointers in it hold no reference, so a window
        // must be taken out of it before its memory goes.
        struct CWindowServer
        {
            // In order of creation, hidden windows included. The stacking order comes from
            // AppendBackToFront; this order only settles ties.
            std::vector<NSWindow*> m_Windows;
            // Null when no window has the keys. Changes that windows should hear of go through
            // Detail::SetKeyWindow; Dealloc and RemoveWindow clear it silently.
            NSWindow* m_KeyWindow = nullptr;
            // The window of the last left press and the one that had the keys when it came (0: that window or
            // none).
            long m_PressWindowNumber = 0;
            long m_KeysBeforePress = 0;
            // Starts at 1 so that 0 is free to mean "no window", in orderWindow's relativeTo as
            // well as in the two press fields above.
            long m_NextNumber = 1;
            std::uint64_t m_NextStamp = 1;
        };

        // A local static is built on first use, so code that runs during static initialisation of
        // other units can already reach it.
        CWindowServer& Server()
        {
            static CWindowServer server;
            return server;
        }

        // Holds one reference to each screen, given back when the set is replaced. The first
        // screen is the main one.
        struct CScreens
        {
            std::vector<NSScreen*> m_Screens;
        };

        // Declared early because NSWindow::screen needs it, while its definition needs
        // CScreenAccess further down.
        CScreens& Screens();

        void Post(NSString* name, NSWindow* window)
        {
            NSNotificationCenter::defaultCenter()->postNotificationName(name, window);
        }

        // A window shows only if its own flag and those of its ancestors are all set: a child
        // marked visible under a hidden parent counts as hidden. The walk ends because
        // AddChildWindow refuses links that would form a ring.
        bool IsEffectivelyVisible(const NSWindow* window)
        {
            for (const NSWindow* current = window; current != nullptr; current = Detail::StateOf(current).m_Parent)
                if (!Detail::StateOf(current).m_Visible)
                    return false;
            return true;
        }

        // The title bar comes off the top, and since y runs upwards the origin stays put: a titled
        // frame of 300 by 222 at (10, 10) gives content of 300 by 200 at (10, 10). A frame lower
        // than its bar gives height 0, in which case FrameOfContentRect does not lead back to the
        // same frame.
        NSRect ContentRectOfFrame(const NSRect& frame, unsigned long styleMask)
        {
            const CGFloat title = Detail::TitleBarHeight(styleMask);
            return NSMakeRect(frame.origin.x, frame.origin.y, frame.size.width,
                              std::max<CGFloat>(frame.size.height - title, 0));
        }

        NSRect FrameOfContentRect(const NSRect& content, unsigned long styleMask)
        {
            return NSMakeRect(content.origin.x, content.origin.y, content.size.width,
                              content.size.height + Detail::TitleBarHeight(styleMask));
        }

        // Both are needed by the handlers below but use Detail functions, so they are defined
        // after CWindowAccess.
        void OrderOutTree(NSWindow* window);
        NSWindow* FrontKeyCandidate(const NSWindow* except);
    } // namespace

    // The handlers behind NSWindow's selectors. They call the window's public members, not each
    // other, where an override in a subclass should count, and go straight to the state where it
    // should not.
    struct CWindowAccess
    {
        // An unchecked cast: the handlers are registered on the NSWindow class, so the receiver
        // has to be a window.
        static NSWindow* Self(id self) { return static_cast<NSWindow*>(self); }
        // The state belongs to the window object, so the reference is good only as long as the
        // window lives. Functions that run outside code while using it hold the window first.
        static Detail::CWindowState& S(id self) { return *Self(self)->m_State; }

        // Fits the content view to the frame less the title bar. Its frame is in window
        // coordinates, so the origin is (0, 0) wherever the window stands on the screen.
        static void LayOutContent(NSWindow* window)
        {
            Detail::CWindowState& state = *window->m_State;
            if (state.m_ContentView == nullptr)
                return;
            const NSRect content = ContentRectOfFrame(state.m_Frame, state.m_StyleMask);
            state.m_ContentView->setFrame(NSMakeRect(0, 0, content.size.width, content.size.height));
        }

        // Sets up a window from its content rectangle; the backing and defer arguments are not
        // used. Content of 400 by 300 in a titled window makes a frame of 400 by 322. Style mask
        // and frame must be set before the content view, because LayOutContent computes the view's
        // size from them.
        static id Init(id self, SEL, NSRect contentRect, unsigned long styleMask, unsigned long, BOOL)
        {
            Detail::CWindowState& state = S(self);
            state.m_StyleMask = styleMask;
            state.m_Frame = FrameOfContentRect(Detail::SaneRect(contentRect), styleMask);
            // The utility bit raises the level for panels alone; a plain window with the same bit
            // keeps its default level.
            if (NSObjectCast<NSPanel>(self) != nullptr && (styleMask & NSWindowStyleMaskUtilityWindow) != 0)
                state.m_Level = NSFloatingWindowLevel;
            state.m_Number = Server().m_NextNumber++;
            state.m_Title = NSString::Create("");
            // Empty views that stand for the title bar buttons. Other windows are given none,
            // which StandardWindowButton passes on as null and GetCloseBoxRect tests for.
            if ((styleMask & NSWindowStyleMaskTitled) != 0)
                for (NSView*& button : state.m_StandardButtons)
                    button = NSView::Create(NSRect{});
            // Create hands over a reference and setContentView takes one of its own, so the first
            // is given back here and the window is left holding the view.
            NSView* content = NSView::Create(NSRect{});
            Self(self)->setContentView(content);
            content->release();
            // Comes last, so that walks over the window list do not meet a window that is only
            // half set up.
            Detail::AddWindow(Self(self));
            return self;
        }

        // Cuts the ties that others have to this window, then drops what it owns. The superclass
        // dealloc goes last, since the state is used until then.
        static void Dealloc(id self, SEL selector)
        {
            NSWindow* window = Self(self);
            Detail::CWindowState& state = S(self);
            Detail::AbortModalSessionsOf(window);
            Detail::ForgetWindowRef(window);
            // Cleared directly, not through SetKeyWindow, which would retain the dying window and
            // send it messages.
            if (Server().m_KeyWindow == window)
                Server().m_KeyWindow = nullptr;
            // Parent and child know each other by plain pointers, so both ends of the link have to
            // be undone by hand.
            if (state.m_Parent != nullptr)
            {
                std::vector<NSWindow*>& siblings = Detail::StateOf(state.m_Parent).m_Children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
            }
            // The children live on as windows without a parent. Their pointer must be cleared, or
            // a later visibility check would walk into freed memory.
            for (NSWindow* child : std::exchange(state.m_Children, {}))
                Detail::StateOf(child).m_Parent = nullptr;
            Detail::RemoveWindow(window);
            // Others may still hold the content view, so it must lose its next responder and its
            // window before the window's reference is dropped. The field is emptied first, so code
            // that runs meanwhile finds no content view.
            if (state.m_ContentView != nullptr)
            {
                NSView* content = std::exchange(state.m_ContentView, nullptr);
                content->setNextResponder(nullptr);
                Detail::MoveViewTreeToWindow(content, nullptr);
                content->release();
            }
            // The pressed view is held by a reference of its own. Moving the view tree out may
            // already have dropped it through ForgetViewInWindow, which leaves null here, so it is
            // not released twice.
            NSRelease(std::exchange(state.m_PressedView, nullptr));
            NSRelease(state.m_Title);
            NSRelease(state.m_BackgroundColor);
            NSRelease(state.m_DefaultButtonCell);
            for (NSView* button : state.m_StandardButtons)
                NSRelease(button);
            Detail::ReleaseBackingStore(window);
            ObjC::SendSuper<void>(self, NSWindow::ClassObject(), selector);
        }

        // The meeting point of frame changes: setFrameOrigin, setFrameTopLeftPoint and center end
        // up here. The display argument is not used. Observers hear of a resize before the
        // children move and of a move after it.
        static void SetFrameDisplay(id self, SEL, NSRect frame, BOOL)
        {
            Detail::CWindowState& state = S(self);
            // Done before the comparison, so that a rectangle which SaneRect turns into the
            // present frame counts as no change and posts nothing.
            frame = Detail::SaneRect(frame);
            // Movement is judged by the bottom left corner, unlike the shift of the children
            // below, which is judged by the top left.
            const bool moved = frame.origin.x != state.m_Frame.origin.x || frame.origin.y != state.m_Frame.origin.y;
            const bool resized =
                frame.size.width != state.m_Frame.size.width || frame.size.height != state.m_Frame.size.height;
            if (!moved && !resized)
                return;
            // Children keep their place from the parent's top left, as the window server keeps windows: a parent
            // resized from its bottom edge leaves them where they are.
            const NSPoint delta{frame.origin.x - state.m_Frame.origin.x, frame.origin.y + frame.size.height -
                                                                             state.m_Frame.origin.y -
                                                                             state.m_Frame.size.height};
            // From (100, 100, 300, 200) to (100, 50, 300, 250) the top stays at 300, so delta is
            // (0, 0) and the children stay although the window both moved and resized. Grown to
            // (100, 100, 300, 250) instead, delta.y is 50 and the children go up by 50 although
            // the origin did not move.
            const bool childrenMove = delta.x != 0 || delta.y != 0;
            // Stored before the steps below, because the layout and those notified read the frame
            // from the state.
            state.m_Frame = frame;
            if (resized)
            {
                LayOutContent(Self(self));
                Detail::InvalidateWholeWindow(Self(self));
                Post(NSWindowDidResizeNotification, Self(self));
            }
            if (childrenMove)
            {
                // A copy, because moving a child sends messages and posts notifications, and code
                // run by them may change m_Children during the loop.
                const std::vector<NSWindow*> children = state.m_Children;
                for (NSWindow* child : children)
                {
                    const NSRect childFrame = Detail::StateOf(child).m_Frame;
                    // Goes through the child's own setFrameOrigin, so its children follow in turn
                    // and its observers are told.
                    child->setFrameOrigin(NSPoint{childFrame.origin.x + delta.x, childFrame.origin.y + delta.y});
                }
            }
            // Posted once the children have moved, so an observer of the parent finds them in
            // their new places.
            if (moved)
                Post(NSWindowDidMoveNotification, Self(self));
            Detail::ScheduleDisplay();
        }

        // Swaps the content view: the old one is detached and released, the new one is taken out
        // of its present place, retained, sized and hooked in. Anything that is not a view counts
        // as null, which leaves the window without content.
        static void SetContentView(id self, SEL, id object)
        {
            NSView* view = NSObjectCast<NSView>(object);
            Detail::CWindowState& state = S(self);
            if (view == state.m_ContentView)
                return;
            // Taking the view out of its superview may drop the last reference to it before the
            // window has its own, so it is held for the whole call.
            const Detail::CRetainScope hold(view);
            if (NSView* old = std::exchange(state.m_ContentView, nullptr))
            {
                // The old view may outlive this window's interest in it, so it must no longer pass
                // events on to the window or count as part of it.
                old->setNextResponder(nullptr);
                Detail::MoveViewTreeToWindow(old, nullptr);
                old->release();
            }
            if (view == nullptr)
                return;
            // A view has one place at a time. Left in its old superview, it would belong to two
            // trees at once.
            if (view->superview() != nullptr)
                view->removeFromSuperview();
            // The window's own reference, given back by the next setContentView or by Dealloc.
            state.m_ContentView = NSRetain(view);
            LayOutContent(Self(self));
            // Events that the views do not handle travel up the responder chain and reach the
            // window through this link.
            view->setNextResponder(Self(self));
            Detail::MoveViewTreeToWindow(view, Self(self));
            Detail::InvalidateWholeWindow(Self(self));
        }

        // This and orderOut go through orderWindow, so an override of that one selector sees them
        // too. The 0 means that there is no relative window.
        static void OrderFront(id self, SEL, id) { Self(self)->orderWindow(NSWindowAbove, 0); }

        static void OrderOut(id self, SEL, id) { Self(self)->orderWindow(NSWindowOut, 0); }

        // Shows, restacks or hides the window. Stacking is expressed by m_OrderStamp alone, where
        // higher is nearer the front; it decides between windows of the same level, so ordering
        // above a window of a higher level does not lift this one over it.
        static void OrderWindow(id self, SEL, long place, long relativeTo)
        {
            NSWindow* window = Self(self);
            Detail::CWindowState& state = S(self);
            if (place == NSWindowOut)
            {
                // Hiding a window already ordered out does nothing, and so leaves the keys where
                // they are.
                if (!state.m_Visible)
                    return;
                OrderOutTree(window);
                Detail::ScheduleDisplay();
                return;
            }
            // An unknown number gives null and is treated like 0: the window then goes to the back
            // with stamp 0 for NSWindowBelow, and otherwise to the front with a stamp above the
            // highest in use.
            const NSWindow* relative = relativeTo != 0 ? Detail::FindWindowByNumber(relativeTo) : nullptr;
            if (relative != nullptr && relative != window)
            {
                // The others are numbered again by their order, two apart from 2 on, so that the window fits just
                // above or below the relative one and the stamps stay small.
                std::vector<NSWindow*> others;
                // Hidden windows are numbered too, so they keep their place among the others for
                // when they are shown again.
                for (NSWindow* other : Detail::GetAllWindows())
                    if (other != window)
                        others.push_back(other);
                // Stable, so windows with equal stamps, such as several sent to the back with 0,
                // keep their order in the list.
                std::stable_sort(others.begin(), others.end(), [](const NSWindow* first, const NSWindow* second) {
                    return Detail::StateOf(first).m_OrderStamp < Detail::StateOf(second).m_OrderStamp;
                });
                // Stamps 5, 9 and 12 become 2, 4 and 6. Next to the middle window, above gives 5
                // and below gives 3, both unused. Below the lowest gives 1, which stays clear of
                // the 0 for windows sent to the back.
                std::uint64_t next = 2;
                for (NSWindow* other : others)
                {
                    Detail::StateOf(other).m_OrderStamp = next;
                    next += 2;
                }
                const std::uint64_t stamp = Detail::StateOf(relative).m_OrderStamp;
                state.m_OrderStamp = place == NSWindowAbove ? stamp + 1 : stamp - 1;
            }
            else if (place == NSWindowBelow)
                state.m_OrderStamp = 0;
            else
                state.m_OrderStamp = Detail::NextOrderStamp();
            const bool wasVisible = state.m_Visible;
            state.m_Visible = true;
            // A window that was already visible only changes its place, so its content is not
            // marked for drawing again.
            if (!wasVisible)
                Detail::InvalidateWholeWindow(window);
            Detail::ScheduleDisplay();
        }

        // Shown first, so the window is already on screen when becomeKeyWindow and its
        // notification run.
        static void MakeKeyAndOrderFront(id self, SEL, id sender)
        {
            Self(self)->orderFront(sender);
            Self(self)->makeKeyWindow();
        }

        // Asks by message, so a subclass can allow or refuse the keys. SetKeyWindow itself does
        // not ask, so callers that go to it directly must have checked.
        static void MakeKeyWindow(id self, SEL)
        {
            if (Self(self)->canBecomeKeyWindow() != ObjC::NO)
                Detail::SetKeyWindow(Self(self));
        }

        // The default rule: windows without a title bar do not take the keys unless a subclass
        // says otherwise.
        static BOOL CanBecomeKeyWindow(id self, SEL)
        {
            return WindowBOOL((S(self).m_StyleMask & NSWindowStyleMaskTitled) != 0);
        }

        // The polite way to close: the window is asked through windowShouldClose:, if its class
        // has it, and a NO keeps it open. A direct close does not ask.
        static void PerformClose(id self, SEL, id)
        {
            const SEL shouldClose = PELLAM_SEL("windowShouldClose:");
            if (self->respondsToSelector(shouldClose) != ObjC::NO &&
                ObjC::Send<BOOL>(self, shouldClose, self) == ObjC::NO)
                return;
            Self(self)->close();
        }

        // Announces the closing, ends modal sessions, hides the window, leaves the parent and
        // gives up a reference if asked to. m_Closing turns away a close called from one of these
        // steps and m_Closed a later one, so the final release happens at most once.
        static void Close(id self, SEL)
        {
            NSWindow* window = Self(self);
            Detail::CWindowState& state = S(self);
            if (state.m_Closing || state.m_Closed)
                return;
            // An observer, or the release at the end, may drop the last reference while the state
            // is still in use here; this keeps the window alive until the function returns.
            const Detail::CRetainScope hold(window);
            state.m_Closing = true;
            // Sent while the window is still in place, so observers can read its frame, visibility
            // and parent as they were.
            Post(NSWindowWillCloseNotification, window);
            Detail::AbortModalSessionsOf(window);
            window->orderOut(nullptr);
            // Without this the parent would go on listing the closed window and moving it along.
            // The window's own children stay linked to it.
            if (state.m_Parent != nullptr)
                state.m_Parent->removeChildWindow(window);
            state.m_Closing = false;
            state.m_Closed = true;
            if (state.m_ReleasedWhenClosed)
                window->release();
        }

        // Stores a copy, so later changes to the caller's string do not reach the title. Null, or
        // an object that is no string, gives an empty title.
        static void SetTitle(id self, SEL, id title)
        {
            const NSString* text = NSObjectCast<NSString>(title);
            NSString* copy = NSString::Create(text != nullptr ? text->GetText() : std::string());
            // The copy is made before the old title is released, so passing the window its own
            // title works.
            NSRelease(std::exchange(S(self).m_Title, copy));
            // The text shows in the title bar alone, so only that strip is marked; for an untitled
            // window the rectangle is empty.
            Detail::InvalidateWindow(Self(self), Detail::GetTitleBarRect(Self(self)));
        }

        static void SetAlphaValue(id self, SEL, CGFloat alpha)
        {
            // True for NaN alone, the one value unequal to itself. It would pass through
            // std::clamp, so it is dropped here and the old alpha stays; 1.5 becomes 1 and -0.2
            // becomes 0.
            if (alpha != alpha)
                return;
            S(self).m_Alpha = std::clamp<CGFloat>(alpha, 0, 1);
            Detail::ScheduleDisplay();
        }

        // Null, or an object that is no colour, takes the window back to the default, which the
        // backgroundColor getter supplies.
        static void SetBackgroundColor(id self, SEL, id color)
        {
            NSColor* value = NSObjectCast<NSColor>(color);
            // Retained before the old colour is released, so setting the same colour again cannot
            // free it.
            NSRetain(value);
            NSRelease(std::exchange(S(self).m_BackgroundColor, value));
            Detail::InvalidateWholeWindow(Self(self));
        }

        // Links a child to this window. The ordering argument is not used: a child is stacked
        // directly in front of its parent whatever is asked.
        static void AddChildWindow(id self, SEL, id object, long)
        {
            NSWindow* child = NSObjectCast<NSWindow>(object);
            if (child == nullptr || child == Self(self))
                return;
            // Refuses a child that is this window's ancestor. A ring of parents would make
            // IsEffectivelyVisible and AppendBackToFront run without end.
            for (const NSWindow* ancestor = Self(self); ancestor != nullptr;
                 ancestor = Detail::StateOf(ancestor).m_Parent)
                if (ancestor == child)
                    return;
            Detail::CWindowState& childState = Detail::StateOf(child);
            // Adding a child again changes nothing, so it is not listed twice and then moved twice
            // with its parent.
            if (childState.m_Parent == Self(self))
                return;
            // A window has one parent at a time, so the former one lets go before the new link is
            // made.
            if (childState.m_Parent != nullptr)
                childState.m_Parent->removeChildWindow(child);
            // Both ends are set together and neither holds a reference; Dealloc undoes them from
            // whichever side goes first.
            childState.m_Parent = Self(self);
            S(self).m_Children.push_back(child);
            // Under a visible parent the child is shown at once. Under a hidden one its own flag
            // is left as it is.
            if (S(self).m_Visible)
                child->orderFront(nullptr);
            Detail::ScheduleDisplay();
        }

        // Undoes both ends of the link. The child keeps its visible flag, so it may stay on screen
        // and is then stacked as a top-level window. A window that is not a child of this one, or
        // null, is not found and nothing happens.
        static void RemoveChildWindow(id self, SEL, id object)
        {
            NSWindow* child = NSObjectCast<NSWindow>(object);
            std::vector<NSWindow*>& children = S(self).m_Children;
            const auto found = std::find(children.begin(), children.end(), child);
            if (found == children.end())
                return;
            children.erase(found);
            Detail::StateOf(child).m_Parent = nullptr;
            Detail::ScheduleDisplay();
        }

        // Returns null and not an empty array when there are no children, so callers must test for
        // it. The array is a snapshot that later adding and removing do not change.
        static id ChildWindows(id self, SEL)
        {
            const std::vector<NSWindow*>& children = S(self).m_Children;
            if (children.empty())
                return nullptr;
            return NSArray::Create(std::vector<NSObject*>(children.begin(), children.end()))->autorelease();
        }

        static id StandardWindowButton(id self, SEL, long which)
        {
            // The state has three slots in use, 0 to 2; other values must not reach the array.
            if (which < 0 || which > 2)
                return nullptr;
            return S(self).m_StandardButtons[which];
        }

        // Hands the first responder role over: the present holder may refuse to give it up and the
        // new one may refuse to take it. A null object means the window itself, while an object
        // that is no responder is refused.
        static BOOL MakeFirstResponder(id self, SEL, id object)
        {
            NSWindow* window = Self(self);
            Detail::CWindowState& state = S(self);
            NSResponder* responder = object != nullptr ? NSObjectCast<NSResponder>(object) : window;
            if (responder == nullptr)
                return ObjC::NO;
            // Nothing is sent in this case, so a responder that already has the role is not made
            // to resign and start again.
            if (responder == state.m_FirstResponder)
                return ObjC::YES;
            // A view of another window, or outside any, cannot be this window's first responder.
            if (const NSView* view = NSObjectCast<NSView>(responder); view != nullptr && view->window() != window)
                return ObjC::NO;
            NSResponder* previous = state.m_FirstResponder;
            // A refusal here leaves everything as it was, which lets a view keep the role until
            // its input is finished.
            if (previous != nullptr && previous->resignFirstResponder() == ObjC::NO)
                return ObjC::NO;
            // The window holds the role while the new responder is asked. If that one declines,
            // the answer is NO and the window keeps it; the former holder has resigned and does
            // not get it back. It also lets the check below notice a nested makeFirstResponder,
            // since the field then no longer names the window.
            state.m_FirstResponder = window;
            if (responder != window &&
                (responder->acceptsFirstResponder() == ObjC::NO || responder->becomeFirstResponder() == ObjC::NO))
                return ObjC::NO;
            // A responder that handed the role on while becoming it (a text field to its field editor) keeps that.
            if (state.m_FirstResponder == window)
                state.m_FirstResponder = responder;
            return ObjC::YES;
        }

        // The key view loop, worked out from the content as the window stands: the views that can become key
        // views (a field's editor stands for its field), top to bottom, then left to right. Tab and Shift-Tab move
        // through it, round; a loop of the first responder alone changes nothing.
        static void SelectKeyView(NSWindow* window, bool forwards)
        {
            // The rectangle is in window coordinates, so views from different superviews can be
            // compared.
            struct CKeyView
            {
                NSView* m_View;
                NSRect m_Rect;
            };
            std::vector<CKeyView> loop;
            // The lambda receives itself as its first argument so that it can call itself. A
            // hidden view ends the descent, which leaves out its subviews as well.
            const auto collect = [&](auto&& self, NSView* view) -> void {
                if (view->isHidden() != ObjC::NO)
                    return;
                if (ObjC::Send<BOOL>(view, PELLAM_SEL("canBecomeKeyView")) != ObjC::NO)
                    loop.push_back(CKeyView{view, view->convertRectToView(view->bounds(), nullptr)});
                for (NSView* subview : Detail::StateOf(view).m_Subviews)
                    self(self, subview);
            };
            if (NSView* content = S(window).m_ContentView)
                collect(collect, content);
            // Sorted by top edge, higher first since y runs upwards, then by left edge. Tops 180,
            // 180 and 100 with x 200, 20 and 0 give the order 20, 200, 0. Views equal in both stay
            // in tree order.
            std::stable_sort(loop.begin(), loop.end(), [](const CKeyView& first, const CKeyView& second) {
                const CGFloat firstTop = first.m_Rect.origin.y + first.m_Rect.size.height;
                const CGFloat secondTop = second.m_Rect.origin.y + second.m_Rect.size.height;
                if (firstTop != secondTop)
                    return firstTop > secondTop;
                return first.m_Rect.origin.x < second.m_Rect.origin.x;
            });
            if (loop.empty())
                return;
            NSResponder* responder = window->firstResponder();
            // While a field is edited, the first responder is its editor, which is not the view in
            // the loop. Its delegate, the field, is looked up instead.
            if (const NSTextView* editor = NSObjectCast<NSTextView>(responder); editor != nullptr)
                responder = editor->delegate();
            const auto current = std::find_if(loop.begin(), loop.end(),
                                              [responder](const CKeyView& entry) { return entry.m_View == responder; });
            const auto count = static_cast<std::ptrdiff_t>(loop.size());
            // If the present responder is not in the loop, Tab starts at the first view and
            // Shift-Tab at the last. Otherwise going back adds count - 1 instead of subtracting 1,
            // which keeps the sum from going negative: of three views, 0 goes back to (0 + 2) % 3
            // = 2 and 2 goes on to 3 % 3 = 0.
            std::ptrdiff_t index = 0;
            if (current == loop.end())
                index = forwards ? 0 : count - 1;
            else
                index = ((current - loop.begin()) + (forwards ? 1 : count - 1)) % count;
            NSView* next = loop[static_cast<std::size_t>(index)].m_View;
            // When the loop leads back to the same view, a field under edit would otherwise have
            // to take the role back from its own editor.
            if (next != responder)
                window->makeFirstResponder(next);
        }

        // Retained before the old cell is released, so setting the same cell again is harmless;
        // null takes the default button away.
        static void SetDefaultButtonCell(id self, SEL, id cell)
        {
            NSRetain(cell);
            NSRelease(std::exchange(S(self).m_DefaultButtonCell, cell));
        }

        // Runs when a key press has come up the responder chain to the window, so a view that
        // handles Return itself is served first. What is not used here goes on to the superclass.
        static void KeyDown(id self, SEL selector, id object)
        {
            // An unclaimed Return clicks the default button.
            const auto* event = NSObjectCast<NSEvent>(object);
            id cell = S(self).m_DefaultButtonCell;
            // With a modifier flag set, Return does not count as a press of the default button.
            if (event != nullptr && cell != nullptr && event->modifierFlags() == 0)
            {
                const NSString* keys = event->charactersIgnoringModifiers();
                const std::u16string units = keys != nullptr ? keys->GetUTF16() : std::u16string();
                // The event must carry exactly one UTF-16 unit, a carriage return or the unit 3,
                // so longer input that merely begins with one of them does not click.
                if (units.size() == 1 && (units[0] == u'\r' || units[0] == 3))
                {
                    const SEL click = PELLAM_SEL("performClick:");
                    // A cell without performClick: does not swallow the key: the event then goes
                    // to the superclass.
                    if (cell->respondsToSelector(click) != ObjC::NO)
                    {
                        ObjC::Send<void>(cell, click, self);
                        return;
                    }
                }
            }
            ObjC::SendSuper<void>(self, NSWindow::ClassObject(), selector, object);
        }

        // Base coordinates start at the frame's bottom left corner: with the frame at (100, 50),
        // (10, 20) becomes (110, 70) on the screen. ConvertScreenToBase is the way back.
        static NSPoint ConvertBaseToScreen(id self, SEL, NSPoint point)
        {
            const NSRect& frame = S(self).m_Frame;
            return NSPoint{point.x + frame.origin.x, point.y + frame.origin.y};
        }

        static NSPoint ConvertScreenToBase(id self, SEL, NSPoint point)
        {
            const NSRect& frame = S(self).m_Frame;
            return NSPoint{point.x - frame.origin.x, point.y - frame.origin.y};
        }

        // Runs when the class is registered. Calls find these functions by selector, so the
        // compiler cannot compare the two sides: the return and argument types here must agree
        // with those in the sending member.
        static void AddMethods(Class cls)
        {
            using ObjC::AddMethod;
            AddMethod(cls, PELLAM_SEL("initWithContentRect:styleMask:backing:defer:"), &Init);
            AddMethod(cls, PELLAM_SEL("dealloc"), &Dealloc);
            AddMethod(
                cls, PELLAM_SEL("frame"), +[](id self, SEL) -> NSRect { return S(self).m_Frame; });
            AddMethod(cls, PELLAM_SEL("setFrame:display:"), &SetFrameDisplay);
            // Goes through setFrame, so a subclass that overrides setFrame:display: sees plain
            // moves as well.
            AddMethod(
                cls, PELLAM_SEL("setFrameOrigin:"), +[](id self, SEL, NSPoint origin) {
                    Self(self)->setFrame(NSRect{origin, S(self).m_Frame.size}, ObjC::NO);
                });
            // Frames are kept by their bottom left corner, so the height is taken off: a top at
            // 800 with a height of 322 gives y 478.
            AddMethod(
                cls, PELLAM_SEL("setFrameTopLeftPoint:"), +[](id self, SEL, NSPoint point) {
                    const NSSize size = S(self).m_Frame.size;
                    Self(self)->setFrame(NSMakeRect(point.x, point.y - size.height, size.width, size.height), ObjC::NO);
                });
            // Centred across, but with two thirds of the free height below the window. On a 1440
            // by 900 screen, a 400 by 322 window goes to x 520 and y 385, from 578 * 2 / 3 rounded
            // down. Without a screen it stays where it is.
            AddMethod(
                cls, PELLAM_SEL("center"), +[](id self, SEL) {
                    const NSScreen* screen = NSScreen::mainScreen();
                    if (screen == nullptr)
                        return;
                    const NSRect area = screen->frame();
                    const NSSize size = S(self).m_Frame.size;
                    Self(self)->setFrameOrigin(
                        NSPoint{std::floor(area.origin.x + (area.size.width - size.width) / 2),
                                std::floor(area.origin.y + (area.size.height - size.height) * 2 / 3)});
                });
            AddMethod(
                cls, PELLAM_SEL("styleMask"), +[](id self, SEL) -> unsigned long { return S(self).m_StyleMask; });
            AddMethod(
                cls, PELLAM_SEL("windowNumber"), +[](id self, SEL) -> long { return S(self).m_Number; });
            AddMethod(
                cls, PELLAM_SEL("contentView"), +[](id self, SEL) -> id { return S(self).m_ContentView; });
            AddMethod(cls, PELLAM_SEL("setContentView:"), &SetContentView);
            AddMethod(cls, PELLAM_SEL("orderFront:"), &OrderFront);
            AddMethod(cls, PELLAM_SEL("orderOut:"), &OrderOut);
            AddMethod(cls, PELLAM_SEL("orderWindow:relativeTo:"), &OrderWindow);
            AddMethod(cls, PELLAM_SEL("makeKeyAndOrderFront:"), &MakeKeyAndOrderFront);
            AddMethod(cls, PELLAM_SEL("makeKeyWindow"), &MakeKeyWindow);
            AddMethod(
                cls, PELLAM_SEL("isKeyWindow"),
                +[](id self, SEL) -> BOOL { return WindowBOOL(Server().m_KeyWindow == Self(self)); });
            AddMethod(cls, PELLAM_SEL("canBecomeKeyWindow"), &CanBecomeKeyWindow);
            // This and resignKeyWindow do nothing by themselves; SetKeyWindow sends them so that
            // subclasses can react.
            AddMethod(
                cls, PELLAM_SEL("becomeKeyWindow"), +[](id, SEL) {});
            AddMethod(
                cls, PELLAM_SEL("resignKeyWindow"), +[](id, SEL) {});
            // Answers for the whole parent chain, so it can be NO although the window's own flag
            // is set.
            AddMethod(
                cls, PELLAM_SEL("isVisible"),
                +[](id self, SEL) -> BOOL { return WindowBOOL(IsEffectivelyVisible(Self(self))); });
            AddMethod(cls, PELLAM_SEL("performClose:"), &PerformClose);
            AddMethod(cls, PELLAM_SEL("close"), &Close);
            // If set, close gives up one reference, so the owner must not release that one as
            // well.
            AddMethod(
                cls, PELLAM_SEL("setReleasedWhenClosed:"),
                +[](id self, SEL, BOOL released) { S(self).m_ReleasedWhenClosed = released != ObjC::NO; });
            AddMethod(
                cls, PELLAM_SEL("isReleasedWhenClosed"),
                +[](id self, SEL) -> BOOL { return WindowBOOL(S(self).m_ReleasedWhenClosed); });
            AddMethod(cls, PELLAM_SEL("setTitle:"), &SetTitle);
            AddMethod(
                cls, PELLAM_SEL("title"), +[](id self, SEL) -> id { return S(self).m_Title; });
            AddMethod(cls, PELLAM_SEL("setAlphaValue:"), &SetAlphaValue);
            AddMethod(
                cls, PELLAM_SEL("alphaValue"), +[](id self, SEL) -> CGFloat { return S(self).m_Alpha; });
            // Level comes before order stamp in the stacking, so a change can restack the window
            // without touching its stamp.
            AddMethod(
                cls, PELLAM_SEL("setLevel:"), +[](id self, SEL, long level) {
                    S(self).m_Level = level;
                    Detail::ScheduleDisplay();
                });
            AddMethod(
                cls, PELLAM_SEL("level"), +[](id self, SEL) -> long { return S(self).m_Level; });
            AddMethod(cls, PELLAM_SEL("setBackgroundColor:"), &SetBackgroundColor);
            AddMethod(
                cls, PELLAM_SEL("backgroundColor"), +[](id self, SEL) -> id {
                    NSColor* color = S(self).m_BackgroundColor;
                    return color != nullptr ? color : NSColor::windowBackgroundColor();
                });
            AddMethod(
                cls, PELLAM_SEL("setHasShadow:"),
                +[](id self, SEL, BOOL value) { S(self).m_HasShadow = value != ObjC::NO; });
            AddMethod(
                cls, PELLAM_SEL("setExcludedFromWindowsMenu:"),
                +[](id self, SEL, BOOL value) { S(self).m_ExcludedFromWindowsMenu = value != ObjC::NO; });
            AddMethod(
                cls, PELLAM_SEL("setAutorecalculatesKeyViewLoop:"),
                +[](id self, SEL, BOOL value) { S(self).m_AutorecalculatesKeyViewLoop = value != ObjC::NO; });
            // Nothing to do: SelectKeyView works the loop out afresh on each call.
            AddMethod(
                cls, PELLAM_SEL("recalculateKeyViewLoop"), +[](id, SEL) {});
            AddMethod(cls, PELLAM_SEL("addChildWindow:ordered:"), &AddChildWindow);
            AddMethod(cls, PELLAM_SEL("removeChildWindow:"), &RemoveChildWindow);
            AddMethod(
                cls, PELLAM_SEL("parentWindow"), +[](id self, SEL) -> id { return S(self).m_Parent; });
            AddMethod(cls, PELLAM_SEL("childWindows"), &ChildWindows);
            AddMethod(cls, PELLAM_SEL("standardWindowButton:"), &StandardWindowButton);
            // With no responder recorded the window itself is the answer, so callers get no null.
            AddMethod(
                cls, PELLAM_SEL("firstResponder"), +[](id self, SEL) -> id {
                    NSResponder* responder = S(self).m_FirstResponder;
                    return responder != nullptr ? responder : Self(self);
                });
            AddMethod(cls, PELLAM_SEL("makeFirstResponder:"), &MakeFirstResponder);
            AddMethod(cls, PELLAM_SEL("setDefaultButtonCell:"), &SetDefaultButtonCell);
            AddMethod(
                cls, PELLAM_SEL("defaultButtonCell"), +[](id self, SEL) -> id { return S(self).m_DefaultButtonCell; });
            AddMethod(
                cls, PELLAM_SEL("sendEvent:"), +[](id self, SEL, id event) {
                    auto* value = NSObjectCast<NSEvent>(event);
                    if (value == nullptr)
                        return;
                    // Recorded before the event is handled, because handling it may make this
                    // window key and the former key window would then be forgotten. A press on
                    // window 5 while window 3 has the keys stores 5 and 3; if window 5 already had
                    // them, it stores 5 and 0. GetKeysTakenByLastPress reads the pair.
                    if (value->type() == NSEventTypeLeftMouseDown)
                    {
                        const NSWindow* key = Server().m_KeyWindow;
                        Server().m_PressWindowNumber = S(self).m_Number;
                        Server().m_KeysBeforePress =
                            key != nullptr && key != Self(self) ? Detail::StateOf(key).m_Number : 0;
                    }
                    Detail::WindowSendEvent(Self(self), value);
                });
            AddMethod(
                cls, PELLAM_SEL("selectNextKeyView:"), +[](id self, SEL, id) { SelectKeyView(Self(self), true); });
            AddMethod(
                cls, PELLAM_SEL("selectPreviousKeyView:"), +[](id self, SEL, id) { SelectKeyView(Self(self), false); });
            AddMethod(cls, PELLAM_SEL("keyDown:"), &KeyDown);
            AddMethod(
                cls, PELLAM_SEL("displayIfNeeded"), +[](id self, SEL) { Detail::DisplayWindow(Self(self)); });
            // Marks the whole window first, so everything is drawn, where displayIfNeeded adds no
            // marks of its own.
            AddMethod(
                cls, PELLAM_SEL("display"), +[](id self, SEL) {
                    Detail::InvalidateWholeWindow(Self(self));
                    Detail::DisplayWindow(Self(self));
                });
            AddMethod(cls, PELLAM_SEL("convertBaseToScreen:"), &ConvertBaseToScreen);
            AddMethod(cls, PELLAM_SEL("convertScreenToBase:"), &ConvertScreenToBase);
            // A window made this way does not pass through Init; WrapWindowRef does the setting
            // up.
            AddMethod(
                cls, PELLAM_SEL("initWithWindowRef:"), +[](id self, SEL, void* windowRef) -> id {
                    return Detail::WrapWindowRef(Self(self), static_cast<HIToolbox::OpaqueWindowPtr*>(windowRef));
                });
            AddMethod(
                cls, PELLAM_SEL("windowRef"),
                +[](id self, SEL) -> void* { return Detail::GetOrMakeWindowRef(Self(self)); });
        }
    };

    namespace
    {
        // Hides the window and clears its direct children's flags, so showing it again does not
        // bring them back. Deeper descendants keep theirs and are hidden through the chain of
        // parents.
        void OrderOutTree(NSWindow* window)
        {
            Detail::CWindowState& state = Detail::StateOf(window);
            state.m_Visible = false;
            for (NSWindow* child : state.m_Children)
                Detail::StateOf(child).m_Visible = false;
            // Must follow the clearing above, so that the search sees the hidden windows as gone.
            // If the keys were anywhere in the hidden tree, they pass to the front window that
            // accepts them, or to none.
            if (Server().m_KeyWindow != nullptr && !IsEffectivelyVisible(Server().m_KeyWindow))
                Detail::SetKeyWindow(FrontKeyCandidate(window));
        }

        // The frontmost visible window that agrees to take the keys, or null. The exception is the
        // window just being hidden.
        NSWindow* FrontKeyCandidate(const NSWindow* except)
        {
            for (NSWindow* candidate : Detail::GetOrderedWindows())
                if (candidate != except && candidate->canBecomeKeyWindow() != ObjC::NO)
                    return candidate;
            return nullptr;
        }
    } // namespace

    // The state is made with the object, so it is there before an init method runs and handlers
    // can rely on it.
    NSWindow::NSWindow() : m_State(new Detail::CWindowState()) {}

    NSWindow::~NSWindow()
    {
        delete m_State;
    }

    NSPanel::~NSPanel() = default;

    // Registered once, on first use. Asking for the superclass in the arguments makes sure that it
    // is registered first. The runtime allocates the memory and the lambda builds the C++ object
    // in it, hence the exact size.
    Class NSWindow::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSWindow", NSResponder::ClassObject(), sizeof(NSWindow),
            [](void* memory) -> NSObject* { return new (memory) NSWindow(); }, &CWindowAccess::AddMethods);
        return cls;
    }

    // Adds no methods of its own: a panel differs by its class, which Init checks when it sets the
    // level.
    Class NSPanel::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSPanel", NSWindow::ClassObject(), sizeof(NSPanel),
            [](void* memory) -> NSObject* { return new (memory) NSPanel(); }, nullptr);
        return cls;
    }

    // Makes a window of the given class, or a plain NSWindow for null, and sends it the init
    // selector so that a subclass's init runs. The result can be null.
    NSWindow* NSWindow::Create(NSRect contentRect, unsigned long styleMask, Class cls)
    {
        if (cls == nullptr)
            cls = ClassObject();
        id object = ObjC::class_createInstance(cls, 0);
        if (object == nullptr)
            return nullptr;
        // The class comes from the caller and need not be a kind of window. Checked before the
        // init message and the cast, which both rely on it.
        if (NSObjectCast<NSWindow>(object) == nullptr)
        {
            object->release();
            return nullptr;
        }
        return static_cast<NSWindow*>(ObjC::Send<id>(object, PELLAM_SEL("initWithContentRect:styleMask:backing:defer:"),
                                                     contentRect, styleMask,
                                                     static_cast<unsigned long>(NSBackingStoreBuffered), ObjC::NO));
    }

    NSWindow* NSWindow::CreateWithWindowRef(HIToolbox::OpaqueWindowPtr* windowRef)
    {
        id object = ObjC::class_createInstance(ClassObject(), 0);
        if (object == nullptr)
            return nullptr;
        return static_cast<NSWindow*>(
            ObjC::Send<id>(object, PELLAM_SEL("initWithWindowRef:"), static_cast<void*>(windowRef)));
    }

    HIToolbox::OpaqueWindowPtr* NSWindow::windowRef() const
    {
        return static_cast<HIToolbox::OpaqueWindowPtr*>(Detail::SendMsg<void*>(this, PELLAM_SEL("windowRef")));
    }

    // The static forms compute from a mask before there is a window; the member forms ask this
    // window for its own.
    NSRect NSWindow::contentRectForFrameRect(NSRect frame, unsigned long styleMask)
    {
        return ContentRectOfFrame(frame, styleMask);
    }
    NSRect NSWindow::frameRectForContentRect(NSRect content, unsigned long styleMask)
    {
        return FrameOfContentRect(content, styleMask);
    }
    NSRect NSWindow::contentRectForFrameRect(NSRect frame) const
    {
        return ContentRectOfFrame(frame, styleMask());
    }
    NSRect NSWindow::frameRectForContentRect(NSRect content) const
    {
        return FrameOfContentRect(content, styleMask());
    }

    // From here on the members mostly just send their selector, so C++ callers and message senders
    // reach the same handler or override. New behaviour belongs in the handler, not here.
    NSRect NSWindow::frame() const
    {
        return Detail::SendMsg<NSRect>(this, PELLAM_SEL("frame"));
    }
    void NSWindow::setFrame(NSRect frame, BOOL display)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setFrame:display:"), frame, display);
    }
    void NSWindow::setFrameOrigin(NSPoint origin)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setFrameOrigin:"), origin);
    }
    void NSWindow::setFrameTopLeftPoint(NSPoint point)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setFrameTopLeftPoint:"), point);
    }
    void NSWindow::center()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("center"));
    }
    unsigned long NSWindow::styleMask() const
    {
        return Detail::SendMsg<unsigned long>(this, PELLAM_SEL("styleMask"));
    }
    long NSWindow::windowNumber() const
    {
        return Detail::SendMsg<long>(this, PELLAM_SEL("windowNumber"));
    }
    // Looked up on each call from the middle of the frame, so no link to a screen has to be kept
    // up to date. A frame at x 1300 that is 400 wide has its middle at 1500, outside a single 1440
    // wide screen, and gets the first screen. Null means that there are no screens.
    NSScreen* NSWindow::screen() const
    {
        const NSRect box = frame();
        const NSPoint middle{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        const std::vector<NSScreen*>& screens = Screens().m_Screens;
        for (NSScreen* screen : screens)
            if (Detail::PointInRect(middle, screen->frame()))
                return screen;
        return screens.empty() ? nullptr : screens.front();
    }
    NSView* NSWindow::contentView() const
    {
        return static_cast<NSView*>(Detail::SendMsg<id>(this, PELLAM_SEL("contentView")));
    }
    void NSWindow::setContentView(NSView* view)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setContentView:"), view);
    }
    void NSWindow::orderFront(id sender)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("orderFront:"), sender);
    }
    void NSWindow::orderOut(id sender)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("orderOut:"), sender);
    }
    void NSWindow::makeKeyAndOrderFront(id sender)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("makeKeyAndOrderFront:"), sender);
    }
    void NSWindow::orderWindow(long place, long relativeTo)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("orderWindow:relativeTo:"), place, relativeTo);
    }
    void NSWindow::makeKeyWindow()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("makeKeyWindow"));
    }
    BOOL NSWindow::isKeyWindow() const
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("isKeyWindow"));
    }
    BOOL NSWindow::canBecomeKeyWindow() const
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("canBecomeKeyWindow"));
    }
    BOOL NSWindow::isVisible() const
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("isVisible"));
    }
    void NSWindow::performClose(id sender)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("performClose:"), sender);
    }
    void NSWindow::close()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("close"));
    }
    void NSWindow::setReleasedWhenClosed(BOOL released)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setReleasedWhenClosed:"), released);
    }
    BOOL NSWindow::isReleasedWhenClosed() const
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("isReleasedWhenClosed"));
    }
    void NSWindow::setTitle(const NSString* title)
    {
        // Selector arguments are not const; SetTitle only reads the string and stores a copy.
        Detail::SendMsg<void>(this, PELLAM_SEL("setTitle:"), const_cast<NSString*>(title));
    }
    NSString* NSWindow::title() const
    {
        return static_cast<NSString*>(Detail::SendMsg<id>(this, PELLAM_SEL("title")));
    }
    void NSWindow::setAlphaValue(CGFloat alpha)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setAlphaValue:"), alpha);
    }
    CGFloat NSWindow::alphaValue() const
    {
        return Detail::SendMsg<CGFloat>(this, PELLAM_SEL("alphaValue"));
    }
    void NSWindow::setLevel(long level)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setLevel:"), level);
    }
    long NSWindow::level() const
    {
        return Detail::SendMsg<long>(this, PELLAM_SEL("level"));
    }
    void NSWindow::setBackgroundColor(NSColor* color)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setBackgroundColor:"), color);
    }
    NSColor* NSWindow::backgroundColor() const
    {
        return static_cast<NSColor*>(Detail::SendMsg<id>(this, PELLAM_SEL("backgroundColor")));
    }
    void NSWindow::setHasShadow(BOOL hasShadow)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setHasShadow:"), hasShadow);
    }
    void NSWindow::setExcludedFromWindowsMenu(BOOL excluded)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setExcludedFromWindowsMenu:"), excluded);
    }
    void NSWindow::setAutorecalculatesKeyViewLoop(BOOL autorecalculates)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setAutorecalculatesKeyViewLoop:"), autorecalculates);
    }
    void NSWindow::recalculateKeyViewLoop()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("recalculateKeyViewLoop"));
    }
    void NSWindow::addChildWindow(NSWindow* child, long place)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("addChildWindow:ordered:"), child, place);
    }
    void NSWindow::removeChildWindow(NSWindow* child)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("removeChildWindow:"), child);
    }
    NSWindow* NSWindow::parentWindow() const
    {
        return static_cast<NSWindow*>(Detail::SendMsg<id>(this, PELLAM_SEL("parentWindow")));
    }
    NSArray* NSWindow::childWindows() const
    {
        return static_cast<NSArray*>(Detail::SendMsg<id>(this, PELLAM_SEL("childWindows")));
    }
    NSView* NSWindow::standardWindowButton(long which) const
    {
        return static_cast<NSView*>(Detail::SendMsg<id>(this, PELLAM_SEL("standardWindowButton:"), which));
    }
    NSResponder* NSWindow::firstResponder() const
    {
        return static_cast<NSResponder*>(Detail::SendMsg<id>(this, PELLAM_SEL("firstResponder")));
    }
    BOOL NSWindow::makeFirstResponder(NSResponder* responder)
    {
        return Detail::SendMsg<BOOL>(this, PELLAM_SEL("makeFirstResponder:"), responder);
    }
    void NSWindow::setDefaultButtonCell(id cell)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("setDefaultButtonCell:"), cell);
    }
    id NSWindow::defaultButtonCell() const
    {
        return Detail::SendMsg<id>(this, PELLAM_SEL("defaultButtonCell"));
    }
    void NSWindow::sendEvent(NSEvent* event)
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("sendEvent:"), event);
    }
    void NSWindow::displayIfNeeded()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("displayIfNeeded"));
    }
    void NSWindow::display()
    {
        Detail::SendMsg<void>(this, PELLAM_SEL("display"));
    }
    NSPoint NSWindow::convertBaseToScreen(NSPoint point) const
    {
        return Detail::SendMsg<NSPoint>(this, PELLAM_SEL("convertBaseToScreen:"), point);
    }
    NSPoint NSWindow::convertScreenToBase(NSPoint point) const
    {
        return Detail::SendMsg<NSPoint>(this, PELLAM_SEL("convertScreenToBase:"), point);
    }

    // Screens.

    struct CScreenAccess
    {
        static const NSScreen& Of(id self) { return *static_cast<const NSScreen*>(self); }

        static void AddMethods(Class cls)
        {
            ObjC::AddMethod(
                cls, PELLAM_SEL("frame"), +[](id self, SEL) -> NSRect { return Of(self).m_Frame; });
            // The same as the full frame: nothing is set aside for a menu bar or dock.
            ObjC::AddMethod(
                cls, PELLAM_SEL("visibleFrame"), +[](id self, SEL) -> NSRect { return Of(self).m_Frame; });
            ObjC::AddMethod(
                cls, PELLAM_SEL("backingScaleFactor"), +[](id self, SEL) -> CGFloat { return Of(self).m_Scale; });
        }

        // Returns a screen whose reference belongs to the caller, which puts it in the list. The
        // scale is 2 only if exactly 2 is given; others, such as 1.5, become 1.
        static NSScreen* Make(const NSRect& frame, CGFloat scale)
        {
            NSScreen* screen = ObjC::NewObject<NSScreen>(NSScreen::ClassObject(),
                                                         [](void* memory) { return new (memory) NSScreen(); });
            screen->m_Frame = Detail::SaneRect(frame);
            screen->m_Scale = scale == 2 ? 2 : 1;
            return screen;
        }
    };

    namespace
    {
        // Starts with a single 1440 by 900 screen at scale 1, so there is a main screen before
        // SetScreens is called.
        CScreens& Screens()
        {
            // Kept for the life of the process, as the screens it holds are.
            static CScreens& screens = *[] {
                auto* made = new CScreens();
                made->m_Screens.push_back(CScreenAccess::Make(NSMakeRect(0, 0, 1440, 900), 1));
                return made;
            }();
            return screens;
        }
    } // namespace

    NSScreen::~NSScreen() = default;

    Class NSScreen::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSScreen", NSObject::ClassObject(), sizeof(NSScreen),
            [](void* memory) -> NSObject* { return new (memory) NSScreen(); }, &CScreenAccess::AddMethods);
        return cls;
    }

    NSArray* NSScreen::screens()
    {
        const std::vector<NSScreen*>& screens = Screens().m_Screens;
        return static_cast<NSArray*>(
            NSArray::Create(std::vector<NSObject*>(screens.begin(), screens.end()))->autorelease());
    }

    // The first of the list; null after SetScreens was given an empty one.
    NSScreen* NSScreen::mainScreen()
    {
        const std::vector<NSScreen*>& screens = Screens().m_Screens;
        return screens.empty() ? nullptr : screens.front();
    }

    NSRect NSScreen::frame() const
    {
        return Detail::SendMsg<NSRect>(this, PELLAM_SEL("frame"));
    }

    NSRect NSScreen::visibleFrame() const
    {
        return Detail::SendMsg<NSRect>(this, PELLAM_SEL("visibleFrame"));
    }

    CGFloat NSScreen::backingScaleFactor() const
    {
        return Detail::SendMsg<CGFloat>(this, PELLAM_SEL("backingScaleFactor"));
    }

    // Only the modal panel key has a level of its own here; other keys give 0.
    long CGWindowLevelForKey(int key)
    {
        return key == kModalPanelLevelKey ? kModalPanelLevel : 0;
    }

    namespace Detail
    {
        // Takes a const window but returns its state for writing, so that queries and changes
        // share one accessor. The window must not be null, as it is dereferenced at once.
        CWindowState& StateOf(const NSWindow* window)
        {
            return CWindowAccess::S(const_cast<NSWindow*>(window));
        }

        // The utility bit only picks the lower bar; without the titled bit there is no bar and the
        // height is 0.
        CGFloat TitleBarHeight(unsigned long styleMask)
        {
            if ((styleMask & NSWindowStyleMaskTitled) == 0)
                return 0;
            return (styleMask & NSWindowStyleMaskUtilityWindow) != 0 ? kUtilityTitleBarHeight : kTitleBarHeight;
        }

        // Falls back to 1 when there are no screens.
        CGFloat GetWindowScale(const NSWindow* window)
        {
            const NSScreen* screen = window->screen();
            return screen != nullptr ? screen->backingScaleFactor() : 1;
        }

        // In window coordinates, at the top: a titled window of 400 by 322 gives (0, 300, 400,
        // 22).
        NSRect GetTitleBarRect(const NSWindow* window)
        {
            const CWindowState& state = StateOf(window);
            const CGFloat height = TitleBarHeight(state.m_StyleMask);
            if (height <= 0)
                return NSRect{};
            return NSMakeRect(0, state.m_Frame.size.height - height, state.m_Frame.size.width, height);
        }

        // Empty if the window cannot be closed or its close button is missing or hidden, so hiding
        // that view also removes the box. In a titled window 322 high, the bar starts at 300 and
        // the box of 12 sits at y 305, with 5 points free above and below.
        NSRect GetCloseBoxRect(const NSWindow* window)
        {
            const CWindowState& state = StateOf(window);
            NSView* button = state.m_StandardButtons[NSWindowCloseButton];
            if ((state.m_StyleMask & NSWindowStyleMaskClosable) == 0 || button == nullptr ||
                button->isHidden() != ObjC::NO)
                return NSRect{};
            const NSRect bar = GetTitleBarRect(window);
            const CGFloat size = std::min(kCloseBoxSize, bar.size.height - 4);
            return NSMakeRect(kCloseBoxInset, bar.origin.y + (bar.size.height - size) / 2, size, size);
        }

        // The bottom right corner in window coordinates: x 388 and y 0 for a width of 400. Empty
        // if the window cannot be resized.
        NSRect GetResizeGripRect(const NSWindow* window)
        {
            const CWindowState& state = StateOf(window);
            if ((state.m_StyleMask & NSWindowStyleMaskResizable) == 0)
                return NSRect{};
            return NSMakeRect(state.m_Frame.size.width - kResizeGripSize, 0, kResizeGripSize, kResizeGripSize);
        }

        // Drops the window's pointers into a view's subtree. The first responder role falls back
        // to the window without asking the old holder, and the reference to a pressed view is
        // given back.
        void ForgetViewInWindow(NSWindow* window, NSView* view)
        {
            CWindowState& state = StateOf(window);
            if (IsInViewTree(state.m_FirstResponder, view))
                state.m_FirstResponder = window;
            if (state.m_PressedView != nullptr && IsInViewTree(state.m_PressedView, view))
                NSRelease(std::exchange(state.m_PressedView, nullptr));
        }

        // This is the live list, not a copy: a window made or freed during a walk over it
        // invalidates the iterators.
        const std::vector<NSWindow*>& GetAllWindows()
        {
            return Server().m_Windows;
        }

        namespace
        {
            // Level first, then stamp: level 3 with stamp 1 lies above level 0 with stamp 50.
            // Neither is below the other when both values agree, and callers then go by list
            // position.
            bool StacksBelow(const NSWindow* first, const NSWindow* second)
            {
                const CWindowState& a = StateOf(first);
                const CWindowState& b = StateOf(second);
                return a.m_Level != b.m_Level ? a.m_Level < b.m_Level : a.m_OrderStamp < b.m_OrderStamp;
            }

            // Appends the visible ones of the windows (only those without a parent if asked) back to front, each
            // followed by its children. The lowest one left is picked at each step, windows of the same order in
            // their order in the list: the display asks at every turn, and this needs no buffer but the output.
            void AppendBackToFront(const std::vector<NSWindow*>& windows, bool topLevelOnly,
                                   std::vector<NSWindow*>& ordered)
            {
                // An index past the end, standing for "nothing picked yet" in both variables.
                const std::size_t none = windows.size();
                std::size_t previous = none;
                for (;;)
                {
                    std::size_t next = none;
                    for (std::size_t index = 0; index < windows.size(); ++index)
                    {
                        const CWindowState& state = StateOf(windows[index]);
                        if (!state.m_Visible || (topLevelOnly && state.m_Parent != nullptr))
                            continue;
                        // Skips what was already picked: windows below the previous one, and its
                        // equals up to its own index. With stamps 5, 2 and 5 the picks are index
                        // 1, then 0, then 2, and the next round finds nothing and ends.
                        if (previous != none && !StacksBelow(windows[previous], windows[index]) &&
                            (StacksBelow(windows[index], windows[previous]) || index <= previous))
                            continue;
                        // Strictly below, so among equals the first in the list is kept, which the
                        // index test above depends on.
                        if (next == none || StacksBelow(windows[index], windows[next]))
                            next = index;
                    }
                    if (next == none)
                        return;
                    ordered.push_back(windows[next]);
                    // Children come straight after their parent, so no unrelated window gets
                    // between them even if its level is higher than the child's. Children of a
                    // hidden window are not reached at all.
                    AppendBackToFront(StateOf(windows[next]).m_Children, false, ordered);
                    previous = next;
                }
            }
        } // namespace

        // Fills the caller's vector front to back, so its storage can be reused from call to call.
        void GetOrderedWindows(std::vector<NSWindow*>& ordered)
        {
            // Back to front: top-level windows by level, then ordering, each followed by its children.
            ordered.clear();
            AppendBackToFront(Server().m_Windows, true, ordered);
            // With Q in front of P and C a child of P, the list is P, C, Q before this and Q, C, P
            // after it: a child still comes ahead of its parent.
            std::reverse(ordered.begin(), ordered.end());
        }

        // Returns a list of its own, so code called during a walk can restack windows without
        // disturbing it.
        std::vector<NSWindow*> GetOrderedWindows()
        {
            std::vector<NSWindow*> ordered;
            GetOrderedWindows(ordered);
            return ordered;
        }

        // Takes no reference; Dealloc removes the window again.
        void AddWindow(NSWindow* window)
        {
            Server().m_Windows.push_back(window);
        }

        // Also clears the key role without telling anyone, since the window may be on its way out.
        void RemoveWindow(NSWindow* window)
        {
            std::vector<NSWindow*>& windows = Server().m_Windows;
            windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
            if (Server().m_KeyWindow == window)
                Server().m_KeyWindow = nullptr;
        }

        NSWindow* GetKeyWindow()
        {
            return Server().m_KeyWindow;
        }

        // Moves the keys from one window to another, or to none for null. The old window gets its
        // message and notification first, then the new one. The server is updated before either,
        // so isKeyWindow already gives the new answer inside them.
        void SetKeyWindow(NSWindow* window)
        {
            NSWindow* previous = Server().m_KeyWindow;
            if (previous == window)
                return;
            Server().m_KeyWindow = window;
            if (previous != nullptr)
            {
                // Held because the message or an observer may release the window before the
                // notification is through.
                const CRetainScope hold(previous);
                ObjC::Send<void>(previous, PELLAM_SEL("resignKeyWindow"));
                Post(NSWindowDidResignKeyNotification, previous);
            }
            // Code run by the resigning window may have moved the keys again. That inner call has
            // then told its own window, and telling this one as well would announce a key window
            // that is none.
            if (window != nullptr && Server().m_KeyWindow == window)
            {
                const CRetainScope hold(window);
                ObjC::Send<void>(window, PELLAM_SEL("becomeKeyWindow"));
                Post(NSWindowDidBecomeKeyNotification, window);
            }
        }

        // The number of the window that lost the keys to the last left press, if that press was on
        // this window and it is key now; otherwise 0. After a press on window 5 that took the keys
        // from 3, asking for 5 gives 3.
        long GetKeysTakenByLastPress(const NSWindow* window)
        {
            const CWindowServer& server = Server();
            if (window == nullptr || server.m_KeyWindow != window ||
                server.m_PressWindowNumber != StateOf(window).m_Number)
                return 0;
            return server.m_KeysBeforePress;
        }

        // The first hit from front to back, so the topmost window wins. Hidden windows are not in
        // the list, and the frame includes the title bar.
        NSWindow* FindWindowAt(NSPoint screenPoint)
        {
            for (NSWindow* window : GetOrderedWindows())
                if (PointInRect(screenPoint, StateOf(window).m_Frame))
                    return window;
            return nullptr;
        }

        // Searches hidden windows too, so a window can be ordered relative to one that is not on
        // screen.
        NSWindow* FindWindowByNumber(long number)
        {
            for (NSWindow* window : Server().m_Windows)
                if (StateOf(window).m_Number == number)
                    return window;
            return nullptr;
        }

        // Taken from the stamps in use and not from a counter, because OrderWindow numbers the
        // windows again: stamps 0, 4 and 6 give 7. Without windows it is 1.
        std::uint64_t NextOrderStamp()
        {
            std::uint64_t highest = 0;
            for (const NSWindow* window : Server().m_Windows)
                highest = std::max(highest, StateOf(window).m_OrderStamp);
            return highest + 1;
        }

        void ResetWindowServerForTests()
        {
            // Done first, so that ordering the windows out below does not pass the keys along from
            // one to the next.
            SetKeyWindow(nullptr);
            Server().m_PressWindowNumber = 0;
            Server().m_KeysBeforePress = 0;
            // Each closed and released as many times as it is still held by the window model: a window a test
            // still holds stays, ordered out.
            const std::vector<NSWindow*> windows = Server().m_Windows;
            for (NSWindow* window : windows)
            {
                // Ordering one window out may lead to another being freed. The pointer in the copy
                // is therefore compared with the live list before it is used.
                if (std::find(Server().m_Windows.begin(), Server().m_Windows.end(), window) == Server().m_Windows.end())
                    continue;
                window->orderOut(nullptr);
            }
            std::vector<NSScreen*>& screens = Screens().m_Screens;
            for (NSScreen* screen : screens)
                screen->release();
            screens.clear();
            // The same screen as at the start, so a test that called SetScreens does not affect
            // the next.
            screens.push_back(CScreenAccess::Make(NSMakeRect(0, 0, 1440, 900), 1));
        }

        // Replaces the screens; the first entry becomes the main one, and an empty list leaves
        // none. Windows look their screen up on demand, so no pointer in them has to be changed.
        void SetScreens(const std::vector<std::pair<NSRect, CGFloat>>& settings)
        {
            std::vector<NSScreen*>& screens = Screens().m_Screens;
            for (NSScreen* screen : screens)
                screen->release();
            screens.clear();
            for (const auto& [frame, scale] : settings)
                screens.push_back(CScreenAccess::Make(frame, scale));
            // A window's scale may differ on the new screens, so each one is marked to be drawn
            // again in full.
            for (NSWindow* window : Server().m_Windows)
                InvalidateWholeWindow(window);
        }
    } // namespace Detail
} // namespace Pellam::Platform::AppKit
