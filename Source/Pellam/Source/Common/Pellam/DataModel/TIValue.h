#pragma once

#include "Pellam/DataModel/TIConstValue.h"

namespace Pellam::Core
{
    // A value of type T that can also be written; the value-changed event fires only when the value differs.
    template <class T> class TIValue : public virtual TIConstValue<T>
    {
    public:
        virtual void SetValue(T value) = 0;
    };
} // namespace Pellam::Core
