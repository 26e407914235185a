#pragma once

#include "Pellam/Core/IDestroy.h"

namespace Pellam::CoreUtilities
{
    // Hands any object to code that only knows how to destroy things: the adapter always owns it.
    template <class T> class TDestroyAdapter : public virtual Pellam::Core::IDestroy
    {
    public:
        explicit TDestroyAdapter(T* pointer = nullptr) : m_Pointer(pointer) {}

        TDestroyAdapter(const TDestroyAdapter&) = delete;
        TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;

        ~TDestroyAdapter() override
        {
            delete m_Pointer;
            m_Pointer = nullptr;
        }

        T* Get() const { return m_Pointer; }

    private:
        T* m_Pointer;
    };
} // namespace Pellam::CoreUtilities
