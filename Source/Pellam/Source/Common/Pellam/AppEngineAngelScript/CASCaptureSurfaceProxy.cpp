#include "Pellam/AppEngineAngelScript/CASCaptureSurfaceProxy.h"

#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::AppEngineAngelScript
{
    CASConstCaptureSurfaceProxy::CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface)
        : CASConstCaptureSurfaceProxy(set, surface, 8)
    {}

    CASConstCaptureSurfaceProxy::CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface,
                                                             int typeIndex)
        : TASConstCaptureFunctionProxy(set, surface, typeIndex)
    {}

    bool CASConstCaptureSurfaceProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                               const char* nameSpace)
    {
        return RegisterCall(engine, typeName, nameSpace, GetScriptTypeName(), "double opCall(double,double)const",
                            "Pn::ConstSurface@ opImplCast()");
    }

    CASCaptureSurfaceProxy::CASCaptureSurfaceProxy(CASProxySet* set, DataModel::ICaptureSurface* surface)
        : TASCaptureFunctionProxy(set, surface, 7)
    {}

    bool CASCaptureSurfaceProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                          const char* nameSpace)
    {
        return RegisterAssign(engine, typeName, nameSpace, GetScriptTypeName(),
                              "Pn::Surface &opAssign(const Pn::ConstSurface & )", "Pn::Surface@ opImplCast()");
    }
} // namespace Pellam::AppEngineAngelScript
