/*
 * Saves and loads the height of a flat surface as one number, under a name that writer and reader
 * must share.
 */
#include "Pellam/Math/CConstantBinaryFunction.h"

#include "Pellam/Math/FunctionMembers.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CConstantBinaryFunction, ::Pellam::Math::IBinaryFunction,
                             "CConstantBinaryFunction", "{D21815E0-885C-4996-B493-90E08E953055}");

namespace Pellam::Math
{
    bool CConstantBinaryFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return stream.WriteDouble("value", m_Value);
    }

    bool CConstantBinaryFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // The fallback 0.0 is the same height that a default-constructed surface has.
        return ReadValue(stream, "value", m_Value, 0.0);
    }
} // namespace Pellam::Math
