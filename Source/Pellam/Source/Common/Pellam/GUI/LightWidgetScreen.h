#pragma once

#include "Pellam/Core/C2DRectangle.h"
#include "Pellam/GUI/ILightWidget.h"

// A light widget in relation to the native widget that hosts it. Interface thread.
namespace Pellam::GUI
{
    // The widget's top-left corner on screen; (0, 0) without host.
    Core::C2DPoint GetLightWidgetScreenPosition(const ILightWidget& widget);
    // A point of the widget to screen coordinates, in place; unchanged without host.
    void LightWidgetToScreen(const ILightWidget& widget, Core::C2DPoint& point);
    // The part of the widget its ancestors leave visible, in the host's coordinates; empty when the widget or an
    // ancestor is hidden.
    Core::C2DRectangle GetLightWidgetVisibleRect(const ILightWidget& widget);

    // Creates a system object (a tooltip, a native widget: anything with Move and CreateInWidget) inside the native
    // widget hosting the light widget, at the light widget's place: the object is moved by the light widget's
    // position in the host first. False without host; otherwise what CreateInWidget answers.
    template <class TSystemObject> bool CreateInLightWidgetHost(TSystemObject& object, const ILightWidget& widget)
    {
        IWidget* host = widget.GetHostWidget();
        if (host == nullptr)
            return false;
        const Core::C2DPoint offset = widget.GetAbsolutePosition();
        object.Move(Core::C2DVector(offset.x, offset.y));
        return object.CreateInWidget(*host);
    }
} // namespace Pellam::GUI
