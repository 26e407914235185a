#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/CCursor.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Pellam/GUI/OSX/CWidgetAdapter.h"
#include "Pellam/GUI/OSX/CWidgetIterator.h"
#include "Pellam/GUI/OSX/OSXNativeLinks.h"
#include "Pellam/GUI/OSXRuntime/CObjectAdapterRegistry.h"
#include "Pellam/Graphics/IBitmap.h"
#include "Platform/AppKit/NSEvent.h"

#include <cairo.h>

#include <memory>

namespace WidgetViewTest
{
    using namespace WidgetFixture;

    using Calls = std::vector<std::string>;

    // The listener of a widget's native events: the selectors it heard.
    class CNativeEventLog
    {
    public:
        explicit CNativeEventLog(Core::TIArgEventProvider<const GUI::IEvent&>& provider) : m_Provider(provider)
        {
            m_Provider.AddListener(m_Command);
        }
        ~CNativeEventLog() { m_Provider.RemoveListener(m_Command); }
        CNativeEventLog(const CNativeEventLog&) = delete;
        CNativeEventLog& operator=(const CNativeEventLog&) = delete;

        std::vector<std::string> m_Selectors;

    private:
        void Heard(const GUI::IEvent& event)
        {
            ObjC::SEL selector = event.GetNativeEvent().GetSelector();
            m_Selectors.push_back(selector != nullptr ? ObjC::sel_getName(selector) : "(none)");
        }

        Core::TIArgEventProvider<const GUI::IEvent&>& m_Provider;
        Core::TArgCommand<CNativeEventLog, const GUI::IEvent&> m_Command{this, &CNativeEventLog::Heard};
    };

    AppKit::NSView* AddForeignView(AppKit::NSView* parent, const AppKit::NSRect& frame)
    {
        AppKit::NSView* view = AppKit::NSView::Create(frame);
        parent->addSubview(view);
        view->release();
        return view;
    }

    TEST_F(CWidgetTest, ChildrenAreTheFrameworkWidgetsOrAllViewsWithAdapters)
    {
        CTestWidget parent;
        CTestWidget a;
        CTestWidget b;
        AppKit::NSView* second = nullptr;
        ObjC::Class foreignClass = nullptr;
        {
            // Its own pool, so that no list of subviews holds a view beyond it.
            const GUI::OSXGUIUtils::CAutoreleasePool pool;
            Make(parent, C2DRectangle(C2DPoint(0, 0), C2DSize(200, 100)));
            AppKit::NSView* first = AddForeignView(ViewOf(parent), AppKit::NSMakeRect(0, 0, 10, 10));
            ASSERT_TRUE(a.CreateNativeView(ViewOf(parent)));
            second = AddForeignView(ViewOf(parent), AppKit::NSMakeRect(20, 0, 10, 10));
            ASSERT_TRUE(b.CreateNativeView(ViewOf(parent)));
            foreignClass = ObjC::object_getClass(first);

            std::unique_ptr<Pellam::Containers::IIterator<GUI::IWidget>> children(parent.CreateChildrenIterator(0));
            EXPECT_TRUE(children->IsAtEnd());
            std::vector<GUI::IWidget*> found;
            for (children->MoveToFirst(); !children->IsAtEnd(); children->MoveToNext())
                found.push_back(&children->GetItem());
            EXPECT_EQ(found, (std::vector<GUI::IWidget*>{&a, &b}));
            auto* iterator = dynamic_cast<GUI::CWidgetIterator*>(children.get());
            ASSERT_NE(iterator, nullptr);
            found.clear();
            for (iterator->MoveToLast(); !iterator->IsAtEnd(); iterator->MoveToPrevious())
                found.push_back(&iterator->GetItem());
            EXPECT_EQ(found, (std::vector<GUI::IWidget*>{&b, &a}));

            // With adoption the foreign views come as adapters, in place.
            std::unique_ptr<Pellam::Containers::IIterator<GUI::IWidget>> all(parent.CreateChildrenIterator(1));
            found.clear();
            for (all->MoveToFirst(); !all->IsAtEnd(); all->MoveToNext())
                found.push_back(&all->GetItem());
            ASSERT_EQ(found.size(), 4u);
            EXPECT_EQ(found[1], &a);
            EXPECT_EQ(found[3], &b);
            auto* firstAdapter = dynamic_cast<GUI::CWidgetAdapter*>(found[0]);
            auto* secondAdapter = dynamic_cast<GUI::CWidgetAdapter*>(found[2]);
            ASSERT_NE(firstAdapter, nullptr);
            ASSERT_NE(secondAdapter, nullptr);
            EXPECT_EQ(firstAdapter->GetNativeHandle(), first);
            EXPECT_EQ(std::string(ObjC::object_getClassName(first)).rfind("GUIWidgetAdapter", 0), 0u);
            EXPECT_EQ(GUI::CWidgetBase::FromNativeHandle(first), firstAdapter);
            EXPECT_EQ(firstAdapter->GetSize(), C2DSize(10, 10));
            // Asked again, the same adapters.
            all->MoveToFirst();
            EXPECT_EQ(&all->GetItem(), firstAdapter);
            EXPECT_EQ(GUI::AdoptNativeView(ViewOf(a)), &a);
            EXPECT_EQ(GUI::AdoptNativeView(nullptr), nullptr);

            // The adapter only watches: the view's own handling still runs and the listeners hear of it.
            CNativeEventLog heard(secondAdapter->GetEventProvider());
            Testing::Click(m_Window, At(25, 95));
            EXPECT_EQ(heard.m_Selectors, (Calls{"mouseDown:", "mouseUp:"}));

            // Detach gives the view its class back; a dealloc'd view takes its adapter with it.
            firstAdapter->Detach();
            EXPECT_EQ(ObjC::object_getClass(first), foreignClass);
            EXPECT_EQ(GUI::CWidgetBase::FromNativeHandle(first), nullptr);
            delete firstAdapter;
        }
        const ObjC::Class adapterClass = ObjC::object_getClass(second);
        EXPECT_EQ(ObjC::GetLiveInstanceCount(adapterClass), 1);
        {
            const GUI::OSXGUIUtils::CAutoreleasePool pool;
            second->removeFromSuperview();
        }
        EXPECT_EQ(ObjC::GetLiveInstanceCount(adapterClass), 0);
        EXPECT_EQ(GUI::OSXGUIUtils::FindAdoptedView(second), nullptr);
    }

    TEST_F(CWidgetTest, UnloadingDetachesTheAdaptersStillAlive)
    {
        AppKit::NSView* foreign = AddForeignView(Content(), AppKit::NSMakeRect(0, 0, 10, 10));
        const ObjC::Class foreignClass = ObjC::object_getClass(foreign);
        GUI::IWidget* adapter = GUI::AdoptNativeView(foreign);
        ASSERT_NE(adapter, nullptr);
        EXPECT_NE(ObjC::object_getClass(foreign), foreignClass);
        GUI::CObjectAdapterRegistry::GetInstance().DetachAll();
        EXPECT_EQ(ObjC::object_getClass(foreign), foreignClass);
        EXPECT_EQ(GUI::CWidgetBase::FromNativeHandle(foreign), nullptr);
        // An object that is not a view makes an adapter without one, which the module takes away too.
        GUI::IWidget* empty = GUI::AdoptNativeView(m_Window);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetNativeHandle(), nullptr);
        GUI::CObjectAdapterRegistry::GetInstance().DetachAll();
    }

    TEST_F(CWidgetTest, ThePointerEntersMovesAndLeavesAndChildrenOnTopTakeIt)
    {
        CTestWidget widget;
        widget.Record();
        const std::unique_ptr<GUI::ICursor> beam(GUI::CreateSystemCursor(12));
        widget.SetCursor(beam.get());
        Make(widget, C2DRectangle(C2DPoint(10, 10), C2DSize(100, 100)));
        CTestWidget child;
        child.Record();
        child.SetSize(C2DSize(20, 20));
        ASSERT_TRUE(child.CreateNativeView(ViewOf(widget)));
        CCounter over(widget.GetMouseOverChangedEvent());

        Testing::MouseMove(m_Window, At(80, 80));
        EXPECT_EQ(widget.m_Log.TakeInput(), (Calls{"enter", "move"}));
        EXPECT_TRUE(widget.IsMouseOver());
        EXPECT_EQ(widget.m_Mouse.m_Position, C2DPoint(70, 70));
        EXPECT_EQ(Testing::GetCurrentCursorName(), "IBeam");
        EXPECT_EQ(over.m_Count, 1);

        // Onto the child, which lies on top: the widget is no longer under the pointer.
        Testing::MouseMove(m_Window, At(15, 15));
        EXPECT_FALSE(widget.IsMouseOver());
        EXPECT_EQ(over.m_Count, 2);
        EXPECT_TRUE(child.IsMouseOver());
        EXPECT_EQ(child.m_Log.TakeInput(), (Calls{"enter", "move"}));
        EXPECT_EQ(Testing::GetCurrentCursorName(), "arrow");

        Testing::MouseMove(m_Window, At(60, 60));
        EXPECT_EQ(child.m_Log.TakeInput(), (Calls{"leave"}));
        EXPECT_TRUE(widget.IsMouseOver());
        widget.m_Log.Take();
        Testing::MouseMove(m_Window, At(200, 150));
        EXPECT_EQ(widget.m_Log.TakeInput(), (Calls{"leave"}));
        EXPECT_FALSE(widget.IsMouseOver());
        EXPECT_EQ(over.m_Count, 4);

        // A transparent part of the widget is not the widget.
        CTestGraphics graphics;
        graphics.m_Transparent = true;
        graphics.m_PassLeftOf = 50;
        widget.m_Graphics = &graphics;
        Testing::MouseMove(m_Window, At(40, 80));
        EXPECT_FALSE(widget.IsMouseOver());
        Testing::MouseMove(m_Window, At(90, 80));
        EXPECT_TRUE(widget.IsMouseOver());
    }

    TEST_F(CWidgetTest, FocusFollowsTheFirstResponder)
    {
        CTestWidget first;
        first.Record();
        Make(first, C2DRectangle(C2DPoint(0, 0), C2DSize(50, 50)));
        CTestWidget second;
        second.Record();
        Make(second, C2DRectangle(C2DPoint(60, 0), C2DSize(50, 50)));
        CCounter focus(first.GetFocusChangedEvent());
        Testing::Click(m_Window, At(10, 10));
        EXPECT_TRUE(first.HasFocus());
        EXPECT_EQ(focus.m_Count, 1);
        m_Clock.Advance(1000000000);
        Testing::Click(m_Window, At(70, 10));
        EXPECT_FALSE(first.HasFocus());
        EXPECT_TRUE(second.HasFocus());
        EXPECT_EQ(focus.m_Count, 2);
        EXPECT_EQ(first.m_Log.Take().back(), "focus lost");

        // Native targets only: the view answers as the system's would, and takes no focus.
        CTestWidget plain;
        Make(plain, C2DRectangle(C2DPoint(120, 0), C2DSize(50, 50)));
        EXPECT_EQ(ViewOf(plain)->acceptsFirstResponder(), ObjC::NO);
        EXPECT_FALSE(plain.CanBecomeKeyView());
        plain.SetCanBecomeKeyView(true);
        EXPECT_TRUE(plain.CanBecomeKeyView());
    }

    TEST_F(CWidgetTest, EnablingAndWindowChangesFromOutsideAreTold)
    {
        CTestWidget widget;
        Make(widget, C2DRectangle(C2DPoint(0, 0), C2DSize(10, 10)));
        CCounter enabled(widget.GetEnabledChangedEvent());
        ViewOf(widget)->setEnabled(ObjC::NO);
        ViewOf(widget)->setEnabled(ObjC::NO);
        EXPECT_FALSE(widget.IsEnabled());
        EXPECT_EQ(enabled.m_Count, 1);

        // Made in a view outside any window, then moved into one.
        AppKit::NSView* holder = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 100, 100));
        CTestWidget inside;
        CCounter windowChanged(inside.GetNativeWindowChangedEvent());
        ASSERT_TRUE(inside.CreateNativeView(holder));
        EXPECT_EQ(inside.GetOwningNativeWindow(), nullptr);
        Content()->addSubview(holder);
        holder->release();
        EXPECT_EQ(inside.GetOwningNativeWindow(), m_Window);
        EXPECT_EQ(windowChanged.m_Count, 1);
        holder->removeFromSuperview();
        EXPECT_EQ(windowChanged.m_Count, 2);
    }

    TEST_F(CWidgetTest, AWidgetInALightWidgetSitsInItsHost)
    {
        CTestWidget host;
        Make(host, C2DRectangle(C2DPoint(0, 0), C2DSize(200, 100)));
        GUI::LightWidgets::CGraphicsLightWidget light(nullptr, 0);
        light.SetPosition(C2DPoint(10, 20));
        CTestWidget widget;
        widget.SetPosition(C2DPoint(5, 5));
        widget.SetSize(C2DSize(10, 10));
        EXPECT_FALSE(widget.CreateInLightWidget(light));
        light.SetHost(&host, nullptr);
        ASSERT_TRUE(widget.CreateInLightWidget(light));
        EXPECT_EQ(ViewOf(widget)->superview(), ViewOf(host));
        EXPECT_EQ(GUI::OSXGUIUtils::GetViewPosition(ViewOf(widget)), C2DPoint(15, 25));
        EXPECT_EQ(widget.GetPosition(), C2DPoint(5, 5));
        EXPECT_EQ(widget.GetAbsolutePosition(), C2DPoint(15, 25));
        widget.SetPosition(C2DPoint(0, 0));
        EXPECT_EQ(GUI::OSXGUIUtils::GetViewPosition(ViewOf(widget)), C2DPoint(10, 20));
    }

    TEST_F(CWidgetTest, TheGraphicsPaintsTheView)
    {
        {
            CTestGraphics graphics;
            graphics.m_Size = C2DSize(40, 20);
            CTestWidget widget;
            widget.m_Graphics = &graphics;
            Make(widget, C2DRectangle(C2DPoint(10, 30), C2DSize(40, 20)));
            EXPECT_FALSE(widget.IsTransparent());
            EXPECT_NE(ViewOf(widget)->isOpaque(), ObjC::NO);
            cairo_surface_t* picture = Testing::ComposeWindow(m_Window);
            ASSERT_NE(picture, nullptr);
            cairo_surface_flush(picture);
            const auto pixel = [&](int x, int y) {
                const unsigned char* data = cairo_image_surface_get_data(picture);
                const int stride = cairo_image_surface_get_stride(picture);
                return *reinterpret_cast<const std::uint32_t*>(data + (22 + y) * stride + x * 4);
            };
            EXPECT_EQ(pixel(10, 30), 0xFFFF0000u);
            EXPECT_EQ(pixel(49, 49), 0xFFFF0000u);
            EXPECT_NE(pixel(9, 30), 0xFFFF0000u);
            EXPECT_NE(pixel(10, 29), 0xFFFF0000u);
            EXPECT_NE(pixel(10, 50), 0xFFFF0000u);
            cairo_surface_destroy(picture);
            widget.DestroySystemObject();
        }
    }

    TEST_F(CWidgetTest, OffscreenBitmapFollowsTheBackingStore)
    {
        CTestWidget widget;
        Make(widget, C2DRectangle(C2DPoint(0, 0), C2DSize(30, 20)));
        EXPECT_EQ(widget.GetOffscreenType(), 1);
        Graphics::IBitmap* bitmap = widget.GetOffscreenBitmap();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetSize(), C2DSize(30, 20));
        EXPECT_EQ(widget.GetOffscreenBitmap(), bitmap);
        widget.SetOffscreenType(2);
        EXPECT_EQ(widget.GetOffscreenBitmap(), bitmap);
        widget.SetOffscreenType(2);
        EXPECT_EQ(widget.GetOffscreenBitmap(), bitmap);
        widget.SetSize(C2DSize(0, 20));
        EXPECT_EQ(widget.GetOffscreenBitmap(), nullptr);
        widget.SetSize(C2DSize(30, 20));
        ASSERT_NE(widget.GetOffscreenBitmap(), nullptr);
        widget.SetOffscreenType(0);
        widget.SetOffscreenType(1);
    }
} // namespace WidgetViewTest

namespace WidgetViewTest
{
    // A window root without a native window, keeping its content widget as the window base does.
    class CTestWindow : public GUI::CWindowRoot
    {
    public:
        void SetContentWidget(GUI::IWidget* widget, bool owned) override { m_ContentWidget.Set(widget, owned ? 1 : 0); }
        GUI::IWidget* GetContentWidget() override { return m_ContentWidget.Get(); }
        void SetParentWindowHandle(ObjC::id) override {}
        void RunModal() override {}
        void StopModal() override {}
        void SetModal(bool) override {}
        Pellam::System::ITimerProvider& GetTimerProvider() override { return m_Timers; }
        Pellam::System::IThreadInvoker& GetThreadInvoker() override { return m_Invoker; }
        void DefaultWindowProc(GUI::INativeEvent&) override {}

    private:
        GUI::COSXTimerProvider m_Timers;
        GUI::COSXThreadInvoker m_Invoker;
    };

    TEST_F(CWidgetTest, AWidgetMadeInAWindowBecomesItsContent)
    {
        CTestWidget first;
        CTestWidget second;
        CTestWidget previous;
        {
            CTestWindow window;
            first.SetSize(C2DSize(30, 30));
            EXPECT_FALSE(first.CreateInWindow(window));
            EXPECT_EQ(window.GetContentWidget(), &first);
            EXPECT_EQ(first.GetNativeHandle(), nullptr);
        }
        {
            // With a content widget, the new one is made inside it, at its top-left corner, and replaces it.
            CTestWindow window;
            Make(previous, C2DRectangle(C2DPoint(10, 10), C2DSize(100, 100)));
            window.SetContentWidget(&previous, false);
            second.SetPosition(C2DPoint(7, 7));
            second.SetSize(C2DSize(30, 30));
            ASSERT_TRUE(second.CreateInWindow(window));
            EXPECT_EQ(window.GetContentWidget(), &second);
            EXPECT_EQ(ViewOf(second)->superview(), ViewOf(previous));
            EXPECT_EQ(second.GetPosition(), C2DPoint(0, 0));
        }
    }
} // namespace WidgetViewTest
