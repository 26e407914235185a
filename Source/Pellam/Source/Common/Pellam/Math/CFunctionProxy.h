#pragma once

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // Stands in for one replaceable function, owned or borrowed: the function parameters of formulas. It always
    // holds a function; without one it is the identity.
    //
    // Stored as "value", a polymorphic member.
    class CFunctionProxy : public virtual IFunction
    {
    public:
        // A null function gives the shared identity, borrowed (the factory default).
        explicit CFunctionProxy(const IFunction* function = nullptr, bool owned = false);
        // Owns a fresh clone of the source's function, whatever the source owned.
        CFunctionProxy(const CFunctionProxy& other);
        CFunctionProxy& operator=(const CFunctionProxy&) = delete;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        ~CFunctionProxy() override;
        const char* GetTypeName() const override { return GetClassTypeID<CFunctionProxy>(); }
        double Evaluate(double x) const override { return m_Function->Evaluate(x); }
        IFunction* Clone() const override;
        // A full stream without a readable "value" gives the identity and false.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Deletes the previous function first when it was owned and differs; null gives the shared identity,
        // borrowed. Must not run while another thread evaluates the proxy.
        void SetFunction(const IFunction* function, bool owned);
        const IFunction* GetFunction() const { return m_Function.Get(); }
        bool IsOwned() const { return m_Function.GetOwnership() == 1; }

    private:
        Core::TOwnershipWithClone<const IFunction> m_Function;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CFunctionProxy, ::Pellam::Math::IFunction);
