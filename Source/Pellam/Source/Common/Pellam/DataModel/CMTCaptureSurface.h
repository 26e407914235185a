#pragma once

#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/CaptureSurfaceTraits.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::DataModel::Objects
{
    // The surface value shared between threads, locked like CMTCaptureCurve; a surface returned by GetValue is
    // deleted when a writer replaces it, so readers on other threads hold the lock while they use it.
    class CMTCaptureSurface : public virtual TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, System::CMTEventProvider>
    {
    public:
        // The lock is not owned and may be null. Starts as the description's default, a flat surface at the z
        // axis's default.
        explicit CMTCaptureSurface(Core::ILock* lock = nullptr);
        // Holds a clone of the other's current surface; new events, captured flag copied, and no lock.
        CMTCaptureSurface(const CMTCaptureSurface& other);
        CMTCaptureSurface& operator=(const CMTCaptureSurface&) = delete;
        ~CMTCaptureSurface() override = default;
    };
} // namespace Pellam::DataModel::Objects
