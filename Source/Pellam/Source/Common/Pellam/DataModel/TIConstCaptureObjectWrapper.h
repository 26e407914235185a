#pragma once

#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

namespace Pellam::DataModel
{
    // The read side of a model value that is computed from other model values (a history, a curve read at a
    // parameter): readers see a plain read-only value, and the owner can cut it loose from its sources.
    template <class T, class Info>
    class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect, public virtual TIConstCaptureObject<T, Info>
    {};
} // namespace Pellam::DataModel
