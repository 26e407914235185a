/*
 * Binds a borrowed object to a member function without arguments and returns what that function
 * returns.
 */
#pragma once

#include "Pellam/Core/TIReturnCommand.h"

namespace Pellam::Core
{
    template <class T, class R> class TReturnCommand : public virtual TIReturnCommand<R>
    {
    public:
        using Function = R (T::*)();

        explicit TReturnCommand(T* object = nullptr, Function function = nullptr)
            : m_Object(object), m_Function(function)
        {}

        R Execute() override
        {
            // Either null counts as unbound: a pointer R then gives null, and a void R simply
            // returns.
            if (m_Object == nullptr || m_Function == nullptr)
                return EmptyCommandResult<R>();
            return (m_Object->*m_Function)();
        }

    private:
        T* m_Object;
        Function m_Function;
    };
} // namespace Pellam::Core
