#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IProxyValueUpdate.h"

namespace Pellam::DataModel
{
    // A capture object that stands for another one (ConstCapture: a TIConstCaptureObject) and decides when the
    // other's changes become visible.
    template <class ConstCapture>
    class TIConstCaptureObjectProxy : public virtual ConstCapture, public virtual IProxyValueUpdate
    {};
} // namespace Pellam::DataModel
