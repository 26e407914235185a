#pragma once

namespace Pellam::Containers
{
    // Walkers handed out by containers, dictionaries and folders; the caller deletes them. A new iterator
    // stands at the end until MoveToFirst; MoveToNext at the end stays there.
    template <class I> class IConstIterator
    {
    public:
        virtual bool IsAtEnd() const = 0;
        virtual void MoveToEnd() = 0;
        virtual void MoveToFirst() = 0;
        virtual void MoveToNext() = 0;
        virtual const I& GetItem() const = 0;
        virtual ~IConstIterator() = default;
    };

    template <class I> class IIterator : public virtual IConstIterator<I>
    {
    public:
        using IConstIterator<I>::GetItem;
        virtual I& GetItem() = 0;
    };

    template <class T> class IConstValueIterator
    {
    public:
        virtual bool IsAtEnd() const = 0;
        virtual void MoveToEnd() = 0;
        virtual void MoveToFirst() = 0;
        virtual void MoveToNext() = 0;
        virtual T GetValue() const = 0;
        virtual ~IConstValueIterator() = default;
    };
} // namespace Pellam::Containers
