#pragma once

#include "Pellam/DataModel/TICaptureObjectProxy.h"
#include "Pellam/DataModel/TIConstCaptureObjectTimerProxy.h"

namespace Pellam::DataModel
{
    template <class ConstCapture, class Capture>
    class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<ConstCapture>,
                                      public virtual TICaptureObjectProxy<ConstCapture, Capture>
    {};
} // namespace Pellam::DataModel
