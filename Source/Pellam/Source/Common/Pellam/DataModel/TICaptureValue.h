#pragma once

#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/TIConstCaptureValue.h"
#include "Pellam/DataModel/TIValue.h"

namespace Pellam::DataModel
{
    // A value that can be set, and whose edit gesture can be bracketed with Capture and Release.
    template <class T>
    class TICaptureValue : public virtual Core::TIValue<T>,
                           public virtual TIConstCaptureValue<T>,
                           public virtual Core::ICapture
    {};
} // namespace Pellam::DataModel
