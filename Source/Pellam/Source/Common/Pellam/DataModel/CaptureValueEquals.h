#pragma once

// The equalities of the object-valued model kinds, as the value holders call them: Equals()(held, candidate),
// held being null while nothing is held. A store that they find equal changes nothing and notifies nothing.

#include "Pellam/DataModel/IDynamicPropertyValue.h"

namespace Pellam::Math
{
    class IFunction;
    class IBinaryFunction;
} // namespace Pellam::Math

namespace Pellam::DataModel
{
    // Functions have no value equality: only the very object held is equal, so any other function object, even
    // one that computes the same values, counts as a change.
    struct MathFunctionEquals
    {
        bool operator()(const Math::IFunction* held, const Math::IFunction& candidate) const
        {
            return held == &candidate;
        }
    };

    struct MathBinaryFunctionEquals
    {
        bool operator()(const Math::IBinaryFunction* held, const Math::IBinaryFunction& candidate) const
        {
            return held == &candidate;
        }
    };

    // The held value's own test; with nothing held nothing is equal.
    struct DynamicPropertyValueEquals
    {
        bool operator()(const Objects::IDynamicPropertyValue* held,
                        const Objects::IDynamicPropertyValue& candidate) const
        {
            return held != nullptr && held->IsEqual(candidate);
        }
    };
} // namespace Pellam::DataModel
