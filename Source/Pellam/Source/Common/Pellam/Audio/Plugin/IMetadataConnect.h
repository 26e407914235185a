#pragma once

#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
}

namespace Pellam::Audio::Plugin
{
    // Offered by custom property values that take objects from the metadata of the property holding them (a
    // plug-in slot takes its channel mapper there).
    class IMetadataConnect
    {
    public:
        // The metadata outlives the connection: the property's description holds it.
        virtual void Connect(const Runtime::INamedObjectsFactory& metadata) = 0;
        virtual void Disconnect() = 0;
        virtual ~IMetadataConnect() = default;
    };
} // namespace Pellam::Audio::Plugin
