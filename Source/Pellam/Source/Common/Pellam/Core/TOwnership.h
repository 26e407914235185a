#pragma once

#include "Pellam/Core/IDestroy.h"

namespace Pellam::Core
{
    // One object pointer with an ownership mode: 1, the holder deletes the object; 0, it only borrows it.
    // An empty holder is in mode 1.
    template <class T> class TOwnership : public virtual IVoid
    {
    public:
        explicit TOwnership(T* pointer = nullptr, int ownership = 1) : m_Pointer(pointer), m_Ownership(ownership) {}

        // Two holders owning one object would delete it twice.
        TOwnership(const TOwnership&) = delete;
        TOwnership& operator=(const TOwnership&) = delete;

        ~TOwnership() override
        {
            Release();
            m_Ownership = 1;
        }

        void* GetPointer() override { return const_cast<void*>(static_cast<const void*>(m_Pointer)); }
        const void* GetConstPointer() const override { return m_Pointer; }

        // Setting the pointer already held only changes the mode; another pointer first deletes an owned object.
        void Set(T* pointer, int ownership)
        {
            if (pointer != m_Pointer)
                Release();
            m_Pointer = pointer;
            m_Ownership = ownership;
        }

        T* Get() const { return m_Pointer; }
        int GetOwnership() const { return m_Ownership; }
        T* operator->() const { return m_Pointer; }

        T* m_Pointer;
        int m_Ownership;

    private:
        void Release()
        {
            if (m_Ownership == 1 && m_Pointer != nullptr)
                delete m_Pointer;
            m_Pointer = nullptr;
        }
    };

    // A holder whose copies hold their own clone of the source's object, owned. T offers Clone () returning
    // a new object that belongs to the caller.
    template <class T> class TOwnershipWithClone : public TOwnership<T>
    {
    public:
        explicit TOwnershipWithClone(T* pointer = nullptr, int ownership = 1) : TOwnership<T>(pointer, ownership) {}

        TOwnershipWithClone(const TOwnershipWithClone& other)
            : IDestroy(), IVoid(), TOwnership<T>(CloneOf(other.m_Pointer), 1)
        {}

        TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
        {
            // Clone before letting go: other may hold the very object this holder deletes.
            T* clone = CloneOf(other.m_Pointer);
            this->Set(clone, 1);
            return *this;
        }

    private:
        static T* CloneOf(T* pointer) { return pointer != nullptr ? pointer->Clone() : nullptr; }
    };

    // Hands a held object back: the holder is destroyed without deleting the object, and the returned mode
    // tells the caller whether it now owns it (1) or had only lent it (0). A null holder gives 0.
    template <class T> int DetachOwnership(TOwnership<T>* holder)
    {
        if (holder == nullptr)
            return 0;
        const int ownership = holder->m_Ownership;
        holder->m_Ownership = 0;
        delete holder;
        return ownership;
    }
} // namespace Pellam::Core
