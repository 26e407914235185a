#pragma once

#include "Pellam/DataModel/TCaptureObjectLink.h"
#include "Pellam/DataModel/TICaptureObject.h"

namespace Pellam::DataModel::Objects
{
    // Copies one surface value into another. Surfaces compare by identity, so every update hands the
    // destination the source's surface, which it stores as a clone of its own and announces as a change.
    class CCaptureSurfaceLink : public TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>
    {
    public:
        CCaptureSurfaceLink(IConstCaptureSurface* source, ICaptureSurface* destination)
            : TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>(source, destination)
        {}
    };
} // namespace Pellam::DataModel::Objects
