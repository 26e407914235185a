#include "Pellam/AppEngineAngelScript/CASCaptureParamProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::AppEngineAngelScript
{
    CASConstCaptureParamProxy::CASConstCaptureParamProxy(CASProxySet* set, DataModel::IConstCaptureParam* param)
        : CASConstCaptureParamProxy(set, param, 2)
    {}

    CASConstCaptureParamProxy::CASConstCaptureParamProxy(CASProxySet* set, DataModel::IConstCaptureParam* param,
                                                         int typeIndex)
        : CASProxyBase(set, typeIndex), m_pConstParam(param)
    {}

    void CASConstCaptureParamProxy::Disconnect()
    {
        m_pConstParam = nullptr;
    }

    double CASConstCaptureParamProxy::ReadValue() const
    {
        if (m_pConstParam == nullptr)
        {
            RaiseASDeadObjectAccess();
            return 0.0;
        }
        return m_pConstParam->GetValue();
    }

    double CASConstCaptureParamProxy::ScriptValue(const CASConstCaptureParamProxy* self)
    {
        return self->ReadValue();
    }

    double CASConstCaptureParamProxy::ScriptAdd(const CASConstCaptureParamProxy* self, double x)
    {
        return self->ReadValue() + x;
    }

    double CASConstCaptureParamProxy::ScriptSub(const CASConstCaptureParamProxy* self, double x)
    {
        return self->ReadValue() - x;
    }

    double CASConstCaptureParamProxy::ScriptMul(const CASConstCaptureParamProxy* self, double x)
    {
        return self->ReadValue() * x;
    }

    double CASConstCaptureParamProxy::ScriptDiv(const CASConstCaptureParamProxy* self, double x)
    {
        return self->ReadValue() / x;
    }

    bool CASConstCaptureParamProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                             const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "double opImplConv() const", asFUNCTION(ScriptValue), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "double opAdd(double) const", asFUNCTION(ScriptAdd), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "double opSub(double) const", asFUNCTION(ScriptSub), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "double opMul(double) const", asFUNCTION(ScriptMul), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "double opDiv(double) const", asFUNCTION(ScriptDiv), asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::ConstParam@ opImplCast()");
        return true;
    }

    CASCaptureParamProxy::CASCaptureParamProxy(CASProxySet* set, DataModel::ICaptureParam* param)
        : CASConstCaptureParamProxy(set, param, 1), m_pParam(param)
    {}

    void CASCaptureParamProxy::Disconnect()
    {
        CASConstCaptureParamProxy::Disconnect();
        m_pParam = nullptr;
    }

    void CASCaptureParamProxy::WriteValue(double value)
    {
        if (m_pParam == nullptr)
        {
            RaiseASDeadObjectAccess();
            return;
        }
        m_pParam->SetValue(value);
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptAssign(CASCaptureParamProxy* self, double x)
    {
        self->WriteValue(x);
        return *self;
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptAssignBool(CASCaptureParamProxy* self, bool x)
    {
        self->WriteValue(x ? 1.0 : 0.0);
        return *self;
    }

    // The compound forms read first: a dead proxy raises once and writes nothing.
    CASCaptureParamProxy& CASCaptureParamProxy::ScriptPostInc(CASCaptureParamProxy* self)
    {
        if (self->m_pParam == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteValue(self->ReadValue() + 1.0);
        return *self;
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptPostDec(CASCaptureParamProxy* self)
    {
        if (self->m_pParam == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteValue(self->ReadValue() - 1.0);
        return *self;
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptAddAssign(CASCaptureParamProxy* self, double x)
    {
        if (self->m_pParam == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteValue(self->ReadValue() + x);
        return *self;
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptSubAssign(CASCaptureParamProxy* self, double x)
    {
        if (self->m_pParam == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteValue(self->ReadValue() - x);
        return *self;
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptMulAssign(CASCaptureParamProxy* self, double x)
    {
        if (self->m_pParam == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteValue(self->ReadValue() * x);
        return *self;
    }

    CASCaptureParamProxy& CASCaptureParamProxy::ScriptDivAssign(CASCaptureParamProxy* self, double x)
    {
        if (self->m_pParam == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteValue(self->ReadValue() / x);
        return *self;
    }

    bool CASCaptureParamProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                        const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASConstCaptureParamProxy::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "Pn::Param &opAssign(double)", asFUNCTION(ScriptAssign),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opAssign(bool)", asFUNCTION(ScriptAssignBool),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opPostInc()", asFUNCTION(ScriptPostInc), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opPostDec()", asFUNCTION(ScriptPostDec), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opAddAssign(double)", asFUNCTION(ScriptAddAssign),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opSubAssign(double)", asFUNCTION(ScriptSubAssign),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opMulAssign(double)", asFUNCTION(ScriptMulAssign),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Param &opDivAssign(double)", asFUNCTION(ScriptDivAssign),
                                     asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Param@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
