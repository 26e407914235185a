#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::Core
{
    // Calls a member function of an object it does not own; a command bound to nothing does nothing.
    template <class T> class TCommand : public virtual ICommand
    {
    public:
        using Function = void (T::*)();

        explicit TCommand(T* object = nullptr, Function function = nullptr) : m_Object(object), m_Function(function) {}

        void Execute() override
        {
            if (m_Object != nullptr && m_Function != nullptr)
                (m_Object->*m_Function)();
        }

    private:
        T* m_Object;
        Function m_Function;
    };
} // namespace Pellam::Core
