#pragma once

#include "Pellam/DataModel/CaptureValueEquals.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"

namespace Pellam::DataModel
{
    // A surface value is a function of two variables, held as an owned clone and compared by identity; a new
    // capture starts with a clone of its description's default function.
    template <> struct TCaptureObjectTraits<Objects::IConstSurfaceInfo>
    {
        using Value = const Math::IBinaryFunction&;
        using Equals = MathBinaryFunctionEquals;
        template <class CInfo> static const Math::IBinaryFunction& GetInitialValue(const CInfo& info)
        {
            return info.GetDefaultFunction();
        }
    };
} // namespace Pellam::DataModel
