#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::Audio::Plugin
{
    // Makes custom properties over the plug-in's own objects for the GUI and the models.
    class ICustomPropertyFactory
    {
    public:
        // A new property owned by the caller.
        virtual DataModel::ICaptureCustomProperty* CreateCustomProperty() = 0;
        virtual ~ICustomPropertyFactory() = default;
    };
} // namespace Pellam::Audio::Plugin
