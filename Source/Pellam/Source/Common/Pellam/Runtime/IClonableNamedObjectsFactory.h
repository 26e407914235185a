#pragma once

#include "Pellam/Runtime/INamedObjectsFactory.h"

namespace Pellam::Runtime
{
    // A named-objects factory that can be copied: what descriptions hold as their metadata.
    class IClonableNamedObjectsFactory : public virtual INamedObjectsFactory
    {
    public:
        // A new, independent copy owned by the caller.
        virtual IClonableNamedObjectsFactory* Clone() const = 0;
    };
} // namespace Pellam::Runtime
