#include "Pellam/DataModel/CMTCaptureSurface.h"

namespace Pellam::DataModel::Objects
{
    CMTCaptureSurface::CMTCaptureSurface(Core::ILock* lock) : TCaptureObject(lock) {}

    CMTCaptureSurface::CMTCaptureSurface(const CMTCaptureSurface& other) : TCaptureObject(other) {}
} // namespace Pellam::DataModel::Objects
