#pragma once

namespace Pellam::GUI
{
    class ILightWidget;
    class IWidget;
    class IWindow;

    // How a child system object (a widget, a tooltip) is made inside its parent: a light widget (inside the native
    // widget hosting it), a native widget or a window (as, or inside, its content widget). Each answers whether the
    // native object exists afterwards. Interface thread.
    class IChildCreate
    {
    public:
        virtual bool CreateInLightWidget(ILightWidget& parent) = 0;
        virtual bool CreateInWindow(IWindow& parent) = 0;
        virtual bool CreateInWidget(IWidget& parent) = 0;
        virtual ~IChildCreate() = default;
    };
} // namespace Pellam::GUI
