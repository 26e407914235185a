#pragma once

#include "Pellam/DataModel/IValueChangedEventProvider.h"

namespace Pellam::Core
{
    // A value of type T that can be read and observed.
    template <class T> class TIConstValue : public virtual IValueChangedEventProvider
    {
    public:
        virtual T GetValue() const = 0;
    };
} // namespace Pellam::Core
