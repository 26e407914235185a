#pragma once

#include "Pellam/Math/IBaseFunction.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/ITypeSerializable.h"

namespace Pellam::Math
{
    // A serializable function y = f(x). Every class is registered with the object factories under its class GUID
    // (its GetTypeName) and this interface's identifier, so that a stored function is re-created by type.
    // Its own SerializeTo writes only its parameters; the holder writes the type beside them.
    class IFunction : public virtual Serialization::ITypeSerializable, public virtual IBaseFunction
    {
    public:
        // Pure: the same object may be evaluated from several threads while nobody modifies it.
        double Evaluate(double x) const override = 0;
        // A new object of the same class and parameters, owned by the caller.
        virtual IFunction* Clone() const = 0;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_TYPE_INFO(::Pellam::Math::IFunction);
