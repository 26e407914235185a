#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::Audio::AUHost
{
    // Turns a component bundle (".component") into a slot value holding its first unit; null when the bundle has
    // no unit that opens.
    class CAUPluginPropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        CAUPluginPropertyLoader() : m_Name("component_file_loader") {}
        ~CAUPluginPropertyLoader() override = default;

        DataModel::Objects::IDynamicPropertyValue*
        Load(const char* path, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>* onCreate) override;

        // The loader name its factory is offered under.
        Core::CCharString m_Name;
    };
} // namespace Pellam::Audio::AUHost

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::AUHost::CAUPluginPropertyLoader);
