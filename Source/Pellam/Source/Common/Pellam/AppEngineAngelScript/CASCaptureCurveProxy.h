#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngineAngelScript
{
    // A read-only curve: scripts evaluate its current function (script type "ConstCurve").
    class CASConstCaptureCurveProxy : public CASProxyBase
    {
    public:
        CASConstCaptureCurveProxy(CASProxySet* set, DataModel::IConstCaptureCurve* curve);

        void Disconnect() override;

        // Null once disconnected.
        DataModel::IConstCaptureCurve* GetConstCurve() const { return m_pConstCurve; }

        static const char* GetScriptTypeName() { return "ConstCurve"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureCurveProxy(CASProxySet* set, DataModel::IConstCaptureCurve* curve, int typeIndex);

    private:
        static double ScriptCall(const CASConstCaptureCurveProxy* self, double x);

        DataModel::IConstCaptureCurve* m_pConstCurve;
    };

    // A writable curve (script type "Curve"): assigning another curve copies its function.
    class CASCaptureCurveProxy : public CASConstCaptureCurveProxy
    {
    public:
        CASCaptureCurveProxy(CASProxySet* set, DataModel::ICaptureCurve* curve);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "Curve"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        static CASCaptureCurveProxy& ScriptAssign(CASCaptureCurveProxy* self, const CASConstCaptureCurveProxy& other);

        DataModel::ICaptureCurve* m_pCurve;
    };
} // namespace Pellam::AppEngineAngelScript
