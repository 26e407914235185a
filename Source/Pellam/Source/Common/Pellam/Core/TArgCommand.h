/*
 * Binds an object it does not own to a member function taking one argument; with either of them
 * null, Execute does nothing.
 */
#pragma once

#include "Pellam/Core/TIArgCommand.h"

#include <utility>

namespace Pellam::Core
{
    template <class T, class Arg> class TArgCommand : public virtual TIArgCommand<Arg>
    {
    public:
        using Function = void (T::*)(Arg);

        explicit TArgCommand(T* object = nullptr, Function function = nullptr) : m_Object(object), m_Function(function)
        {}

        void Execute(Arg argument) override
        {
            // Forwarding moves a by-value argument into the call, so a move-only Arg works, and
            // keeps a reference a reference.
            if (m_Object != nullptr && m_Function != nullptr)
                (m_Object->*m_Function)(std::forward<Arg>(argument));
        }

    private:
        T* m_Object;
        Function m_Function;
    };
} // namespace Pellam::Core
