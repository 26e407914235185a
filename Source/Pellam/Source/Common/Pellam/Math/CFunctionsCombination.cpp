#include "Pellam/Math/CFunctionsCombination.h"

#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CFunctionsCombination, ::Pellam::Math::IFunction, "CFunctionsCombination",
                             "{FA439331-DF20-4e00-8922-1FEEE83F9B39}");

namespace Pellam::Math
{
    namespace
    {
        const IFunction* IdentityFor(bool owned)
        {
            return owned ? SharedIdentity().Clone() : &SharedIdentity();
        }
    } // namespace

    CFunctionsCombination::CFunctionsCombination()
        : TNFunctionsCombination<IFunction>(&SharedIdentity(), &SharedIdentity(),
                                            &TBinaryFunction<&FunctionsLibrary::Average>::GetStaticInstance(), false)
    {}

    CFunctionsCombination::CFunctionsCombination(const IFunction* first, const IFunction* second,
                                                 const IBinaryFunction* combine, bool owned)
        : TNFunctionsCombination<IFunction>(first, second, combine, owned)
    {
        if (m_Func1 == nullptr)
            m_Func1 = IdentityFor(owned);
        if (m_Func2 == nullptr)
            m_Func2 = IdentityFor(owned);
    }

    IFunction* CFunctionsCombination::Clone() const
    {
        return new CFunctionsCombination(*this);
    }

    IFunction* CFunctionsCombination::CreateDefaultFunction() const
    {
        return SharedIdentity().Clone();
    }
} // namespace Pellam::Math
