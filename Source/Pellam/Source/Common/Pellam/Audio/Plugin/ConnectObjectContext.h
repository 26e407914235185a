#pragma once

namespace Pellam::AppEngine
{
    class ISkinModel;
}

namespace Pellam::DataModel
{
    class IConstObjectInfo;
}

namespace Pellam::Runtime
{
    class IDynamicObject;
    class INamedObjectsFactory;
} // namespace Pellam::Runtime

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

    // ConnectObjectInterfaces with the global model's objects as the preferences, seen through thread-crossing
    // proxies over the model's thread invoker, since the value is used on other threads. The proxy factory lives
    // for the call only. Without a global model IPreferencesConnect is not asked for.
    void ConnectObjectContext(Runtime::IDynamicObject& object, const DataModel::IConstObjectInfo* metadataHolder,
                              const AppEngine::ISkinModel* globalModel, const CAudioProcessingState* state);
} // namespace Pellam::Audio::Plugin
