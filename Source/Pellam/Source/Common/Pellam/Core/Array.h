#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

namespace Pellam::Core
{
    // Where an Array's block comes from, when its owner does not want the global array allocator.
    class IArrayAllocator
    {
    public:
        virtual ~IArrayAllocator() = default;
        virtual void* Allocate(int bytes) = 0;
        virtual void Free(void* block, int bytes) = 0;
    };

    // A heap array with a size, a separate count and an optional allocator, for fixed working arrays.
    // Count-bounded: only the first m_Count slots hold live elements; otherwise all m_Size slots are live
    // and the count is only a length.
    template <class T>
    class Array
    {
    public:
        Array() : m_CountRef(m_Count), m_ItemsRef(m_Items) {}

        // The references point into the array itself: a copy would point into the original.
        Array(const Array&) = delete;
        Array& operator=(const Array&) = delete;

        ~Array()
        {
            DestroyRange(m_Items, 0, GetLiveCount());
            FreeBlock(m_Items, m_Size);
            m_Items = nullptr;
            delete m_Allocator;
            m_Allocator = nullptr;
        }

        int GetLiveCount() const { return m_CountBounded ? m_Count : m_Size; }

        // Moves the live elements into a block of the given size; the caller then sets m_Size and m_Count.
        int Resize(int size)
        {
            const int live = GetLiveCount();
            if (size == m_Size)
                return live;

            T* block = nullptr;
            if (size >= 1)
            {
                block = AllocateBlock(size);
                const int keep = std::min(size, live);
                int built = 0;
                try
                {
                    for (; built < keep; ++built)
                        new (block + built) T(m_Items[built]);
                }
                catch (...)
                {
                    DestroyRange(block, 0, built);
                    FreeBlock(block, size);
                    throw;
                }
            }
            DestroyRange(m_Items, 0, live);
            FreeBlock(m_Items, m_Size);
            m_Items = block;
            return live;
        }

        void SetCount(int count, const T& fill)
        {
            if (count == m_Count)
                return;
            if (count > m_Size)
            {
                const int live = Resize(count);
                for (int i = m_Count; i < live; ++i)
                    m_Items[i] = fill;
                for (int i = live; i < count; ++i)
                    new (m_Items + i) T(fill);
                m_Size = count;
            }
            else if (m_CountBounded)
            {
                DestroyRange(m_Items, count, m_Count);
                for (int i = m_Count; i < count; ++i)
                    new (m_Items + i) T(fill);
            }
            else
            {
                for (int i = m_Count; i < count; ++i)
                    m_Items[i] = fill;
            }
            m_Count = count;
        }

        void Reserve(int size)
        {
            if (size <= m_Size)
                return;
            Resize(size);
            // Without a count bound every slot is live, so the new ones must be built.
            if (!m_CountBounded)
                for (int i = m_Size; i < size; ++i)
                    new (m_Items + i) T{};
            m_Size = size;
        }

        T& operator[](int index) { return m_Items[index]; }
        const T& operator[](int index) const { return m_Items[index]; }
        int GetCount() const { return m_Count; }
        int GetSize() const { return m_Size; }
        T* GetItems() { return m_Items; }
        const T* GetItems() const { return m_Items; }

        int m_Size = 0;
        int m_Count = 0;
        bool m_CountBounded = true;
        T* m_Items = nullptr;
        IArrayAllocator* m_Allocator = nullptr;
        int& m_CountRef;
        T*& m_ItemsRef;

    private:
        static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

        T* AllocateBlock(int size)
        {
            const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(size);
            if (m_Allocator != nullptr)
            {
                void* block = m_Allocator->Allocate(static_cast<int>(bytes));
                if (block == nullptr)
                    throw std::bad_alloc();
                return static_cast<T*>(block);
            }
            if constexpr (kOverAligned)
                return static_cast<T*>(::operator new[](bytes, std::align_val_t(alignof(T))));
            else
                return static_cast<T*>(::operator new[](bytes));
        }

        void FreeBlock(T* block, int size)
        {
            if (block == nullptr)
                return;
            if (m_Allocator != nullptr)
                m_Allocator->Free(block, static_cast<int>(sizeof(T) * static_cast<std::size_t>(size)));
            else if constexpr (kOverAligned)
                ::operator delete[](block, std::align_val_t(alignof(T)));
            else
                ::operator delete[](block);
        }

        static void DestroyRange(T* block, int first, int last)
        {
            for (int i = first; i < last; ++i)
                block[i].~T();
        }
    };
}
