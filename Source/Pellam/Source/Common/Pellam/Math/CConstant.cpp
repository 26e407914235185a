/*
 * Saves and loads a single number under one name, which writer and reader must share.
 */
#include "Pellam/Math/CConstant.h"

#include "Pellam/Math/FunctionMembers.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CConstant, ::Pellam::Math::IConstant, "CConstant",
                             "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}");

namespace Pellam::Math
{
    bool CConstant::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return stream.WriteDouble("value", m_Value);
    }

    bool CConstant::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // The fallback 0.0 equals the constructor's default, so a failed full read matches a new
        // constant.
        return ReadValue(stream, "value", m_Value, 0.0);
    }
} // namespace Pellam::Math
