#pragma once

#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::DataModel::Objects
{
    class IDynamicPropertyValue;

    // Makes a custom property value from a file. Offered by a property's metadata under names such as
    // "wav_file_loader" (the file's extension in lower case, then "_file_loader").
    class IDynamicPropertyValueLoader
    {
    public:
        // A new value owned by the caller, or null when the file cannot be used. onCreate, when given, is told
        // every value object the loader creates, before it is filled.
        virtual IDynamicPropertyValue* Load(const char* path, Core::TIArgCommand<IDynamicPropertyValue*>* onCreate) = 0;
        virtual ~IDynamicPropertyValueLoader() = default;
    };
} // namespace Pellam::DataModel::Objects

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::Objects::IDynamicPropertyValueLoader);
