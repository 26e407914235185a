#pragma once

#include "Pellam/Serialization/IConstNamedAttributes.h"

namespace Pellam::Containers
{
    class INamedAttributes : public virtual IConstNamedAttributes
    {
    public:
        // Replaces the value of an existing name, else stores copies of both. A null or empty name is ignored;
        // a null value stores an empty text.
        virtual void SetValue(const char* name, const char* value) = 0;
        // An absent or null name does nothing.
        virtual void RemoveValue(const char* name) = 0;
        virtual void Clear() = 0;
        virtual int GetCount() const = 0;
    };
} // namespace Pellam::Containers
