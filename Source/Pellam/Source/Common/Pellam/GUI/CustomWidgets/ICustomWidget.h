#pragma once

#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Platform/CoreGraphics/CGContext.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::GUI
{
    class IEvent;
    class IKeyEvent;
    class IMouseEvent;
    class IMouseWheelEvent;
} // namespace Pellam::GUI

// What a product implements to add a widget type of its own to the skin language, and what the toolkit gives such
// a widget in return. A factory registered under an element name makes one custom widget per element; the widget
// draws itself into a native context and may take mouse and keyboard input. Interface thread only.
namespace Pellam::AppEngine
{
    class IAppGuiNotifier;

    // What the custom widget sees of its host: the model as at the link step, and the widget that shows it.
    class IAppGuiConnect : public virtual IAppModelConnect
    {
    public:
        ~IAppGuiConnect() override = default;
        virtual IAppGuiNotifier* GetSkinWidget() const = 0;
    };

    // How a custom widget asks its host for a repaint or a new size.
    class IAppGuiNotifier
    {
    public:
        // A part of the widget to repaint, in its own coordinates.
        virtual void InvalidateRect(int x, int y, int width, int height) = 0;
        // Reads the view's preferred size again; a side it answers negatively keeps its current extent.
        virtual void RefreshSize() = 0;
        virtual ~IAppGuiNotifier() = default;
    };

    // The picture of a custom widget.
    class ICustomWidgetView
    {
    public:
        // The preferred size; -1 for none.
        virtual int GetWidth() const = 0;
        virtual int GetHeight() const = 0;
        // The size the widget was given, never negative.
        virtual void SetWidth(int width) = 0;
        virtual void SetHeight(int height) = 0;
        // Draws at the widget's place: the context carries the draw surface's transformation and clip, so that the
        // widget's rectangle is where it draws and nothing lands outside what must be repainted.
        virtual void Draw(Platform::CoreGraphics::CGContextRef context) = 0;
        virtual bool IsTransparent() const = 0;
        virtual bool HitTest(int x, int y) const = 0;
        virtual ~ICustomWidgetView() = default;
    };

    // Keys of a custom widget; each answers whether it handled the event.
    class ICustomWidgetKeyboard
    {
    public:
        virtual bool WantsKey(const GUI::IKeyEvent& event) = 0;
        virtual bool OnKeyDown(const GUI::IKeyEvent& event) = 0;
        virtual bool OnKeyUp(const GUI::IKeyEvent& event) = 0;
        virtual void OnFocusGained(const GUI::IEvent& event) = 0;
        virtual void OnFocusLost(const GUI::IEvent& event) = 0;
        virtual ~ICustomWidgetKeyboard() = default;
    };

    // The mouse of a custom widget, in the order of the toolkit's mouse targets; each answers whether it handled
    // the event (false lets the widget's default handling run).
    class ICustomWidgetMouse
    {
    public:
        virtual bool OnLeftButtonDown(const GUI::IMouseEvent& event) = 0;
        virtual bool OnLeftButtonUp(const GUI::IMouseEvent& event) = 0;
        virtual bool OnLeftClick(const GUI::IMouseEvent& event) = 0;
        virtual bool OnLeftDoubleClick(const GUI::IMouseEvent& event) = 0;
        virtual bool OnRightButtonDown(const GUI::IMouseEvent& event) = 0;
        virtual bool OnRightButtonUp(const GUI::IMouseEvent& event) = 0;
        virtual bool OnRightClick(const GUI::IMouseEvent& event) = 0;
        virtual bool OnRightDoubleClick(const GUI::IMouseEvent& event) = 0;
        virtual bool OnMouseEnter(const GUI::IMouseEvent& event) = 0;
        virtual bool OnMouseMove(const GUI::IMouseEvent& event) = 0;
        virtual bool OnMouseHover(const GUI::IMouseEvent& event) = 0;
        virtual bool OnMouseLeave(const GUI::IEvent& event) = 0;
        virtual bool OnMouseDrag(const GUI::IMouseEvent& event) = 0;
        virtual bool OnMouseWheel(const GUI::IMouseWheelEvent& event) = 0;
        virtual ~ICustomWidgetMouse() = default;
    };

    // One custom widget: connects to the model like a custom action, and gives its picture and input handlers
    // (each may be null).
    class ICustomWidget
    {
    public:
        // Where the widget reports problems; returns the previous log. Null silences it.
        virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
        // Resolves what the widget needs; true when it is usable.
        virtual bool Connect(const IAppGuiConnect& model) = 0;
        virtual void Disconnect() = 0;
        virtual ICustomWidgetView* GetView() = 0;
        virtual ICustomWidgetKeyboard* GetKeyboardHandler() = 0;
        virtual ICustomWidgetMouse* GetMouseHandler() = 0;
        virtual ~ICustomWidget() = default;
    };

    // Makes the custom widgets of one element name.
    class ICustomWidgetFactory
    {
    public:
        virtual ~ICustomWidgetFactory() = default;
        // A new widget for an element with these attributes, owned by the caller; null when it cannot make one.
        virtual ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes& attributes) const = 0;
    };
} // namespace Pellam::AppEngine
