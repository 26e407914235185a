#pragma once

#include "Pellam/Audio/Plugin/CAudioPluginCustomPropertyInit.h"
#include "Pellam/Audio/Plugin/TInputObjectsSerializer.h"

namespace Pellam::Audio::Plugin
{
    // Connects every custom property value that the plug-in state's reader creates to the plug-in's context
    // (the property's metadata, the preferences and the current processing state) before it is stored: the
    // reader's listener face over the properties' own initialiser.
    class CCustomPropertyValuePostCreateCallback
        : public virtual TIInputObjectPostCreateListener<DataModel::Objects::IDynamicPropertyValue,
                                                         DataModel::Objects::IConstCustomPropertyInfo>,
          public CAudioPluginCustomPropertyInit
    {
    public:
        // The context is borrowed and must outlive the callback.
        explicit CCustomPropertyValuePostCreateCallback(const IAudioPluginPropertyContext& context)
            : CAudioPluginCustomPropertyInit(context)
        {}
    };
} // namespace Pellam::Audio::Plugin
