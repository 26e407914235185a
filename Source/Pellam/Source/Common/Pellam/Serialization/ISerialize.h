#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Serialization
{
    class IWriteDataStream;

    // An object that writes its state as named attributes into any back end.
    class ISerialize
    {
    public:
        virtual bool SerializeTo(IWriteDataStream& stream) const = 0;
        virtual ~ISerialize() = default;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::ISerialize);
