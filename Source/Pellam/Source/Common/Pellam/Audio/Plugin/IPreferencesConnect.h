#pragma once

#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
}

namespace Pellam::Audio::Plugin
{
    // Offered by custom property values that read the plug-in's preferences (plug-in folders, channel mappers).
    class IPreferencesConnect
    {
    public:
        // The preferences serve during the call only: a value takes what it needs and keeps no reference.
        virtual void Connect(const Runtime::INamedObjectsFactory& preferences) = 0;
        virtual void Disconnect() = 0;
        virtual ~IPreferencesConnect() = default;
    };
} // namespace Pellam::Audio::Plugin
