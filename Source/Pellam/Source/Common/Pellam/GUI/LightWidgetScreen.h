#pragma once

#include "Pellam/Core/C2DRectangle.h"

// A light widget in relation to the native widget that hosts it. Interface thread.
namespace Pellam::GUI
{
    class ILightWidget;

    // The widget's top-left corner on screen; (0, 0) without host.
    Core::C2DPoint GetLightWidgetScreenPosition(const ILightWidget& widget);
    // A point of the widget to screen coordinates, in place; unchanged without host.
    void LightWidgetToScreen(const ILightWidget& widget, Core::C2DPoint& point);
    // The part of the widget its ancestors leave visible, in the host's coordinates; empty when the widget or an
    // ancestor is hidden.
    Core::C2DRectangle GetLightWidgetVisibleRect(const ILightWidget& widget);
} // namespace Pellam::GUI
