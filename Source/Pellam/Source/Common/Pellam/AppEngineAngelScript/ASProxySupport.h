#pragma once

// What the proxy classes share: the namespace of the basic script types, the script exceptions they raise, the
// default-namespace scope of their registrations and the dictionary copies of an object's value.

#include <angelscript.h>

#include <string>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngineAngelScript
{
    class CASProxyBase;

    // The basic proxy types live in this script namespace, whatever namespace a generated class is given.
    inline constexpr const char* ASProxyNamespace = "Pn";
    inline constexpr const char* ASDeadObjectAccess = "Dead object access";

    // A catchable exception on the script context running on this thread; nothing without one.
    void RaiseASProxyException(const char* text);
    inline void RaiseASDeadObjectAccess()
    {
        RaiseASProxyException(ASDeadObjectAccess);
    }

    // The handle casts of every proxy type: the same proxy, with one more reference to its set.
    CASProxyBase* CastASProxyHandle(CASProxyBase* proxy);

    // Sets the engine's default namespace for the registrations of one scope and restores the previous one.
    class CASDefaultNamespaceScope
    {
    public:
        CASDefaultNamespaceScope(AngelScript::asIScriptEngine* engine, const char* nameSpace);
        CASDefaultNamespaceScope(const CASDefaultNamespaceScope&) = delete;
        CASDefaultNamespaceScope& operator=(const CASDefaultNamespaceScope&) = delete;
        ~CASDefaultNamespaceScope();

    private:
        AngelScript::asIScriptEngine* m_pEngine;
        std::string m_Previous;
    };

    // The object's value, through its value serializer (deserializer), as the whole content of a script
    // dictionary. False without the interface, or without a script context running on this thread.
    bool SaveASProxyValue(const Runtime::IDynamicObject& object, AngelScript::CScriptDictionary& dictionary);
    bool LoadASProxyValue(Runtime::IDynamicObject& object, const AngelScript::CScriptDictionary& dictionary);
} // namespace Pellam::AppEngineAngelScript
