#pragma once

namespace Pellam::Core
{
    // A value shared by several holders and deleted with its last reference. T is the type the value is read
    // as: a pointer type (const char* for text) or a reference type (IFunction const&).
    template <class T> class IRefCountItem
    {
    public:
        // Both return the count after the change; Release deletes the item when that count is 0.
        virtual int AddRef() = 0;
        virtual int Release() = 0;
        virtual int GetRefCount() const = 0;
        virtual T GetValue() const = 0;
        virtual T Get() const = 0;
        virtual explicit operator T() const = 0;
        virtual ~IRefCountItem() = default;
    };

    template <class T> class IRefCountItem<T&>
    {
    public:
        virtual int AddRef() = 0;
        virtual int Release() = 0;
        virtual int GetRefCount() const = 0;
        virtual T& GetValue() const = 0;
        virtual T& Get() const = 0;
        virtual explicit operator T&() const = 0;
        virtual T& operator*() const = 0;
        virtual ~IRefCountItem() = default;
    };
} // namespace Pellam::Core
