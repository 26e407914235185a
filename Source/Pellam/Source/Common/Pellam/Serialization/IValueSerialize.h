#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Serialization
{
    class IWriteDataHolder;

    // An object that stores one value (a parameter, a string, a curve) and may be placed under a name of a
    // stream or fill a whole stream: scalars go through the matching write, structured values through
    // WriteObject.
    class IValueSerialize
    {
    public:
        virtual bool SerializeValueTo(IWriteDataHolder& holder) const = 0;
        virtual ~IValueSerialize() = default;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::IValueSerialize);
