// The portable functions on native handles: a framework widget or window bound to the handle does the work itself,
// a foreign view or window (made outside the toolkit) is handled by the system side, nil does nothing.

#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Graphics/I2DDrawer.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"
#include "Platform/AppKit/NSCursor.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/ObjC/Runtime.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace NativeHandleUtilsTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace GUIUtils = Pellam::GUI::GUIUtils;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using ObjC::id;
    using Pellam::Core::C2DPoint;
    using Pellam::Core::C2DRectangle;
    using Pellam::Core::C2DSize;
    using Pellam::Core::C2DVector;

    // A foreign view class answering the selectors with a fixed BOOL.
    ObjC::Class ViewClassAnswering(const char* className, std::initializer_list<const char*> selectors, bool answer)
    {
        // The runtime has one table of class names for the whole process and SetUp runs many
        // times, so a class made earlier is reused. The selectors and the answer count only on the
        // first call for a name; a different set of answers needs a different name.
        ObjC::Class cls = ObjC::objc_getClass(className);
        if (cls != nullptr)
            return cls;
        cls = ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), className, 0);
        for (const char* selector : selectors)
        {
            // The choice is made here because the method bodies have to be plain functions: the
            // unary plus turns a lambda into a function pointer, which works only if it captures
            // nothing, so neither body could read the answer at run time.
            if (answer)
                ObjC::AddMethod(
                    cls, ObjC::sel_registerName(selector), +[](id, ObjC::SEL) -> ObjC::BOOL { return ObjC::YES; });
            else
                ObjC::AddMethod(
                    cls, ObjC::sel_registerName(selector), +[](id, ObjC::SEL) -> ObjC::BOOL { return ObjC::NO; });
        }
        // Registration comes after the methods are added and before the class is returned, since
        // the runtime can make instances only of a registered class.
        ObjC::objc_registerClassPair(cls);
        return cls;
    }

    // Opaque and taking the keyboard focus.
    ObjC::Class FocusableViewClass()
    {
        // The foreign and the bound view of the scene share this class, so opacity and focus
        // questions get the same raw answers from both and their results can be compared.
        return ViewClassAnswering("NativeHandleUtilsTestFocusable", {"isOpaque", "acceptsFirstResponder"}, true);
    }

    // One object stands in for three services, because the widget and window roots demand
    // references and not pointers that may be null. Commands are neither kept nor run: both
    // invokes report false, and a started timer does not fire.
    class CInertServices : public Pellam::System::ITimerProvider,
                           public Pellam::System::IThreadInvoker,
                           public Pellam::Graphics::I2DDrawer
    {
    public:
        void StartTimer(int, Pellam::Core::ICommand*) override {}
        void StopTimer(Pellam::Core::ICommand*, bool) override {}
        bool SyncInvoke(Pellam::Core::ICommand*, int) override { return false; }
        bool AsyncInvoke(Pellam::Core::ICommand*, int) override { return false; }
        // Answering true makes any thread count as the right one, so code that asks first has no
        // reason to hand its work to the invokes above, which would drop it.
        bool IsInvokerThread() override { return true; }
        void Draw(Pellam::Graphics::IDrawSurface&) const override {}
        bool HitTest(const C2DPoint&) const override { return false; }
        bool SetOpacity(double) override { return false; }
    };

    // The format is part of the tests: the recorders log with it and the case tables spell the
    // same text by hand. C2DPoint(5, 6) gives "(5, 6)", so a change here has to be made in each
    // expected string too.
    std::string Text(const C2DPoint& point)
    {
        return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    }

    std::string Text(const C2DSize& size)
    {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    }

    // Built from the two overloads above, so origin (10, 20) with size 40 x 30 reads "(10, 20)
    // 40x30", the text the GetWidgetRect case expects.
    std::string Text(const C2DRectangle& rectangle)
    {
        return Text(rectangle.origin) + " " + Text(rectangle.size);
    }

    // A pointer also converts to bool and would land here as "true", so the cases that return a
    // handle turn it into "window" or "nil" themselves.
    std::string Text(bool value)
    {
        return value ? "true" : "false";
    }

    // A framework widget bound to a view as the adopting adapter binds it, noting the operations it is asked for
    // before doing them as every widget does.
    class CRecordingWidget : public Pellam::GUI::CWidgetRoot
    {
    public:
        // Binding takes two steps. The native handle gives the inherited operations a view to work
        // on, and the registry entry lets the portable functions find this widget from the bare
        // view. Without the entry the view would be treated as a foreign one.
        explicit CRecordingWidget(id view) : m_View(view)
        {
            m_NativeHandle = view;
            OSXGUIUtils::AddAdoptedView(view, this);
        }
        // The entry holds a raw pointer to this widget, so it has to go before the widget does.
        // The view is taken from m_View and not from m_NativeHandle, so unbinding does not depend
        // on what DestroySystemObject did to the handle.
        ~CRecordingWidget() override { OSXGUIUtils::RemoveAdoptedView(m_View); }

        // A copy would share the view without being the registered widget, and its destructor
        // would remove the entry while the first widget still lives.
        CRecordingWidget(const CRecordingWidget&) = delete;
        CRecordingWidget& operator=(const CRecordingWidget&) = delete;

        // Compares whole log entries, arguments included: after "SetSize 50x60" a search for
        // "SetSize" finds nothing. It shows that an operation was asked for at some time since
        // construction, not how often or in which order. Virtual calls made by the base class are
        // logged as well.
        bool Noted(const std::string& operation) const
        {
            return std::find(m_Log.begin(), m_Log.end(), operation) != m_Log.end();
        }

        void SetPosition(const C2DPoint& position) override
        {
            Note("SetPosition " + Text(position));
            CWidgetRoot::SetPosition(position);
        }
        void Show(bool show) override
        {
            Note("Show " + Text(show));
            CWidgetRoot::Show(show);
        }
        void SetEnabled(bool enabled) override
        {
            Note("SetEnabled " + Text(enabled));
            CWidgetRoot::SetEnabled(enabled);
        }
        void SetSize(const C2DSize& size) override
        {
            Note("SetSize " + Text(size));
            CWidgetRoot::SetSize(size);
        }
        void DestroySystemObject() override
        {
            Note("DestroySystemObject");
            CWidgetRoot::DestroySystemObject();
        }
        void BringToFront() override
        {
            Note("BringToFront");
            CWidgetRoot::BringToFront();
        }
        void SetFocus(bool focus) override
        {
            Note("SetFocus " + Text(focus));
            CWidgetRoot::SetFocus(focus);
        }
        // The entry leaves out which parent was given, so a test that cares about the result has
        // to look at the superview afterwards.
        void SetParent(Pellam::GUI::IWidget& parent) override
        {
            Note("SetParent");
            CWidgetRoot::SetParent(parent);
        }
        // The queries are const yet have to leave a trace, which is why Note is const and the log
        // mutable.
        bool IsShown() const override
        {
            Note("IsShown");
            return CWidgetRoot::IsShown();
        }
        // The portable function asks about opacity while the widget answers about transparency, so
        // the two values are opposites: an opaque view makes this false and IsWidgetOpaque true.
        bool IsTransparent() const override
        {
            Note("IsTransparent");
            return CWidgetRoot::IsTransparent();
        }
        C2DPoint GetPosition() const override
        {
            Note("GetPosition");
            return CWidgetRoot::GetPosition();
        }
        C2DPoint GetScreenPosition() const override
        {
            Note("GetScreenPosition");
            return CWidgetRoot::GetScreenPosition();
        }
        C2DSize GetSize() const override
        {
            Note("GetSize");
            return CWidgetRoot::GetSize();
        }
        id GetOwningNativeWindow() const override
        {
            Note("GetOwningNativeWindow");
            return CWidgetRoot::GetOwningNativeWindow();
        }
        bool HasFocus() const override
        {
            Note("HasFocus");
            return CWidgetRoot::HasFocus();
        }
        // The point goes into the entry, so the test also proves that the coordinates reach the
        // widget unchanged: C2DPoint(30, 25) has to arrive as "HitTest (30, 25)".
        bool HitTest(const C2DPoint& point) const override
        {
            Note("HitTest " + Text(point));
            return CWidgetRoot::HitTest(point);
        }

        // From here on the overrides only make the class concrete. They log nothing, so a case
        // cannot name one of them as its expected operation.
        bool AddDragSource(Pellam::GUI::IDragDropSource*) override { return false; }
        bool RemoveDragSource(Pellam::GUI::IDragDropSource*) override { return false; }
        bool AddDropTarget(Pellam::GUI::IDragDropTarget*) override { return false; }
        bool RemoveDropTarget(Pellam::GUI::IDragDropTarget*) override { return false; }
        void InvalidateRect(const C2DRectangle&) override {}
        Pellam::Containers::IIterator<Pellam::GUI::IWidget>* CreateChildrenIterator(int) override { return nullptr; }
        bool CanBecomeKeyView() const override { return true; }
        void SetCanBecomeKeyView(bool) override {}
        void SetOffscreenType(int) override {}
        void SetAsyncRedraw(bool) override {}
        Pellam::Graphics::I2DDrawer& GetRecursiveDrawer() override { return m_Services; }
        Pellam::Graphics::I2DDrawer* GetDrawer() override { return nullptr; }
        Pellam::System::ITimerProvider& GetTimerProvider() override { return m_Services; }
        Pellam::System::IThreadInvoker& GetThreadInvoker() override { return m_Services; }
        void DefaultWindowProc(Pellam::GUI::INativeEvent&) override {}

    private:
        void Note(std::string operation) const { m_Log.push_back(std::move(operation)); }

        // Not retained here: the fixture's list of views holds the reference, so the widget has to
        // be destroyed before that list is released.
        id m_View;
        mutable std::vector<std::string> m_Log;
        CInertServices m_Services;
    };

    // The window counterpart of CRecordingWidget, with the same log and the same two-step binding,
    // but entered in the registry of windows. A window bound only as a view would not be found by
    // the window functions.
    class CRecordingWindow : public Pellam::GUI::CWindowRoot
    {
    public:
        explicit CRecordingWindow(id window) : m_Window(window)
        {
            m_NativeHandle = window;
            OSXGUIUtils::AddAdoptedWindow(window, this);
        }
        // Has to run while the window still exists, so tests destroy the recorder first and leave
        // the window to the fixture, whose TearDown comes later.
        ~CRecordingWindow() override { OSXGUIUtils::RemoveAdoptedWindow(m_Window); }

        CRecordingWindow(const CRecordingWindow&) = delete;
        CRecordingWindow& operator=(const CRecordingWindow&) = delete;

        bool Noted(const std::string& operation) const
        {
            return std::find(m_Log.begin(), m_Log.end(), operation) != m_Log.end();
        }

        void SetPosition(const C2DPoint& position) override
        {
            Note("SetPosition " + Text(position));
            CWindowRoot::SetPosition(position);
        }
        // Numbers are separated by a single space without brackets, so an offset of (5, 6) is
        // logged as "Move 5 6", unlike the points elsewhere.
        void Move(const C2DVector& offset) override
        {
            Note("Move " + std::to_string(offset.dx) + " " + std::to_string(offset.dy));
            CWindowRoot::Move(offset);
        }
        void Show(bool show) override
        {
            Note("Show " + Text(show));
            CWindowRoot::Show(show);
        }
        // std::to_string prints a float with six decimals, hence "SetOpacity 0.500000" in the case
        // table for 0.5f.
        void SetOpacity(float opacity) override
        {
            Note("SetOpacity " + std::to_string(opacity));
            CWindowRoot::SetOpacity(opacity);
        }
        bool IsTransparent() const override
        {
            Note("IsTransparent");
            return CWindowRoot::IsTransparent();
        }
        id GetOwningNativeWindow() const override
        {
            Note("GetOwningNativeWindow");
            return CWindowRoot::GetOwningNativeWindow();
        }
        // The one logged operation that does not go on to the base class. A bound window therefore
        // stays with the parent it had, and tests may expect the log entry but no change in the
        // native parent or child windows.
        void SetParentWindowHandle(id parent) override
        {
            Note(parent != nullptr ? "SetParentWindowHandle window" : "SetParentWindowHandle nil");
        }
        // Not const, unlike the other queries, because it overrides a non-const function of the
        // base.
        const char* GetTitle() override
        {
            Note("GetTitle");
            return CWindowRoot::GetTitle();
        }

        Pellam::GUI::IWidget* GetContentWidget() override { return nullptr; }
        void SetContentWidget(Pellam::GUI::IWidget*, bool) override {}
        void RunModal() override {}
        void StopModal() override {}
        void SetModal(bool) override {}
        Pellam::System::ITimerProvider& GetTimerProvider() override { return m_Services; }
        Pellam::System::IThreadInvoker& GetThreadInvoker() override { return m_Services; }
        void DefaultWindowProc(Pellam::GUI::INativeEvent&) override {}

    private:
        void Note(std::string operation) const { m_Log.push_back(std::move(operation)); }

        id m_Window;
        mutable std::vector<std::string> m_Log;
        CInertServices m_Services;
    };

    // A key window (content 300 x 200 at (100, 200) from the bottom left of the 1440 x 900 screen, so its content's
    // top left is at (100, 500) on the screen) holding, in this order: a foreign view with a subview, a foreign
    // sibling and a view bound to a framework widget; the foreign and the bound view both at (10, 20), 40 x 30.
    class NativeHandleUtils : public ::testing::Test
    {
    protected:
        // Also called from inside a test that needs a fresh scene for each of its cases, so it has
        // to build everything anew and may not rely on values left in the members.
        void SetUp() override
        {
            Testing::Reset();
            // The flip in numbers: the content's bottom edge is 200 above the screen's bottom and
            // it is 200 high, so its top edge is at 400, which counted from the top of a 900 high
            // screen is 500.
            m_Window = MakeWindow(AppKit::NSMakeRect(100, 200, 300, 200));
            // Being key and in front matters for the visibility and focus cases: SetWidgetFocus is
            // expected to leave this window key, and a view counts as visible here only within a
            // window on show.
            m_Window->makeKeyAndOrderFront(nullptr);
            m_Content = m_Window->contentView();
            m_Foreign = AddView(m_Content, C2DRectangle(10, 20, 40, 30), FocusableViewClass());
            m_Inner = AddView(m_Foreign, C2DRectangle(2, 3, 5, 5));
            m_Sibling = AddView(m_Content, C2DRectangle(60, 20, 40, 30));
            // Same rectangle and same class as the foreign view, so that a function gives equal
            // answers for both unless the path through the widget differs. Added last, it starts
            // as the frontmost of the three siblings, at index 2.
            m_Bound = AddView(m_Content, C2DRectangle(10, 20, 40, 30), FocusableViewClass());
            m_Widget = std::make_unique<CRecordingWidget>(m_Bound);
        }

        // The order matters. The widget unbinds itself from a view that has to be alive, then the
        // views lose the reference held here, then the windows go. Clearing both lists keeps a
        // second run, after a rebuild inside a test, from releasing the same objects twice.
        void TearDown() override
        {
            m_Widget.reset();
            for (AppKit::NSView* view : m_Views)
                view->release();
            m_Views.clear();
            for (AppKit::NSWindow* window : m_Windows)
            {
                // A case may have closed the window already. Closing again does no harm to the
                // reference count, since MakeWindow turned off the release on closing; only the
                // release below gives up the reference.
                window->close();
                window->release();
            }
            m_Windows.clear();
            Testing::Reset();
        }

        AppKit::NSWindow* MakeWindow(AppKit::NSRect content)
        {
            AppKit::NSWindow* window = AppKit::NSWindow::Create(content, 1);
            // By default AppKit releases a window made in code when it closes. Together with the
            // release in TearDown that would be one release too many, and a test could not look at
            // a window after CloseWindow.
            window->setReleasedWhenClosed(ObjC::NO);
            m_Windows.push_back(window);
            return window;
        }

        // Placed at the top-left rectangle in the parent; kept until the end of the test.
        AppKit::NSView* AddView(AppKit::NSView* parent, const C2DRectangle& rectangle, ObjC::Class cls = nullptr)
        {
            AppKit::NSView* view = AppKit::NSView::Create(AppKit::NSRect{}, cls);
            m_Views.push_back(view);
            // The view joins its parent before it is placed, because a position from the top left
            // can be turned into a bottom-based frame only with the parent's height at hand. A
            // null parent leaves the view loose, without superview and window.
            if (parent != nullptr)
                parent->addSubview(view);
            // Size first, position last: growing a view can shift its top edge, so the position
            // set afterwards is the one that holds, whatever the view's class answers about
            // resizing.
            OSXGUIUtils::SetViewSize(view, rectangle.size);
            OSXGUIUtils::SetViewPosition(view, rectangle.origin);
            return view;
        }

        // Subviews are listed from back to front, so a higher index means nearer to the front. A
        // view that is not a direct child gives NSNotFound, which no expected index in these tests
        // equals.
        static std::size_t IndexIn(AppKit::NSView* parent, AppKit::NSView* view)
        {
            AppKit::NSArray* subviews = parent->subviews();
            for (std::size_t index = 0; index < subviews->count(); ++index)
                if (subviews->objectAtIndex(index) == view)
                    return index;
            return AppKit::NSNotFound;
        }

        // Time passes only when a test advances this clock or a scripted answer waits, so the
        // time-outs of message boxes take no real time and end at an exact millisecond.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        // Declared before the objects of the scene, so the pool outlives the members below it;
        // autoreleased objects handed out during a test stay valid until the fixture itself is
        // destroyed.
        OSXGUIUtils::CAutoreleasePool m_Pool;
        std::vector<AppKit::NSView*> m_Views;
        std::vector<AppKit::NSWindow*> m_Windows;
        AppKit::NSWindow* m_Window = nullptr;
        AppKit::NSView* m_Content = nullptr;
        AppKit::NSView* m_Foreign = nullptr;
        AppKit::NSView* m_Inner = nullptr;
        AppKit::NSView* m_Sibling = nullptr;
        AppKit::NSView* m_Bound = nullptr;
        // Owned by pointer so that TearDown can destroy it at a chosen moment, before the views
        // are released, and SetUp can make another.
        std::unique_ptr<CRecordingWidget> m_Widget;
    };

    // One function on the three kinds of handle.
    struct CViewCase
    {
        // Shown in failure traces, and also compared by the test loop to leave out the two focus
        // cases, so renaming those two changes what is checked.
        const char* m_Name;
        // Calls the function; its answer as text ("" for none).
        std::function<std::string(id view)> m_Call;
        // What the bound widget is asked for (and what it answers, when the function answers).
        const char* m_Operation;
        // The state of the foreign view after the call, given the answer.
        std::function<void(NativeHandleUtils& scene, const std::string& answer)> m_CheckForeign;
        // The answer for nil.
        const char* m_NilAnswer;
    };

    // The scene's members are protected, and the check functions in the case table get the scene
    // as the base type. They cast it to this class to reach the views. The cast is valid because
    // the test using the table runs on this class and passes itself.
    class NativeHandleUtilsViews : public NativeHandleUtils
    {
    public:
        AppKit::NSView* Foreign() const { return m_Foreign; }
        AppKit::NSView* Inner() const { return m_Inner; }
        AppKit::NSView* Sibling() const { return m_Sibling; }
        AppKit::NSView* Content() const { return m_Content; }
        AppKit::NSWindow* Window() const { return m_Window; }
    };

    // Each case runs in its own scene: first on the bound view, where the log has to show the
    // widget's operation, then on the foreign view, where the native state or the answer is
    // checked, then on nil and on a window, which both have to give the neutral answer.
    TEST_F(NativeHandleUtilsViews, EachFunctionGoesToTheBoundWidgetElseToTheView)
    {
        using S = NativeHandleUtilsViews;
        // Functions without a result use the comma operator: the call is made, then an empty
        // string is returned. All cases thereby have one signature, and the empty string doubles
        // as their expected answer for nil.
        const CViewCase cases[] = {
            {"SetWidgetPosition", [](id v) { return GUIUtils::SetWidgetPosition(v, C2DPoint(5, 6)), std::string(); },
             "SetPosition (5, 6)",
             [](NativeHandleUtils& s, const std::string&) {
                 // Read back from the view directly and not through GetWidgetPosition, so a
                 // mistake shared by setter and getter of the portable functions could not hide
                 // itself.
                 EXPECT_EQ(OSXGUIUtils::GetViewPosition(static_cast<S&>(s).Foreign()), C2DPoint(5, 6));
             },
             ""},
            {"SetWidgetPosition (0, 0)", [](id v) { return GUIUtils::SetWidgetPosition(v, C2DPoint()), std::string(); },
             "SetPosition (0, 0)",
             [](NativeHandleUtils& s, const std::string&) {
                 // A foreign view is never moved to (0, 0).
                 EXPECT_EQ(OSXGUIUtils::GetViewPosition(static_cast<S&>(s).Foreign()), C2DPoint(10, 20));
             },
             ""},
            {"ShowWidget", [](id v) { return GUIUtils::ShowWidget(v, false), std::string(); }, "Show false",
             [](NativeHandleUtils& s, const std::string&) {
                 EXPECT_EQ(static_cast<S&>(s).Foreign()->isHidden(), ObjC::YES);
             },
             ""},
            {"EnableWidget", [](id v) { return GUIUtils::EnableWidget(v, false), std::string(); }, "SetEnabled false",
             [](NativeHandleUtils& s, const std::string&) {
                 // The question is sent by selector name through the runtime, so the check does
                 // not depend on the view wrapper declaring such a method.
                 EXPECT_EQ(ObjC::Send<ObjC::BOOL>(static_cast<S&>(s).Foreign(), ObjC::sel_registerName("isEnabled")),
                           ObjC::NO);
             },
             ""},
            {"SetWidgetSize", [](id v) { return GUIUtils::SetWidgetSize(v, C2DSize(50, 60)), std::string(); },
             "SetSize 50x60",
             [](NativeHandleUtils& s, const std::string&) {
                 EXPECT_EQ(OSXGUIUtils::GetViewSize(static_cast<S&>(s).Foreign()), C2DSize(50, 60));
             },
             ""},
            {"RemoveWidget", [](id v) { return GUIUtils::RemoveWidget(v), std::string(); }, "DestroySystemObject",
             [](NativeHandleUtils& s, const std::string&) {
                 // Only the tie to the parent is gone. The fixture's reference keeps the view
                 // alive, so it can still be asked here and released later.
                 EXPECT_EQ(static_cast<S&>(s).Foreign()->superview(), nullptr);
             },
             ""},
            {"BringWidgetToFront", [](id v) { return GUIUtils::BringWidgetToFront(v), std::string(); }, "BringToFront",
             [](NativeHandleUtils& s, const std::string&) {
                 auto& scene = static_cast<S&>(s);
                 // The foreign view starts at index 0 of 3, behind the sibling and the bound view,
                 // so ending at count - 1, which is 2, proves a real move.
                 EXPECT_EQ(IndexIn(scene.Content(), scene.Foreign()), scene.Content()->subviews()->count() - 1);
             },
             ""},
            {"SetWidgetFocus", [](id v) { return Text(GUIUtils::SetWidgetFocus(v)); }, "SetFocus true",
             [](NativeHandleUtils& s, const std::string& answer) {
                 auto& scene = static_cast<S&>(s);
                 EXPECT_EQ(answer, "true");
                 // The bound view was given the focus just before in the same scene, so this also
                 // shows that the focus passes from one view to the other.
                 EXPECT_EQ(scene.Window()->firstResponder(), scene.Foreign());
                 EXPECT_EQ(scene.Window()->isKeyWindow(), ObjC::YES);
             },
             "false"},
            {"IsWidgetVisible", [](id v) { return Text(GUIUtils::IsWidgetVisible(v)); }, "IsShown",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "true"); }, "false"},
            {"IsWidgetOpaque", [](id v) { return Text(GUIUtils::IsWidgetOpaque(v)); }, "IsTransparent",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "true"); }, "false"},
            {"GetWidgetPosition", [](id v) { return Text(GUIUtils::GetWidgetPosition(v)); }, "GetPosition",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "(10, 20)"); }, "(0, 0)"},
            {"GetWidgetScreenPosition", [](id v) { return Text(GUIUtils::GetWidgetScreenPosition(v)); },
             "GetScreenPosition",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "(110, 520)"); }, "(0, 0)"},
            {"GetWidgetSize", [](id v) { return Text(GUIUtils::GetWidgetSize(v)); }, "GetSize",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "40x30"); }, "0x0"},
            {"GetWidgetRect", [](id v) { return Text(GUIUtils::GetWidgetRect(v)); }, "GetSize",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "(10, 20) 40x30"); }, "(0, 0) 0x0"},
            {"GetWidgetWindowHandle",
             [](id v) { return std::string(GUIUtils::GetWidgetWindowHandle(v) != nullptr ? "window" : "nil"); },
             "GetOwningNativeWindow",
             [](NativeHandleUtils& s, const std::string&) {
                 auto& scene = static_cast<S&>(s);
                 // The answer text only tells a window from nil, so the function is called once
                 // more to compare the handle itself with the window of the scene.
                 EXPECT_EQ(GUIUtils::GetWidgetWindowHandle(scene.Foreign()), scene.Window());
             },
             "nil"},
            {"WidgetHasFocus", [](id v) { return Text(GUIUtils::WidgetHasFocus(v)); }, "HasFocus",
             [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "false"); }, "false"},
            {"WidgetHitTest", [](id v) { return Text(GUIUtils::WidgetHitTest(v, C2DPoint(30, 25))); },
             "HitTest (30, 25)", [](NativeHandleUtils&, const std::string& answer) { EXPECT_EQ(answer, "true"); },
             "false"},
        };
        // Many of the functions change the scene for good, such as hiding or removing a view. The
        // rebuild at the top of each round keeps the cases independent of each other and of their
        // order in the table. The first round discards the scene that the test framework had just
        // set up.
        for (const CViewCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            TearDown();
            SetUp();
            // Bound: the widget's own operation.
            const std::string bound = test.m_Call(m_Bound);
            // The call before this line has to come first, as the log belongs to the widget made
            // for this round and starts empty apart from what the call adds.
            EXPECT_TRUE(m_Widget->Noted(test.m_Operation));
            // Foreign: the system side on the view.
            const std::string foreign = test.m_Call(m_Foreign);
            test.m_CheckForeign(*this, foreign);
            // Both agree where they answer from the same view.
            if (std::string(test.m_Name) != "SetWidgetFocus" && std::string(test.m_Name) != "WidgetHasFocus")
            {
                // For a function without a result this compares two empty strings and holds
                // trivially. For a query it proves that widget and system read the same state, for
                // example "(110, 520)" for the screen position of both views.
                EXPECT_EQ(bound, foreign);
            }
            // Nil: nothing, and the neutral answer.
            EXPECT_EQ(test.m_Call(nullptr), test.m_NilAnswer);
            // A window is not a view.
            EXPECT_EQ(test.m_Call(m_Window), test.m_NilAnswer);
        }
    }

    // Covers the two ends of the view tree: the content view, which belongs to its window and may
    // not be moved or reordered, and a view outside any window, for which focus has no meaning.
    TEST_F(NativeHandleUtils, AContentViewIsTheRootAndAViewWithoutWindowTakesNoFocus)
    {
        // Its position is (0, 0), it has no parent and no place among siblings to change.
        EXPECT_EQ(GUIUtils::GetWidgetPosition(m_Content), C2DPoint());
        EXPECT_EQ(GUIUtils::GetParentWidgetHandle(m_Content), nullptr);
        EXPECT_EQ(GUIUtils::GetParentWidgetHandle(m_Foreign), m_Content);
        EXPECT_EQ(GUIUtils::GetParentWidgetHandle(m_Inner), m_Foreign);
        // The frame is kept in the window's own coordinates and compared after the two calls,
        // since GetWidgetPosition is expected to say (0, 0) for a content view and so would not
        // reveal a move.
        const AppKit::NSRect frame = m_Content->frame();
        GUIUtils::BringWidgetToFront(m_Content);
        GUIUtils::SetWidgetPosition(m_Content, C2DPoint(5, 5));
        EXPECT_EQ(m_Window->contentView(), m_Content);
        EXPECT_EQ(m_Content->frame().origin.x, frame.origin.x);
        EXPECT_EQ(m_Content->frame().origin.y, frame.origin.y);

        AppKit::NSView* loose = AddView(nullptr, C2DRectangle(0, 0, 10, 10));
        EXPECT_FALSE(GUIUtils::SetWidgetFocus(loose));
        EXPECT_FALSE(GUIUtils::WidgetHasFocus(loose));
        EXPECT_EQ(GUIUtils::GetWidgetWindowHandle(loose), nullptr);
        // From here the same view goes through a widget, and the refusal has to come out the same.
        // The local widget unbinds at the end of the test, before TearDown releases the view.
        const CRecordingWidget widget(loose);
        EXPECT_FALSE(GUIUtils::SetWidgetFocus(loose));
    }

    // Works on one scene from start to end, so each step starts from the order the previous one
    // left. From back to front: foreign, sibling, bound; then sibling, foreign, bound; then
    // sibling, bound, foreign; finally bound, foreign, sibling.
    TEST_F(NativeHandleUtils, PlacesViewsAmongTheirSiblings)
    {
        // foreign, sibling, bound: the foreign view goes directly above the sibling, below the bound one.
        GUIUtils::PlaceWidgetAbove(m_Foreign, m_Sibling);
        EXPECT_EQ(IndexIn(m_Content, m_Foreign), IndexIn(m_Content, m_Sibling) + 1);
        EXPECT_EQ(IndexIn(m_Content, m_Bound), 2u);
        // Not a sibling, no view: nothing moves.
        GUIUtils::PlaceWidgetAbove(m_Foreign, m_Inner);
        // The handles may be of the wrong kind in either place: a subview of the moved view, a
        // window as the reference, or nil as the view to move. The order has to survive all three
        // calls.
        GUIUtils::PlaceWidgetAbove(m_Foreign, m_Window);
        GUIUtils::PlaceWidgetAbove(nullptr, m_Sibling);
        EXPECT_EQ(IndexIn(m_Content, m_Foreign), 1u);
        // Above nothing in particular: above all.
        GUIUtils::PlaceWidgetAbove(m_Foreign, nullptr);
        EXPECT_EQ(IndexIn(m_Content, m_Foreign), 2u);
        GUIUtils::BringWidgetToFront(m_Sibling);
        EXPECT_EQ(IndexIn(m_Content, m_Sibling), 2u);
    }

    // Views count their rows downwards from the top left here, while AppKit counts screen rows
    // upwards from the bottom. The test goes to the screen and back for a foreign view, a bound
    // view and a nested one.
    TEST_F(NativeHandleUtils, ScreenPointsRoundTripAcrossTheFlip)
    {
        for (AppKit::NSView* view : {m_Foreign, m_Bound, m_Inner})
        {
            C2DPoint point(1, 2);
            GUIUtils::WidgetToScreen(view, point);
            // The content's top left at (100, 500) plus the view's place plus the point: (111,
            // 522) for the foreign and the bound view. The inner view adds its own offset of (2,
            // 3) within the foreign one, which makes (113, 525).
            EXPECT_EQ(point,
                      C2DPoint(100 + 10 + (view == m_Inner ? 2 : 0) + 1, 500 + 20 + (view == m_Inner ? 3 : 0) + 2));
            GUIUtils::ScreenToWidget(view, point);
            EXPECT_EQ(point, C2DPoint(1, 2));
        }
        // The point is changed in place, so a handle that is nil or no view has to leave the
        // caller's numbers as they were and not reset them to zero.
        C2DPoint untouched(7, 8);
        GUIUtils::WidgetToScreen(nullptr, untouched);
        GUIUtils::ScreenToWidget(m_Window, untouched);
        EXPECT_EQ(untouched, C2DPoint(7, 8));
    }

    // Visible means seen on the way up to the window, not merely not hidden: the inner view keeps
    // its own flag clear while its parent is hidden, and still has to count as invisible.
    TEST_F(NativeHandleUtils, VisibilityFollowsHiddenAncestors)
    {
        EXPECT_TRUE(GUIUtils::IsWidgetVisible(m_Inner));
        GUIUtils::ShowWidget(m_Foreign, false);
        EXPECT_FALSE(GUIUtils::IsWidgetVisible(m_Inner));
        EXPECT_FALSE(m_Inner->isHidden());
        // Binding the inner view while its parent is hidden switches the next question to the
        // widget, whose IsShown has to take the ancestors into account just as the system side
        // does.
        const CRecordingWidget inner(m_Inner);
        EXPECT_FALSE(GUIUtils::IsWidgetVisible(m_Inner));
        EXPECT_TRUE(inner.Noted("IsShown"));
        GUIUtils::ShowWidget(m_Foreign, true);
        EXPECT_TRUE(GUIUtils::IsWidgetVisible(m_Inner));
        // Opaque: the view's own answer.
        EXPECT_FALSE(GUIUtils::IsWidgetOpaque(m_Sibling));
        EXPECT_TRUE(GUIUtils::IsWidgetOpaque(m_Foreign));
    }

    // One row per answer to the resize question: no, yes, or no such method. A null class means a
    // plain view, which does not answer at all.
    struct CResizeCase
    {
        const char* m_Name;
        ObjC::Class m_Class;
        // The top-left position after growing by 20 rows.
        C2DPoint m_Position;
    };

    // Growing from 30 to 50 rows in a content 200 high: the view starts with its bottom at 200 -
    // 20 - 30 = 150. Left there, its top reaches 200, so its position from the top left becomes
    // (10, 0). To stay at (10, 20) the bottom has to move down to 130.
    TEST_F(NativeHandleUtils, AResizedViewKeepsItsTopLeftCornerUnlessItSaysItStaysPut)
    {
        const CResizeCase cases[] = {
            {"answers that it moves",
             ViewClassAnswering("NativeHandleUtilsTestMoves", {"qmaExtShouldNotMoveWhileResize"}, false),
             C2DPoint(10, 20)},
            // Its origin stays where the system keeps it: at the bottom, so the top rises.
            {"answers that it stays put",
             ViewClassAnswering("NativeHandleUtilsTestStays", {"qmaExtShouldNotMoveWhileResize"}, true),
             C2DPoint(10, 0)},
            // A view that knows nothing of the question behaves as the system's views do.
            {"does not answer", nullptr, C2DPoint(10, 0)},
        };
        for (const CResizeCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            // Each case adds its own view at the same place; the views overlap, which has no
            // influence on their frames.
            AppKit::NSView* view = AddView(m_Content, C2DRectangle(10, 20, 40, 30), test.m_Class);
            GUIUtils::SetWidgetSize(view, C2DSize(40, 50));
            EXPECT_EQ(GUIUtils::GetWidgetRect(view), C2DRectangle(test.m_Position, C2DSize(40, 50)));
        }
        // A bound widget sets its own size.
        GUIUtils::SetWidgetSize(m_Bound, C2DSize(40, 50));
        // Only the request is checked, as the new position of a bound view is the business of the
        // widget and not of the portable function.
        EXPECT_TRUE(m_Widget->Noted("SetSize 40x50"));
    }

    TEST_F(NativeHandleUtils, ReparentingMovesTheViewButNeverIntoItself)
    {
        // Foreign: into the sibling at the same position.
        GUIUtils::SetWidgetParent(m_Foreign, m_Sibling);
        EXPECT_EQ(m_Foreign->superview(), m_Sibling);
        EXPECT_EQ(GUIUtils::GetWidgetPosition(m_Foreign), C2DPoint(10, 20));
        // Into itself or something inside it: refused, nothing changes.
        for (AppKit::NSView* parent : {m_Foreign, m_Inner})
        {
            GUIUtils::SetWidgetParent(m_Foreign, parent);
            EXPECT_EQ(m_Foreign->superview(), m_Sibling);
            EXPECT_EQ(m_Inner->superview(), m_Foreign);
        }
        // A cycle over several levels: the inner view is inside the foreign one, which by now is
        // inside the sibling. The refusal therefore has to look at the whole chain of ancestors
        // and not just at the direct parent.
        GUIUtils::SetWidgetParent(m_Sibling, m_Inner);
        EXPECT_EQ(m_Sibling->superview(), m_Content);
        // Nil and a window: nothing.
        GUIUtils::SetWidgetParent(m_Foreign, nullptr);
        GUIUtils::SetWidgetParent(m_Foreign, m_Window);
        GUIUtils::SetWidgetParent(nullptr, m_Sibling);
        EXPECT_EQ(m_Foreign->superview(), m_Sibling);

        // Both bound: the child widget's own operation; a bound child under a foreign parent: the system's.
        AppKit::NSView* parentView = AddView(m_Content, C2DRectangle(0, 0, 100, 100));
        // Local recorders come after the fixture's views in time and are destroyed before
        // TearDown, so both unbind while their views are still alive.
        const CRecordingWidget parent(parentView);
        GUIUtils::SetWidgetParent(m_Bound, parentView);
        EXPECT_TRUE(m_Widget->Noted("SetParent"));
        EXPECT_EQ(m_Bound->superview(), parentView);
        // A bound parent inside the bound child is refused before the widget is asked.
        AppKit::NSView* below = AddView(m_Bound, C2DRectangle(0, 0, 5, 5));
        const CRecordingWidget belowWidget(below);
        // The bound view now sits in parentView and holds the small view below, so this move would
        // close a circle. The empty log of the parent widget shows that the check comes before the
        // hand-over to the widget.
        GUIUtils::SetWidgetParent(parentView, below);
        EXPECT_FALSE(parent.Noted("SetParent"));
        EXPECT_EQ(parentView->superview(), m_Content);
    }

    // Windows.

    bool IsChildOf(AppKit::NSWindow* parent, AppKit::NSWindow* window)
    {
        AppKit::NSArray* children = parent->childWindows();
        for (std::size_t index = 0; children != nullptr && index < children->count(); ++index)
            if (children->objectAtIndex(index) == window)
                return true;
        return false;
    }

    struct CWindowCase
    {
        const char* m_Name;
        // Takes and returns the same kinds as in CViewCase: a bare handle in, text out, empty for
        // functions without a result.
        std::function<std::string(id window)> m_Call;
        // What the bound window is asked for; null for a function that goes to the system in any case.
        const char* m_Operation;
        // Runs for the unbound window in each case, and for the bound one only where no operation
        // is named. It gets the parent too, as some functions change the link between the two
        // windows.
        std::function<void(AppKit::NSWindow* window, AppKit::NSWindow* parent, const std::string& answer)> m_Check;
        const char* m_NilAnswer;
    };

    // Like the test for views, but each case makes its own three windows in the one scene in place
    // of rebuilding it. The wrong kind of handle is here a view, the content view of the scene's
    // window.
    TEST_F(NativeHandleUtils, EachWindowFunctionGoesToTheBoundWindowElseToTheNativeOne)
    {
        const CWindowCase cases[] = {
            {"SetWindowPosition", [](id w) { return GUIUtils::SetWindowPosition(w, C2DPoint(50, 60)), std::string(); },
             "SetPosition (50, 60)",
             [](AppKit::NSWindow* w, AppKit::NSWindow*, const std::string&) {
                 EXPECT_EQ(GUIUtils::GetWindowScreenPosition(w), C2DPoint(50, 60));
             },
             ""},
            {"MoveWindowBy", [](id w) { return GUIUtils::MoveWindowBy(w, C2DVector(5, 6)), std::string(); }, "Move 5 6",
             [](AppKit::NSWindow* w, AppKit::NSWindow*, const std::string&) {
                 // Rows count downwards, so an offset of 6 takes the top from 20 to 26 and the
                 // window goes down the screen.
                 EXPECT_EQ(GUIUtils::GetWindowScreenPosition(w), C2DPoint(10 + 5, 20 + 6));
             },
             ""},
            {"SetWindowFrameSize",
             [](id w) { return GUIUtils::SetWindowFrameSize(w, C2DSize(120, 90)), std::string(); }, nullptr,
             [](AppKit::NSWindow* w, AppKit::NSWindow*, const std::string&) {
                 EXPECT_EQ(GUIUtils::GetWindowFrameSize(w), C2DSize(120, 90));
                 // The native frame is kept from its bottom left corner, so a new height alone
                 // would shift the top edge. The position has to stay (10, 20) after the resize.
                 EXPECT_EQ(GUIUtils::GetWindowScreenPosition(w), C2DPoint(10, 20));
             },
             ""},
            {"SetWindowClientSize",
             [](id w) { return GUIUtils::SetWindowClientSize(w, C2DSize(120, 90)), std::string(); }, nullptr,
             [](AppKit::NSWindow* w, AppKit::NSWindow*, const std::string&) {
                 EXPECT_EQ(OSXGUIUtils::GetWindowClientSize(w), C2DSize(120, 90));
                 EXPECT_EQ(GUIUtils::GetWindowScreenPosition(w), C2DPoint(10, 20));
             },
             ""},
            {"ShowWindow", [](id w) { return GUIUtils::ShowWindow(w, false), std::string(); }, "Show false",
             [](AppKit::NSWindow* w, AppKit::NSWindow*, const std::string&) { EXPECT_EQ(w->isVisible(), ObjC::NO); },
             ""},
            {"CloseWindow", [](id w) { return GUIUtils::CloseWindow(w), std::string(); }, nullptr,
             [](AppKit::NSWindow* w, AppKit::NSWindow* parent, const std::string&) {
                 // Taken from its parent first.
                 EXPECT_EQ(w->parentWindow(), nullptr);
                 EXPECT_FALSE(IsChildOf(parent, w));
                 EXPECT_EQ(w->isVisible(), ObjC::NO);
             },
             ""},
            {"SetWindowOpacity", [](id w) { return GUIUtils::SetWindowOpacity(w, 0.5f), std::string(); },
             "SetOpacity 0.500000",
             [](AppKit::NSWindow* w, AppKit::NSWindow*, const std::string&) {
                 // Exact comparison is fine because 0.5 has an exact binary form. A window that is
                 // partly see-through also has to stop counting as opaque.
                 EXPECT_EQ(w->alphaValue(), 0.5f);
                 EXPECT_FALSE(GUIUtils::IsWindowOpaque(w));
             },
             ""},
            {"IsWindowOpaque", [](id w) { return Text(GUIUtils::IsWindowOpaque(w)); }, "IsTransparent",
             [](AppKit::NSWindow*, AppKit::NSWindow*, const std::string& answer) { EXPECT_EQ(answer, "true"); },
             "false"},
            {"GetWindowScreenPosition", [](id w) { return Text(GUIUtils::GetWindowScreenPosition(w)); }, nullptr,
             [](AppKit::NSWindow*, AppKit::NSWindow*, const std::string& answer) { EXPECT_EQ(answer, "(10, 20)"); },
             "(0, 0)"},
            {"GetOwningWindow",
             [](id w) { return std::string(GUIUtils::GetOwningWindow(w) != nullptr ? "window" : "nil"); },
             "GetOwningNativeWindow",
             [](AppKit::NSWindow* w, AppKit::NSWindow* parent, const std::string&) {
                 // A child window is owned by its parent, so the answer has to be the parent and
                 // not the window that was asked about.
                 EXPECT_EQ(GUIUtils::GetOwningWindow(w), parent);
             },
             "nil"},
            {"SetParentWindow", [](id w) { return GUIUtils::SetParentWindow(w, nullptr), std::string(); },
             "SetParentWindowHandle nil",
             [](AppKit::NSWindow* w, AppKit::NSWindow* parent, const std::string&) {
                 EXPECT_EQ(w->parentWindow(), nullptr);
                 EXPECT_FALSE(IsChildOf(parent, w));
             },
             ""},
            {"GetWindowTitle",
             [](id w) {
                 // The string starts with text so that the nil case can prove that the function
                 // empties it. Were the argument left alone, the answer would be "stale" and not
                 // the expected empty string.
                 Pellam::Core::CCharString title("stale");
                 GUIUtils::GetWindowTitle(w, title);
                 return std::string(title.GetCString());
             },
             "GetTitle",
             [](AppKit::NSWindow*, AppKit::NSWindow*, const std::string& answer) { EXPECT_EQ(answer, "Editor"); }, ""},
        };
        for (const CWindowCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            // A child window of a parent, its top left at (10, 20) on the screen, titled "Editor"; bound or not.
            AppKit::NSWindow* parent = MakeWindow(AppKit::NSMakeRect(0, 0, 400, 400));
            // Index 0 gets bound to a recorder, index 1 stays plain. Both are prepared alike, so a
            // difference in the outcome can only come from the binding.
            AppKit::NSWindow* windows[2];
            for (AppKit::NSWindow*& window : windows)
            {
                window = MakeWindow(AppKit::NSMakeRect(0, 0, 200, 100));
                // Placed and titled before it joins the parent, so each case starts from the top
                // left (10, 20) that the expected values are worked out from.
                OSXGUIUtils::SetWindowTopLeft(window, C2DPoint(10, 20));
                OSXGUIUtils::SetWindowTitle(window, "Editor");
                window->orderFront(nullptr);
                parent->addChildWindow(window, AppKit::NSWindowAbove);
            }
            auto bound = std::make_unique<CRecordingWindow>(windows[0]);
            const std::string answer = test.m_Call(windows[0]);
            // With a named operation the log is the proof, and the native state is left unchecked:
            // the recorder's SetParentWindowHandle, for one, changes nothing. Without one the
            // function works on the native window even when bound, so the same check has to hold
            // for both windows.
            if (test.m_Operation != nullptr)
            {
                EXPECT_TRUE(bound->Noted(test.m_Operation));
            }
            else
            {
                test.m_Check(windows[0], parent, answer);
            }
            test.m_Check(windows[1], parent, test.m_Call(windows[1]));
            EXPECT_EQ(test.m_Call(nullptr), test.m_NilAnswer);
            EXPECT_EQ(test.m_Call(m_Content), test.m_NilAnswer);
            // Unbinds before the next case. The windows themselves stay in the fixture's list
            // until TearDown.
            bound.reset();
        }
    }

    TEST_F(NativeHandleUtils, WindowSizesRoundAndParentsRaiseTheirChildren)
    {
        AppKit::NSWindow* window = MakeWindow(AppKit::NSMakeRect(0, 0, 10, 10));
        // Sizes are whole numbers in the toolkit but not in the system, and they are rounded to
        // the nearest one: 100.4 gives 100 and 100.6 gives 101, where cutting off would give 100
        // for both.
        window->setFrame(AppKit::NSMakeRect(0, 0, 100.4f, 100.6f), ObjC::YES);
        EXPECT_EQ(GUIUtils::GetWindowFrameSize(window), C2DSize(100, 101));

        AppKit::NSWindow* parent = MakeWindow(AppKit::NSMakeRect(0, 0, 10, 10));
        AppKit::NSWindow* other = MakeWindow(AppKit::NSMakeRect(0, 0, 10, 10));
        // A level above the normal one, so the check further down can tell whether the child took
        // over its parent's level or kept its own.
        parent->setLevel(3);
        GUIUtils::SetParentWindow(window, other);
        // A second parent without clearing the first: the window has to leave the old parent's
        // list, since a window can have only one parent at a time.
        GUIUtils::SetParentWindow(window, parent);
        EXPECT_EQ(window->parentWindow(), parent);
        EXPECT_FALSE(IsChildOf(other, window));
        EXPECT_EQ(window->level(), 3);
        EXPECT_EQ(GUIUtils::GetOwningWindow(window), parent);
        // A bound window decides itself.
        const CRecordingWindow bound(other);
        GUIUtils::SetParentWindow(other, parent);
        EXPECT_TRUE(bound.Noted("SetParentWindowHandle window"));
        // The recorder notes the request and does nothing more, so a parent found here would mean
        // that the function had acted on the native window behind the widget's back.
        EXPECT_EQ(other->parentWindow(), nullptr);

        // The active window is the one made key last, and the answer has to follow each change at
        // once, here from the child window back to the scene's own.
        window->makeKeyAndOrderFront(nullptr);
        EXPECT_EQ(GUIUtils::GetActiveWindow(), window);
        m_Window->makeKeyAndOrderFront(nullptr);
        EXPECT_EQ(GUIUtils::GetActiveWindow(), m_Window);
    }

    // Message boxes and cursors.

    struct CMessageBoxCase
    {
        const char* m_Name;
        int m_Style;
        // The number asked for, which may differ from the number shown: none becomes one and five
        // become four, the number of titles there is room for in this test.
        int m_Buttons;
        // In whole seconds, whereas the scripted waits count milliseconds; 3 here matches "wait
        // 3000". Zero turns the time-out off.
        int m_Timeout;
        // Played in order while the box is open: "wait N" lets N milliseconds pass and "button N"
        // presses the button counted from 1.
        std::vector<std::string> m_Answers;
        // Counted from 0, so "button 3" gives 2. A box ended by its time-out gives -1, which
        // cannot be mistaken for a button.
        int m_Result;
        // AppKit's own numbering: 0 is a warning, 1 informational and 2 critical. Style 2 maps to
        // critical, 3 to a warning, and the others tried here to informational.
        unsigned long m_AlertStyle;
        std::size_t m_ButtonsShown;
    };

    // ShowMessageBox blocks until the box ends, so the answers have to be queued before the call.
    // The two waits of 2999 and 3000 milliseconds pin the end of a three-second time-out to the
    // millisecond.
    TEST_F(NativeHandleUtils, MessageBoxesAnswerByButtonOrTimeOut)
    {
        const CMessageBoxCase cases[] = {
            {"critical, third button", 2, 5, 0, {"button 3"}, 2, 2, 4},
            {"warning, first button", 3, 2, 0, {"button 1"}, 0, 0, 2},
            {"other styles are informational", 7, 1, 0, {"button 1"}, 0, 1, 1},
            // Without buttons of its own the box shows the system's.
            {"no button", 0, 0, 0, {"button 1"}, 0, 1, 1},
            {"time-out with buttons", 1, 2, 3, {"wait 3000"}, -1, 1, 2},
            {"time-out without buttons", 1, 0, 3, {"wait 3000"}, -1, 1, 1},
            // No time-out below a second: waiting does not end the box.
            {"no time-out", 1, 2, 0, {"wait 3000", "button 2"}, 1, 1, 2},
            {"answered before its time-out", 1, 2, 3, {"wait 2999", "button 2"}, 1, 1, 2},
        };
        const char* titles[] = {"A", "B", "C", "D"};
        for (const CMessageBoxCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            GUIUtils::CMessageBoxRecord record;
            record.m_InformativeText = "Message";
            record.m_MessageText = "Title";
            // All four titles are filled in for each case; the button count alone decides how many
            // of them are used.
            std::copy(std::begin(titles), std::end(titles), record.m_ButtonTitles);
            record.m_ButtonCount = test.m_Buttons;
            record.m_Timeout = test.m_Timeout;
            record.m_Style = test.m_Style;
            for (const std::string& answer : test.m_Answers)
                Testing::QueueModalAnswer(answer);
            EXPECT_EQ(GUIUtils::ShowMessageBox(record), test.m_Result);
            // An answer still queued would mean that the box ended too early, and it would be
            // taken by the box of the next case.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
            // Boxes pile up in the record over the whole loop, as it is reset only in SetUp, so
            // the last entry is the one just shown.
            const Testing::CAlertRecord alert = Testing::GetAlerts().back();
            EXPECT_EQ(alert.m_Style, test.m_AlertStyle);
            EXPECT_EQ(alert.m_InformativeText, "Message");
            EXPECT_EQ(alert.m_MessageText, "Title");
            EXPECT_EQ(alert.m_Buttons.size(), test.m_ButtonsShown);
            // No timer is left behind to end a box that is gone.
            m_Clock.Advance(10000);
            // Ten seconds is well past the longest time-out in the table, so a timer still
            // running, as after "wait 2999" and a button press, would be due by now and go off in
            // this call.
            Testing::ProcessEvents();
        }
    }

    TEST_F(NativeHandleUtils, StandardCursorsFollowTheToolkitsTable)
    {
        std::set<id> distinct;
        // Runs one step past both ends of the table: 1 to 13 are its entries, while 0 and 14 have
        // to fall back to the same cursor.
        for (int index = 0; index <= 14; ++index)
        {
            SCOPED_TRACE(index);
            id cursor = GUIUtils::GetStandardCursor(index);
            EXPECT_EQ(cursor, OSXGUIUtils::GetSystemCursor(index >= 1 && index <= 13 ? index : 0));
            if (index >= 1 && index <= 13)
                distinct.insert(cursor);
            // GetStandardCursor hands its caller a reference, so each result is released. The set
            // keeps bare pointers, used only to count different objects and not to call them.
            AppKit::NSRelease(cursor);
        }
        // 13 indexes, 9 cursors: the table repeats the arrow and the left-right cursor.
        EXPECT_EQ(distinct.size(), 9u);
        EXPECT_EQ(GUIUtils::GetStandardCursor(0), AppKit::NSCursor::arrowCursor());
        // The reference came from the call inside the check above. Since that call returned the
        // shared arrow cursor, releasing the arrow by its own name gives the same reference back.
        AppKit::NSRelease(AppKit::NSCursor::arrowCursor());
        EXPECT_EQ(GUIUtils::GetStandardCursor(14), AppKit::NSCursor::arrowCursor());
        AppKit::NSRelease(AppKit::NSCursor::arrowCursor());
        id arrow = GUIUtils::GetDefaultCursor();
        EXPECT_EQ(arrow, AppKit::NSCursor::arrowCursor());

        id beam = GUIUtils::GetStandardCursor(12);
        GUIUtils::SetCurrentCursor(beam);
        // Set twice on purpose: repeating the current cursor has to change nothing, and the checks
        // below have to hold just as after a single call.
        GUIUtils::SetCurrentCursor(beam);
        EXPECT_EQ(GUIUtils::GetCurrentCursor(), beam);
        EXPECT_EQ(Testing::GetCurrentCursorName(), "IBeam");
        GUIUtils::SetCurrentCursor(nullptr);
        // Nil and an object that is no cursor are both ignored, so the beam stays in place.
        GUIUtils::SetCurrentCursor(m_Window);
        EXPECT_EQ(GUIUtils::GetCurrentCursor(), beam);
        GUIUtils::SetCurrentCursor(arrow);
        EXPECT_EQ(Testing::GetCurrentCursorName(), "arrow");
        // The tests own these two references since the calls that returned them. The beam goes
        // only after the arrow has replaced it as the current cursor.
        AppKit::NSRelease(beam);
        AppKit::NSRelease(arrow);
    }
} // namespace NativeHandleUtilsTest
