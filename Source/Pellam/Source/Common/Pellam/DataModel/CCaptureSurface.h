#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/CaptureSurfaceTraits.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"

namespace Pellam::DataModel::Objects
{
    // The single-thread surface value. Values set through SetValue are held as owned clones; a surface handed
    // to the constructor is held as it is, owned or borrowed as the caller says.
    class CCaptureSurface : public virtual TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, Core::CEventProvider>
    {
    public:
        // Starts as a clone of the description's default: a flat surface at the z axis's default.
        CCaptureSurface();
        // A null surface keeps that default.
        CCaptureSurface(const Math::IBinaryFunction* surface, bool owned);
        // Holds a clone of the other's current surface; new events, captured flag copied, no lock.
        CCaptureSurface(const CCaptureSurface& other);
        CCaptureSurface& operator=(const CCaptureSurface&) = delete;
        ~CCaptureSurface() override = default;
    };
} // namespace Pellam::DataModel::Objects
