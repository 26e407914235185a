#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngineAngelScript
{
    class CASConstCaptureCurveProxy;

    // A read-only custom property (script type "ConstProperty"): scripts copy its value into a dictionary. It
    // works on the published object's interfaces, asked for when needed.
    class CASConstCaptureCustomPropertyProxy : public CASProxyBase
    {
    public:
        CASConstCaptureCustomPropertyProxy(CASProxySet* set, Runtime::IDynamicObject* object);

        void Disconnect() override;

        // Null once disconnected.
        Runtime::IDynamicObject* GetObject() const { return m_pConstObject; }

        static const char* GetScriptTypeName() { return "ConstProperty"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureCustomPropertyProxy(CASProxySet* set, Runtime::IDynamicObject* object, int typeIndex);

    private:
        static bool ScriptSaveTo(const CASConstCaptureCustomPropertyProxy* self,
                                 AngelScript::CScriptDictionary& dictionary);

        Runtime::IDynamicObject* m_pConstObject;
    };

    // A writable custom property (script type "Property"): its value can be read back from a dictionary and
    // set from another property, or from a curve, which it then holds as a shared function value.
    class CASCaptureCustomPropertyProxy : public CASConstCaptureCustomPropertyProxy
    {
    public:
        CASCaptureCustomPropertyProxy(CASProxySet* set, Runtime::IDynamicObject* object);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "Property"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        static bool ScriptLoadFrom(CASCaptureCustomPropertyProxy* self,
                                   const AngelScript::CScriptDictionary& dictionary);
        static CASCaptureCustomPropertyProxy& ScriptAssignProperty(CASCaptureCustomPropertyProxy* self,
                                                                   const CASConstCaptureCustomPropertyProxy& other);
        static CASCaptureCustomPropertyProxy& ScriptAssignCurve(CASCaptureCustomPropertyProxy* self,
                                                                const CASConstCaptureCurveProxy& curve);

        Runtime::IDynamicObject* m_pObject;
    };
} // namespace Pellam::AppEngineAngelScript
