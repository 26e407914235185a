#pragma once

#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/ITypeSerializable.h"

namespace Pellam::Math
{
    // A serializable function z = f(x, y), registered and stored by type like IFunction.
    class IBinaryFunction : public virtual Serialization::ITypeSerializable
    {
    public:
        virtual double Evaluate(double x, double y) const = 0;
        // A new object of the same class and parameters, owned by the caller.
        virtual IBinaryFunction* Clone() const = 0;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_TYPE_INFO(::Pellam::Math::IBinaryFunction);
