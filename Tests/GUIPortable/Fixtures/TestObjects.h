/*
 * Makes the widget and window roots instantiable, so that tests can run the roots' code against
 * fake native records. Attach stores the handle in the object and a back pointer in the record,
 * which lets a lookup by handle arrive at the framework object. Timer, thread and drawing requests
 * end in an inert services object that each widget or window owns. Invalidated rectangles and
 * default-button changes are recorded for the test to read.
 */
#pragma once

#include "FakeSystemSide.h"

#include "Pellam/GUI/CWidgetRoot.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/IButton.h"
#include "Pellam/Graphics/I2DDrawer.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/ITimerProvider.h"

#include <string>
#include <vector>

// Concrete widgets, windows and buttons over the roots, with the operations the system side adds left inert, so
// that tests reach the roots' own behaviour. Attach binds one to a fake native object as creation does.
namespace Pellam::Tests::TestObjects
{
    // One object can serve as timer provider, invoker and drawer because none of these roles does
    // any work here. Commands passed in are neither kept nor run, and both invoke calls return
    // false; code that waits for a timer or an asynchronous call gets nothing.
    class CInertServices : public System::ITimerProvider, public System::IThreadInvoker, public Graphics::I2DDrawer
    {
    public:
        void StartTimer(int, Core::ICommand*) override {}
        void StopTimer(Core::ICommand*, bool) override {}
        bool SyncInvoke(Core::ICommand*, int) override { return false; }
        bool AsyncInvoke(Core::ICommand*, int) override { return false; }
        bool IsInvokerThread() override { return true; }
        void Draw(Graphics::IDrawSurface&) const override {}
        bool HitTest(const Core::C2DPoint&) const override { return false; }
        bool SetOpacity(double) override { return false; }
    };

    class CTestWidget : public GUI::CWidgetRoot
    {
    public:
        // Binds the widget to the view in both directions.
        void Attach(FakeSystemSide::CFakeView* view)
        {
            // The view must not be null. It keeps a plain pointer to this widget, so the widget
            // has to outlive any use of the view that goes through it.
            m_NativeHandle = FakeSystemSide::Handle(view);
            view->m_Widget = this;
        }

        bool AddDragSource(GUI::IDragDropSource*) override { return false; }
        bool RemoveDragSource(GUI::IDragDropSource*) override { return false; }
        bool AddDropTarget(GUI::IDragDropTarget*) override { return false; }
        bool RemoveDropTarget(GUI::IDragDropTarget*) override { return false; }
        // Recorded here instead of being passed to the attached view, so the view's own
        // m_InvalidRects does not change through this call.
        void InvalidateRect(const Core::C2DRectangle& rectangle) override { m_Invalidated.push_back(rectangle); }
        Containers::IIterator<GUI::IWidget>* CreateChildrenIterator(int) override { return nullptr; }
        bool CanBecomeKeyView() const override { return false; }
        void SetCanBecomeKeyView(bool) override {}
        void SetOffscreenType(int) override {}
        void SetAsyncRedraw(bool) override {}
        Graphics::I2DDrawer& GetRecursiveDrawer() override { return m_Services; }
        Graphics::I2DDrawer* GetDrawer() override { return nullptr; }
        System::ITimerProvider& GetTimerProvider() override { return m_Services; }
        System::IThreadInvoker& GetThreadInvoker() override { return m_Services; }
        void DefaultWindowProc(GUI::INativeEvent&) override {}

        // What the system side raises as the view changes.
        void RaiseSizeChanged() { m_SizeChangedEvent.Notify(); }
        // Raises the event alone; a test that wants the focus itself to differ has to change the
        // fake records first.
        void RaiseFocusChanged() { m_FocusChangedEvent.Notify(); }

        std::vector<Core::C2DRectangle> m_Invalidated;

    private:
        CInertServices m_Services;
    };

    class CTestWindow : public GUI::CWindowRoot
    {
    public:
        void Attach(FakeSystemSide::CFakeWindow* window)
        {
            m_NativeHandle = FakeSystemSide::Handle(window);
            window->m_Framework = this;
        }

        // As the window base binds a content widget: the window follows its size.
        void SetContentWidget(GUI::IWidget* widget, bool owned) override
        {
            // The listener is removed while the old widget is still reachable; after Set, the
            // pointer is the new one. A null widget leaves the window with no size to follow.
            if (m_ContentWidget.Get() != nullptr)
                m_ContentWidget->GetSizeChangedEvent().RemoveListener(m_ContentSizeCommand);
            m_ContentWidget.Set(widget, owned ? 1 : 0);
            if (widget != nullptr)
                widget->GetSizeChangedEvent().AddListener(m_ContentSizeCommand);
        }
        GUI::IWidget* GetContentWidget() override { return m_ContentWidget.Get(); }
        void SetParentWindowHandle(Platform::ObjC::id) override {}
        void RunModal() override {}
        void StopModal() override {}
        void SetModal(bool) override {}
        System::ITimerProvider& GetTimerProvider() override { return m_Services; }
        System::IThreadInvoker& GetThreadInvoker() override { return m_Services; }
        void DefaultWindowProc(GUI::INativeEvent&) override {}

        bool IsUserCloseInProgress() const { return m_UserCloseInProgress; }

    private:
        CInertServices m_Services;
    };

    // Logs "<name> default 1" or "<name> default 0" for every SetDefault into a shared log.
    class CTestButton : public CTestWidget, public GUI::IButton
    {
    public:
        CTestButton(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}

        // The state is not stored, so a repeated SetDefault(true) logs a second entry.
        void SetDefault(bool on) override { m_Log.push_back(m_Name + (on ? " default 1" : " default 0")); }
        void Click() override {}

    private:
        std::string m_Name;
        std::vector<std::string>& m_Log;
    };
} // namespace Pellam::Tests::TestObjects
