/*
 * Joins the read and write sides of one value slot, adding no members.
 */
#pragma once

#include "Pellam/Serialization/IReadDataHolder.h"
#include "Pellam/Serialization/IWriteDataHolder.h"

namespace Pellam::Serialization
{
    class IReadWriteDataHolder : public virtual IReadDataHolder, public virtual IWriteDataHolder
    {};
} // namespace Pellam::Serialization
