#pragma once

#include "Pellam/Containers/IConstCount.h"

namespace Pellam::Containers
{
    // Indexed access to items seen through interface I. No operation checks its index: the caller keeps
    // 0 <= index < GetCount ().
    template <class I> class IConstVector : public virtual IConstCount
    {
    public:
        virtual const I& GetItem(int index) const = 0;
    };

    template <class I> class IVector : public virtual IConstVector<I>
    {
    public:
        using IConstVector<I>::GetItem;
        virtual I& GetItem(int index) = 0;
    };
} // namespace Pellam::Containers
