/*
 * Binds a borrowed object to a member function that takes one argument and returns a result, which
 * Execute passes back to its caller.
 */
#pragma once

#include "Pellam/Core/TIArgReturnCommand.h"
#include "Pellam/Core/TIReturnCommand.h"

#include <utility>

namespace Pellam::Core
{
    template <class T, class R, class Arg> class TArgReturnCommand : public virtual TIArgReturnCommand<R, Arg>
    {
    public:
        using Function = R (T::*)(Arg);

        explicit TArgReturnCommand(T* object = nullptr, Function function = nullptr)
            : m_Object(object), m_Function(function)
        {}

        R Execute(Arg argument) override
        {
            // Some value must be returned even when unbound: an int R gives 0, while a reference R
            // aborts.
            if (m_Object == nullptr || m_Function == nullptr)
                return EmptyCommandResult<R>();
            return (m_Object->*m_Function)(std::forward<Arg>(argument));
        }

    private:
        T* m_Object;
        Function m_Function;
    };
} // namespace Pellam::Core
