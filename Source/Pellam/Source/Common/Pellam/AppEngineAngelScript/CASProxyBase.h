#pragma once

#include <angelscript.h>

namespace Pellam::AppEngineAngelScript
{
    class CASProxySet;

    // The script object that stands for one model object. Proxies are placed by the application script engine
    // into storage blocks owned by their set and are counted only through it: any script handle to a proxy keeps
    // the whole set alive. A disconnected proxy ("dead") holds no model object any more; it stays a valid script
    // object whose members raise "Dead object access".
    //
    // The plain proxy stands for objects that answer none of the typed interfaces, and for the nodes between
    // published objects that only carry members (script type "Object").
    class CASProxyBase
    {
    public:
        // Appends itself to the set.
        explicit CASProxyBase(CASProxySet* set);
        CASProxyBase(const CASProxyBase&) = delete;
        CASProxyBase& operator=(const CASProxyBase&) = delete;

        // Drops the pointers to the model object.
        virtual void Disconnect();
        virtual ~CASProxyBase();

        // 0 for the plain proxy, else the index of the type table (GetProxyTypeIndex).
        int GetTypeIndex() const { return m_TypeIndex; }
        CASProxySet* GetSet() const { return m_pSet; }

        static const char* GetScriptTypeName() { return "Object"; }
        // Declares the reference type (the class's own name when typeName is null) in nameSpace with the
        // add-reference and release behaviours; given an explicit name, also the handle cast to "Pn::Object@".
        // False only without an engine: the results of the library's calls are not checked.
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    protected:
        CASProxyBase(CASProxySet* set, int typeIndex);

        // Registers declaration on the type as the handle cast to another proxy type.
        static void RegisterHandleCast(AngelScript::asIScriptEngine* engine, const char* typeName,
                                       const char* declaration);

    private:
        static void ScriptAddRef(CASProxyBase* self);
        static void ScriptRelease(CASProxyBase* self);

        int m_TypeIndex;
        CASProxySet* m_pSet;
    };
} // namespace Pellam::AppEngineAngelScript
