/*
 * Computes function(constant) on demand and saves and loads its two operands. Unlike the
 * constructor with arguments, which stores null pointers as they come, the default constructor and
 * a failed read fill in an identity and a constant 0.
 */
#include "Pellam/Math/CConstantComposition.h"

#include "Pellam/Math/CConstant.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CConstantComposition, ::Pellam::Math::IConstant, "CConstantComposition",
                             "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}");

namespace Pellam::Math
{
    // The identity is cloned because mode 1 owns it; the static instance itself may only be
    // borrowed.
    CConstantComposition::CConstantComposition()
        : m_Function(TFunction<&FunctionsLibrary::Identity>::GetStaticInstance().Clone(), 1),
          m_ConstFunction(new CConstant(0.0), 1)
    {}

    CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constant, bool owned)
        : m_Function(function, owned ? 1 : 0), m_ConstFunction(constant, owned ? 1 : 0)
    {}

    bool CConstantComposition::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const bool functionWritten = WriteMember(stream, "function", m_Function.Get());
        const bool constantWritten = WriteMember(stream, "constFunction", m_ConstFunction.Get());
        return functionWritten && constantWritten;
    }

    double CConstantComposition::GetValue() const
    {
        // Needed because a null constructor argument or a stored empty member leaves a holder
        // empty.
        if (m_Function.Get() == nullptr || m_ConstFunction.Get() == nullptr)
            return 0.0;
        return m_Function->Evaluate(m_ConstFunction->GetValue());
    }

    bool CConstantComposition::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // ReadMember fails only for a full stream, which then takes the defaults.
        const bool functionRead = ReadMember(stream, "function", m_Function);
        // Mode 0 borrows the static instance, so no clone is needed here.
        if (!functionRead)
            m_Function.Set(&TFunction<&FunctionsLibrary::Identity>::GetStaticInstance(), 0);
        const bool constantRead = ReadMember(stream, "constFunction", m_ConstFunction);
        // The new constant belongs to this object alone, hence mode 1. A function that was read
        // successfully stays, although the result is false.
        if (!constantRead)
            m_ConstFunction.Set(new CConstant(0.0), 1);
        return functionRead && constantRead;
    }
} // namespace Pellam::Math
