/*
 * Gives the curve value its starting curve, replacing a null one with an identity clone.
 */
#include "Pellam/DataModel/CCaptureCurve.h"

#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

namespace Pellam::DataModel::Objects
{
    CCaptureCurve::CCaptureCurve() : CCaptureCurve(nullptr, true) {}

    CCaptureCurve::CCaptureCurve(const Math::IFunction* curve, bool owned)
    {
        if (curve == nullptr)
        {
            curve = Math::TFunction<&Math::FunctionsLibrary::Identity>::GetStaticInstance().Clone();
            // The clone has no other owner, so the caller's flag is overridden even when it was
            // false.
            owned = true;
        }
        m_value.SetPointer(curve, owned);
    }

    CCaptureCurve::CCaptureCurve(const CCaptureCurve& other) : TCaptureObject(other) {}
} // namespace Pellam::DataModel::Objects
