#pragma once

#include "Pellam/DataModel/IParamPositionMapper.h"

namespace Pellam::Math
{
    class IFunction;
}

namespace Pellam::DataModel::Objects
{
    // A position curve given as a pair of functions over 0 to 1: value C(min + (max - min) * f(p)) and position
    // g((C(v) - min) / (max - min)), C constraining to the type. Takes over both functions: callers pass clones
    // (typically of the library's shared instances, such as NormExp2 with NormLog2). A missing function acts as
    // the identity.
    class CFunctionPositionMapper : public virtual IParamPositionMapper
    {
    public:
        CFunctionPositionMapper(int type, double min, double max, const Math::IFunction* positionToValue,
                                const Math::IFunction* valueToPosition);
        // Holds clones of the other's functions.
        CFunctionPositionMapper(const CFunctionPositionMapper& other);
        CFunctionPositionMapper& operator=(const CFunctionPositionMapper&) = delete;
        ~CFunctionPositionMapper() override;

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
        const Math::IFunction* m_PositionToValue;
        const Math::IFunction* m_ValueToPosition;
    };
} // namespace Pellam::DataModel::Objects
