#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::Audio::VSTHost
{
    // Turns a file of the hosted format, VST 2 modules (.vst), into a plug-in property value. Hosting of this format is
    // not part of this build: the loader knows no file and answers null.
    class CVSTPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CVSTPluginPropertyLoader() : m_Name("vst_file_loader") {}
        ~CVSTPluginPropertyLoader() override = default;

        DataModel::Objects::IDynamicPropertyValue*
        Load(const char*, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>*) override
        {
            return nullptr;
        }

        // The loader name its factory is offered under.
        Core::CCharString m_Name;
    };
} // namespace Pellam::Audio::VSTHost
