#pragma once

#include "Pellam/GUI/IChildCreate.h"
#include "Pellam/GUI/IWidget.h"

namespace Pellam::GUI
{
    // A widget that makes its own native view inside a parent.
    class ICreatableWidget : public virtual IWidget, public virtual IChildCreate
    {};
} // namespace Pellam::GUI
