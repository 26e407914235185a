#pragma once

#include <type_traits>
#include <utility>

namespace Pellam::Core
{
    // Derive from this first so that the held object is built before the class's other bases and destroyed
    // after them. Index tells several holders of one type apart.
    template <class T, int Index = 0> class THolder
    {
    public:
        THolder() : m_Held() {}

        template <class First, class... Rest>
        requires(!std::is_same_v<std::remove_cvref_t<First>, THolder>) explicit THolder(First&& first, Rest&&... rest)
            : m_Held(std::forward<First>(first), std::forward<Rest>(rest)...)
        {}

        virtual ~THolder() = default;

    protected:
        T m_Held;
    };
} // namespace Pellam::Core
