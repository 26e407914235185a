#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TNFunctionsAggregate.h"

namespace Pellam::Math
{
    // Folds the values of its sub-functions at x with one binary member of FunctionsLibrary, in slot order:
    // Op(Op(f0(x), f1(x)), f2(x))... A difference is the first function minus all the others, a ratio the first
    // divided by each other in turn. Empty slots after the first are skipped; an empty first slot, or no slot at
    // all, counts as 0. The operator is given by the class alone, so only the slots are stored.
    template <double (*Op)(double, double)> class TFunctionsOperation : public TNFunctionsAggregate<IFunction>
    {
    public:
        explicit TFunctionsOperation(int count = 0, bool owned = false) : TNFunctionsAggregate<IFunction>(count, owned)
        {}
        TFunctionsOperation(const TFunctionsOperation& other) = default;
        TFunctionsOperation& operator=(const TFunctionsOperation& other) = default;
        using TNFunctionsAggregate<IFunction>::operator=;
        ~TFunctionsOperation() override = default;

        const char* GetTypeName() const override { return GetClassTypeID<TFunctionsOperation>(); }

        double Evaluate(double x) const override
        {
            const int count = m_Functions.GetCount();
            if (count == 0)
                return 0.0;
            const IFunction* first = m_Functions[0];
            double result = first != nullptr ? first->Evaluate(x) : 0.0;
            for (int i = 1; i < count; ++i)
            {
                const IFunction* function = m_Functions[i];
                if (function != nullptr)
                    result = Op(result, function->Evaluate(x));
            }
            return result;
        }

        TNFunctionsAggregate<IFunction>* CloneAggregate() const override { return new TFunctionsOperation(*this); }
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Sum>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Difference>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Product>,
                              ::Pellam::Math::IFunction);
PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::TFunctionsOperation<&::Pellam::Math::FunctionsLibrary::Division>,
                              ::Pellam::Math::IFunction);
