#pragma once

#include <cstdlib>
#include <type_traits>

namespace Pellam::Core
{
    template <class R> class TIReturnCommand
    {
    public:
        virtual R Execute() = 0;
        virtual ~TIReturnCommand() = default;
    };

    // What a return command gives when it is bound to nothing: a value-initialised result. A reference result
    // has nothing to refer to, so calling such a command is a programming error that stops at once.
    template <class R> R EmptyCommandResult()
    {
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_default_constructible_v<R> && !std::is_reference_v<R>)
            return R();
        else
            std::abort();
    }
} // namespace Pellam::Core
