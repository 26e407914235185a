/*
 * Holds one swappable target and puts the shared average in whenever none is given or read, so
 * Evaluate can forward without a null check.
 */
#include "Pellam/Math/CBinaryFunctionProxy.h"

#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TBinaryFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CBinaryFunctionProxy, ::Pellam::Math::IBinaryFunction,
                             "CBinaryFunctionProxy", "{3F409A8F-20F5-4531-80DA-99441215C125}");

namespace Pellam::Math
{
    // A null function overrides the flag: (nullptr, true) still borrows, because the shared
    // average does not belong to the proxy.
    CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, bool owned)
        : m_Target(function != nullptr ? function : &SharedAverage(), function != nullptr && owned ? 1 : 0)
    {}

    bool CBinaryFunctionProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return WriteMember(stream, "value", m_Target.Get());
    }

    bool CBinaryFunctionProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        return ReadMember(stream, "value", m_Target, SharedAverage());
    }

    void CBinaryFunctionProxy::SetFunction(const IBinaryFunction* function, bool owned)
    {
        // Null takes its own branch so that a true owned flag never reaches the shared average.
        if (function == nullptr)
            m_Target.Set(&SharedAverage(), 0);
        else
            m_Target.Set(function, owned ? 1 : 0);
    }
} // namespace Pellam::Math
