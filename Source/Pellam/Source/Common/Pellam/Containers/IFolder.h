#pragma once

#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Containers
{
    // A named node of a tree whose leaves are items of type I (preset indexes in the preset menus).
    template <class I> class IFolder
    {
    public:
        // Never null.
        virtual const char* GetName() const = 0;
        virtual IVector<I>& GetItems() = 0;
        virtual IVector<IFolder<I>>& GetSubFolders() = 0;
        virtual ~IFolder() = default;
    };
} // namespace Pellam::Containers
