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

    // The same for a target that keeps what it is given under a name: the connect operation receives the alias
    // when one is given, else the identifier, with the object. When it answers bool, a refusal fails the command
    // as a failed lookup does.
    template <class Target, class I, class Argument, class R = void>
    class TConnectWithIdCommandBase : public Core::TIReturnCommand<bool>
    {
    public:
        using ConnectMember = R (Target::*)(const char*, Argument);

        TConnectWithIdCommandBase(const IConstAppObjectsDictionary* dictionary, Target* target, ConnectMember connect,
                                  const char* id, const char* alias = nullptr)
            : m_Dictionary(dictionary), m_Target(target), m_Connect(connect),
              m_Id(id != nullptr ? strdup(id) : nullptr),
              m_Alias(alias != nullptr && alias[0] != '\0' ? strdup(alias) : nullptr)
        {}
        TConnectWithIdCommandBase(const TConnectWithIdCommandBase&) = delete;
        TConnectWithIdCommandBase& operator=(const TConnectWithIdCommandBase&) = delete;
        ~TConnectWithIdCommandBase() override
        {
            std::free(m_Id);
            std::free(m_Alias);
        }

        bool Execute() override
        {
            if (m_Dictionary == nullptr)
                return false;
            I* object = m_Dictionary->template GetObject<I>(m_Id, true);
            if (object == nullptr)
                return false;
            if (m_Target == nullptr || m_Connect == nullptr)
                return true;
            const char* name = m_Alias != nullptr ? m_Alias : m_Id;
            if constexpr (std::is_same_v<R, bool>)
            {
                if constexpr (std::is_reference_v<Argument>)
                    return (m_Target->*m_Connect)(name, *object);
                else
                    return (m_Target->*m_Connect)(name, object);
            }
            else
            {
                if constexpr (std::is_reference_v<Argument>)
                    (m_Target->*m_Connect)(name, *object);
                else
                    (m_Target->*m_Connect)(name, object);
                return true;
            }
        }

        const char* GetId() const { return m_Id; }
        const char* GetAlias() const { return m_Alias; }

    private:
        const IConstAppObjectsDictionary* m_Dictionary;
        Target* m_Target;
        ConnectMember m_Connect;
        char* m_Id;
        char* m_Alias;
    };

    template <class Target, class I, class R = bool>
    using TConnectByRefWithIdCommand = TConnectWithIdCommandBase<Target, I, I&, R>;
    template <class Target, class I, class R = bool>
    using TConnectWithIdCommand = TConnectWithIdCommandBase<Target, I, I*, R>;
} // namespace Pellam::AppEngine
