#include "Pellam/AppEngineAngelScript/CASCaptureCurveProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::AppEngineAngelScript
{
    CASConstCaptureCurveProxy::CASConstCaptureCurveProxy(CASProxySet* set, DataModel::IConstCaptureCurve* curve)
        : CASConstCaptureCurveProxy(set, curve, 6)
    {}

    CASConstCaptureCurveProxy::CASConstCaptureCurveProxy(CASProxySet* set, DataModel::IConstCaptureCurve* curve,
                                                         int typeIndex)
        : CASProxyBase(set, typeIndex), m_pConstCurve(curve)
    {}

    void CASConstCaptureCurveProxy::Disconnect()
    {
        m_pConstCurve = nullptr;
    }

    double CASConstCaptureCurveProxy::ScriptCall(const CASConstCaptureCurveProxy* self, double x)
    {
        if (self->m_pConstCurve == nullptr)
        {
            RaiseASDeadObjectAccess();
            return 0.0;
        }
        return self->m_pConstCurve->GetValue().Evaluate(x);
    }

    bool CASConstCaptureCurveProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                             const char* nameSpace)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "double opCall(double)const", asFUNCTION(ScriptCall),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::ConstCurve@ opImplCast()");
        return true;
    }

    CASCaptureCurveProxy::CASCaptureCurveProxy(CASProxySet* set, DataModel::ICaptureCurve* curve)
        : CASConstCaptureCurveProxy(set, curve, 5), m_pCurve(curve)
    {}

    void CASCaptureCurveProxy::Disconnect()
    {
        CASConstCaptureCurveProxy::Disconnect();
        m_pCurve = nullptr;
    }

    CASCaptureCurveProxy& CASCaptureCurveProxy::ScriptAssign(CASCaptureCurveProxy* self,
                                                             const CASConstCaptureCurveProxy& other)
    {
        DataModel::IConstCaptureCurve* source = other.GetConstCurve();
        if (self->m_pCurve == nullptr || source == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->m_pCurve->SetValue(source->GetValue());
        return *self;
    }

    bool CASCaptureCurveProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                        const char* nameSpace)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASConstCaptureCurveProxy::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "Pn::Curve &opAssign(const Pn::ConstCurve & )", asFUNCTION(ScriptAssign),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Curve@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
