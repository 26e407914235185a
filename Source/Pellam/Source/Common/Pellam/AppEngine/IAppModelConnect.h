#pragma once

#include "Pellam/AppEngine/ObjectLookup.h"

namespace Pellam::System
{
    class IThreadInvoker;
    class ITimerProvider;
} // namespace Pellam::System

namespace Pellam::AppEngine
{
    // What a custom action sees of the skin's model while it connects.
    class IAppModelConnect
    {
    public:
        // The object registered under id; null when there is none.
        virtual Runtime::IDynamicObject* GetObject(const char* id) const = 0;
        // Where the model's notifications are delivered (the interface thread).
        virtual System::IThreadInvoker* GetThreadInvoker() const = 0;
        virtual System::ITimerProvider* GetTimerProvider() const = 0;
        virtual ~IAppModelConnect() = default;
    };

    // The typed lookup of custom actions: the interface I of the model's object id, or null. A missing object or one
    // of another kind is reported to log (null: silently), the latter naming typeWord.
    template <class I>
    I* GetModelObject(const IAppModelConnect& model, const char* id, Core::IMessageLog* log, const char* typeWord)
    {
        return GetInterfaceOrReport<I>(model.GetObject(id), log, id, typeWord);
    }
} // namespace Pellam::AppEngine
