#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::Core
{
    // Calls a const member function, such as an event's Notify, which lets one event chain to another.
    template <class T> class TConstCommand : public virtual ICommand
    {
    public:
        using Function = void (T::*)() const;

        explicit TConstCommand(const T* object = nullptr, Function function = nullptr)
            : m_Object(object), m_Function(function)
        {}

        void Execute() override
        {
            if (m_Object != nullptr && m_Function != nullptr)
                (m_Object->*m_Function)();
        }

    private:
        const T* m_Object;
        Function m_Function;
    };
} // namespace Pellam::Core
