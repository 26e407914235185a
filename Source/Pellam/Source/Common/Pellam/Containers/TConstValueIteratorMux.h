#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Containers/TIteratorMuxBase.h"

namespace Pellam::Containers
{
    // Walks two value iterators one after the other, as one list. Owns both; neither may be null.
    template <class T, class I = IConstValueIterator<T>>
    class TConstValueIteratorMux : public TIteratorMuxBase<IConstValueIterator<T>, I>
    {
    public:
        using TIteratorMuxBase<IConstValueIterator<T>, I>::TIteratorMuxBase;

        T GetValue() const override { return this->Current()->GetValue(); }
    };
} // namespace Pellam::Containers
