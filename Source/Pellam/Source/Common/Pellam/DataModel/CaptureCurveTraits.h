#pragma once

#include "Pellam/DataModel/CaptureValueEquals.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel
{
    // A curve value is a function of one variable, held as an owned clone and compared by identity; a new
    // capture starts with a clone of its description's default curve.
    template <> struct TCaptureObjectTraits<Objects::IConstCurveInfo>
    {
        using Value = const Math::IFunction&;
        using Equals = MathFunctionEquals;
        template <class CInfo> static const Math::IFunction& GetInitialValue(const CInfo& info)
        {
            return info.GetDefaultValue();
        }
    };
} // namespace Pellam::DataModel
