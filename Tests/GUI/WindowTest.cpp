#include "Fixtures/WidgetFixture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/IKeyboardTarget.h"
#include "Pellam/GUI/IWidgetEventsTarget.h"
#include "Pellam/GUI/OSX/CButton.h"
#include "Pellam/GUI/OSX/CFrameWindow.h"
#include "Pellam/GUI/OSX/CWindow.h"
#include "Pellam/GUI/OSX/CWindowAdapter.h"
#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Graphics/I2DDrawer.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSColor.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace WindowTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;
    using AppKit::NSMakeRect;
    using AppKit::NSPoint;
    using AppKit::NSWindow;
    using Core::C2DPoint;
    using Core::C2DSize;

    using CLog = std::vector<std::string>;

    // A listener that writes its name into a log and may act.
    class CLogCommand : public Core::ICommand
    {
    public:
        CLogCommand(CLog& log, std::string name, std::function<void()> action = {})
            : m_Log(log), m_Name(std::move(name)), m_Action(std::move(action))
        {}
        void Execute() override
        {
            m_Log.push_back(m_Name);
            if (m_Action)
                m_Action();
        }

    private:
        CLog& m_Log;
        std::string m_Name;
        std::function<void()> m_Action;
    };

    // The deallocations of windows made under the test class, and whether a framework window was still linked.
    struct CDeallocRecord
    {
        int m_Deallocs = 0;
        int m_LinkedAtDealloc = 0;
    };
    CDeallocRecord g_Deallocs;

    // A system window class of the test's own under which the framework derives its class: its dealloc, reached
    // through the framework's, records.
    ObjC::Class RecordingWindowClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(NSWindow::ClassObject(), "WindowTestRecordingWindow", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("dealloc"), +[](ObjC::id self, ObjC::SEL selector) {
                    ++g_Deallocs.m_Deallocs;
                    if (GUI::CWindowRoot::FromNativeHandle(self) != nullptr)
                        ++g_Deallocs.m_LinkedAtDealloc;
                    ObjC::SendSuper<void>(self, RecordingWindowClass(), selector);
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    // What the action views do when clicked.
    std::function<void()> g_Action;

    // A view answering performClick: as a button does, running g_Action: the default button cell and the button a
    // modal session's "button 1" clicks.
    ObjC::Class ActionViewClass()
    {
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), "WindowTestActionView", 0);
            ObjC::AddMethod(
                made, ObjC::sel_registerName("performClick:"), +[](ObjC::id, ObjC::SEL, ObjC::id) {
                    if (g_Action)
                        g_Action();
                });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    class CEventsTarget : public GUI::IWidgetEventsTarget
    {
    public:
        explicit CEventsTarget(CLog& log) : m_Log(log) {}
        void OnSize(const GUI::ISizeEvent&) override {}
        void OnMove(const GUI::IPositionEvent&) override {}
        void OnEnable(const GUI::IEnableEvent&) override {}
        void OnShow(const GUI::IEvent&) override {}
        bool OnCreate(const GUI::IWindowCreateEvent&) override
        {
            m_Log.push_back("OnCreate");
            return m_Accept;
        }
        void OnDestroy(const GUI::IEvent&) override
        {
            m_Log.push_back("OnDestroy");
            if (m_OnDestroy)
                m_OnDestroy();
        }
        void OnNativeWindowChanged(const GUI::IEvent&) override {}

        bool m_Accept = true;
        std::function<void()> m_OnDestroy;

    private:
        CLog& m_Log;
    };

    class CKeyTarget : public GUI::IKeyboardTarget
    {
    public:
        bool OnKeyDown(const GUI::IKeyEvent& event) override
        {
            m_Downs.push_back(event.GetCharacter());
            if (m_OnKeyDown)
                m_OnKeyDown();
            return true;
        }
        bool OnKeyUp(const GUI::IKeyEvent&) override
        {
            ++m_Ups;
            return true;
        }
        bool OnKeyChar(const GUI::IKeyEvent&) override { return false; }
        bool WantsKey(const GUI::IKeyEvent&) override { return m_Wants; }
        bool OnFocusGained(const GUI::IEvent&) override { return false; }
        bool OnFocusLost(const GUI::IEvent&) override { return false; }

        bool m_Wants = false;
        std::vector<int> m_Downs;
        int m_Ups = 0;
        std::function<void()> m_OnKeyDown;
    };

    // A creatable window whose system window the test chooses, with recording targets.
    class CTestWindow : public GUI::CWindow
    {
    public:
        enum class EKind
        {
            kWindow,
            kPanel,
            kFixedPanel,
            kFlags,
            kRecording,
        };

        explicit CTestWindow(EKind kind = EKind::kRecording, unsigned flags = 0) : m_Kind(kind), m_Flags(flags)
        {
            SetSize(C2DSize(200, 150));
            SetPosition(C2DPoint(100, 80));
        }

        GUI::IWidgetEventsTarget& GetEventsTarget() override { return m_Events; }
        GUI::IKeyboardTarget& GetKeyboardTarget() override { return m_Keys; }

        NSWindow* Native() const { return static_cast<NSWindow*>(GetNativeHandle()); }
        bool Create(ObjC::id parent = nullptr) { return CreateWithNativeParent(parent); }

        CLog m_Log;
        CEventsTarget m_Events{m_Log};
        CKeyTarget m_Keys;

    protected:
        bool CreateNative(ObjC::id parent) override
        {
            switch (m_Kind)
            {
            case EKind::kWindow:
                return CreateNativeWindow(parent);
            case EKind::kPanel:
                return CreateNativePanel(parent);
            case EKind::kFixedPanel:
                return CreateNativeFixedPanel(parent);
            case EKind::kFlags:
                return CreateNativeWindowWithFlags(parent, m_Flags);
            case EKind::kRecording:
                break;
            }
            return CreateNativeWindowOfClass(parent, RecordingWindowClass(), "CWindow", 3);
        }

    private:
        EKind m_Kind;
        unsigned m_Flags;
    };

    class CInertServices : public Pellam::System::ITimerProvider,
                           public Pellam::System::IThreadInvoker,
                           public Pellam::Graphics::I2DDrawer
    {
    public:
        void StartTimer(int, Core::ICommand*) override {}
        void StopTimer(Core::ICommand*, bool) override {}
        bool SyncInvoke(Core::ICommand*, int) override { return false; }
        bool AsyncInvoke(Core::ICommand*, int) override { return false; }
        bool IsInvokerThread() override { return true; }
        void Draw(Pellam::Graphics::IDrawSurface&) const override {}
        bool HitTest(const C2DPoint&) const override { return false; }
        bool SetOpacity(double) override { return false; }
    };

    // A widget over a plain view, as content: what the window reads of it is its view and its size.
    class CContentWidget : public GUI::CWidgetRoot
    {
    public:
        CContentWidget(CLog& log, const char* name, C2DSize size) : m_Log(log), m_Name(name)
        {
            m_NativeHandle = AppKit::NSView::Create(
                NSMakeRect(0, 0, static_cast<float>(size.width), static_cast<float>(size.height)));
        }
        ~CContentWidget() override
        {
            m_Log.push_back(m_Name);
            m_NativeHandle->release();
        }

        void Resize(C2DSize size)
        {
            static_cast<AppKit::NSView*>(m_NativeHandle)
                ->setFrameSize(AppKit::NSSize{static_cast<float>(size.width), static_cast<float>(size.height)});
            m_SizeChangedEvent.Notify();
        }

        bool AddDragSource(GUI::IDragDropSource*) override { return false; }
        bool RemoveDragSource(GUI::IDragDropSource*) override { return false; }
        bool AddDropTarget(GUI::IDragDropTarget*) override { return false; }
        bool RemoveDropTarget(GUI::IDragDropTarget*) override { return false; }
        void InvalidateRect(const Core::C2DRectangle&) override {}
        Pellam::Containers::IIterator<GUI::IWidget>* CreateChildrenIterator(int) override { return nullptr; }
        bool CanBecomeKeyView() const override { return false; }
        void SetCanBecomeKeyView(bool) override {}
        void SetOffscreenType(int) override {}
        void SetAsyncRedraw(bool) override {}
        Pellam::Graphics::I2DDrawer& GetRecursiveDrawer() override { return m_Services; }
        Pellam::Graphics::I2DDrawer* GetDrawer() override { return nullptr; }
        Pellam::System::ITimerProvider& GetTimerProvider() override { return m_Services; }
        Pellam::System::IThreadInvoker& GetThreadInvoker() override { return m_Services; }
        void DefaultWindowProc(GUI::INativeEvent&) override {}

    private:
        CLog& m_Log;
        std::string m_Name;
        CInertServices m_Services;
    };

    class WindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Testing::Reset();
            g_Deallocs = CDeallocRecord();
        }
        void TearDown() override { Testing::Reset(); }

        // A system window made outside the framework, kept by the test until it closes it.
        static NSWindow* MakeForeignWindow(unsigned long mask = 3)
        {
            NSWindow* window = NSWindow::Create(NSMakeRect(400, 300, 120, 90), mask);
            window->setReleasedWhenClosed(ObjC::NO);
            window->orderFront(nullptr);
            return window;
        }

        static void CloseForeignWindow(NSWindow* window)
        {
            window->close();
            window->release();
        }

        static bool IsButtonHidden(NSWindow* window, long which)
        {
            const AppKit::NSView* button = window->standardWindowButton(which);
            return button == nullptr || button->isHidden() != ObjC::NO;
        }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock{1000000000};
        GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
    };

    TEST_F(WindowTest, CreationAppliesWhatWasKept)
    {
        CTestWindow window;
        window.SetTitle("Kept");
        window.SetOpacity(0.5f);
        // Before creation the size is 0 x 0 whatever was set; the position answers as set.
        EXPECT_EQ(window.GetSize(), C2DSize());
        EXPECT_EQ(window.GetPosition(), C2DPoint(100, 80));
        EXPECT_EQ(window.GetOwningNativeWindow(), nullptr);
        CLog events;
        CLogCommand created(events, "created");
        window.GetCreatedEvent().AddListener(created);

        ASSERT_TRUE(window.Create());
        NSWindow* native = window.Native();
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(window.GetSize(), C2DSize(200, 150));
        EXPECT_EQ(window.GetPosition(), C2DPoint(100, 80));
        EXPECT_EQ(native->styleMask(), 3u);
        EXPECT_STREQ(native->title()->UTF8String(), "Kept");
        EXPECT_EQ(native->alphaValue(), 0.5f);
        EXPECT_NE(native->isVisible(), ObjC::NO);
        EXPECT_NE(native->isReleasedWhenClosed(), ObjC::NO);
        EXPECT_EQ(GUI::CWindowRoot::FromNativeHandle(native), &window);
        EXPECT_EQ(window.m_Log, CLog{"OnCreate"});
        EXPECT_EQ(events, CLog{"created"});
        // Even a borderless window may become key; the framework class is derived from the one asked for.
        EXPECT_NE(native->canBecomeKeyWindow(), ObjC::NO);
        EXPECT_NE(native->isKindOfClass(RecordingWindowClass()), ObjC::NO);
        EXPECT_NE(std::string(ObjC::object_getClassName(native)).find("CWindow_"), std::string::npos);

        // Creating again replaces the system window.
        ASSERT_TRUE(window.Create());
        EXPECT_NE(window.Native(), nullptr);
        EXPECT_EQ(g_Deallocs.m_Deallocs, 1);
        EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
        window.GetCreatedEvent().RemoveListener(created);
    }

    TEST_F(WindowTest, RefusedCreationLeavesNoWindow)
    {
        CTestWindow window;
        window.m_Events.m_Accept = false;
        window.SetTitle("Never");
        CLog events;
        CLogCommand created(events, "created");
        window.GetCreatedEvent().AddListener(created);
        EXPECT_FALSE(window.Create());
        EXPECT_EQ(window.GetNativeHandle(), nullptr);
        EXPECT_FALSE(window.IsCreated());
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(g_Deallocs.m_Deallocs, 1);
        EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
        window.GetCreatedEvent().RemoveListener(created);

        // A parent marked as a null window takes no window at all.
        CTestWindow parent;
        ASSERT_TRUE(parent.Create());
        GUI::OSXGUIUtils::SetNullWindow(parent.GetNativeHandle(), true);
        CTestWindow child;
        EXPECT_FALSE(child.Create(parent.GetNativeHandle()));
        EXPECT_EQ(child.GetNativeHandle(), nullptr);
        EXPECT_EQ(child.m_Log, CLog{});
    }

    TEST_F(WindowTest, UserCloseRaisesClosedByUserThenDestroyedAndUnlinksBeforeDealloc)
    {
        CTestWindow window;
        ASSERT_TRUE(window.Create());
        CLog events;
        CLogCommand closed(events, "closed by user");
        CLogCommand destroyed(events, "destroyed");
        window.GetClosedByUserEvent().AddListener(closed);
        window.GetDestroyedEvent().AddListener(destroyed);
        Testing::ClickCloseBox(window.Native());
        EXPECT_EQ(events, (CLog{"closed by user", "destroyed"}));
        EXPECT_EQ(window.m_Log, (CLog{"OnCreate", "OnDestroy"}));
        EXPECT_EQ(window.GetNativeHandle(), nullptr);
        EXPECT_EQ(g_Deallocs.m_Deallocs, 1);
        EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
        // Without a system window the operations do nothing.
        window.DestroySystemObject();
        window.SetModal(true);
        window.SetModal(false);
        window.RunModal();
        EXPECT_EQ(events.size(), 2u);
        window.GetClosedByUserEvent().RemoveListener(closed);
        window.GetDestroyedEvent().RemoveListener(destroyed);
    }

    TEST_F(WindowTest, HideOnCloseHidesAndEndsTheModalSession)
    {
        CTestWindow window;
        window.SetHideOnClose(true);
        ASSERT_TRUE(window.Create());
        CLog events;
        CLogCommand closed(events, "closed by user");
        CLogCommand destroyed(events, "destroyed");
        window.GetClosedByUserEvent().AddListener(closed);
        window.GetDestroyedEvent().AddListener(destroyed);
        window.SetModal(true);
        // The session starts from the run loop and takes the close box's click, queued before, as its input.
        const AppKit::NSRect frame = window.Native()->frame();
        const NSPoint closeBox{frame.origin.x + 12, frame.origin.y + frame.size.height - 11};
        AppKit::NSApplication* application = AppKit::NSApplication::sharedApplication();
        for (const AppKit::NSEventType type : {AppKit::NSEventTypeLeftMouseDown, AppKit::NSEventTypeLeftMouseUp})
            application->postEvent(AppKit::NSEvent::mouseEvent(type, closeBox, 0, 0, 0), ObjC::NO);
        Testing::ProcessEvents();
        EXPECT_EQ(AppKit::NSApplication::sharedApplication()->modalWindow(), nullptr);
        ASSERT_NE(window.Native(), nullptr);
        EXPECT_EQ(window.Native()->isVisible(), ObjC::NO);
        EXPECT_FALSE(window.IsVisible());
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(g_Deallocs.m_Deallocs, 0);
        window.GetClosedByUserEvent().RemoveListener(closed);
        window.GetDestroyedEvent().RemoveListener(destroyed);
    }

    TEST_F(WindowTest, DeletingTheFrameworkWindowClosesItSilently)
    {
        CLog events;
        CLogCommand destroyed(events, "destroyed");
        NSWindow* native = nullptr;
        {
            CTestWindow window;
            ASSERT_TRUE(window.Create());
            native = window.Native();
            window.GetDestroyedEvent().AddListener(destroyed);
        }
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(g_Deallocs.m_Deallocs, 1);
        EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
        static_cast<void>(native);

        // DestroySystemObject ends the system window and keeps the framework window.
        CTestWindow window;
        ASSERT_TRUE(window.Create());
        window.GetDestroyedEvent().AddListener(destroyed);
        window.DestroySystemObject();
        EXPECT_EQ(events, CLog{"destroyed"});
        EXPECT_FALSE(window.IsCreated());
        EXPECT_EQ(g_Deallocs.m_Deallocs, 2);
        EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
        window.GetDestroyedEvent().RemoveListener(destroyed);
    }

    TEST_F(WindowTest, ParentsDestroyOrCarryTheirChildren)
    {
        // childOrdered false: the child watches the parent and goes when it closes.
        NSWindow* parent = MakeForeignWindow();
        parent->setLevel(3);
        CTestWindow watching;
        ASSERT_TRUE(watching.Create(parent));
        EXPECT_EQ(watching.GetParentWindow(), parent);
        EXPECT_EQ(watching.GetOwningNativeWindow(), parent);
        EXPECT_EQ(watching.Native()->parentWindow(), nullptr);
        EXPECT_EQ(watching.Native()->level(), 3);
        CLog events;
        CLogCommand destroyed(events, "destroyed");
        watching.GetDestroyedEvent().AddListener(destroyed);

        // childOrdered true: a system child window that moves with its parent; a higher level stays.
        CTestWindow carried;
        ASSERT_TRUE(carried.Create());
        carried.Native()->setLevel(5);
        carried.SetParentWindow(parent, true);
        EXPECT_EQ(carried.Native()->parentWindow(), parent);
        EXPECT_EQ(carried.GetParentWindow(), parent);
        EXPECT_EQ(carried.Native()->level(), 5);
        const C2DPoint before = carried.GetPosition();
        CLogCommand moved(events, "carried moved");
        carried.GetPositionChangedEvent().AddListener(moved);
        Testing::DragWindow(parent, 10, 20);
        EXPECT_EQ(carried.GetPosition(), C2DPoint(before.x + 10, before.y + 20));
        EXPECT_EQ(events, CLog{"carried moved"});

        CloseForeignWindow(parent);
        EXPECT_EQ(events, (CLog{"carried moved", "destroyed"}));
        EXPECT_FALSE(watching.IsCreated());
        // The carried child leaves with its parent's close only as far as the system takes it: it stays open.
        EXPECT_TRUE(carried.IsCreated());
        EXPECT_EQ(carried.Native()->parentWindow(), nullptr);
        watching.GetDestroyedEvent().RemoveListener(destroyed);
        carried.GetPositionChangedEvent().RemoveListener(moved);
    }

    TEST_F(WindowTest, ModalSessions)
    {
        AppKit::NSApplication* application = AppKit::NSApplication::sharedApplication();
        CTestWindow window;
        ASSERT_TRUE(window.Create());

        // SetModal(true) twice posts one session.
        Testing::QueueModalAnswer("stop");
        Testing::QueueModalAnswer("stop");
        window.SetModal(true);
        window.SetModal(true);
        Testing::ProcessEvents();
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 1u);
        window.SetModal(false);

        // Cancelled before it starts: no session, no stopModal for anybody else's.
        window.SetModal(true);
        window.SetModal(false);
        Testing::ProcessEvents();
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 1u);

        // The window closes before the session starts: none starts.
        {
            CTestWindow closing;
            ASSERT_TRUE(closing.Create());
            closing.SetModal(true);
            closing.DestroySystemObject();
            Testing::ProcessEvents();
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 1u);
        }

        // SetModal(false) from inside the session ends it.
        struct CStopper : Core::ICommand
        {
            GUI::CWindow* m_Window = nullptr;
            bool m_Modal = true;
            void Execute() override { m_Window->SetModal(false); }
        } stopper;
        stopper.m_Window = &window;
        window.SetModal(true);
        Testing::QueueModalAnswer("wait 100");
        window.GetTimerProvider().StartTimer(50, &stopper);
        Testing::ProcessEvents();
        window.GetTimerProvider().StopTimer(&stopper, false);
        EXPECT_EQ(application->modalWindow(), nullptr);
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 1u);

        // RunModal blocks until StopModal; StopModal without a session does nothing.
        window.StopModal();
        struct CModalStopper : Core::ICommand
        {
            GUI::CWindow* m_Window = nullptr;
            void Execute() override { m_Window->StopModal(); }
        } modalStopper;
        modalStopper.m_Window = &window;
        Testing::QueueModalAnswer("wait 100");
        window.GetTimerProvider().StartTimer(50, &modalStopper);
        window.RunModal();
        window.GetTimerProvider().StopTimer(&modalStopper, false);
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 1u);
    }

    TEST_F(WindowTest, AnotherWindowsSessionSurvivesACancelledOrClosedPost)
    {
        // A session runs (RunModal of one window) while another window asks for a session and cancels it, stops a
        // session it does not run, or closes before its post runs: none of it may end the running session.
        CTestWindow running;
        CTestWindow cancelling;
        CTestWindow closing;
        ASSERT_TRUE(running.Create());
        ASSERT_TRUE(cancelling.Create());
        ASSERT_TRUE(closing.Create());
        CLog events;
        CLogCommand interrupt(events, "interrupt", [&] {
            cancelling.SetModal(true);
            cancelling.SetModal(false);
            cancelling.StopModal();
            closing.SetModal(true);
            closing.DestroySystemObject();
        });
        running.GetTimerProvider().StartTimer(0, &interrupt);
        Testing::QueueModalAnswer("wait 10");
        Testing::QueueModalAnswer("wait 10");
        Testing::QueueModalAnswer("stop");
        running.RunModal();
        running.GetTimerProvider().StopTimer(&interrupt, false);
        EXPECT_EQ(events, CLog{"interrupt"});
        // Every answer went to the running session: it ended with the last.
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        EXPECT_FALSE(closing.IsCreated());
    }

    TEST_F(WindowTest, TimersAndInvokerFollowTheSystemWindow)
    {
        CLog events;
        CLogCommand tick(events, "tick");
        CTestWindow window;
        // Parked until the window exists, then on the creating thread's run loop.
        window.GetTimerProvider().StartTimer(10, &tick);
        m_Clock.Advance(20);
        Testing::ProcessEvents();
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(window.Create());
        m_Clock.Advance(10);
        Testing::ProcessEvents();
        EXPECT_EQ(events, CLog{"tick"});
        EXPECT_TRUE(window.GetThreadInvoker().IsInvokerThread());

        // What is still pending when the system window ends runs at its end, once; the timers leave the loop.
        window.GetThreadInvoker().AsyncInvoke(new CLogCommand(events, "pending"), 1);
        window.DestroySystemObject();
        EXPECT_EQ(events, (CLog{"tick", "pending"}));
        m_Clock.Advance(50);
        Testing::ProcessEvents();
        EXPECT_EQ(events, (CLog{"tick", "pending"}));
        EXPECT_FALSE(window.GetThreadInvoker().AsyncInvoke(new CLogCommand(events, "late"), 1));
        window.GetTimerProvider().StopTimer(&tick, false);
    }

    TEST_F(WindowTest, StyleFlags)
    {
        struct CCase
        {
            unsigned m_Flags;
            bool m_Panel;
            unsigned long m_Mask;
            // Hidden close, minimise, zoom buttons; whether zoom is enabled.
            bool m_Hidden[3];
            bool m_ZoomEnabled;
        };
        const CCase cases[] = {
            {0x23, false, 7, {false, false, false}, false},
            {0x44, true, 24, {true, true, true}, true},
            {0x40, true, 16, {true, true, true}, true},
            {0x41, true, 18, {true, true, true}, true},
            {0x42, true, 20, {true, true, true}, true},
            // With a title bar the panels have buttons, and the cascade shows.
            {0x64, true, 25, {false, false, false}, true},
            {0x60, true, 17, {true, true, true}, true},
            {0x61, true, 19, {false, true, true}, true},
            {0x62, true, 21, {false, false, true}, true},
            {0xA0, false, 9, {false, false, false}, false},
            {0x08, false, 0, {true, true, true}, true},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Flags);
            CTestWindow window(CTestWindow::EKind::kFlags, test.m_Flags);
            ASSERT_TRUE(window.Create());
            NSWindow* native = window.Native();
            EXPECT_EQ(native->styleMask(), test.m_Mask);
            EXPECT_EQ(native->isKindOfClass(AppKit::NSPanel::ClassObject()) != ObjC::NO, test.m_Panel);
            for (long which = 0; which < 3; ++which)
                EXPECT_EQ(IsButtonHidden(native, which), test.m_Hidden[which]) << which;
            if (AppKit::NSView* zoom = native->standardWindowButton(AppKit::NSWindowZoomButton))
            {
                EXPECT_EQ(ObjC::Send<ObjC::BOOL>(zoom, ObjC::sel_registerName("isEnabled")) != ObjC::NO,
                          test.m_ZoomEnabled);
            }
        }

        struct CKindCase
        {
            CTestWindow::EKind m_Kind;
            unsigned long m_Mask;
        };
        for (const CKindCase test :
             {CKindCase{CTestWindow::EKind::kWindow, 3}, CKindCase{CTestWindow::EKind::kPanel, 19},
              CKindCase{CTestWindow::EKind::kFixedPanel, 17}})
        {
            CTestWindow window(test.m_Kind);
            ASSERT_TRUE(window.Create());
            NSWindow* native = window.Native();
            EXPECT_EQ(native->styleMask(), test.m_Mask);
            EXPECT_FALSE(IsButtonHidden(native, AppKit::NSWindowCloseButton));
            const bool panel = test.m_Kind != CTestWindow::EKind::kWindow;
            EXPECT_EQ(IsButtonHidden(native, AppKit::NSWindowMiniaturizeButton), panel);
            EXPECT_EQ(IsButtonHidden(native, AppKit::NSWindowZoomButton), panel);
            // Utility panels float.
            EXPECT_EQ(native->level(), panel ? AppKit::NSFloatingWindowLevel : AppKit::NSNormalWindowLevel);
        }
    }

    TEST_F(WindowTest, EscapeClosesWhenAskedEvenIfTheTargetWantsIt)
    {
        CTestWindow window;
        ASSERT_TRUE(window.Create());
        window.m_Keys.m_Wants = true;
        window.SetFocus(true);
        ASSERT_TRUE(window.HasFocus());
        Testing::Key("\x1b");
        EXPECT_EQ(window.m_Keys.m_Downs, std::vector<int>{27});
        EXPECT_TRUE(window.IsCreated());

        window.SetCloseOnEscape(true);
        Testing::KeyDown("\x1b");
        EXPECT_FALSE(window.IsCreated());
        EXPECT_EQ(window.m_Keys.m_Downs.size(), 1u);
        EXPECT_EQ(Testing::GetBeepCount(), 0u);
    }

    TEST_F(WindowTest, UnwantedKeysGoToTheOwnerAndNeverBounce)
    {
        // Two windows that own each other: the key goes across once, then to the system, which beeps once.
        CTestWindow first;
        CTestWindow second;
        ASSERT_TRUE(first.Create());
        ASSERT_TRUE(second.Create());
        first.SetParentWindowHandle(second.GetNativeHandle());
        second.SetParentWindowHandle(first.GetNativeHandle());
        first.SetFocus(true);
        Testing::Key("a");
        EXPECT_EQ(Testing::GetBeepCount(), 1u);
        EXPECT_TRUE(first.m_Keys.m_Downs.empty());
        EXPECT_TRUE(second.m_Keys.m_Downs.empty());

        // An owner that wants the key takes it, and nothing beeps.
        second.m_Keys.m_Wants = true;
        Testing::Key("b");
        EXPECT_EQ(second.m_Keys.m_Downs, std::vector<int>{'b'});
        EXPECT_EQ(second.m_Keys.m_Ups, 1);
        EXPECT_EQ(Testing::GetBeepCount(), 1u);

        // Without an owner the system's handling has the key: one beep.
        CTestWindow alone;
        ASSERT_TRUE(alone.Create());
        alone.SetFocus(true);
        Testing::Key("c");
        EXPECT_EQ(Testing::GetBeepCount(), 2u);

        // Forwarding keeps working after the owner closed the window in its handler.
        CTestWindow owner;
        CTestWindow owned;
        ASSERT_TRUE(owner.Create());
        owner.m_Keys.m_Wants = true;
        owner.m_Keys.m_OnKeyDown = [&] { owned.DestroySystemObject(); };
        ASSERT_TRUE(owned.Create(owner.GetNativeHandle()));
        owned.SetFocus(true);
        Testing::KeyDown("d");
        EXPECT_FALSE(owned.IsCreated());
        owner.m_Keys.m_OnKeyDown = nullptr;
        ASSERT_TRUE(owned.Create(owner.GetNativeHandle()));
        owned.SetFocus(true);
        Testing::KeyDown("e");
        EXPECT_EQ(owner.m_Keys.m_Downs, (std::vector<int>{'d', 'e'}));
        EXPECT_EQ(Testing::GetBeepCount(), 2u);
    }

    TEST_F(WindowTest, HandlersThatEndTheirWindow)
    {
        // A key handler closes its own window.
        {
            CTestWindow window;
            ASSERT_TRUE(window.Create());
            window.m_Keys.m_Wants = true;
            window.m_Keys.m_OnKeyDown = [&] { window.DestroySystemObject(); };
            window.SetFocus(true);
            Testing::Key("x");
            EXPECT_FALSE(window.IsCreated());
        }
        // A key handler deletes its framework window.
        {
            auto* window = new CTestWindow();
            ASSERT_TRUE(window->Create());
            window->m_Keys.m_Wants = true;
            window->m_Keys.m_OnKeyDown = [window] { delete window; };
            window->SetFocus(true);
            Testing::Key("y");
            EXPECT_EQ(g_Deallocs.m_Deallocs, 2);
        }
        // A listener of the user's close destroys the window again, one of the end makes it again: neither runs
        // inside the end, and the end happens once.
        {
            CLog events;
            CTestWindow window;
            ASSERT_TRUE(window.Create());
            bool recreated = true;
            CLogCommand closed(events, "closed by user", [&] { window.DestroySystemObject(); });
            CLogCommand destroyed(events, "destroyed", [&] { recreated = window.Create(); });
            window.GetClosedByUserEvent().AddListener(closed);
            window.GetDestroyedEvent().AddListener(destroyed);
            const int deallocs = g_Deallocs.m_Deallocs;
            Testing::ClickCloseBox(window.Native());
            EXPECT_EQ(events, (CLog{"closed by user", "destroyed"}));
            EXPECT_FALSE(recreated);
            EXPECT_FALSE(window.IsCreated());
            EXPECT_EQ(g_Deallocs.m_Deallocs, deallocs + 1);
            EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
            window.GetClosedByUserEvent().RemoveListener(closed);
            window.GetDestroyedEvent().RemoveListener(destroyed);
        }
        // Actions of the window's buttons: the default button's (Return) and one a modal session's answer clicks.
        for (const bool deleting : {false, true})
        {
            SCOPED_TRACE(deleting);
            auto* window = new CTestWindow();
            ASSERT_TRUE(window->Create());
            auto* button = static_cast<AppKit::NSView*>(ObjC::class_createInstance(ActionViewClass(), 0));
            button = static_cast<AppKit::NSView*>(
                ObjC::Send<ObjC::id>(button, ObjC::sel_registerName("initWithFrame:"), NSMakeRect(0, 0, 20, 20)));
            window->Native()->contentView()->addSubview(button);
            window->Native()->setDefaultButtonCell(button);
            button->release();
            g_Action = [&] {
                if (deleting)
                    delete window;
                else
                    window->DestroySystemObject();
            };
            window->SetFocus(true);
            const int deallocs = g_Deallocs.m_Deallocs;
            Testing::Key("\r");
            EXPECT_EQ(g_Deallocs.m_Deallocs, deallocs + 1);
            if (!deleting)
            {
                EXPECT_FALSE(window->IsCreated());
                ASSERT_TRUE(window->Create());
                button = static_cast<AppKit::NSView*>(ObjC::class_createInstance(ActionViewClass(), 0));
                button = static_cast<AppKit::NSView*>(
                    ObjC::Send<ObjC::id>(button, ObjC::sel_registerName("initWithFrame:"), NSMakeRect(0, 0, 20, 20)));
                window->Native()->contentView()->addSubview(button);
                button->release();
                Testing::QueueModalAnswer("button 1");
                window->RunModal();
                EXPECT_FALSE(window->IsCreated());
                EXPECT_EQ(g_Deallocs.m_Deallocs, deallocs + 2);
                delete window;
            }
            g_Action = nullptr;
        }
        // The events target deletes the window as it learns of the end.
        {
            auto* window = new CTestWindow();
            ASSERT_TRUE(window->Create());
            window->m_Events.m_OnDestroy = [window] { delete window; };
            const int deallocs = g_Deallocs.m_Deallocs;
            Testing::ClickCloseBox(window->Native());
            EXPECT_EQ(g_Deallocs.m_Deallocs, deallocs + 1);
        }
    }

    // A push button whose click runs a given action.
    class CActionButton : public GUI::Widgets::CButton
    {
    public:
        void OnClick() override
        {
            if (m_Action)
                m_Action();
        }
        std::function<void()> m_Action;
    };

    // A dialog holding its button as a member, which goes before the window root does.
    class CDialog : public CTestWindow
    {
    public:
        CDialog()
        {
            m_OK.SetText("OK");
            m_OK.SetPosition(C2DPoint(10, 10));
            GetDefaultButtonManager().SetDefaultButton(&m_OK);
        }
        bool Open()
        {
            if (!Create())
                return false;
            GUI::IWidget* content = GetContentWidget();
            return content != nullptr && m_OK.CreateInWidget(*content);
        }

        CActionButton m_OK;
    };

    TEST_F(WindowTest, TheDefaultButtonsActionClosesOrDeletesItsDialog)
    {
        // The default chosen before the window existed applies; Return presses it, and its action closes the
        // dialog's window.
        {
            CDialog dialog;
            ASSERT_TRUE(dialog.Open());
            int clicks = 0;
            dialog.m_OK.m_Action = [&] {
                ++clicks;
                dialog.DestroySystemObject();
            };
            dialog.SetFocus(true);
            Testing::Key("\r");
            EXPECT_EQ(clicks, 1);
            EXPECT_FALSE(dialog.IsCreated());
            EXPECT_FALSE(dialog.m_OK.IsCreated());
            EXPECT_EQ(Testing::GetBeepCount(), 0u);
        }
        // The action deletes the dialog, its own button with it.
        {
            auto* dialog = new CDialog();
            ASSERT_TRUE(dialog->Open());
            dialog->m_OK.m_Action = [dialog] { delete dialog; };
            dialog->SetFocus(true);
            const int deallocs = g_Deallocs.m_Deallocs;
            Testing::Key("\r");
            EXPECT_EQ(g_Deallocs.m_Deallocs, deallocs + 1);
            EXPECT_EQ(g_Deallocs.m_LinkedAtDealloc, 0);
        }
    }

    TEST_F(WindowTest, FrameWindow)
    {
        GUI::CFrameWindow frame;
        frame.SetSize(C2DSize(120, 80));
        ASSERT_TRUE(frame.CreateWithNativeParent(nullptr));
        auto* native = static_cast<NSWindow*>(frame.GetNativeHandle());
        EXPECT_EQ(native->styleMask(), 3u);
        EXPECT_EQ(native->isKindOfClass(AppKit::NSPanel::ClassObject()), ObjC::NO);
        EXPECT_EQ(frame.GetParentWindow(), nullptr);
        EXPECT_FALSE(IsButtonHidden(native, AppKit::NSWindowCloseButton));

        GUI::CFrameWindow child;
        ASSERT_TRUE(child.CreateInWindow(frame));
        EXPECT_EQ(child.GetParentWindow(), frame.GetNativeHandle());
        EXPECT_EQ(child.GetOwningNativeWindow(), frame.GetNativeHandle());
        frame.DestroySystemObject();
        EXPECT_FALSE(child.IsCreated());

        // A window without a system window is no parent.
        EXPECT_FALSE(child.CreateInWindow(frame));
        EXPECT_FALSE(child.IsCreated());
    }

    TEST_F(WindowTest, ContentWidget)
    {
        CLog log;
        // Borrowed content outlives its window.
        CContentWidget second(log, "second deleted", C2DSize(50, 40));
        CTestWindow window;
        EXPECT_EQ(window.GetContentWidget(), nullptr);
        ASSERT_TRUE(window.Create());
        // The system's own content view gets a widget adapter.
        GUI::IWidget* plain = window.GetContentWidget();
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetNativeHandle(), window.Native()->contentView());
        EXPECT_EQ(window.GetContentWidget(), plain);
        window.SetContentWidget(nullptr, true);

        auto* first = new CContentWidget(log, "first deleted", C2DSize(160, 90));
        window.SetContentWidget(first, true);
        EXPECT_EQ(window.Native()->contentView(), first->GetNativeHandle());
        EXPECT_EQ(window.GetClientSize(), C2DSize(160, 90));
        first->Resize(C2DSize(180, 100));
        EXPECT_EQ(window.GetClientSize(), C2DSize(180, 100));
        // The same widget again is kept.
        window.SetContentWidget(first, true);
        EXPECT_TRUE(log.empty());

        window.SetContentWidget(&second, false);
        EXPECT_EQ(log, CLog{"first deleted"});
        EXPECT_EQ(window.GetClientSize(), C2DSize(50, 40));
        window.DestroySystemObject();
        // The widget no longer drives a window.
        second.Resize(C2DSize(70, 70));
        EXPECT_EQ(log, CLog{"first deleted"});

        // A borrowed content widget that goes before its window, as a dialog's member widget does, is forgotten.
        CTestWindow dialog;
        ASSERT_TRUE(dialog.Create());
        {
            CContentWidget member(log, "member deleted", C2DSize(30, 20));
            dialog.SetContentWidget(&member, false);
            EXPECT_EQ(dialog.GetClientSize(), C2DSize(30, 20));
        }
        // What is left is the view, which the window keeps: an adapter stands for it.
        GUI::IWidget* left = dialog.GetContentWidget();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->GetNativeHandle(), dialog.Native()->contentView());
        EXPECT_EQ(log, (CLog{"first deleted", "member deleted"}));
    }

    TEST_F(WindowTest, ANativeWidgetCreatedInTheWindowBecomesItsContent)
    {
        CTestWindow window;
        ASSERT_TRUE(window.Create());
        // Made after the window, the widget goes first, as a dialog's member widgets do.
        WidgetFixture::CTestWidget widget;
        widget.SetSize(C2DSize(160, 90));
        ASSERT_TRUE(widget.CreateInWindow(window));
        EXPECT_EQ(window.Native()->contentView(), widget.GetNativeHandle());
        EXPECT_EQ(window.GetContentWidget(), &widget);
        EXPECT_EQ(window.GetClientSize(), C2DSize(160, 90));
        widget.SetSize(C2DSize(200, 120));
        EXPECT_EQ(window.GetClientSize(), C2DSize(200, 120));
        // The window's end takes the widget's view with it; the widget stays and no longer drives a window.
        window.DestroySystemObject();
        EXPECT_FALSE(widget.IsCreated());
        widget.SetSize(C2DSize(10, 10));
    }

    TEST_F(WindowTest, AdaptersOfForeignWindows)
    {
        NSWindow* foreign = MakeForeignWindow(11);
        const ObjC::Class own = ObjC::object_getClass(foreign);
        GUI::IWindow* adopted = GUI::AdoptNativeWindow(foreign);
        ASSERT_NE(adopted, nullptr);
        EXPECT_EQ(GUI::AdoptNativeWindow(foreign), adopted);
        EXPECT_NE(ObjC::object_getClass(foreign), own);
        EXPECT_EQ(ObjC::class_getSuperclass(ObjC::object_getClass(foreign)), own);
        EXPECT_EQ(adopted->GetNativeHandle(), foreign);
        EXPECT_EQ(adopted->GetSize(), C2DSize(120, 112));
        CLog events;
        CLogCommand resized(events, "size changed");
        adopted->GetSizeChangedEvent().AddListener(resized);
        Testing::ResizeWindow(foreign, 10, 10);
        EXPECT_EQ(events, CLog{"size changed"});
        EXPECT_EQ(adopted->GetSize(), C2DSize(130, 122));
        adopted->GetSizeChangedEvent().RemoveListener(resized);

        // Detached, the window has its class back and stays open when the adapter goes.
        auto* adapter = dynamic_cast<GUI::CWindowAdapter*>(adopted);
        ASSERT_NE(adapter, nullptr);
        adapter->Detach();
        EXPECT_EQ(ObjC::object_getClass(foreign), own);
        EXPECT_EQ(GUI::CWindowRoot::FromNativeHandle(foreign), nullptr);
        delete adapter;
        EXPECT_NE(foreign->isVisible(), ObjC::NO);

        // Closing through the adapter closes the window, whose end takes the adapter with it; the window keeps its
        // own class. Adopted again, a window that closes by itself does the same, and its own class deallocates it.
        GUI::IWindow* again = GUI::AdoptNativeWindow(foreign);
        ASSERT_NE(again, nullptr);
        CLogCommand ended(events, "destroyed");
        again->GetDestroyedEvent().AddListener(ended);
        again->DestroySystemObject();
        EXPECT_EQ(events, (CLog{"size changed", "destroyed"}));
        EXPECT_EQ(ObjC::object_getClass(foreign), own);
        EXPECT_EQ(foreign->isVisible(), ObjC::NO);
        EXPECT_EQ(GUI::CWindowRoot::FromNativeHandle(foreign), nullptr);
        ASSERT_NE(GUI::AdoptNativeWindow(foreign), nullptr);
        CloseForeignWindow(foreign);

        // A foreign window whose frame is out of all range still reads as sane numbers.
        NSWindow* wild = MakeForeignWindow();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        wild->setFrame(NSMakeRect(nan, 1e30f, 1e30f, nan), ObjC::YES);
        GUI::IWindow* adoptedWild = GUI::AdoptNativeWindow(wild);
        ASSERT_NE(adoptedWild, nullptr);
        EXPECT_GE(adoptedWild->GetSize().width, 0);
        EXPECT_LE(adoptedWild->GetSize().width, 1000000);
        static_cast<void>(adoptedWild->GetPosition());
        static_cast<void>(adoptedWild->GetClientRect());
        CloseForeignWindow(wild);

        // A framework window is found, not adapted; nil and views are no windows.
        CTestWindow window;
        ASSERT_TRUE(window.Create());
        EXPECT_EQ(GUI::AdoptNativeWindow(window.GetNativeHandle()), &window);
        EXPECT_EQ(GUI::AdoptNativeWindow(nullptr), nullptr);
        AppKit::NSView* view = AppKit::NSView::Create(NSMakeRect(0, 0, 10, 10));
        EXPECT_EQ(GUI::AdoptNativeWindow(view), nullptr);
        GUI::CWindowAdapter wrong(view);
        EXPECT_EQ(wrong.GetNativeHandle(), nullptr);
        view->release();
    }

    TEST_F(WindowTest, BadInput)
    {
        CTestWindow window;
        window.SetSize(C2DSize(INT_MAX, INT_MAX));
        window.SetPosition(C2DPoint(INT_MIN, INT_MAX));
        ASSERT_TRUE(window.Create());
        const C2DSize size = window.GetSize();
        EXPECT_GT(size.width, 0);
        EXPECT_LE(size.width, 1000000);
        window.SetOpacity(0.25f);
        window.SetOpacity(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(window.GetOpacity(), 0.25f);
        EXPECT_EQ(window.Native()->alphaValue(), 0.25f);
        window.SetOpacity(1e30f);
        EXPECT_EQ(window.Native()->alphaValue(), 1.0f);
        window.SetOpacity(-1e30f);
        EXPECT_EQ(window.Native()->alphaValue(), 0.0f);
        window.SetSize(C2DSize(-5, -5));
        window.SetPosition(C2DPoint(INT_MAX, INT_MIN));
        window.Move(Core::C2DVector(INT_MAX, INT_MAX));

        // Wrong handles as parents only unlink.
        AppKit::NSView* view = AppKit::NSView::Create(NSMakeRect(0, 0, 10, 10));
        window.SetParentWindowHandle(view);
        EXPECT_EQ(window.GetParentWindow(), nullptr);
        window.SetParentWindowHandle(window.GetNativeHandle());
        EXPECT_EQ(window.GetParentWindow(), nullptr);
        window.SetParentWindow(window.GetNativeHandle(), true);
        EXPECT_EQ(window.GetParentWindow(), nullptr);
        window.SetParentWindowHandle(nullptr);
        CTestWindow child;
        EXPECT_TRUE(child.Create(view));
        EXPECT_EQ(child.GetParentWindow(), nullptr);
        view->release();
        EXPECT_EQ(GUI::CWindowRoot::FromNativeHandle(nullptr), nullptr);
    }

    TEST_F(WindowTest, ScreenGoldenPanelWindowAndChild)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            Testing::SetScreens({{NSMakeRect(0, 0, 160, 120), static_cast<float>(scale)}});
            CTestWindow window(CTestWindow::EKind::kWindow);
            window.SetPosition(C2DPoint(20, 20));
            window.SetSize(C2DSize(80, 82));
            window.SetTitle("Window");
            CTestWindow panel(CTestWindow::EKind::kPanel);
            panel.SetPosition(C2DPoint(70, 40));
            panel.SetSize(C2DSize(60, 56));
            CTestWindow child(CTestWindow::EKind::kFlags, 0);
            child.SetPosition(C2DPoint(30, 80));
            child.SetSize(C2DSize(30, 30));
            ASSERT_TRUE(panel.Create());
            ASSERT_TRUE(window.Create());
            ASSERT_TRUE(child.Create());
            child.SetParentWindow(window.GetNativeHandle(), true);
            // Each its own colour, so that the picture shows who is above whom.
            window.Native()->setBackgroundColor(AppKit::NSColor::colorWithCalibratedRed(0.19f, 0.38f, 0.75f, 1));
            panel.Native()->setBackgroundColor(AppKit::NSColor::colorWithCalibratedRed(0.75f, 0.5f, 0.19f, 1));
            child.Native()->setBackgroundColor(AppKit::NSColor::colorWithCalibratedRed(0.19f, 0.63f, 0.38f, 1));
            window.BringToFront();
            Testing::ProcessEvents();
            cairo_surface_t* picture = Testing::ComposeScreen(0);
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_GUI_GOLDENS_DIR, PELLAM_GUI_OUTPUT_DIR,
                                                   "screen_" + std::to_string(scale) + "x"));
            cairo_surface_destroy(picture);
        }
    }
} // namespace WindowTest
