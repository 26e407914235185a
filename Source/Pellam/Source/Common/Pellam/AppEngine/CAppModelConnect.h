#pragma once

#include "Pellam/AppEngine/IAppModelConnect.h"

namespace Pellam::AppEngine
{
    class ICustomActionHost;

    // The model as an action sees it at the link step: identifiers resolve through the model factory's objects
    // dictionary. Built on the stack for one call; the factory is borrowed.
    class CLinkAppModel : public virtual IAppModelConnect
    {
    public:
        explicit CLinkAppModel(ICustomActionHost& host) : m_Host(&host) {}
        ~CLinkAppModel() override = default;

        Runtime::IDynamicObject* GetObject(const char* id) const override;
        System::IThreadInvoker* GetThreadInvoker() const override;
        System::ITimerProvider* GetTimerProvider() const override;

    protected:
        ICustomActionHost* m_Host;
    };

    // The model as an action sees it in the pre-parse pass: every identifier asked for is marked as used, so that
    // the full pass creates it, and nothing is found.
    class CPreProAppModel : public CLinkAppModel
    {
    public:
        explicit CPreProAppModel(ICustomActionHost& host) : CLinkAppModel(host) {}
        ~CPreProAppModel() override = default;

        Runtime::IDynamicObject* GetObject(const char* id) const override;
    };
} // namespace Pellam::AppEngine
