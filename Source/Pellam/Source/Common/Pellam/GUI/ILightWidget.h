#pragma once

#include "Pellam/GUI/IWidgetBase.h"

namespace Pellam::GUI
{
    class IWidget;

    // A widget without a native view of its own, drawn and fed with input by the native widget that hosts it.
    class ILightWidget : public virtual IWidgetBase
    {
    public:
        // The native widget hosting the light widget; null while it is not hosted.
        virtual IWidget* GetHostWidget() const = 0;
    };
} // namespace Pellam::GUI
