#include "Pellam/Math/CBinaryFunctionsCombination.h"

#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/TBinaryFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CBinaryFunctionsCombination, ::Pellam::Math::IBinaryFunction,
                             "CBinaryFunctionsCombination", "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}");

namespace Pellam::Math
{
    namespace
    {
        const IBinaryFunction* AverageFor(bool owned)
        {
            return owned ? SharedAverage().Clone() : &SharedAverage();
        }
    } // namespace

    CBinaryFunctionsCombination::CBinaryFunctionsCombination()
        : TNFunctionsCombination<IBinaryFunction>(&SharedAverage(), &SharedAverage(), &SharedAverage(), false)
    {}

    CBinaryFunctionsCombination::CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                                             const IBinaryFunction* combineFunction, bool owned)
        : TNFunctionsCombination<IBinaryFunction>(func1, func2, combineFunction, owned)
    {
        // Runs after the base has stored the pointers; combineFunction is handed to the base as
        // given.
        if (m_Func1 == nullptr)
            m_Func1 = AverageFor(owned);
        if (m_Func2 == nullptr)
            m_Func2 = AverageFor(owned);
    }

    IBinaryFunction* CBinaryFunctionsCombination::Clone() const
    {
        return new CBinaryFunctionsCombination(*this);
    }

    IBinaryFunction* CBinaryFunctionsCombination::CreateDefaultFunction() const
    {
        return SharedAverage().Clone();
    }
} // namespace Pellam::Math
