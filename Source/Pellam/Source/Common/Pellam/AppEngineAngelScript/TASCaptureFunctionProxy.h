#pragma once

// What the curve and surface proxies share: a read-only proxy over a capture object whose value is a function,
// which scripts call, and a writable one to which scripts assign another proxy's function.

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/AppEngineAngelScript/CASProxyBase.h"

namespace Pellam::AppEngineAngelScript
{
    // The read-only proxy over an IConstObject whose value takes arguments Args (GetValue().Evaluate(args...)).
    template <class IConstObject, class... Args> class TASConstCaptureFunctionProxy : public CASProxyBase
    {
    public:
        void Disconnect() override { m_pConstObject = nullptr; }

        // Null once disconnected.
        IConstObject* GetConstObject() const { return m_pConstObject; }

    protected:
        TASConstCaptureFunctionProxy(CASProxySet* set, IConstObject* object, int typeIndex)
            : CASProxyBase(set, typeIndex), m_pConstObject(object)
        {}

        // CASProxyBase::Register of the type (typeName, or defaultName when null) and its call operator
        // (callDeclaration); given an explicit name, also the handle cast castDeclaration.
        static bool RegisterCall(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace,
                                 const char* defaultName, const char* callDeclaration, const char* castDeclaration)
        {
            using AngelScript::asFunctionPtr;

            if (engine == nullptr)
                return false;
            const char* name = typeName != nullptr ? typeName : defaultName;
            CASProxyBase::Register(engine, name, nameSpace);
            CASDefaultNamespaceScope scope(engine, nameSpace);
            engine->RegisterObjectMethod(name, callDeclaration, asFUNCTION(ScriptCall),
                                         AngelScript::asCALL_CDECL_OBJFIRST);
            if (typeName != nullptr)
                RegisterHandleCast(engine, name, castDeclaration);
            return true;
        }

    private:
        static double ScriptCall(const TASConstCaptureFunctionProxy* self, Args... args)
        {
            if (self->m_pConstObject == nullptr)
            {
                RaiseASDeadObjectAccess();
                return 0.0;
            }
            return self->m_pConstObject->GetValue().Evaluate(args...);
        }

        IConstObject* m_pConstObject;
    };

    // The writable proxy over an IObject, derived from its read-only proxy class Const (a
    // TASConstCaptureFunctionProxy with a Register of its own): assigning another proxy of Const copies its
    // function.
    template <class Const, class IObject> class TASCaptureFunctionProxy : public Const
    {
    public:
        void Disconnect() override
        {
            Const::Disconnect();
            m_pObject = nullptr;
        }

    protected:
        TASCaptureFunctionProxy(CASProxySet* set, IObject* object, int typeIndex)
            : Const(set, object, typeIndex), m_pObject(object)
        {}

        // Const::Register of the type (typeName, or defaultName when null) and its assignment (assignDeclaration);
        // given an explicit name, also the handle cast castDeclaration.
        static bool RegisterAssign(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace,
                                   const char* defaultName, const char* assignDeclaration, const char* castDeclaration)
        {
            using AngelScript::asFunctionPtr;

            if (engine == nullptr)
                return false;
            const char* name = typeName != nullptr ? typeName : defaultName;
            Const::Register(engine, name, nameSpace);
            CASDefaultNamespaceScope scope(engine, nameSpace);
            engine->RegisterObjectMethod(name, assignDeclaration, asFUNCTION(ScriptAssign),
                                         AngelScript::asCALL_CDECL_OBJFIRST);
            if (typeName != nullptr)
                CASProxyBase::RegisterHandleCast(engine, name, castDeclaration);
            return true;
        }

    private:
        static TASCaptureFunctionProxy& ScriptAssign(TASCaptureFunctionProxy* self, const Const& other)
        {
            auto* source = other.GetConstObject();
            if (self->m_pObject == nullptr || source == nullptr)
                RaiseASDeadObjectAccess();
            else
                self->m_pObject->SetValue(source->GetValue());
            return *self;
        }

        IObject* m_pObject;
    };
} // namespace Pellam::AppEngineAngelScript
