#include "Pellam/DataModel/CMTCaptureCurve.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

namespace Pellam::DataModel::Objects
{
    CMTCaptureCurve::CMTCaptureCurve(Core::ILock* lock) : TCaptureObject(lock)
    {
        m_value.SetPointer(Math::TFunction<&Math::FunctionsLibrary::Identity>::GetStaticInstance().Clone(), true);
    }

    CMTCaptureCurve::CMTCaptureCurve(const CMTCaptureCurve& other) : TCaptureObject(other) {}
} // namespace Pellam::DataModel::Objects
