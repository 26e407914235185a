#pragma once

#include "Pellam/Core/IEnable.h"

namespace Pellam::AppEngine
{
    class ISkinModel;
}

namespace Pellam::Core
{
    class CCharString;
    class IEventProvider;
} // namespace Pellam::Core

namespace Pellam::Serialization
{
    class IReadDataStream;
    class IWriteDataStream;
} // namespace Pellam::Serialization

namespace Pellam::Audio::Plugin
{
    // A plug-in's window-less models: its own (instance) model, the shared model and the global model, each null
    // when the plug-in has none. The models live on their own thread; callers on any thread reach them through
    // these operations, which wait for that thread. Enabled means the instance model is (true without one).
    class IAudioPluginModel : public virtual Core::IEnable
    {
    public:
        ~IAudioPluginModel() override = default;

        virtual const AppEngine::ISkinModel* GetModel() const = 0;
        virtual AppEngine::ISkinModel* GetModel() = 0;
        virtual const AppEngine::ISkinModel* GetSharedModel() const = 0;
        virtual AppEngine::ISkinModel* GetSharedModel() = 0;
        virtual const AppEngine::ISkinModel* GetGlobalModel() const = 0;
        virtual AppEngine::ISkinModel* GetGlobalModel() = 0;

        // Notified on the models' thread: a watched object of the instance or the shared model changed, or a
        // writable engine object exposed into the instance model did; the second event for flagged changes.
        virtual Core::IEventProvider& GetModelChangedEvent() = 0;
        virtual Core::IEventProvider& GetModelChangedEvent2() = 0;

        // The instance model's state under its name ("model" when unnamed); success also without a model.
        virtual bool SerializeTo(Serialization::IWriteDataStream& stream) const = 0;
        virtual bool DeSerializeFrom(const Serialization::IReadDataStream& stream) = 0;

        // The model files the plug-in's data paths name ("" without data paths).
        virtual void GetModelPath(Core::CCharString& path) const = 0;
        virtual void GetSharedModelPath(Core::CCharString& path) const = 0;
        virtual void GetGlobalModelPath(Core::CCharString& path) const = 0;
    };
} // namespace Pellam::Audio::Plugin
