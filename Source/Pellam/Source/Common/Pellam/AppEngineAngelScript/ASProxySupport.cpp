#include "Pellam/AppEngineAngelScript/ASProxySupport.h"

#include "Pellam/AngelScriptEngine/CASDictionaryReadDataStream.h"
#include "Pellam/AngelScriptEngine/CASDictionaryWriteDataStream.h"
#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/AppEngineAngelScript/CASProxySet.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerialize.h"

namespace Pellam::AppEngineAngelScript
{
    void RaiseASProxyException(const char* text)
    {
        // One exception per call: a member that meets two dead proxies reports the first.
        AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
        if (context != nullptr && context->GetState() != AngelScript::asEXECUTION_EXCEPTION)
            context->SetException(text, true);
    }

    CASProxyBase* CastASProxyHandle(CASProxyBase* proxy)
    {
        if (proxy != nullptr)
            proxy->GetSet()->AddRef();
        return proxy;
    }

    CASDefaultNamespaceScope::CASDefaultNamespaceScope(AngelScript::asIScriptEngine* engine, const char* nameSpace)
        : m_pEngine(engine)
    {
        const char* previous = engine->GetDefaultNamespace();
        m_Previous = previous != nullptr ? previous : "";
        engine->SetDefaultNamespace(nameSpace != nullptr ? nameSpace : "");
    }

    CASDefaultNamespaceScope::~CASDefaultNamespaceScope()
    {
        m_pEngine->SetDefaultNamespace(m_Previous.c_str());
    }

    bool SaveASProxyValue(const Runtime::IDynamicObject& object, AngelScript::CScriptDictionary& dictionary)
    {
        const auto* serializer = Runtime::GetInterfaceOf<const Serialization::IValueSerialize>(object);
        if (serializer == nullptr)
            return false;
        AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
        if (context == nullptr || context->GetEngine() == nullptr)
            return false;
        AngelScriptEngine::CASDictionaryWriteDataStream stream(context->GetEngine(), &dictionary);
        Serialization::CWriteDataStreamAttribute attribute(stream, "");
        return serializer->SerializeValueTo(attribute);
    }

    bool LoadASProxyValue(Runtime::IDynamicObject& object, const AngelScript::CScriptDictionary& dictionary)
    {
        auto* deserializer = Runtime::GetInterfaceOf<Serialization::IValueDeSerialize>(object);
        if (deserializer == nullptr)
            return false;
        AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
        if (context == nullptr || context->GetEngine() == nullptr)
            return false;
        AngelScriptEngine::CASDictionaryReadDataStream stream(context->GetEngine(), &dictionary);
        Serialization::CReadDataStreamAttribute attribute(stream, "");
        return deserializer->DeSerializeValueFrom(attribute);
    }
} // namespace Pellam::AppEngineAngelScript
