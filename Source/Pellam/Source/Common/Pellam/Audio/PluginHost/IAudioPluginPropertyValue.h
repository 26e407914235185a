#pragma once

#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/Plugin/IMetadataConnect.h"
#include "Pellam/Audio/Plugin/IPreferencesConnect.h"
#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"

namespace Pellam::Audio::DSP
{
    class CProcessorIOMap;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class IAudioPlugin;
} // namespace Pellam::Audio::Plugin

namespace Pellam::Audio::PluginHost
{
    // The value of a plug-in slot: the hosted plug-in, shared by every copy of the value, and its channel routing.
    class IAudioPluginPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                      public virtual DSP::IAudioInit,
                                      public virtual Plugin::IPreferencesConnect,
                                      public virtual Plugin::IMetadataConnect
    {
    public:
        using CPluginItem = Core::IRefCountItem<Plugin::IAudioPlugin*>;

        // Null when no plug-in is held. A caller that keeps the plug-in beyond the call takes its own reference.
        virtual CPluginItem* GetPlugin() = 0;
        virtual DSP::CProcessorIOMap& GetIOMap() = 0;
        // A map that differs from the held one re-initialises the processor; no event is fired.
        virtual void SetIOMap(const DSP::CProcessorIOMap& map) = 0;
    };

    // Makes the values of one plug-in, as a plug-in browser lists them.
    class IAudioPluginPropertyValueFactory
    {
    public:
        virtual const char* GetName() const = 0;
        // A new value holding the plug-in, or null when it cannot be made.
        virtual IAudioPluginPropertyValue* CreateValue() const = 0;
        virtual IAudioPluginPropertyValueFactory* Clone() const = 0;
        virtual ~IAudioPluginPropertyValueFactory() = default;
    };
} // namespace Pellam::Audio::PluginHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::PluginHost::IAudioPluginPropertyValue);
