#include "Pellam/DataModel/CCaptureSurface.h"

namespace Pellam::DataModel::Objects
{
    CCaptureSurface::CCaptureSurface() = default;

    CCaptureSurface::CCaptureSurface(const Math::IBinaryFunction* surface, bool owned)
    {
        if (surface != nullptr)
            m_value.SetPointer(surface, owned);
    }

    CCaptureSurface::CCaptureSurface(const CCaptureSurface& other) : TCaptureObject(other) {}
} // namespace Pellam::DataModel::Objects
