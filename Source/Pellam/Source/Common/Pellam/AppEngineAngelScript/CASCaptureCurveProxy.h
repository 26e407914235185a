#pragma once

#include "Pellam/AppEngineAngelScript/TASCaptureFunctionProxy.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngineAngelScript
{
    // A read-only curve: scripts evaluate its current function (script type "ConstCurve").
    class CASConstCaptureCurveProxy : public TASConstCaptureFunctionProxy<DataModel::IConstCaptureCurve, double>
    {
    public:
        CASConstCaptureCurveProxy(CASProxySet* set, DataModel::IConstCaptureCurve* curve);

        // Null once disconnected.
        DataModel::IConstCaptureCurve* GetConstCurve() const { return GetConstObject(); }

        static const char* GetScriptTypeName() { return "ConstCurve"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureCurveProxy(CASProxySet* set, DataModel::IConstCaptureCurve* curve, int typeIndex);
    };

    // A writable curve (script type "Curve"): assigning another curve copies its function.
    class CASCaptureCurveProxy : public TASCaptureFunctionProxy<CASConstCaptureCurveProxy, DataModel::ICaptureCurve>
    {
    public:
        CASCaptureCurveProxy(CASProxySet* set, DataModel::ICaptureCurve* curve);

        static const char* GetScriptTypeName() { return "Curve"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);
    };
} // namespace Pellam::AppEngineAngelScript
