#pragma once

#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/ITypeSerializable.h"

namespace Pellam::Math
{
    // A serializable number without argument, registered and stored by type like IFunction. Not a function:
    // turning it into a curve takes an adapter.
    class IConstant : public virtual Serialization::ITypeSerializable
    {
    public:
        virtual double GetValue() const = 0;
        // A new, independent copy owned by the caller.
        virtual IConstant* Clone() const = 0;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_TYPE_INFO(::Pellam::Math::IConstant);
