#pragma once

#include "Pellam/DataModel/IParamPositionMapper.h"

namespace Pellam::DataModel::Objects
{
    // Position ln(C(v) / min) / ln(max / min), value C(max^p * min^(1 - p)), C constraining to the type: for
    // frequencies and other ratios. With min 0 (or NaN) only max maps to position 1, everything else to 0; a
    // range whose ends have opposite signs gives NaN.
    class CLogPositionMapper : public virtual IParamPositionMapper
    {
    public:
        CLogPositionMapper(int type, double min, double max);
        CLogPositionMapper(const CLogPositionMapper&) = default;
        CLogPositionMapper& operator=(const CLogPositionMapper&) = default;
        ~CLogPositionMapper() override = default;

        double ValueToPosition(double value) const override;
        double PositionToValue(double position) const override;
        IParamPositionMapper* Clone() const override;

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
