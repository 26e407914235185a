// A bundle holding the native widget code, built twice from this unit (PELLAM_TEST_BUNDLE_NAME tells them apart), so
// that two copies of the toolkit share the process's one runtime as two plug-ins would.
#include "WidgetsBundleAPI.h"

#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/GUI/OSX/CWidget.h"
#include "Pellam/GUI/OSX/CWidgetAdapter.h"

namespace WidgetsBundle
{
    namespace GUI = Pellam::GUI;
    namespace Core = Pellam::Core;

    constexpr const char* kName = PELLAM_TEST_BUNDLE_NAME;

    // Overrides the left click alone; other mouse events get the answers of CMouseTarget.
    class CClickCounter : public GUI::CMouseTarget
    {
    public:
        bool OnLeftClick(const GUI::IMouseEvent&) override
        {
            ++m_Clicks;
            return true;
        }
        int m_Clicks = 0;
    };

    // Hands out its own counter as mouse target, so the count lives and dies with the widget.
    class CBundleWidget : public GUI::CWidget
    {
    public:
        bool CreateNative(GUI::IWidget& parent) override { return CreateNativeView(parent); }
        GUI::IMouseTarget& GetMouseTarget() override { return m_Counter; }

        CClickCounter m_Counter;
    };

    const char* GetName()
    {
        return kName;
    }

    // Geometry is set before the native view is made. If that fails, the widget is deleted here
    // and null is returned; otherwise the caller owns it and must end it with DeleteWidget.
    void* CreateWidget(void* parentView, int x, int y, int width, int height)
    {
        auto* widget = new CBundleWidget;
        widget->SetPosition(Core::C2DPoint(x, y));
        widget->SetSize(Core::C2DSize(width, height));
        if (!widget->CreateNativeView(static_cast<Pellam::Platform::ObjC::id>(parentView)))
        {
            delete widget;
            return nullptr;
        }
        return widget;
    }

    // The pointer must be one that CreateWidget returned: the cast back from void* is unchecked
    // and expects exactly a CBundleWidget.
    void* GetView(void* widget)
    {
        return static_cast<CBundleWidget*>(widget)->GetNativeHandle();
    }

    int GetClickCount(void* widget)
    {
        return static_cast<CBundleWidget*>(widget)->m_Counter.m_Clicks;
    }

    void DeleteWidget(void* widget)
    {
        delete static_cast<CBundleWidget*>(widget);
    }

    // Success needs both a widget and a handle equal to the view passed in, so a widget standing
    // for some other view counts as failure.
    bool Adopt(void* view)
    {
        GUI::IWidget* adopted = GUI::AdoptNativeView(static_cast<Pellam::Platform::ObjC::id>(view));
        return adopted != nullptr && adopted->GetNativeHandle() == view;
    }

    // The entries are matched to CTable by position; their signatures all differ, so a misplaced
    // one does not compile.
    const WidgetsBundleAPI::CTable s_Table = {&GetName, &CreateWidget, &GetView, &GetClickCount, &DeleteWidget, &Adopt};
} // namespace WidgetsBundle

// Exported unmangled under the text of kGetTableName, and the two must be changed together.
extern "C" __attribute__((visibility("default"))) const WidgetsBundleAPI::CTable* GUIWidgetsBundleGetTable()
{
    return &WidgetsBundle::s_Table;
}
