#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // A function applied to a constant: function(constant), computed on every call so that a changed inner
    // constant is seen at once.
    class CConstantComposition : public virtual IConstant
    {
    public:
        // The identity over a constant 0, both owned.
        CConstantComposition();
        // One ownership mode for both members.
        CConstantComposition(const IFunction* function, const IConstant* constant, bool owned);
        // Owned clones of both members (an empty member stays empty).
        CConstantComposition(const CConstantComposition& other) = default;
        CConstantComposition& operator=(const CConstantComposition&) = delete;
        ~CConstantComposition() override = default;

        // Writes "function" and "constFunction", both attempted.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CConstantComposition>(); }
        // 0 while a member is empty (a stored empty member reads as one).
        double GetValue() const override;
        IConstant* Clone() const override { return new CConstantComposition(*this); }
        // A member that a full stream lacks takes its default: the shared identity (borrowed) or a constant 0.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        Core::TOwnershipWithClone<const IFunction> m_Function;
        Core::TOwnershipWithClone<const IConstant> m_ConstFunction;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CConstantComposition, ::Pellam::Math::IConstant);
