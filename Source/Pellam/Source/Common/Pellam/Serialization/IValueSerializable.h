/*
 * Joins both directions of a single-value object and, unlike ISerializable, has type info of its
 * own.
 */
#pragma once

#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerialize.h"

namespace Pellam::Serialization
{
    class IValueSerializable : public virtual IValueSerialize, public virtual IValueDeSerialize
    {};
} // namespace Pellam::Serialization

PELLAM_DECLARE_TYPE_INFO(::Pellam::Serialization::IValueSerializable);
