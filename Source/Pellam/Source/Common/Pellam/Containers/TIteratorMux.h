#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Containers/TIteratorMuxBase.h"

namespace Pellam::Containers
{
    // Walks two item iterators one after the other, as one list, the way TConstValueIteratorMux walks value
    // iterators. Owns both; neither may be null.
    template <class T> class TConstIteratorMux : public TIteratorMuxBase<IConstIterator<T>>
    {
    public:
        using TIteratorMuxBase<IConstIterator<T>>::TIteratorMuxBase;

        const T& GetItem() const override { return this->Current()->GetItem(); }
    };

    // The writable form: both item accessors answer with the current iterator's writable item.
    template <class T> class TIteratorMux : public TIteratorMuxBase<IIterator<T>>
    {
    public:
        using TIteratorMuxBase<IIterator<T>>::TIteratorMuxBase;

        const T& GetItem() const override { return this->Current()->GetItem(); }
        T& GetItem() override { return this->Current()->GetItem(); }
    };
} // namespace Pellam::Containers
