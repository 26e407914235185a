#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    // The description of a string value: the text a new value starts with.
    class IConstStringInfo : public virtual IConstObjectInfo
    {
    public:
        // Never null: "" when empty.
        virtual const char* GetDefaultValue() const = 0;
    };
} // namespace Pellam::DataModel::Objects
