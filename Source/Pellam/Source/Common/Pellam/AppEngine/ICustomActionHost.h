#pragma once

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Core
{
    class IEnable;
    class IMessageLog;
    template <class R> class TIReturnCommand;
} // namespace Pellam::Core

namespace Pellam::DataModel
{
    class IObjectInfo;
    namespace Objects
    {
        class IConstActionWrapper;
    }
} // namespace Pellam::DataModel

namespace Pellam::System
{
    class IThreadInvoker;
    class ITimerProvider;
} // namespace Pellam::System

namespace Pellam::AppEngine
{
    class IConstAppObjectsDictionary;

    // What the custom action steps of a skin load ask of the skin model factory that runs them.
    class ICustomActionHost
    {
    public:
        // The log of the load; may be null.
        virtual Core::IMessageLog* GetLoadingLog() const = 0;
        // Where identifiers are looked up at the link step (an override model's dictionary when one is set).
        virtual const IConstAppObjectsDictionary* GetObjectsDictionary() const = 0;
        virtual System::IThreadInvoker* GetThreadInvoker() const = 0;
        virtual System::ITimerProvider* GetTimerProvider() const = 0;
        // The skin model's exposure filter: marks an identifier as used, and tells whether it is.
        virtual void Expose(const char* id) = 0;
        virtual bool IsExposed(const char* id) const = 0;
        // Queues a command, owned, for the link step.
        virtual void AddLinkCommand(Core::TIReturnCommand<bool>* command) = 0;
        // Registers the action with the skin model, which derives its values and disconnects it at unload. An owned
        // action lives as long as the model even when its id is refused: its connect step is queued already.
        virtual bool AddAction(const char* id, DataModel::Objects::IConstActionWrapper* action, bool owned) = 0;
        // The generic "enabled" attribute and its exposed switch.
        virtual void ExposeEnabled(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes,
                                   const char* prefix) = 0;
        // The generic information attributes ("name", "comment" and the rest).
        virtual void ReadObjectInfoAttributes(DataModel::IObjectInfo& info,
                                              const Containers::IConstNamedAttributes& attributes,
                                              const char* prefix) = 0;
        virtual void AddPersistentObject(const char* id) = 0;
        virtual void AddExposedObject(const char* id) = 0;
        virtual ~ICustomActionHost() = default;
    };
} // namespace Pellam::AppEngine
