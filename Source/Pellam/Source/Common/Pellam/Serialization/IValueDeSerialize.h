/*
 * Lets an object load its one value from an unnamed slot, whatever name that slot has in a stream.
 */
#pragma once

#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Serialization
{
    class IReadDataHolder;

    class IValueDeSerialize
    {
    public:
        virtual bool DeSerializeValueFrom(const IReadDataHolder& holder) = 0;
        virtual ~IValueDeSerialize() = default;
    };
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::IValueDeSerialize);
