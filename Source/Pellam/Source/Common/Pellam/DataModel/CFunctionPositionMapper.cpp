#include "Pellam/DataModel/CFunctionPositionMapper.h"

#include "Pellam/DataModel/EParamType.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::DataModel::Objects
{
    namespace
    {
        double FunctionMapperScale(double min, double max)
        {
            const double range = max - min;
            return range < 0.0 || range > 0.0 ? 1.0 / range : 1.0;
        }

        double EvaluateOrPass(const Math::IFunction* function, double x)
        {
            return function != nullptr ? function->Evaluate(x) : x;
        }

        const Math::IFunction* CloneOrNull(const Math::IFunction* function)
        {
            return function != nullptr ? function->Clone() : nullptr;
        }
    } // namespace

    CFunctionPositionMapper::CFunctionPositionMapper(int type, double min, double max,
                                                     const Math::IFunction* positionToValue,
                                                     const Math::IFunction* valueToPosition)
        : m_Type(type), m_Min(min), m_Max(max), m_Scale(FunctionMapperScale(min, max)),
          m_PositionToValue(positionToValue), m_ValueToPosition(valueToPosition)
    {}

    CFunctionPositionMapper::CFunctionPositionMapper(const CFunctionPositionMapper& other)
        : m_Type(other.m_Type), m_Min(other.m_Min), m_Max(other.m_Max), m_Scale(other.m_Scale),
          m_PositionToValue(CloneOrNull(other.m_PositionToValue)), m_ValueToPosition(nullptr)
    {
        try
        {
            m_ValueToPosition = CloneOrNull(other.m_ValueToPosition);
        }
        catch (...)
        {
            delete m_PositionToValue;
            throw;
        }
    }

    CFunctionPositionMapper::~CFunctionPositionMapper()
    {
        delete m_PositionToValue;
        delete m_ValueToPosition;
    }

    double CFunctionPositionMapper::ValueToPosition(double value) const
    {
        return EvaluateOrPass(m_ValueToPosition, (ConstrainValueToType(value, m_Min, m_Max, m_Type) - m_Min) * m_Scale);
    }

    double CFunctionPositionMapper::PositionToValue(double position) const
    {
        return ConstrainValueToType(m_Min + (m_Max - m_Min) * EvaluateOrPass(m_PositionToValue, position), m_Min, m_Max,
                                    m_Type);
    }

    IParamPositionMapper* CFunctionPositionMapper::Clone() const
    {
        return new CFunctionPositionMapper(*this);
    }

    void CFunctionPositionMapper::SetMin(double min)
    {
        m_Min = min;
        m_Scale = FunctionMapperScale(m_Min, m_Max);
    }

    void CFunctionPositionMapper::SetMax(double max)
    {
        m_Max = max;
        m_Scale = FunctionMapperScale(m_Min, m_Max);
    }
} // namespace Pellam::DataModel::Objects
