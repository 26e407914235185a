/*
 * Lets a script run a model action by calling its proxy like a function; once the proxy is
 * disconnected, the same call raises the dead-object error instead.
 */
#include "Pellam/AppEngineAngelScript/CASConstActionProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/DataModel/IConstAction.h"

namespace Pellam::AppEngineAngelScript
{
    CASConstActionProxy::CASConstActionProxy(CASProxySet* set, DataModel::Objects::IConstAction* action)
        : CASProxyBase(set, 13), m_pAction(action)
    {}

    void CASConstActionProxy::Disconnect()
    {
        m_pAction = nullptr;
    }

    void CASConstActionProxy::ScriptCall(CASConstActionProxy* self)
    {
        if (self->m_pAction == nullptr)
        {
            RaiseASDeadObjectAccess();
            return;
        }
        // Nothing of the proxy is read after this call, so the action may disconnect it while it
        // runs.
        self->m_pAction->Execute();
    }

    bool CASConstActionProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                       const char* nameSpace)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        // The name is settled first because the base class would turn a null into its own
        // "Object". Since it receives a name here in either case, it also adds the cast to
        // Pn::Object@.
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "void opCall()", asFUNCTION(ScriptCall), AngelScript::asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Action@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
