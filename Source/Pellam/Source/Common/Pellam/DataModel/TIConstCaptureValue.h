#pragma once

#include "Pellam/Core/IConstCapture.h"
#include "Pellam/DataModel/TIConstValue.h"

namespace Pellam::DataModel
{
    // A value that can be observed and whose edit gesture can be followed.
    template <class T>
    class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
    {};
} // namespace Pellam::DataModel
