#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
}

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::Audio::Plugin
{
    // The plug-in's model files ("model.model", "shared.model", "global.model") and their state in the plug-in
    // state. The files run on the skin engine's models, which are not part of this build yet: the record holds
    // the connections and the hook it will hand them, and behaves as a plug-in without model files does. It
    // writes and reads nothing and reports success, is always enabled and offers no preferences objects.
    class CAudioPluginModel : public virtual Core::IEnable, public virtual Serialization::ISerializable
    {
    public:
        explicit CAudioPluginModel(PluginModelFactoryHook factoryHook);
        CAudioPluginModel(const CAudioPluginModel&) = delete;
        CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;
        ~CAudioPluginModel() override;

        bool IsEnabled() const override;
        Core::IEventProvider& GetEnabledChangedEvent() override;
        // Nothing to enable without a model.
        void SetEnabled(bool enabled) override;

        // Notified when an object the models watch changes.
        Core::IEventProvider& GetModelChangedEvent();
        Core::IEventProvider& GetModelChangedEvent2();

        // Copies the record; null resets the copy to its defaults (disconnected).
        void SetGUIConnections(const IPluginGUIConnections* connections);
        const CGUIConnections& GetGUIConnections() const { return m_Connections; }
        bool IsConnected() const { return m_Connected; }

        // The plug-in state is read with the models disabled.
        void BeginStateLoad();
        void EndStateLoad();

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // The global model's objects, from which new property values take their preferences, and the thread
        // that owns them; null without a global model.
        const Runtime::IConstDynamicObjectsDictionary* GetPreferencesObjects() const { return nullptr; }
        System::IThreadInvoker* GetPreferencesThread() const { return nullptr; }

        PluginModelFactoryHook GetFactoryHook() const { return m_FactoryHook; }

    private:
        CGUIConnections m_Connections;
        bool m_Connected = false;
        System::CMTEventProvider m_ModelChangedEvent;
        System::CMTEventProvider m_ModelChangedEvent2;
        System::CMTEventProvider m_EnabledChangedEvent;
        PluginModelFactoryHook m_FactoryHook;
    };
} // namespace Pellam::Audio::Plugin
