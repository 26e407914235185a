#pragma once

#include "Pellam/DataModel/IDisconnect.h"

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::DataModel
{
    // One item of a collection: the objects built for it, found by their name inside the item.
    class ICollectionItem : public virtual Core::IDisconnect
    {
    public:
        ~ICollectionItem() override = default;
        // The item's object named after the item identifier, a dot and name; null when there is none.
        virtual Runtime::IDynamicObject* GetObject(const char* name) = 0;
    };
} // namespace Pellam::DataModel
