#include "Pellam/Audio/Plugin/CAudioPluginModel.h"

namespace Pellam::Audio::Plugin
{
    CAudioPluginModel::CAudioPluginModel(PluginModelFactoryHook factoryHook) : m_FactoryHook(factoryHook) {}

    CAudioPluginModel::~CAudioPluginModel() = default;

    bool CAudioPluginModel::IsEnabled() const
    {
        return true;
    }

    Core::IEventProvider& CAudioPluginModel::GetEnabledChangedEvent()
    {
        return m_EnabledChangedEvent;
    }

    void CAudioPluginModel::SetEnabled(bool) {}

    Core::IEventProvider& CAudioPluginModel::GetModelChangedEvent()
    {
        return m_ModelChangedEvent;
    }

    Core::IEventProvider& CAudioPluginModel::GetModelChangedEvent2()
    {
        return m_ModelChangedEvent2;
    }

    void CAudioPluginModel::SetGUIConnections(const IPluginGUIConnections* connections)
    {
        m_Connections.CopyFrom(connections);
        m_Connected = connections != nullptr;
    }

    void CAudioPluginModel::BeginStateLoad()
    {
        SetEnabled(false);
    }

    void CAudioPluginModel::EndStateLoad()
    {
        SetEnabled(true);
    }

    bool CAudioPluginModel::SerializeTo(Serialization::IWriteDataStream&) const
    {
        return true;
    }

    bool CAudioPluginModel::DeSerializeFrom(const Serialization::IReadDataStream&)
    {
        return true;
    }
} // namespace Pellam::Audio::Plugin
