#pragma once

#include "Pellam/Core/ICommand.h"

#include <type_traits>

namespace Pellam::Core
{
    // A plain command that runs an argument command with an argument chosen when the wrapper was made (menu
    // items, deferred calls). With ownership 1 the wrapper deletes the argument: text with delete[], any
    // other object through delete; a value argument needs nothing.
    template <class C> class TArgCommandWrapper : public virtual ICommand
    {
    public:
        using Argument = std::decay_t<typename C::ArgumentType>;

        TArgCommandWrapper(const C& command, Argument argument, int ownership = 0)
            : m_Command(command), m_Argument(argument), m_Ownership(ownership)
        {}

        // Two wrappers owning one argument would delete it twice.
        TArgCommandWrapper(const TArgCommandWrapper&) = delete;
        TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

        ~TArgCommandWrapper() override
        {
            if (m_Ownership == 1)
                DeleteArgument();
        }

        void Execute() override { m_Command.Execute(m_Argument); }

    private:
        void DeleteArgument()
        {
            if constexpr (std::is_pointer_v<Argument>)
            {
                using Pointee = std::remove_cv_t<std::remove_pointer_t<Argument>>;
                if constexpr (std::is_same_v<Pointee, char> || std::is_same_v<Pointee, unsigned char> ||
                              std::is_same_v<Pointee, wchar_t> || std::is_same_v<Pointee, char16_t> ||
                              std::is_same_v<Pointee, char32_t>)
                    delete[] m_Argument;
                else if constexpr (!std::is_void_v<Pointee>)
                    delete m_Argument;
            }
        }

        C m_Command;
        Argument m_Argument;
        int m_Ownership;
    };
} // namespace Pellam::Core
