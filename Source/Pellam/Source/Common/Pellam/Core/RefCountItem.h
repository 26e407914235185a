#pragma once

#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/Core/OwnedPtr.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace Pellam::Core
{
    class CCharString;

    // What an item keeps when its user names no storage: the text itself for const char*, else the object,
    // owned. Text never falls to OwnedPtr, which would delete a caller's characters.
    template <class T> struct TRefCountItemDefaultStorage;

    template <class T> struct TRefCountItemDefaultStorage<T*>
    {
        using Type = OwnedPtr<T>;
    };

    template <class T> struct TRefCountItemDefaultStorage<T&>
    {
        using Type = OwnedPtr<T>;
    };

    template <> struct TRefCountItemDefaultStorage<const char*>
    {
        using Type = CCharString;
    };

    // The shared value and its read accessors, common to the single- and multi-threaded items.
    // Storage is a CCharString for text (read as its characters) or an OwnedPtr (read as the pointer, or
    // as the object for a reference T).
    template <class T, class Storage> class TRefCountItemValue : public virtual IRefCountItem<T>
    {
    public:
        template <class V>
        requires std::is_constructible_v<Storage, V&&>
        explicit TRefCountItemValue(V&& value) : m_Value(std::forward<V>(value)) {}

        TRefCountItemValue(const TRefCountItemValue&) = delete;
        TRefCountItemValue& operator=(const TRefCountItemValue&) = delete;

        T GetValue() const override { return Read(); }
        T Get() const override { return Read(); }
        explicit operator T() const override { return Read(); }

    protected:
        T Read() const
        {
            if constexpr (requires { m_Value.GetCString(); })
                return m_Value.GetCString();
            else
                return m_Value.Get();
        }

        Storage m_Value;
    };

    template <class T, class Storage> class TRefCountItemValue<T&, Storage> : public virtual IRefCountItem<T&>
    {
    public:
        template <class V>
        requires std::is_constructible_v<Storage, V&&>
        explicit TRefCountItemValue(V&& value) : m_Value(std::forward<V>(value)) {}

        TRefCountItemValue(const TRefCountItemValue&) = delete;
        TRefCountItemValue& operator=(const TRefCountItemValue&) = delete;

        // An item read as a reference must hold an object.
        T& GetValue() const override { return *m_Value.Get(); }
        T& Get() const override { return *m_Value.Get(); }
        explicit operator T&() const override { return *m_Value.Get(); }
        T& operator*() const override { return *m_Value.Get(); }

    protected:
        Storage m_Value;
    };

    // Single-threaded count: used on one thread or under its owner's lock. Created with count 1, the
    // creator's reference; the item must live on the heap, since the last Release deletes it.
    template <class T, class Storage = typename TRefCountItemDefaultStorage<T>::Type>
    class RefCountItem : public TRefCountItemValue<T, Storage>
    {
    public:
        template <class V>
        requires std::is_constructible_v<Storage, V&&>
        explicit RefCountItem(V&& value) : TRefCountItemValue<T, Storage>(std::forward<V>(value)) {}

        int AddRef() override { return ++m_RefCount; }

        int Release() override
        {
            const int count = --m_RefCount;
            if (count == 0)
                delete this;
            return count;
        }

        int GetRefCount() const override { return m_RefCount; }

    protected:
        int m_RefCount = 1;
    };

    // Count changed by atomic full-barrier adds, so any thread may take or drop a reference without a lock.
    // Only the count is atomic: the shared value has no lock of its own.
    template <class T, class Storage = typename TRefCountItemDefaultStorage<T>::Type>
    class MTRefCountItem : public TRefCountItemValue<T, Storage>
    {
    public:
        template <class V>
        requires std::is_constructible_v<Storage, V&&>
        explicit MTRefCountItem(V&& value) : TRefCountItemValue<T, Storage>(std::forward<V>(value)) {}

        int AddRef() override { return m_RefCount.fetch_add(1, std::memory_order_seq_cst) + 1; }

        int Release() override
        {
            // Only the thread whose own decrement reached 0 deletes.
            const int count = m_RefCount.fetch_add(-1, std::memory_order_seq_cst) - 1;
            if (count == 0)
                delete this;
            return count;
        }

        int GetRefCount() const override { return m_RefCount.load(std::memory_order_seq_cst); }

    protected:
        std::atomic<int> m_RefCount{1};
    };

    // Holds one reference to an item, or none.
    template <class T> class RefCountItemPtr
    {
    public:
        RefCountItemPtr() : m_Item(nullptr) {}

        explicit RefCountItemPtr(IRefCountItem<T>* item) : m_Item(item)
        {
            if (m_Item != nullptr)
                m_Item->AddRef();
        }

        RefCountItemPtr(const RefCountItemPtr& other) : RefCountItemPtr(other.m_Item) {}

        ~RefCountItemPtr() { *this = nullptr; }

        RefCountItemPtr& operator=(const RefCountItemPtr& other) { return *this = other.m_Item; }

        // The new item gains its reference before the old one loses its own, so assigning the item already
        // held never deletes it; the old item is released only after the new one is stored, so a release that
        // reaches back into this pointer finds it consistent.
        RefCountItemPtr& operator=(IRefCountItem<T>* item)
        {
            if (item != nullptr)
                item->AddRef();
            IRefCountItem<T>* old = m_Item;
            m_Item = item;
            if (old != nullptr)
                old->Release();
            return *this;
        }

        IRefCountItem<T>* Get() const { return m_Item; }
        IRefCountItem<T>* operator->() const { return m_Item; }
        IRefCountItem<T>& operator*() const { return *m_Item; }

    private:
        IRefCountItem<T>* m_Item;
    };
} // namespace Pellam::Core
