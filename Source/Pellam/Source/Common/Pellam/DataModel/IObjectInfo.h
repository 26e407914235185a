#pragma once

#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::DataModel
{
    // The writable side of an object description. Every operation notifies the change event once, after the
    // change, even when nothing differs.
    class IObjectInfo : public virtual IConstObjectInfo
    {
    public:
        // Null empties the text.
        virtual void SetName(const char* text) = 0;
        virtual void SetDescription(const char* text) = 0;
        // Holds an owned clone; null holds nothing.
        virtual void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata) = 0;
        // Name, description and a clone of the metadata.
        virtual void CopyFrom(const IConstObjectInfo& source) = 0;
        virtual void CopyNameAndDescription(const IConstObjectInfo& source) = 0;
        // CopyFrom of the source's object-info part only, also on richer descriptions.
        virtual IObjectInfo& Assign(const IObjectInfo& source) = 0;
        // Names and descriptions equal; metadata is not compared.
        virtual bool IsEqual(const IConstObjectInfo& other) const = 0;
    };
} // namespace Pellam::DataModel
