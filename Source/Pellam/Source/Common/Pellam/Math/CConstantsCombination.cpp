/*
 * Builds a constant from two others and makes sure both operand pointers are set before a value is
 * computed, filling gaps with zeros whose ownership matches the combination's single flag.
 */
#include "Pellam/Math/CConstantsCombination.h"

#include "Pellam/Core/TNeverDestroyed.h"
#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/TBinaryFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CConstantsCombination, ::Pellam::Math::IConstant, "CConstantsCombination",
                             "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}");

namespace Pellam::Math
{
    namespace
    {
        // Stands in, borrowed, for a missing constant of a combination that owns nothing; never destroyed, so
        // that it outlives every combination that borrows it.
        const IConstant& SharedZero()
        {
            static const Core::TNeverDestroyed<CConstant> instance(0.0);
            return instance.Get();
        }

        const IConstant* ZeroFor(bool owned)
        {
            // The base applies one flag to all its parts, so an owned zero must be a fresh heap
            // object, while a borrowed one must be shared or nobody would delete it.
            return owned ? new CConstant(0.0) : &SharedZero();
        }
    } // namespace

    // The average is cloned because the owned flag covers it too; the static instance itself must
    // not be handed over.
    CConstantsCombination::CConstantsCombination()
        : TNFunctionsCombination<IConstant>(new CConstant(0.0), new CConstant(0.0),
                                            TBinaryFunction<&FunctionsLibrary::Average>::GetStaticInstance().Clone(),
                                            true)
    {}

    CConstantsCombination::CConstantsCombination(const IConstant* func1, const IConstant* func2,
                                                 const IBinaryFunction* combineFunction, bool owned)
        : TNFunctionsCombination<IConstant>(func1, func2, combineFunction, owned)
    {
        // GetValue dereferences both operands unchecked, so neither may stay null.
        if (m_Func1 == nullptr)
            m_Func1 = ZeroFor(owned);
        if (m_Func2 == nullptr)
            m_Func2 = ZeroFor(owned);
    }

    IConstant* CConstantsCombination::Clone() const
    {
        return new CConstantsCombination(*this);
    }

    IConstant* CConstantsCombination::CreateDefaultFunction() const
    {
        return new CConstant(0.0);
    }
} // namespace Pellam::Math
