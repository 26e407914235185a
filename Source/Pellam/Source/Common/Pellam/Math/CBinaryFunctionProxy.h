#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::Math
{
    // Stands in for one replaceable binary function: a formula's binary-function parameter, whose target the
    // parametrized function swaps without rebuilding the tree. Never empty: the shared average stands in for a
    // missing target.
    class CBinaryFunctionProxy : public virtual IBinaryFunction
    {
    public:
        // A null function gives the shared average, borrowed.
        explicit CBinaryFunctionProxy(const IBinaryFunction* function = nullptr, bool owned = false);
        // Owns a clone of the source's target.
        CBinaryFunctionProxy(const CBinaryFunctionProxy& other) = default;
        CBinaryFunctionProxy& operator=(const CBinaryFunctionProxy&) = delete;
        ~CBinaryFunctionProxy() override = default;

        // Writes "value".
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CBinaryFunctionProxy>(); }
        double Evaluate(double x, double y) const override { return m_Target->Evaluate(x, y); }
        IBinaryFunction* Clone() const override { return new CBinaryFunctionProxy(*this); }
        // A full stream without a readable target gives the shared average, borrowed, and false.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Replaces the target, deleting the previous one when it was owned and is not the new one. A null function
        // gives the shared average, borrowed. Must not run while another thread evaluates the proxy.
        void SetFunction(const IBinaryFunction* function, bool owned);
        const IBinaryFunction* GetFunction() const { return m_Target.Get(); }
        bool IsOwned() const { return m_Target.GetOwnership() == 1; }

    private:
        Core::TOwnershipWithClone<const IBinaryFunction> m_Target;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CBinaryFunctionProxy, ::Pellam::Math::IBinaryFunction);
