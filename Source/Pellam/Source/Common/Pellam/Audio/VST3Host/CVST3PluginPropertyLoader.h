#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::Audio::VST3Host
{
    // Turns a bundle of the third-generation plug-in format (".vst3") into a slot value holding its first audio
    // module class; null when the bundle does not load.
    class CVST3PluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CVST3PluginPropertyLoader() : m_Name("vst3_file_loader") {}
        ~CVST3PluginPropertyLoader() override = default;

        DataModel::Objects::IDynamicPropertyValue*
        Load(const char* path, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>* onCreate) override;

        // The loader name its factory is offered under.
        Core::CCharString m_Name;
    };
} // namespace Pellam::Audio::VST3Host

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::VST3Host::CVST3PluginPropertyLoader);
