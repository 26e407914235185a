#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::Containers
{
    // A small dictionary from names to texts. Names are unique, never empty, and compared byte for byte.
    class IConstNamedAttributes
    {
    public:
        // Null when the name is null or absent; an empty text (never null) for a name present with an empty
        // value.
        virtual const char* GetValue(const char* name) const = 0;
        // New iterators, deleted by the caller; the two of one unchanged set visit the entries in the same
        // order, so walking both in step yields the pairs.
        virtual IConstValueIterator<const char*>* CreateNamesIterator() const = 0;
        virtual IConstValueIterator<const char*>* CreateValuesIterator() const = 0;
        virtual ~IConstNamedAttributes() = default;
    };
} // namespace Pellam::Containers
