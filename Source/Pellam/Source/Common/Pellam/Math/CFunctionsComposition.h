#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TNFunctionsAggregate.h"

namespace Pellam::Math
{
    // A chain of functions applied in slot order: slot 0 first, its result fed to slot 1, and so on. Empty slots
    // are skipped, so with no slots, or only empty ones, it is the identity. The factory default has no slots.
    class CFunctionsComposition : public TNFunctionsAggregate<IFunction>
    {
    public:
        explicit CFunctionsComposition(int count = 0, bool owned = false);
        CFunctionsComposition(const CFunctionsComposition& other) = default;
        CFunctionsComposition& operator=(const CFunctionsComposition& other) = default;
        using TNFunctionsAggregate<IFunction>::operator=;
        ~CFunctionsComposition() override = default;

        const char* GetTypeName() const override { return GetClassTypeID<CFunctionsComposition>(); }

        double Evaluate(double x) const override
        {
            double value = x;
            const int count = m_Functions.GetCount();
            for (int i = 0; i < count; ++i)
            {
                const IFunction* function = m_Functions[i];
                if (function != nullptr)
                    value = function->Evaluate(value);
            }
            return value;
        }

        TNFunctionsAggregate* CloneAggregate() const override;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CFunctionsComposition, ::Pellam::Math::IFunction);
