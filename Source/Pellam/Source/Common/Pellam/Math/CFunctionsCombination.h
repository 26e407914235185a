#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TNFunctionsCombination.h"

namespace Pellam::Math
{
    // combine(first(x), second(x)): the binary operators and two-argument calls of formulas over functions of x.
    class CFunctionsCombination : public TNFunctionsCombination<IFunction>
    {
    public:
        // The shared identity twice and the shared average, borrowed (the factory default).
        CFunctionsCombination();
        // One flag for all three. Null functions stand for the identity and null combine for the average (new
        // clones when owned, the shared instances when borrowed).
        CFunctionsCombination(const IFunction* first, const IFunction* second, const IBinaryFunction* combine,
                              bool owned);
        CFunctionsCombination(const CFunctionsCombination& other) = default;
        ~CFunctionsCombination() override = default;

        const char* GetTypeName() const override { return GetClassTypeID<CFunctionsCombination>(); }

        double Evaluate(double x) const override
        {
            const double first = m_Func1->Evaluate(x);
            const double second = m_Func2->Evaluate(x);
            return m_CombineFunction->Evaluate(first, second);
        }

        IFunction* Clone() const override;
        // A new clone of the identity.
        IFunction* CreateDefaultFunction() const override;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CFunctionsCombination, ::Pellam::Math::IFunction);
