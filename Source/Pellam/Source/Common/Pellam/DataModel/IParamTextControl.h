#pragma once

#include "Pellam/DataModel/IParamTextViewer.h"
#include "Pellam/DataModel/TICaptureValue.h"

namespace Pellam::DataModel::Controls
{
    // A parameter's display text that can also be typed: a text that reads as a value sets the parameter.
    class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*>
    {};
} // namespace Pellam::DataModel::Controls
