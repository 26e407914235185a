#pragma once

#include "Pellam/DataModel/IParamPositionMapper.h"

namespace Pellam::DataModel::Objects
{
    // Position (C(v) - min) / (max - min), value C(min + (max - min) * p), C constraining to the type. An empty
    // or NaN range uses a scale of 1, so every position maps to the constrained min.
    class CLinearPositionMapper : public virtual IParamPositionMapper
    {
    public:
        CLinearPositionMapper(int type, double min, double max);
        CLinearPositionMapper(const CLinearPositionMapper&) = default;
        CLinearPositionMapper& operator=(const CLinearPositionMapper&) = default;
        ~CLinearPositionMapper() override = default;

        double ValueToPosition(double value) const override;
        double PositionToValue(double position) const override;
        IParamPositionMapper* Clone() const override;

        // A parameter description keeps its built-in mapper in step with its own type and range through these.
        void SetType(int type) { m_Type = type; }
        void SetMin(double min);
        void SetMax(double max);
        double GetMin() const { return m_Min; }
        double GetMax() const { return m_Max; }

    private:
        int m_Type;
        double m_Min;
        double m_Max;
        double m_Scale;
    };
} // namespace Pellam::DataModel::Objects
