#pragma once

namespace Pellam::Core
{
    // A non-owning pointer that starts null, so that vectors of them hold nulls in every new slot.
    template <class T> class WrappedPtr
    {
    public:
        WrappedPtr(T* pointer = nullptr) : m_Pointer(pointer) {}

        T* Get() const { return m_Pointer; }
        T* operator->() const { return m_Pointer; }
        T& operator*() const { return *m_Pointer; }

    private:
        T* m_Pointer;
    };
} // namespace Pellam::Core
