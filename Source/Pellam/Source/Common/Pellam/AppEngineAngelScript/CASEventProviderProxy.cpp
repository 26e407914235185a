/*
 * Connects a model event to script callbacks. Adding the first callback attaches a single listener
 * to the event and removing the last one detaches it, however many callbacks there are in between.
 * When the event fires, the listener walks a snapshot of the list and runs the functions on the
 * script context that is already executing. Registrations are shared between the list and a
 * running notification, so either can keep one alive. Disconnecting clears the event pointer,
 * after which += and -= raise the dead-object error.
 */
#include "Pellam/AppEngineAngelScript/CASEventProviderProxy.h"

#include "Pellam/AppEngineAngelScript/ASProxySupport.h"
#include "Pellam/AppEngineAngelScript/CASProxySet.h"
#include "Pellam/Core/IEventProvider.h"

#include <utility>

namespace Pellam::AppEngineAngelScript
{
    CASEventProviderProxy::CCallback::CCallback(AngelScript::asIScriptFunction* function, std::string declaration,
                                                void* delegateObject)
        : m_pFunction(function), m_Declaration(std::move(declaration)), m_pDelegateObject(delegateObject)
    {}

    CASEventProviderProxy::CCallback::~CCallback()
    {
        // Gives back the reference taken over in ScriptAddCallback, so the function handed to the
        // constructor must not be null.
        m_pFunction->Release();
    }

    CASEventProviderProxy::CASEventProviderProxy(CASProxySet* set, Core::IEventProvider* event)
        : CASProxyBase(set, 15), m_pEvent(event), m_Listener(this, &CASEventProviderProxy::OnEvent)
    {}

    CASEventProviderProxy::~CASEventProviderProxy()
    {
        // Without this the event could keep a listener bound to a destroyed proxy. After an
        // earlier Disconnect it does nothing, as the pointer is null and the list empty.
        Disconnect();
    }

    void CASEventProviderProxy::ReleaseCallbacks()
    {
        // Out of the list first: releasing a callback may release script objects that reach this proxy.
        std::vector<std::shared_ptr<CCallback>> callbacks;
        callbacks.swap(m_Callbacks);
        // All are flagged before the local list goes out of scope and drops its references; a
        // notification under way holds its own, so the functions outlive this call there.
        for (const std::shared_ptr<CCallback>& callback : callbacks)
            callback->m_bRemoved = true;
    }

    void CASEventProviderProxy::Disconnect()
    {
        if (m_pEvent != nullptr && !m_Callbacks.empty())
            m_pEvent->RemoveListener(m_Listener);
        // Cleared before the callbacks go: script code run by their release then meets a dead
        // proxy and cannot register again.
        m_pEvent = nullptr;
        ReleaseCallbacks();
    }

    // A script can build a new delegate for each += and -=, so comparing function pointers would
    // miss matches. Declaration plus object finds them: the same method on two instances gives
    // equal declarations but different objects, hence two distinct callbacks.
    std::string CASEventProviderProxy::IdentifyCallback(AngelScript::asIScriptFunction* function, void*& delegateObject)
    {
        delegateObject = nullptr;
        if (function->GetFuncType() == AngelScript::asFUNC_DELEGATE)
        {
            delegateObject = function->GetDelegateObject();
            if (function->GetDelegateFunction() != nullptr)
                function = function->GetDelegateFunction();
        }
        const char* declaration = function->GetDeclaration(true, true, true);
        return declaration != nullptr ? declaration : "";
    }

    // Every callback runs from a copy of the list taken when the event fires, each held by the copy: callbacks
    // that add or remove callbacks, or tear the model down, change only what later notifications see. A
    // callback removed meanwhile is skipped; the set is held so that the proxy outlives its own notification.
    void CASEventProviderProxy::OnEvent()
    {
        if (m_Callbacks.empty())
            return;
        AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
        if (context == nullptr)
            return;
        const std::vector<std::shared_ptr<CCallback>> callbacks = m_Callbacks;
        CASProxySet* set = GetSet();
        set->AddRef();
        for (const std::shared_ptr<CCallback>& callback : callbacks)
        {
            if (callback->m_bRemoved || callback->m_pFunction->GetEngine() != context->GetEngine())
                continue;
            if (context->PushState() < 0)
                continue;
            if (context->Prepare(callback->m_pFunction) >= 0)
                context->Execute();
            // Paired with the successful PushState even when Prepare failed, to bring back the
            // interrupted script's state. The outcome of Execute is not looked at, so an exception
            // in one callback does not stop the rest.
            context->PopState();
        }
        set->Release();
    }

    CASEventProviderProxy& CASEventProviderProxy::ScriptAddCallback(CASEventProviderProxy* self,
                                                                    AngelScript::asIScriptFunction* callback)
    {
        if (self->m_pEvent == nullptr)
        {
            RaiseASDeadObjectAccess();
            // A handle argument arrives with a reference that the callee owns, so this early exit
            // has to give it back.
            if (callback != nullptr)
                callback->Release();
            return *self;
        }
        if (callback == nullptr)
            return *self;
        void* delegateObject = nullptr;
        std::string declaration = IdentifyCallback(callback, delegateObject);
        // The registration keeps the reference that came with the argument.
        const bool wasEmpty = self->m_Callbacks.empty();
        self->m_Callbacks.push_back(std::make_shared<CCallback>(callback, std::move(declaration), delegateObject));
        // Only the step from empty to one entry attaches the listener. Adding f twice makes two
        // entries, which run f twice per event through one listener; it takes two -= to detach it.
        if (wasEmpty)
            self->m_pEvent->AddListener(self->m_Listener);
        return *self;
    }

    CASEventProviderProxy& CASEventProviderProxy::ScriptRemoveCallback(CASEventProviderProxy* self,
                                                                       AngelScript::asIScriptFunction* callback)
    {
        if (self->m_pEvent == nullptr)
        {
            RaiseASDeadObjectAccess();
            if (callback != nullptr)
                callback->Release();
            return *self;
        }
        if (callback == nullptr)
            return *self;
        void* delegateObject = nullptr;
        const std::string declaration = IdentifyCallback(callback, delegateObject);
        // Identification is finished, so the argument's reference can go; delegateObject is only
        // compared from here on, not followed.
        callback->Release();
        // The most recent registration of that function goes first.
        for (auto entry = self->m_Callbacks.end(); entry != self->m_Callbacks.begin();)
        {
            // With f, g, f registered, -= f erases index 2 and leaves f, g. Without a match the
            // list stays as it is.
            --entry;
            if ((*entry)->m_Declaration == declaration && (*entry)->m_pDelegateObject == delegateObject)
            {
                // This copy delays the release of the function, and of script objects it may hold,
                // until the list and the listener are up to date.
                const std::shared_ptr<CCallback> removed = *entry;
                removed->m_bRemoved = true;
                self->m_Callbacks.erase(entry);
                if (self->m_Callbacks.empty() && self->m_pEvent != nullptr)
                    self->m_pEvent->RemoveListener(self->m_Listener);
                break;
            }
        }
        return *self;
    }

    bool CASEventProviderProxy::Register(AngelScript::asIScriptEngine* engine, const char* typeName,
                                         const char* nameSpace)
    {
        using AngelScript::asCALL_CDECL_OBJFIRST;
        using AngelScript::asFunctionPtr;

        if (engine == nullptr)
            return false;
        const char* name = typeName != nullptr ? typeName : GetScriptTypeName();
        CASProxyBase::Register(engine, name, nameSpace);
        CASDefaultNamespaceScope scope(engine, nameSpace);
        // The two method declarations below name CallbackFunc, so it has to be known first.
        engine->RegisterFuncdef("void CallbackFunc()");
        engine->RegisterObjectMethod(name, "Pn::Event& opAddAssign(CallbackFunc@ cb)", asFUNCTION(ScriptAddCallback),
                                     asCALL_CDECL_OBJFIRST);
        engine->RegisterObjectMethod(name, "Pn::Event& opSubAssign(CallbackFunc@ cb)", asFUNCTION(ScriptRemoveCallback),
                                     asCALL_CDECL_OBJFIRST);
        if (typeName != nullptr)
            RegisterHandleCast(engine, name, "Pn::Event@ opImplCast()");
        return true;
    }
} // namespace Pellam::AppEngineAngelScript
