#pragma once

#include "Pellam/Serialization/IConstNamedAttributes.h"

namespace Pellam::GUI
{
    class CLightWidget;
}

namespace Pellam::AppEngine
{
    class CSkinUIElementsHandler;

    // A parameter control's "right_click_action_id": its right click runs that action (a parameter's MIDI menu,
    // say) in place of the control's own right click, which resets the parameter; its other gestures stay the
    // control's. Until the binding finds the action the control keeps its own right click; a disabled action runs
    // nothing. Nothing happens for an element without the attribute, or without a skin UI to keep the binding.
    void ConnectParamRightClickAction(CSkinUIElementsHandler& handler, GUI::CLightWidget& widget,
                                      const Containers::IConstNamedAttributes& attributes);
} // namespace Pellam::AppEngine
