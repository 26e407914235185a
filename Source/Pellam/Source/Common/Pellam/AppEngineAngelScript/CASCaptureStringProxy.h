#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

#include <string>

namespace Pellam::AppEngineAngelScript
{
    // A read-only string: scripts read it as a script string ("" for a null text) and append to it (script type
    // "ConstString").
    class CASConstCaptureStringProxy : public CASProxyBase
    {
    public:
        CASConstCaptureStringProxy(CASProxySet* set, DataModel::IConstCaptureString* text);

        void Disconnect() override;

        // The text, or "" with "Dead object access" raised.
        std::string ReadText() const;

        static const char* GetScriptTypeName() { return "ConstString"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstCaptureStringProxy(CASProxySet* set, DataModel::IConstCaptureString* text, int typeIndex);

    private:
        static std::string ScriptValue(const CASConstCaptureStringProxy* self);
        static std::string ScriptAddProxy(const CASConstCaptureStringProxy* self,
                                          const CASConstCaptureStringProxy& other);
        static std::string ScriptAddString(const CASConstCaptureStringProxy* self, const std::string& other);

        DataModel::IConstCaptureString* m_pConstText;
    };

    // A writable string (script type "String").
    class CASCaptureStringProxy : public CASConstCaptureStringProxy
    {
    public:
        CASCaptureStringProxy(CASProxySet* set, DataModel::ICaptureString* text);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "String"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        void WriteText(const std::string& text);

        static CASCaptureStringProxy& ScriptAssignString(CASCaptureStringProxy* self, const std::string& text);
        static CASCaptureStringProxy& ScriptAssignProxy(CASCaptureStringProxy* self,
                                                        const CASConstCaptureStringProxy& other);
        static CASCaptureStringProxy& ScriptAppendProxy(CASCaptureStringProxy* self,
                                                        const CASConstCaptureStringProxy& other);
        static CASCaptureStringProxy& ScriptAppendString(CASCaptureStringProxy* self, const std::string& text);

        DataModel::ICaptureString* m_pText;
    };
} // namespace Pellam::AppEngineAngelScript
