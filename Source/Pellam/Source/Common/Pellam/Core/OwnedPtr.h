#pragma once

namespace Pellam::Core
{
    // A pointer that always owns what it holds: no ownership flag, deleted with the pointer.
    template <class T> class OwnedPtr
    {
    public:
        explicit OwnedPtr(T* pointer = nullptr) : m_Pointer(pointer) {}

        // A copy would delete the object twice.
        OwnedPtr(const OwnedPtr&) = delete;
        OwnedPtr& operator=(const OwnedPtr&) = delete;

        ~OwnedPtr()
        {
            delete m_Pointer;
            m_Pointer = nullptr;
        }

        T* Get() const { return m_Pointer; }
        T* operator->() const { return m_Pointer; }
        T& operator*() const { return *m_Pointer; }

    private:
        T* m_Pointer;
    };
} // namespace Pellam::Core
