/*
 * Joins saving and loading; the virtual bases stay single when inherited by several paths.
 */
#pragma once

#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"

namespace Pellam::Serialization
{
    class ISerializable : public virtual ISerialize, public virtual IDeSerialize
    {};
} // namespace Pellam::Serialization
