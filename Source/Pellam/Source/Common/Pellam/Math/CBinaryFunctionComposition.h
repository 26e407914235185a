#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // A function of one variable applied to the result of a binary function: function(binaryFunction(x, y)).
    // Neither member is ever empty: the shared identity and the shared average stand in for missing ones.
    class CBinaryFunctionComposition : public virtual IBinaryFunction
    {
    public:
        // The shared identity over the shared average, both borrowed.
        CBinaryFunctionComposition();
        // Both members take the one flag; a null member gives its shared default, borrowed.
        CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, bool owned);
        // Owned clones of both members.
        CBinaryFunctionComposition(const CBinaryFunctionComposition& other) = default;
        CBinaryFunctionComposition& operator=(const CBinaryFunctionComposition&) = delete;
        ~CBinaryFunctionComposition() override = default;

        // Writes "function" and "binaryFunction", both attempted.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CBinaryFunctionComposition>(); }
        double Evaluate(double x, double y) const override
        {
            return m_Function->Evaluate(m_BinaryFunction->Evaluate(x, y));
        }
        IBinaryFunction* Clone() const override { return new CBinaryFunctionComposition(*this); }
        // A member that a full stream lacks takes its shared default, borrowed.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        Core::TOwnershipWithClone<const IFunction> m_Function;
        Core::TOwnershipWithClone<const IBinaryFunction> m_BinaryFunction;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CBinaryFunctionComposition, ::Pellam::Math::IBinaryFunction);
