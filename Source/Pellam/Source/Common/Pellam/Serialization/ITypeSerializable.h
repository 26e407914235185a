#pragma once

#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Serialization
{
    // A serializable object whose class a reader can re-create through the object factories.
    class ITypeSerializable : public virtual ISerializable
    {
    public:
        // The braced class GUID under which the object's class is registered; null when it has none.
        virtual const char* GetTypeName() const = 0;
    };
} // namespace Pellam::Serialization
