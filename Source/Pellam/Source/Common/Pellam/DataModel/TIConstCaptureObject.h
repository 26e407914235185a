#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TIConstCaptureValue.h"

namespace Pellam::DataModel
{
    // The read side of a model value of type T described by an Info (IConstParamInfo, IConstStringInfo, ...).
    // Both accessors return the same description; the second one serves callers that hold the object writable.
    template <class T, class Info> class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
    {
    public:
        virtual const Info& GetInfo() const = 0;
        virtual const Info& GetInfo() = 0;
    };
} // namespace Pellam::DataModel
