#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Serialization
{
    class IReadDataStream;

    // An object that updates its state from named attributes. Attributes are found by name, never by position;
    // unknown ones are ignored. On an incremental stream an absent attribute keeps the current value.
    class IDeSerialize
    {
    public:
        virtual bool DeSerializeFrom(const IReadDataStream& stream) = 0;
        virtual ~IDeSerialize() = default;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::IDeSerialize);
