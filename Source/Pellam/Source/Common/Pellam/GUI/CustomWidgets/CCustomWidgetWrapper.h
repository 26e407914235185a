#pragma once

#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/GUI/CKeyboardTarget.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/GUI/CMouseTarget.h"
#include "Pellam/GUI/CustomWidgets/ICustomWidget.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

namespace Pellam::AppEngine
{
    // Paints a custom widget through the native context behind the draw surface, with cairo's transformation and
    // clip carried over. Every operation accepts a missing widget or view: nothing is drawn or hit, and the area is
    // transparent.
    class CCustomWidgetGraphics : public Graphics::C2DGraphicsBase
    {
    public:
        explicit CCustomWidgetGraphics(ICustomWidget* widget) : m_Widget(widget) {}

        void Draw(Graphics::IDrawSurface& surface) const override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double) override { return false; }
        bool IsTransparent() const override;
        // Tells the view its new size first (negative sides as 0), then stores it.
        void SetSize(const Core::C2DSize& size) override;

    private:
        ICustomWidgetView* GetView() const;

        ICustomWidget* m_Widget;
    };

    // The custom widget's mouse handler first; what it does not handle goes on to the next target.
    class CCustomWidgetMouseHandler : public GUI::CMouseTarget
    {
    public:
        CCustomWidgetMouseHandler(GUI::IMouseTarget* next, ICustomWidget* widget) : CMouseTarget(next), m_Widget(widget)
        {}

        bool OnLeftButtonDown(const GUI::IMouseEvent& event) override;
        bool OnLeftButtonUp(const GUI::IMouseEvent& event) override;
        bool OnLeftClick(const GUI::IMouseEvent& event) override;
        bool OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnRightButtonDown(const GUI::IMouseEvent& event) override;
        bool OnRightButtonUp(const GUI::IMouseEvent& event) override;
        bool OnRightClick(const GUI::IMouseEvent& event) override;
        bool OnRightDoubleClick(const GUI::IMouseEvent& event) override;
        bool OnMouseEnter(const GUI::IMouseEvent& event) override;
        bool OnMouseMove(const GUI::IMouseEvent& event) override;
        bool OnMouseHover(const GUI::IMouseEvent& event) override;
        bool OnMouseLeave(const GUI::IEvent& event) override;
        bool OnMouseDrag(const GUI::IMouseEvent& event) override;
        bool OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    private:
        ICustomWidgetMouse* GetHandler() const { return m_Widget != nullptr ? m_Widget->GetMouseHandler() : nullptr; }

        ICustomWidget* m_Widget;
    };

    // The custom widget's keyboard handler first; focus changes always reach the next target as well.
    class CCustomWidgetKeyboardHandler : public GUI::CKeyboardTarget
    {
    public:
        CCustomWidgetKeyboardHandler(GUI::IKeyboardTarget* next, ICustomWidget* widget)
            : CKeyboardTarget(next), m_Widget(widget)
        {}

        bool OnKeyDown(const GUI::IKeyEvent& event) override;
        bool OnKeyUp(const GUI::IKeyEvent& event) override;
        bool WantsKey(const GUI::IKeyEvent& event) override;
        bool OnFocusGained(const GUI::IEvent& event) override;
        bool OnFocusLost(const GUI::IEvent& event) override;

    private:
        ICustomWidgetKeyboard* GetHandler() const
        {
            return m_Widget != nullptr ? m_Widget->GetKeyboardHandler() : nullptr;
        }

        ICustomWidget* m_Widget;
    };

    // The light widget that hosts one custom widget of a skin, which it owns. Its forwarders are the light widget's
    // mouse and keyboard handlers: the light widget keeps its hover, focus and state first, then the custom widget
    // sees the event.
    class CCustomWidgetWrapper : public GUI::CLightWidget,
                                 public virtual IAppGuiNotifier,
                                 public virtual Core::IDisconnect
    {
    public:
        // Takes the widget (may be null).
        explicit CCustomWidgetWrapper(ICustomWidget* widget);
        ~CCustomWidgetWrapper() override;

        ICustomWidget* GetCustomWidget() const { return m_Widget; }

        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using GUI::CLightWidget::GetGraphics;

        // IAppGuiNotifier.
        void InvalidateRect(int x, int y, int width, int height) override;
        void RefreshSize() override;
        using GUI::CLightWidget::InvalidateRect;

        // IDisconnect: the custom widget's.
        void Disconnect() override;

    private:
        ICustomWidget* m_Widget;
        CCustomWidgetGraphics m_Graphics;
        CCustomWidgetMouseHandler m_MouseHandler;
        CCustomWidgetKeyboardHandler m_KeyboardHandler;
    };
} // namespace Pellam::AppEngine
