/*
 * Registers the constant function with its class name and identifier, and saves and loads its one
 * number under the name "value".
 */
#include "Pellam/Math/CConstantFunction.h"

#include "Pellam/Math/FunctionMembers.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CConstantFunction, ::Pellam::Math::IFunction, "CConstantFunction",
                             "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}");

namespace Pellam::Math
{
    bool CConstantFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return stream.WriteDouble("value", m_Value);
    }

    bool CConstantFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // Passes 0.0 as the fallback and returns the reader's result unchanged.
        return ReadValue(stream, "value", m_Value, 0.0);
    }
} // namespace Pellam::Math
