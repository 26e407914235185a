#pragma once

#include "Pellam/DataModel/TICaptureValue.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

namespace Pellam::DataModel
{
    // The writable side of a described model value.
    template <class T, class Info>
    class TICaptureObject : public virtual TIConstCaptureObject<T, Info>, public virtual TICaptureValue<T>
    {};
} // namespace Pellam::DataModel
