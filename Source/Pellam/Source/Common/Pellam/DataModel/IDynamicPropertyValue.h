#pragma once

#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/ITypeSerializable.h"

namespace Pellam::DataModel::Objects
{
    // The content of a custom property: an object of a type chosen at run time (audio data, a plug-in slot's
    // contents, a module's saved state...). It is stored with its class identifier and re-created through the
    // object factories under that identifier and this interface's.
    class IDynamicPropertyValue : public virtual Runtime::IDynamicObject,
                                  public virtual Serialization::ITypeSerializable
    {
    public:
        // A new copy owned by the caller.
        virtual IDynamicPropertyValue* Clone() const = 0;
        // Same content. An implementation recognises a value of its own class by asking other for its class
        // identifier through GetInterface, and answers false for any other class.
        virtual bool IsEqual(const IDynamicPropertyValue& other) const = 0;
    };
} // namespace Pellam::DataModel::Objects

PELLAM_DECLARE_TYPE_INFO(::Pellam::DataModel::Objects::IDynamicPropertyValue);
