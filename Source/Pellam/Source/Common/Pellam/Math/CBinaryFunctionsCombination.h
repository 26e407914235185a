#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/TNFunctionsCombination.h"

namespace Pellam::Math
{
    // combine(func1(x, y), func2(x, y)): the binary operators and two-argument calls of formulas over functions of
    // x and y.
    class CBinaryFunctionsCombination : public TNFunctionsCombination<IBinaryFunction>
    {
    public:
        // The shared average for all three, borrowed (the factory default).
        CBinaryFunctionsCombination();
        // One flag for all three. A null member stands for the average (a new clone when owned, the shared
        // instance when borrowed).
        CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                    const IBinaryFunction* combineFunction, bool owned);
        // Owns fresh clones of all three, whatever the source owned.
        CBinaryFunctionsCombination(const CBinaryFunctionsCombination& other) = default;
        ~CBinaryFunctionsCombination() override = default;

        const char* GetTypeName() const override { return GetClassTypeID<CBinaryFunctionsCombination>(); }

        double Evaluate(double x, double y) const override
        {
            const double first = m_Func1->Evaluate(x, y);
            const double second = m_Func2->Evaluate(x, y);
            return m_CombineFunction->Evaluate(first, second);
        }

        IBinaryFunction* Clone() const override;
        // A new clone of the average.
        IBinaryFunction* CreateDefaultFunction() const override;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CBinaryFunctionsCombination, ::Pellam::Math::IBinaryFunction);
