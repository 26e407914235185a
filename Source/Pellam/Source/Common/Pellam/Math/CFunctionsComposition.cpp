#include "Pellam/Math/CFunctionsComposition.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CFunctionsComposition, ::Pellam::Math::IFunction, "CFunctionsComposition",
                             "{C6B18AB7-10C4-46c3-975E-91255060ECA9}");

namespace Pellam::Math
{
    CFunctionsComposition::CFunctionsComposition(int count, bool owned) : TNFunctionsAggregate<IFunction>(count, owned)
    {}

    TNFunctionsAggregate<IFunction>* CFunctionsComposition::CloneAggregate() const
    {
        return new CFunctionsComposition(*this);
    }
} // namespace Pellam::Math
