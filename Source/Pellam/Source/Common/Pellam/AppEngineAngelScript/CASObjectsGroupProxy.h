#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"

#include <string>

BEGIN_AS_NAMESPACE
class CScriptArray;
class CScriptDictionary;
class CScriptHandle;
END_AS_NAMESPACE

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngineAngelScript
{
    class CASAppScriptEngine;

    // A read-only objects group (script type "ConstGroup"): its members by name, as the handles the application
    // script engine publishes them under, and its value in a dictionary.
    class CASConstObjectsGroupProxy : public CASProxyBase
    {
    public:
        // The engine answers member look-ups; it may be null, and then no member is found.
        CASConstObjectsGroupProxy(CASProxySet* set, Runtime::IDynamicObject* group, CASAppScriptEngine* engine);

        void Disconnect() override;

        // Null once disconnected.
        Runtime::IDynamicObject* GetObject() const { return m_pConstObject; }

        static const char* GetScriptTypeName() { return "ConstGroup"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASConstObjectsGroupProxy(CASProxySet* set, Runtime::IDynamicObject* group, CASAppScriptEngine* engine,
                                  int typeIndex);

        CASAppScriptEngine* GetAppEngine() const { return m_pAppEngine; }

    private:
        static bool ScriptSaveTo(const CASConstObjectsGroupProxy* self, AngelScript::CScriptDictionary& dictionary);
        static AngelScript::CScriptHandle ScriptIndex(const CASConstObjectsGroupProxy* self, const std::string& name);
        static AngelScript::CScriptArray* ScriptGetKeys(const CASConstObjectsGroupProxy* self);

        Runtime::IDynamicObject* m_pConstObject;
        CASAppScriptEngine* m_pAppEngine;
        AngelScript::asITypeInfo* m_pStringArrayType;
    };

    // A writable objects group (script type "Group"): members are added by the identifiers of published objects
    // and removed by name; its value is read back from a dictionary or copied from another group.
    class CASObjectsGroupProxy : public CASConstObjectsGroupProxy
    {
    public:
        CASObjectsGroupProxy(CASProxySet* set, Runtime::IDynamicObject* group, CASAppScriptEngine* engine);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "Group"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        static bool ScriptLoadFrom(CASObjectsGroupProxy* self, const AngelScript::CScriptDictionary& dictionary);
        static CASObjectsGroupProxy& ScriptAssign(CASObjectsGroupProxy* self, const CASConstObjectsGroupProxy& other);
        static bool ScriptAdd(CASObjectsGroupProxy* self, const std::string& id, const std::string& alias);
        static void ScriptRemove(CASObjectsGroupProxy* self, const std::string& alias);

        Runtime::IDynamicObject* m_pObject;
    };
} // namespace Pellam::AppEngineAngelScript
