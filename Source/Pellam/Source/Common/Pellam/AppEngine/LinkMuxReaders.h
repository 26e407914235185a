#pragma once

#include "Pellam/DataModel/CMultipleCaptureParamLink.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Math
{
    class IFunction;
    template <class F> class TNFunctionsAggregate;
} // namespace Pellam::Math

namespace Pellam::AppEngine
{
    // The combining function that a PARAM_MULTI_LINK's "mux_function" names; absent or unknown words choose the
    // mean.
    DataModel::Objects::MuxFunction ReadParamMuxFunction(const Containers::IConstNamedAttributes& attributes);

    // A new, empty curve operation for a CURVE_MULTI_LINK's "mux_function" ("+", "-", "/", "*"), owned by the
    // caller; null for an absent or unknown word, which leaves the link its default sum.
    Math::TNFunctionsAggregate<Math::IFunction>*
    CreateCurveMuxOperation(const Containers::IConstNamedAttributes& attributes);
} // namespace Pellam::AppEngine
