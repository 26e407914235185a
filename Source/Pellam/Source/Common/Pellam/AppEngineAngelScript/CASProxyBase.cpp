/*
 * Registers the plain proxy type with the script library and forwards script reference counting to
 * the owning set. Construction links a proxy to its set, and the script's add-reference and
 * release calls act on that set alone, so a proxy has no count of its own. Derived proxy types
 * start from the registration here, then add their methods and handle casts.
 */
#include "Pellam/AppEngineAngelScript/CASProxyBase.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/AppEngineAngelScript/CASProxySet.h"

namespace Pellam::AppEngineAngelScript
{
    CASProxyBase::CASProxyBase(CASProxySet* set) : CASProxyBase(set, 0) {}

    CASProxyBase::CASProxyBase(CASProxySet* set, int typeIndex) : m_TypeIndex(typeIndex), m_pSet(set)
    {
        // The derived part is not constructed yet, so a virtual call made from AddProxy would not
        // reach its overrides. The set must not be null.
        m_pSet->AddProxy(this);
    }

    CASProxyBase::~CASProxyBase() = default;

    void CASProxyBase::Disconnect() {}

    void CASProxyBase::ScriptAddRef(CASProxyBase* self)
    {
        self->m_pSet->AddRef();
    }

    void CASProxyBase::ScriptRelease(CASProxyBase* self)
    {
        // This may drop the last reference to the set, so self must not be used afterwards.
        self->m_pSet->Release();
    }

    bool CASProxyBase::Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASDefaultNamespaceScope scope(engine, nameSpace);
        // The type has to exist before its behaviours are registered. No factory is among them, so
        // scripts receive proxies but cannot construct them.
        engine->RegisterObjectType(name, 0, AngelScript::asOBJ_REF);
        engine->RegisterObjectBehaviour(name, AngelScript::asBEHAVE_ADDREF, "void f()",
                                        asFUNCTION(CASProxyBase::ScriptAddRef), AngelScript::asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectBehaviour(name, AngelScript::asBEHAVE_RELEASE, "void f()",
                                        asFUNCTION(CASProxyBase::ScriptRelease), AngelScript::asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Object@ opImplCast()");
        return true;
    }

    void CASProxyBase::RegisterHandleCast(AngelScript::asIScriptEngine* engine, const char* typeName,
                                          const char* declaration)
    {
        using AngelScript::asFunctionPtr;
        // One function serves every cast registered this way; only the declared target type
        // differs.
        engine->RegisterObjectMethod(typeName, declaration, asFUNCTION(CastASProxyHandle),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
    }
} // namespace Pellam::AppEngineAngelScript
