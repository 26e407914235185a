/*
 * Joins both stream directions; an implementer's single GetContext override serves both bases.
 */
#pragma once

#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Serialization
{
    class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
    {};
} // namespace Pellam::Serialization
