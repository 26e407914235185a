#pragma once

#include "Pellam/AppEngineAngelScript/TASCaptureFunctionProxy.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngineAngelScript
{
    // A read-only surface: scripts evaluate its current function of two variables (script type "ConstSurface").
    class CASConstCaptureSurfaceProxy
        : public TASConstCaptureFunctionProxy<DataModel::IConstCaptureSurface, double, double>
    {
    public:
        CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface);

        // Null once disconnected.
        DataModel::IConstCaptureSurface* GetConstSurface() const { return GetConstObject(); }

        static const char* GetScriptTypeName() { return "ConstSurface"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureSurfaceProxy(CASProxySet* set, DataModel::IConstCaptureSurface* surface, int typeIndex);
    };

    // A writable surface (script type "Surface"): assigning another surface copies its function.
    class CASCaptureSurfaceProxy
        : public TASCaptureFunctionProxy<CASConstCaptureSurfaceProxy, DataModel::ICaptureSurface>
    {
    public:
        CASCaptureSurfaceProxy(CASProxySet* set, DataModel::ICaptureSurface* surface);

        static const char* GetScriptTypeName() { return "Surface"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
    };
} // namespace Pellam::AppEngineAngelScript
