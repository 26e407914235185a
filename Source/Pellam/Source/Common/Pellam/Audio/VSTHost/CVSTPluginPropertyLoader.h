#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::Audio::VSTHost
{
    // Turns a bundle of the second-generation plug-in format into a slot value holding its plug-in; null when the
    // bundle does not load.
    class CVSTPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CVSTPluginPropertyLoader() : m_Name("vst_file_loader") {}
        ~CVSTPluginPropertyLoader() override = default;

        DataModel::Objects::IDynamicPropertyValue*
        Load(const char* path, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>* onCreate) override;

        // The loader name its factory is offered under.
        Core::CCharString m_Name;
    };
} // namespace Pellam::Audio::VSTHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::VSTHost::CVSTPluginPropertyLoader);
