#pragma once

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"

namespace Pellam::Math
{
    // The shared stateless functions that proxies, combinations and compositions fall back to when given none:
    // never owned, never deleted.
    inline const IFunction& SharedIdentity()
    {
        return TFunction<&FunctionsLibrary::Identity>::GetStaticInstance();
    }

    inline const IBinaryFunction& SharedAverage()
    {
        return TBinaryFunction<&FunctionsLibrary::Average>::GetStaticInstance();
    }
} // namespace Pellam::Math
