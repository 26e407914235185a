#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::DataModel
{
    // Offered by model objects that can take their value from a file.
    class IFileLoader
    {
    public:
        // True when the object took the file; otherwise it is unchanged.
        virtual bool Load(const char* path) = 0;
        virtual ~IFileLoader() = default;
    };
} // namespace Pellam::DataModel

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::IFileLoader);
