#pragma once

#include "Pellam/DataModel/CaptureValueEquals.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel
{
    // A custom property's content is held as an owned clone and compared by the held value's IsEqual; a new
    // capture starts with a clone of its description's default value.
    template <> struct TCaptureObjectTraits<Objects::IConstCustomPropertyInfo>
    {
        using Value = const Objects::IDynamicPropertyValue&;
        using Equals = DynamicPropertyValueEquals;
        template <class CInfo> static const Objects::IDynamicPropertyValue& GetInitialValue(const CInfo& info)
        {
            return info.GetDefaultValue();
        }
    };
} // namespace Pellam::DataModel
