#pragma once

#include "Pellam/AppEngineAngelScript/CASProxyBase.h"
#include "Pellam/Core/TCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellam::Core
{
    class IEventProvider;
}

namespace Pellam::AppEngineAngelScript
{
    // An event (script type "Event"): scripts add and remove callbacks with += and -=. The proxy listens to the
    // event while it has callbacks and, when the event fires during a script run on this thread, runs them in
    // the order they were added, nested on the running context. Fired while no script runs, it runs nothing.
    class CASEventProviderProxy : public CASProxyBase
    {
    public:
        CASEventProviderProxy(CASProxySet* set, Core::IEventProvider* event);
        ~CASEventProviderProxy() override;

        // Stops listening and releases every callback.
        void Disconnect() override;

        int GetCallbackCount() const { return static_cast<int>(m_Callbacks.size()); }

        static const char* GetScriptTypeName() { return "Event"; }
        static bool Register(AngelScript::asIScriptEngine* engine, const char* typeName, const char* nameSpace);

    private:
        // One registration: the callback's reference, and what -= recognises it by.
        struct CCallback
        {
            CCallback(AngelScript::asIScriptFunction* function, std::string declaration, void* delegateObject);
            CCallback(const CCallback&) = delete;
            CCallback& operator=(const CCallback&) = delete;
            ~CCallback();

            AngelScript::asIScriptFunction* m_pFunction;
            std::string m_Declaration;
            void* m_pDelegateObject;
            // Set once the registration is gone: a notification that already took it skips it.
            bool m_bRemoved = false;
        };

        void OnEvent();
        void ReleaseCallbacks();

        // The declaration with object name, namespace and parameter names, and the delegate's object (null for
        // a plain function), both of the delegate's function for a delegate.
        static std::string IdentifyCallback(AngelScript::asIScriptFunction* function, void*& delegateObject);

        static CASEventProviderProxy& ScriptAddCallback(CASEventProviderProxy* self,
                                                        AngelScript::asIScriptFunction* callback);
        static CASEventProviderProxy& ScriptRemoveCallback(CASEventProviderProxy* self,
                                                           AngelScript::asIScriptFunction* callback);

        Core::IEventProvider* m_pEvent;
        Core::TCommand<CASEventProviderProxy> m_Listener;
        std::vector<std::shared_ptr<CCallback>> m_Callbacks;
    };
} // namespace Pellam::AppEngineAngelScript
