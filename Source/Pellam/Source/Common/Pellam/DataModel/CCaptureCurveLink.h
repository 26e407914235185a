#pragma once

#include "Pellam/DataModel/TCaptureObjectLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // Copies one curve value into another. Curves compare by identity, so every update hands the destination
    // the source's curve, which it stores as a clone of its own and announces as a change.
    class CCaptureCurveLink : public TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
    {
    public:
        CCaptureCurveLink(IConstCaptureCurve* source, ICaptureCurve* destination)
            : TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>(source, destination)
        {}
    };
} // namespace Pellam::DataModel::Objects
