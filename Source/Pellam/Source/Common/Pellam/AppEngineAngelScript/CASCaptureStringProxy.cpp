#include "Pellam/AppEngineAngelScript/CASCaptureStringProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::AppEngineAngelScript
{
    CASConstCaptureStringProxy::CASConstCaptureStringProxy(CASProxySet* set, DataModel::IConstCaptureString* text)
        : CASConstCaptureStringProxy(set, text, 4)
    {}

    CASConstCaptureStringProxy::CASConstCaptureStringProxy(CASProxySet* set, DataModel::IConstCaptureString* text,
                                                           int typeIndex)
        : CASProxyBase(set, typeIndex), m_pConstText(text)
    {}

    void CASConstCaptureStringProxy::Disconnect()
    {
        m_pConstText = nullptr;
    }

    std::string CASConstCaptureStringProxy::ReadText() const
    {
        if (m_pConstText == nullptr)
        {
            RaiseASDeadObjectAccess();
            return std::string();
        }
        const char* text = m_pConstText->GetValue();
        return text != nullptr ? std::string(text) : std::string();
    }

    std::string CASConstCaptureStringProxy::ScriptValue(const CASConstCaptureStringProxy* self)
    {
        return self->ReadText();
    }

    std::string CASConstCaptureStringProxy::ScriptAddProxy(const CASConstCaptureStringProxy* self,
                                                           const CASConstCaptureStringProxy& other)
    {
        return self->ReadText() + other.ReadText();
    }

    std::string CASConstCaptureStringProxy::ScriptAddString(const CASConstCaptureStringProxy* self,
                                                            const std::string& other)
    {
        return self->ReadText() + other;
    }

    bool CASConstCaptureStringProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                              const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "string opImplConv() const", asFUNCTION(ScriptValue), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "string opAdd(const Pn::ConstString &in) const", asFUNCTION(ScriptAddProxy),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "string opAdd(const string &in) const", asFUNCTION(ScriptAddString),
                                     asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::ConstString@ opImplCast()");
        return true;
    }

    CASCaptureStringProxy::CASCaptureStringProxy(CASProxySet* set, DataModel::ICaptureString* text)
        : CASConstCaptureStringProxy(set, text, 3), m_pText(text)
    {}

    void CASCaptureStringProxy::Disconnect()
    {
        CASConstCaptureStringProxy::Disconnect();
        m_pText = nullptr;
    }

    void CASCaptureStringProxy::WriteText(const std::string& text)
    {
        if (m_pText == nullptr)
        {
            RaiseASDeadObjectAccess();
            return;
        }
        m_pText->SetValue(text.c_str());
    }

    CASCaptureStringProxy& CASCaptureStringProxy::ScriptAssignString(CASCaptureStringProxy* self,
                                                                     const std::string& text)
    {
        self->WriteText(text);
        return *self;
    }

    // A dead source raises first and then stores "".
    CASCaptureStringProxy& CASCaptureStringProxy::ScriptAssignProxy(CASCaptureStringProxy* self,
                                                                    const CASConstCaptureStringProxy& other)
    {
        self->WriteText(other.ReadText());
        return *self;
    }

    CASCaptureStringProxy& CASCaptureStringProxy::ScriptAppendProxy(CASCaptureStringProxy* self,
                                                                    const CASConstCaptureStringProxy& other)
    {
        if (self->m_pText == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteText(self->ReadText() + other.ReadText());
        return *self;
    }

    CASCaptureStringProxy& CASCaptureStringProxy::ScriptAppendString(CASCaptureStringProxy* self,
                                                                     const std::string& text)
    {
        if (self->m_pText == nullptr)
            RaiseASDeadObjectAccess();
        else
            self->WriteText(self->ReadText() + text);
        return *self;
    }

    bool CASCaptureStringProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                         const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASConstCaptureStringProxy::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "Pn::String &opAssign(const string&)", asFUNCTION(ScriptAssignString),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::String &opAssign(const Pn::ConstString&)",
                                     asFUNCTION(ScriptAssignProxy), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::String &opAddAssign(const Pn::ConstString&)",
                                     asFUNCTION(ScriptAppendProxy), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::String &opAddAssign(const string&)", asFUNCTION(ScriptAppendString),
                                     asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::String@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
