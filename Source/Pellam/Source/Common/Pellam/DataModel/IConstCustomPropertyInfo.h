#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    class IDynamicPropertyValue;

    // The description of a custom property: the value a new property starts with.
    class IConstCustomPropertyInfo : public virtual IConstObjectInfo
    {
    public:
        virtual const IDynamicPropertyValue& GetDefaultValue() const = 0;
    };
} // namespace Pellam::DataModel::Objects
