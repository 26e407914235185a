#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    // What a product is, for display: the object-info part holds its name and description.
    class IConstProductInfo : public virtual IConstObjectInfo
    {
    public:
        virtual const char* GetManufacturer() const = 0;
        // Stands in with the name when there is no short name.
        virtual const char* GetShortName() const = 0;
        virtual const char* GetVersion() const = 0;
        virtual const char* GetCopyright() const = 0;
    };
} // namespace Pellam::DataModel::Objects
