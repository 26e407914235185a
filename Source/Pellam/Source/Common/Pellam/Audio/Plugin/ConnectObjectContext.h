#pragma once

namespace Pellam::DataModel
{
    class IConstObjectInfo;
}

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
    class IDynamicObject;
    class INamedObjectsFactory;
} // namespace Pellam::Runtime

namespace Pellam::System
{
    class IThreadInvoker;
}

// How a newly created custom property value is given its context before it is used. Each step runs only when the
// value offers the interface and the argument is given; a value offering none of them is left alone.
namespace Pellam::Audio::Plugin
{
    struct CAudioProcessingState;

    // In this order: IMetadataConnect receives the holder's metadata (when it has any), IPreferencesConnect the
    // preferences, ISampleRate the state's sample rate (only when it differs from the value's own) and IAudioInit
    // the whole state.
    void ConnectObjectInterfaces(Runtime::IDynamicObject& object, const DataModel::IConstObjectInfo* metadataHolder,
                                 const Runtime::INamedObjectsFactory* preferences, const CAudioProcessingState* state);

    // ConnectObjectInterfaces with the preferences objects seen through thread-crossing proxies over the thread that
    // owns them (preferencesThread), since the value is used on other threads. The proxy factory lives for the call
    // only. Without preferences objects IPreferencesConnect is not asked for.
    void ConnectObjectContext(Runtime::IDynamicObject& object, const DataModel::IConstObjectInfo* metadataHolder,
                              const Runtime::IConstDynamicObjectsDictionary* preferences,
                              System::IThreadInvoker* preferencesThread, const CAudioProcessingState* state);
} // namespace Pellam::Audio::Plugin
