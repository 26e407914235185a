#include "Pellam/DataModel/CLinearPositionMapper.h"

#include "Pellam/Core/BlockPath.h"
#include "Pellam/DataModel/EParamType.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        double LinearScale(double min, double max)
        {
            const double range = max - min;
            // An empty or NaN range keeps 1 so that nothing divides by zero.
            return range < 0.0 || range > 0.0 ? 1.0 / range : 1.0;
        }
    } // namespace

    CLinearPositionMapper::CLinearPositionMapper(int type, double min, double max)
        : m_Type(type), m_Min(min), m_Max(max), m_Scale(LinearScale(min, max))
    {}

    PELLAM_BLOCK_PATH double CLinearPositionMapper::ValueToPosition(double value) const
    {
        return (ConstrainValueToType(value, m_Min, m_Max, m_Type) - m_Min) * m_Scale;
    }

    double CLinearPositionMapper::PositionToValue(double position) const
    {
        return ConstrainValueToType(m_Min + (m_Max - m_Min) * position, m_Min, m_Max, m_Type);
    }

    IParamPositionMapper* CLinearPositionMapper::Clone() const
    {
        return new CLinearPositionMapper(*this);
    }

    void CLinearPositionMapper::SetMin(double min)
    {
        m_Min = min;
        m_Scale = LinearScale(m_Min, m_Max);
    }

    void CLinearPositionMapper::SetMax(double max)
    {
        m_Max = max;
        m_Scale = LinearScale(m_Min, m_Max);
    }
} // namespace Pellam::DataModel::Objects
