/*
 * Gives scripts access to an objects group in two layers: a read-only proxy that looks up members,
 * lists their names and saves the value, and a writable one built on it that adds, removes, loads
 * and assigns. Both hold a generic dynamic object; member access and assignment query it for the
 * interface they need at the time of the call. Member handles and identifier look-ups go through
 * the application script engine. The script-facing methods test the object pointer, which
 * Disconnect clears, before they use it and raise the dead-object error when it is null.
 */
#include "Pellam/AppEngineAngelScript/CASObjectsGroupProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngine.h"
#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerialize.h"

#include <AngelScriptAddOns.h>

#include <memory>

namespace Pellam::AppEngineAngelScript
{
    CASConstObjectsGroupProxy::CASConstObjectsGroupProxy(CASProxySet* set, Runtime::IDynamicObject* group,
                                                         CASAppScriptEngine* engine)
        : CASConstObjectsGroupProxy(set, group, engine, 12)
    {}

    CASConstObjectsGroupProxy::CASConstObjectsGroupProxy(CASProxySet* set, Runtime::IDynamicObject* group,
                                                         CASAppScriptEngine* engine, int typeIndex)
        : CASProxyBase(set, typeIndex), m_pConstObject(group), m_pAppEngine(engine), m_pStringArrayType(nullptr)
    {
        // The array type is resolved once per proxy, so it must be registered with the engine
        // before the proxy is built; otherwise, or with no engine, the pointer stays null and
        // getKeys returns a null handle.
        if (engine != nullptr && engine->GetEngine().GetEngine() != nullptr)
            m_pStringArrayType = engine->GetEngine().GetEngine()->GetTypeInfoByDecl("array<string>");
    }

    void CASConstObjectsGroupProxy::Disconnect()
    {
        // The engine pointer and the array type stay set; the object pointer alone marks the proxy
        // as dead.
        m_pConstObject = nullptr;
    }

    bool CASConstObjectsGroupProxy::ScriptSaveTo(const CASConstObjectsGroupProxy* self,
                                                 AngelScript::CScriptDictionary& dictionary)
    {
        if (self->m_pConstObject == nullptr)
        {
            RaiseASDeadObjectAccess();
            return false;
        }
        return SaveASProxyValue(*self->m_pConstObject, dictionary);
    }

    AngelScript::CScriptHandle CASConstObjectsGroupProxy::ScriptIndex(const CASConstObjectsGroupProxy* self,
                                                                      const std::string& name)
    {
        if (self->m_pConstObject == nullptr)
        {
            RaiseASDeadObjectAccess();
            return AngelScript::CScriptHandle();
        }
        const auto* group = Runtime::GetInterfaceOf<DataModel::IConstObjectsGroup>(*self->m_pConstObject);
        // These cases, and an unknown name below, yield an empty handle rather than a script
        // exception, so scripts have to test the result.
        if (group == nullptr || name.empty() || self->m_pAppEngine == nullptr)
            return AngelScript::CScriptHandle();
        Runtime::IDynamicObject* member = group->GetObjects().GetObject(name.c_str());
        if (member == nullptr)
            return AngelScript::CScriptHandle();
        return self->m_pAppEngine->GetObjectRef(member);
    }

    AngelScript::CScriptArray* CASConstObjectsGroupProxy::ScriptGetKeys(const CASConstObjectsGroupProxy* self)
    {
        if (self->m_pConstObject == nullptr)
        {
            RaiseASDeadObjectAccess();
            return nullptr;
        }
        const auto* group = Runtime::GetInterfaceOf<DataModel::IConstObjectsGroup>(*self->m_pConstObject);
        if (group == nullptr || self->m_pStringArrayType == nullptr)
            return nullptr;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(group->GetObjects().CreateNamesIterator());
        if (names == nullptr)
            return nullptr;
        // The array is created at its final size, so the names are walked twice: once to count and
        // once to copy. Two members give a count of 2 and fill indexes 0 and 1.
        AngelScript::asUINT count = 0;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            ++count;
        AngelScript::CScriptArray* keys = AngelScript::CScriptArray::Create(self->m_pStringArrayType, count);
        if (keys == nullptr)
            return nullptr;
        AngelScript::asUINT index = 0;
        // The index test keeps At within the array should the second walk yield more names than
        // the first.
        for (names->MoveToFirst(); !names->IsAtEnd() && index < count; names->MoveToNext(), ++index)
        {
            // The elements of array<string> are used as std::string objects that the array has
            // already constructed, so plain assignment is enough; a null name becomes an empty
            // string.
            const char* name = names->GetValue();
            *static_cast<std::string*>(keys->At(index)) = name != nullptr ? name : "";
        }
        // The script takes over the reference that Create made, as the method is declared to
        // return a plain handle.
        return keys;
    }

    bool CASConstObjectsGroupProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                             const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "bool SaveTo(dictionary&)const", asFUNCTION(ScriptSaveTo),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "ref@ opIndex(const string &in)const", asFUNCTION(ScriptIndex),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "array<string> @getKeys() const", asFUNCTION(ScriptGetKeys),
                                     asCALL_CDECL_OBJFIRST);
        // Skipped for the default name, where the cast would lead from the type to itself.
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::ConstGroup@ opImplCast()");
        return true;
    }

    CASObjectsGroupProxy::CASObjectsGroupProxy(CASProxySet* set, Runtime::IDynamicObject* group,
                                               CASAppScriptEngine* engine)
        : CASConstObjectsGroupProxy(set, group, engine, 11), m_pObject(group)
    {}

    void CASObjectsGroupProxy::Disconnect()
    {
        // Each class holds its own copy of the object pointer, and both have to be cleared: with
        // the base's copy left, reads would still reach the model object.
        CASConstObjectsGroupProxy::Disconnect();
        m_pObject = nullptr;
    }

    bool CASObjectsGroupProxy::ScriptLoadFrom(CASObjectsGroupProxy* self,
                                              const AngelScript::CScriptDictionary& dictionary)
    {
        if (self->m_pObject == nullptr)
        {
            RaiseASDeadObjectAccess();
            return false;
        }
        return LoadASProxyValue(*self->m_pObject, dictionary);
    }

    // Copies the other group's value by serializing it into memory and reading it back into this
    // one. The source is written out before the target is touched, so assigning a group to itself
    // does not read a half-changed value, and a failed write leaves the target as it was.
    CASObjectsGroupProxy& CASObjectsGroupProxy::ScriptAssign(CASObjectsGroupProxy* self,
                                                             const CASConstObjectsGroupProxy& other)
    {
        const Serialization::IValueSerialize* source = nullptr;
        Serialization::IValueDeSerialize* target = nullptr;
        if (self->m_pObject != nullptr && other.GetObject() != nullptr)
        {
            source = Runtime::GetInterfaceOf<Serialization::IValueSerialize>(*other.GetObject());
            target = Runtime::GetInterfaceOf<Serialization::IValueDeSerialize>(*self->m_pObject);
        }
        // One error covers a dead proxy on either side and an object that lacks the serialization
        // interface.
        if (source == nullptr || target == nullptr)
        {
            RaiseASDeadObjectAccess();
            return *self;
        }
        Serialization::CMemDataObject content;
        bool written = false;
        {
            // The braces end the writing attribute before a reading one is opened on the same
            // content.
            Serialization::CWriteDataStreamAttribute attribute(content, "");
            written = source->SerializeValueTo(attribute);
        }
        if (written)
        {
            Serialization::CReadDataStreamAttribute attribute(content, "");
            target->DeSerializeValueFrom(attribute);
        }
        return *self;
    }

    // The result is the group's own: an add fails when the name is taken.
    bool CASObjectsGroupProxy::ScriptAdd(CASObjectsGroupProxy* self, const std::string& id, const std::string& alias)
    {
        if (self->m_pObject == nullptr)
        {
            RaiseASDeadObjectAccess();
            return false;
        }
        auto* group = Runtime::GetInterfaceOf<DataModel::IObjectsGroup>(*self->m_pObject);
        CASAppScriptEngine* engine = self->GetAppEngine();
        if (group == nullptr || id.empty() || engine == nullptr || engine->GetObjectsDictionary() == nullptr)
            return false;
        Runtime::IDynamicObject* object = engine->GetObjectsDictionary()->GetObject(id.c_str());
        // An unknown id, like an empty one, returns false without a script exception.
        if (object == nullptr)
            return false;
        // An empty alias falls back to the id: add("Lamp", "") adds the object as "Lamp",
        // add("Lamp", "Main") adds it as "Main".
        return group->AddObject(alias.empty() ? id.c_str() : alias.c_str(), object);
    }

    void CASObjectsGroupProxy::ScriptRemove(CASObjectsGroupProxy* self, const std::string& alias)
    {
        if (self->m_pObject == nullptr)
        {
            RaiseASDeadObjectAccess();
            return;
        }
        auto* group = Runtime::GetInterfaceOf<DataModel::IObjectsGroup>(*self->m_pObject);
        // An empty alias or an object that is no writable group is ignored without an error.
        if (group != nullptr && !alias.empty())
            group->RemoveObject(alias.c_str());
    }

    bool CASObjectsGroupProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                        const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        // Running the read-only registration on the same type name gives this type SaveTo, opIndex
        // and getKeys as well. Those functions receive the object's address as a pointer to the
        // base class, which relies on the base lying at the start of the object.
        CASConstObjectsGroupProxy::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        engine->RegisterObjectMethod(name, "bool LoadFrom(const dictionary&)", asFUNCTION(ScriptLoadFrom),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Group &opAssign(const Pn::ConstGroup & )", asFUNCTION(ScriptAssign),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "bool add(const string &in id,const string &in alias)",
                                     asFUNCTION(ScriptAdd), asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "void remove(const string &in alias)", asFUNCTION(ScriptRemove),
                                     asCALL_CDECL_OBJFIRST);
        // Casts add up along the chain: the default registration of "Group" gets Pn::Object@ and
        // Pn::ConstGroup@ from the base calls, and a type registered under a given name gets
        // Pn::Group@ on top.
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Group@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
