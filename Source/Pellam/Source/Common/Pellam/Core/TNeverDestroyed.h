#pragma once

#include <new>
#include <utility>

namespace Pellam::Core
{
    // An object built in place and never destroyed. As a function-local static it outlives every static of its
    // module, even those destroyed after it was made; and its storage is the module's own, so a bundle that is
    // unloaded leaves no heap block behind, as a never-freed allocation would.
    template <class T> class TNeverDestroyed
    {
    public:
        template <class... Arguments> explicit TNeverDestroyed(Arguments&&... arguments)
        {
            new (m_Storage) T(std::forward<Arguments>(arguments)...);
        }
        TNeverDestroyed(const TNeverDestroyed&) = delete;
        TNeverDestroyed& operator=(const TNeverDestroyed&) = delete;

        T& Get() { return *std::launder(reinterpret_cast<T*>(m_Storage)); }
        const T& Get() const { return *std::launder(reinterpret_cast<const T*>(m_Storage)); }

    private:
        alignas(T) unsigned char m_Storage[sizeof(T)];
    };
} // namespace Pellam::Core
