#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::Audio::AUHost
{
    // Turns a file of the hosted format, Audio Unit components (.component), into a plug-in property value. Hosting of
    // this format is not part of this build: the loader knows no file and answers null.
    class CAUPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CAUPluginPropertyLoader() : m_Name("component_file_loader") {}
        ~CAUPluginPropertyLoader() override = default;

        DataModel::Objects::IDynamicPropertyValue*
        Load(const char*, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>*) override
        {
            return nullptr;
        }

        // The loader name its factory is offered under.
        Core::CCharString m_Name;
    };
} // namespace Pellam::Audio::AUHost
