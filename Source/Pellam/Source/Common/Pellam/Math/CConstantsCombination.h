#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/TNFunctionsCombination.h"

namespace Pellam::Math
{
    // Two constants merged by a binary function: combine(func1, func2), computed on every call so that a changed
    // member constant is seen at once.
    class CConstantsCombination : public TNFunctionsCombination<IConstant>
    {
    public:
        // Two constants 0 and a clone of the average, all owned (the factory default).
        CConstantsCombination();
        // One flag for all three. A null constant stands for 0 and a null combine function for the average.
        CConstantsCombination(const IConstant* func1, const IConstant* func2, const IBinaryFunction* combineFunction,
                              bool owned);
        // Owns fresh clones of all three, whatever the source owned.
        CConstantsCombination(const CConstantsCombination& other) = default;
        ~CConstantsCombination() override = default;

        const char* GetTypeName() const override { return GetClassTypeID<CConstantsCombination>(); }

        double GetValue() const override
        {
            const double first = m_Func1->GetValue();
            const double second = m_Func2->GetValue();
            return m_CombineFunction->Evaluate(first, second);
        }

        IConstant* Clone() const override;
        // A new constant 0.
        IConstant* CreateDefaultFunction() const override;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CConstantsCombination, ::Pellam::Math::IConstant);
