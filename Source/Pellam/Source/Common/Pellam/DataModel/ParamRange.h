#pragma once

#include "Pellam/DataModel/IConstParamInfo.h"

namespace Pellam::DataModel::Objects
{
    // A parameter's stored value: raised to the minimum, then lowered to the maximum, so that a range whose minimum
    // exceeds its maximum, and a not-a-number, both give the maximum.
    inline double ClampToParamRange(const IConstParamInfo& info, double value)
    {
        const double min = info.GetMin();
        const double max = info.GetMax();
        if (value < min)
            value = min;
        if (!(value <= max))
            value = max;
        return value;
    }
} // namespace Pellam::DataModel::Objects
