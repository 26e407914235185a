#pragma once

#include "Pellam/Containers/IConstCount.h"

namespace Pellam::Containers
{
    // Indexed values of type T. No operation checks its index: the caller keeps 0 <= index < GetCount ().
    template <class T> class IConstValueVector : public virtual IConstCount
    {
    public:
        virtual T GetValue(int index) const = 0;
    };

    template <class T> class IValueVector : public virtual IConstValueVector<T>
    {
    public:
        virtual void SetValue(int index, T value) = 0;
        virtual void SetCount(int count) = 0;
    };
} // namespace Pellam::Containers
