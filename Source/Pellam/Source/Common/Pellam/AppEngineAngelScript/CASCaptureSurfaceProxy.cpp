#include "Pellam/AppEngineAngelScript/CASCaptureSurfaceProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::AppEngineAngelScript
{
    CASConstCaptureSurfaceProxy::CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface)
        : CASConstCaptureSurfaceProxy(set, surface, 8)
    {}

    CASConstCaptureSurfaceProxy::CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface,
                                                             int typeIndex)
        : CASProxyBase(set, typeIndex), m_pConstSurface(surface)
    {}

    void CASConstCaptureSurfaceProxy::Disconnect()
    {
        m_pConstSurface = nullptr;
    }

    double CASConstCaptureSurfaceProxy::ScriptCall(const CASConstCaptureSurfaceProxy* self, double x, double y)
    {
        if (self->m_pConstSurface == nullptr)
        {
            RaiseASDeadObjectAccess();
            return 0.0;
        }
        return self->m_pConstSurface->GetValue().Evaluate(x, y);
    }

    bool CASConstCaptureSurfaceProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                               const char* nameSpace)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "double opCall(double,double)const", asFUNCTION(ScriptCall),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::ConstSurface@ opImplCast()");
        return true;
    }

    CASCaptureSurfaceProxy::CASCaptureSurfaceProxy(CASProxySet* set, DataModel::ICaptureSurface* surface)
        : CASConstCaptureSurfaceProxy(set, surface, 7), m_pSurface(surface)
    {}

    void CASCaptureSurfaceProxy::Disconnect()
    {
        CASConstCaptureSurfaceProxy::Disconnect();
        m_pSurface = nullptr;
    }

    CASCaptureSurfaceProxy& CASCaptureSurfaceProxy::ScriptAssign(CASCaptureSurfaceProxy* self,
                                                                 const CASConstCaptureSurfaceProxy& other)
    {
        DataModel::IConstCaptureSurface* source = other.GetConstSurface();
        if (self->m_pSurface == nullptr || source == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->m_pSurface->SetValue(source->GetValue());
        return *self;
    }

    bool CASCaptureSurfaceProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                          const char* nameSpace)
    {
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASConstCaptureSurfaceProxy::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "Pn::Surface &opAssign(const Pn::ConstSurface & )", asFUNCTION(ScriptAssign),
                                     AngelScript::asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Surface@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
