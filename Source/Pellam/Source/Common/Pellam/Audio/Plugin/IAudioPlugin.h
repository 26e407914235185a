#pragma once

#include "Pellam/Audio/DSP/PluginInterfacesTypeInfo.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Audio::DSP
{
    class IConstFilterProductInfo;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class IAudioProcessor;
    class IPluginEditor;
    class IPreset;
    class IPresetLoader;
    class IPresetSaver;
    class IPresetsManager;

    // A plug-in as anything that hosts plug-ins sees it: the product itself, a built-in module or a hosted
    // plug-in. Its state is written and read as named attributes; its real-time side is the audio processor.
    // Property values that hold a plug-in offer it through IDynamicObject::GetInterface with this interface's
    // type identifier.
    class IAudioPlugin : public virtual Serialization::ISerializable
    {
    public:
        virtual ~IAudioPlugin() = default;
        virtual const DSP::IConstFilterProductInfo* GetProductInfo() const = 0;
        // Null only for a plug-in that has no processing side.
        virtual IAudioProcessor* GetAudioProcessor() = 0;
        // Null when the plug-in has no editor.
        virtual IPluginEditor* GetEditor() = 0;
        virtual const Containers::IConstVector<IPreset>* GetPresets() const = 0;
        virtual IPresetLoader* GetPresetLoader() = 0;
        virtual IPresetSaver* GetPresetSaver() = 0;
        virtual IPresetsManager* GetPresetsManager() = 0;
    };
} // namespace Pellam::Audio::Plugin
