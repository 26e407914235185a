#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::AppEngineAngelScript
{
    // An action (script type "Action"): calling it runs the action, which applies its own enabled and running
    // rules.
    class CASConstActionProxy : public CASProxyBase
    {
    public:
        CASConstActionProxy(CASProxySet* set, DataModel::Objects::IConstAction* action);

        void Disconnect() override;

        static const char* GetScriptTypeName() { return "Action"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        static void ScriptCall(CASConstActionProxy* self);

        DataModel::Objects::IConstAction* m_pAction;
    };
} // namespace Pellam::AppEngineAngelScript
