#pragma once

#include "Pellam/DataModel/TIConstCaptureObjectProxy.h"

namespace Pellam::DataModel
{
    // The writable proxy: Capture is the TICaptureObject of the same value and description as ConstCapture.
    template <class ConstCapture, class Capture>
    class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<ConstCapture>, public virtual Capture
    {};
} // namespace Pellam::DataModel
