#pragma once

#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/DataModel/TIConstCaptureObjectProxy.h"

namespace Pellam::DataModel
{
    // A proxy that publishes its source's changes on a periodic timer. It has no type record of its own: it is
    // found through its proxy interface and its IRefreshTime.
    template <class ConstCapture>
    class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<ConstCapture>,
                                           public virtual Core::IRefreshTime
    {};
} // namespace Pellam::DataModel
