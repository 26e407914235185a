#pragma once

#include "Pellam/GUI/IWidget.h"

namespace Pellam::GUI
{
    // A native push button.
    class IButton : public virtual IWidget
    {
    public:
        // Makes the button its window's default button (the one Return presses), or stops it being that.
        virtual void SetDefault(bool on) = 0;
        // Presses the button as a user's click does.
        virtual void Click() = 0;
    };

    class IButtonEventsHandler
    {
    public:
        virtual void OnClicked() = 0;
        virtual ~IButtonEventsHandler() = default;
    };
} // namespace Pellam::GUI
