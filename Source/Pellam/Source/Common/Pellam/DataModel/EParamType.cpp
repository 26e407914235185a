#include "Pellam/DataModel/EParamType.h"

#include "Pellam/Core/BlockPath.h"
#include "Pellam/DataModel/RoundToSignificantDigits.h"

namespace Pellam::DataModel::Objects
{
    PELLAM_BLOCK_PATH double ConstrainValueToType(double value, double min, double max, int type)
    {
        switch (type)
        {
        case eParamTypeBoolean:
        case eParamTypeTrigger:
            // Written as a "less than" so that a NaN value falls to min.
            return (max - min) * 0.5 < value - min ? max : min;
        case eParamTypeInteger:
            return Math::RoundToSignificantDigits(value, -1);
        default:
            return value;
        }
    }
} // namespace Pellam::DataModel::Objects
