#pragma once

#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel
{
    // The base of objects that present another model value (an animation driving a parameter, a string that
    // maintains a parameter's texts); it marks the role and adds nothing.
    template <class T, class Info> class TICaptureObjectWrapper : public virtual TICaptureObject<T, Info>
    {};
} // namespace Pellam::DataModel
