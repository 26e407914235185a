#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::Audio::VST3Host
{
    // Turns a file of the hosted format, VST 3 bundles (.vst3), into a plug-in property value. Hosting of this format
    // is not part of this build: the loader knows no file and answers null.
    class CVST3PluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CVST3PluginPropertyLoader() : m_Name("vst3_file_loader") {}
        ~CVST3PluginPropertyLoader() override = default;

        DataModel::Objects::IDynamicPropertyValue*
        Load(const char*, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>*) override
        {
            return nullptr;
        }

        // The loader name its factory is offered under.
        Core::CCharString m_Name;
    };
} // namespace Pellam::Audio::VST3Host
