#pragma once

#include "Pellam/AppEngine/IConstAppObjectsDictionary.h"
#include "Pellam/Core/TIReturnCommand.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace Pellam::AppEngine
{
    // A deferred connection by identifier: queued while a skin is read, run once after the whole document is, so
    // that an identifier may name an object declared further down. Execute looks the identifier up as an I
    // (reporting a missing object or one of another kind to the dictionary's log), hands it to the target's
    // connect operation (whose own result is ignored) and answers whether the lookup succeeded. The target and the
    // dictionary are borrowed and must exist when the command runs.
    template <class Target, class I, class Argument, class R = void>
    class TConnectCommandBase : public Core::TIReturnCommand<bool>
    {
    public:
        using ConnectMember = R (Target::*)(Argument);

        TConnectCommandBase(const IConstAppObjectsDictionary* dictionary, Target* target, ConnectMember connect,
                            const char* id)
            : m_Dictionary(dictionary), m_Target(target), m_Connect(connect), m_Id(id != nullptr ? strdup(id) : nullptr)
        {}
        TConnectCommandBase(const TConnectCommandBase&) = delete;
        TConnectCommandBase& operator=(const TConnectCommandBase&) = delete;
        ~TConnectCommandBase() override { std::free(m_Id); }

        bool Execute() override
        {
            if (m_Dictionary == nullptr)
                return false;
            I* object = m_Dictionary->template GetObject<I>(m_Id, true);
            if (object == nullptr)
                return false;
            if (m_Target != nullptr && m_Connect != nullptr)
            {
                if constexpr (std::is_reference_v<Argument>)
                    (m_Target->*m_Connect)(*object);
                else
                    (m_Target->*m_Connect)(object);
            }
            return true;
        }

        const char* GetId() const { return m_Id; }

    private:
        const IConstAppObjectsDictionary* m_Dictionary;
        Target* m_Target;
        ConnectMember m_Connect;
        char* m_Id;
    };

    // The target's connect operation takes the object by pointer; R is what it returns.
    template <class Target, class I, class R = void> using TConnectCommand = TConnectCommandBase<Target, I, I*, R>;
    // The target's connect operation takes the object by reference.
    template <class Target, class I, class R = void> using TConnectByRefCommand = TConnectCommandBase<Target, I, I&, R>;
} // namespace Pellam::AppEngine
