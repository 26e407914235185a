#include "Pellam/DataModel/CLogPositionMapper.h"

#include "Pellam/DataModel/EParamType.h"

#include <cmath>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        bool IsOtherThan(double a, double b)
        {
            return a < b || a > b;
        }

        double LogScale(double min, double max)
        {
            return IsOtherThan(min, 0.0) && IsOtherThan(min, max) ? 1.0 / std::log(max / min) : 1.0;
        }
    } // namespace

    CLogPositionMapper::CLogPositionMapper(int type, double min, double max)
        : m_Type(type), m_Min(min), m_Max(max), m_Scale(LogScale(min, max))
    {}

    double CLogPositionMapper::ValueToPosition(double value) const
    {
        if (m_Min == 0.0 || std::isnan(m_Min))
            return value == m_Max ? 1.0 : 0.0;
        return m_Scale * std::log(ConstrainValueToType(value, m_Min, m_Max, m_Type) / m_Min);
    }

    double CLogPositionMapper::PositionToValue(double position) const
    {
        return ConstrainValueToType(std::pow(m_Max, position) * std::pow(m_Min, 1.0 - position), m_Min, m_Max, m_Type);
    }

    IParamPositionMapper* CLogPositionMapper::Clone() const
    {
        return new CLogPositionMapper(*this);
    }

    void CLogPositionMapper::SetMin(double min)
    {
        m_Min = min;
        m_Scale = LogScale(m_Min, m_Max);
    }

    void CLogPositionMapper::SetMax(double max)
    {
        m_Max = max;
        m_Scale = LogScale(m_Min, m_Max);
    }
} // namespace Pellam::DataModel::Objects
