#pragma once

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Runtime
{
    class IClonableNamedObjectsFactory;
}

namespace Pellam::DataModel
{
    // The part of every description that all of them share: a name, a description text, optional metadata and
    // an event that fires after every change.
    class IConstObjectInfo
    {
    public:
        // Never null: "" when empty.
        virtual const char* GetName() const = 0;
        virtual const char* GetDescription() const = 0;
        // Null when the object carries no metadata.
        virtual const Runtime::IClonableNamedObjectsFactory* GetMetadata() const = 0;
        // Listeners may be added to the description of a value they only read.
        virtual Core::IEventProvider& GetEventProvider() const = 0;
        virtual ~IConstObjectInfo() = default;
    };
} // namespace Pellam::DataModel

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::IConstObjectInfo);
