#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngineAngelScript
{
    // A read-only parameter: scripts read it as a double and compute with it (script type "ConstParam").
    class CASConstCaptureParamProxy : public CASProxyBase
    {
    public:
        CASConstCaptureParamProxy(CASProxySet* set, DataModel::IConstCaptureParam* param);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "ConstParam"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureParamProxy(CASProxySet* set, DataModel::IConstCaptureParam* param, int typeIndex);

        // The value, or 0 with "Dead object access" raised.
        double ReadValue() const;

    private:
        static double ScriptValue(const CASConstCaptureParamProxy* self);
        static double ScriptAdd(const CASConstCaptureParamProxy* self, double x);
        static double ScriptSub(const CASConstCaptureParamProxy* self, double x);
        static double ScriptMul(const CASConstCaptureParamProxy* self, double x);
        static double ScriptDiv(const CASConstCaptureParamProxy* self, double x);

        DataModel::IConstCaptureParam* m_pConstParam;
    };

    // A writable parameter (script type "Param"): assignments, compound assignments and post increments write
    // the model's value, each a store of its own.
    class CASCaptureParamProxy : public CASConstCaptureParamProxy
    {
    public:
        CASCaptureParamProxy(CASProxySet* set, DataModel::ICaptureParam* param);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "Param"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        void WriteValue(double value);

        static CASCaptureParamProxy& ScriptAssign(CASCaptureParamProxy* self, double x);
        static CASCaptureParamProxy& ScriptAssignBool(CASCaptureParamProxy* self, bool x);
        static CASCaptureParamProxy& ScriptPostInc(CASCaptureParamProxy* self);
        static CASCaptureParamProxy& ScriptPostDec(CASCaptureParamProxy* self);
        static CASCaptureParamProxy& ScriptAddAssign(CASCaptureParamProxy* self, double x);
        static CASCaptureParamProxy& ScriptSubAssign(CASCaptureParamProxy* self, double x);
        static CASCaptureParamProxy& ScriptMulAssign(CASCaptureParamProxy* self, double x);
        static CASCaptureParamProxy& ScriptDivAssign(CASCaptureParamProxy* self, double x);

        DataModel::ICaptureParam* m_pParam;
    };
} // namespace Pellam::AppEngineAngelScript
